#pragma once
#include "core/cQuadBatch.h"
#include "framework/TRect.h"
#include "framework/TVec2.h"

#include <memory>
#include <string>
#include <vector>

namespace GX50 {
class TTexture;
}
class cGraphics;
class cObject;
class cSaveDocument;

// One further target of a tutorial message.
struct stTutorialTarget {
    std::string name;
    GX50::TVec2 arrow_pos;      // offset of this target's arrow
    float arrow_angle = 0.0f;   // degrees added to its computed rotation
};

// One tutorial message, copied in and out of the queue.
struct stTutorialMessage {
    std::string text;         // string-table id or plain text
    std::string action_text;  // what the player is asked to do
    std::string target;       // name of the main target
    bool highlighted = false;    // darken the screen outside the targets
    bool click_anywhere = false; // any click closes it
    GX50::TVec2 pos = GX50::TVec2(-1.0f, -1.0f);  // (-1, -1): placed beside the target
    GX50::TVec2 arrow_pos;
    float arrow_angle = 0.0f;
    std::vector<stTutorialTarget> targets;

    bool IsPlacedAutomatically() const { return pos.x == -1.0f && pos.y == -1.0f; }
};

// The game's tutorial: a panel that shows a text, points with an arrow at a target object of
// the scene or the inventory, optionally darkens the rest of the screen and, while shown, lets
// only its targets take the mouse. A click on a target closes it; "OnTutorialMessageClose"
// then fires on the target in the next update. Messages asked for while one is shown wait in
// a queue. Targets are looked up by name every time, never kept.
//
// One program-wide object (GetTutorial), built before the first frame. The game controller
// hands it the panel ("tutorial_message" of the interface), updates, draws, saves and loads it.
class cTutorial {
public:
    cTutorial() = default;
    ~cTutorial();
    cTutorial(const cTutorial&) = delete;
    cTutorial& operator=(const cTutorial&) = delete;

    // Takes the panel (owned from now on; null: nothing is ever shown), measures it and its
    // "arrow", and hides it.
    void Init(cObject* messageObject);
    // Deletes the panel and releases the mask; every field back to its start.
    void Reset();

    void ShowMessage(const std::string& text, const std::string& actionText, const std::string& target,
                     bool highlighted, bool clickAnywhere, const GX50::TVec2& pos, const GX50::TVec2& arrowPos,
                     float arrowAngle);
    void HideMessage();
    void AddTarget(const std::string& name, const GX50::TVec2& arrowPos, float arrowAngle);
    void RestoreCurrentMessage();
    // True when object is the main target or a further target of the current message, or lies
    // inside one. Without a main target it matches null (a click on empty space).
    bool IsTarget(cObject* object);
    void Update(float dt);
    void Draw();
    // Flat keys of the "game_tutorial" document.
    void Save(cSaveDocument* document);
    void Load(cSaveDocument* document);

    // An empty name is the current message's main target; "inv_" names the slot of a held
    // item; anything else is resolved as an action target from the top modal object, else from
    // the current location's root.
    cObject* FindTarget(const std::string& name);
    void ShowCurrentMessage();
    // Moves the panel to the free place nearest to all targets (the main one and the further
    // ones that exist); the panel stays where it is when no place is free.
    void PlaceForAllTargets();
    // The object's pointers go (the panel's destruction takes its graphics along).
    void OnObjectDestroyed(const cObject* object);

    // The screen rectangle a target stands in: its area, else its bounding rectangle; an empty
    // one is the object's position. Edges as int64 so that sums and differences cannot overflow.
    struct stRect64 {
        int64_t left = 0, top = 0, right = 0, bottom = 0;
    };
    static stRect64 TargetRect(cObject* target);
    // Stamps the highlight image, laid over the target, into the mask (clipped to the mask).
    void StampTarget(cObject* target);
    // Creates the 512 x 256 mask filled with opaque black and registers it with the image
    // reloader; false when no texture can be made.
    bool CreateMask();
    void ReleaseMask();

    static constexpr int kMaskWidth = 512;
    static constexpr int kMaskHeight = 256;

    bool active = false;
    cObject* message_object = nullptr;  // owned
    cGraphics* highlight = nullptr;
    cGraphics* arrow = nullptr;
    float highlight_opacity = 1.0f;
    std::shared_ptr<GX50::TTexture> mask;
    cQuadBatch quad_batch;
    int arrow_width = 0;
    int arrow_height = 0;
    int message_width = 0;
    int message_height = 0;
    bool update_pos_on_target_add = false;
    bool restore_pending = false;
    std::vector<stTutorialMessage> queue;
    stTutorialMessage current;

private:
    bool PanelShown() const;
    bool PanelBusy() const;  // a transformation controller runs on the panel
    // Builds the mask for the current message: the main target and each further one stamped.
    void BuildMask(cObject* mainTarget);
    // The arrow from the panel's centre towards target's centre (fixed-position layout), in
    // panel coordinates, with the extra offset and angle.
    void AimArrowFromPanel(cObject* target, const GX50::TVec2& offset, float angle);
    void HidePanelAtOnce();
};

cTutorial& GetTutorial();
