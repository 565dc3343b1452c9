#pragma once
#include "framework/TMat3.h"
#include "framework/TRect.h"
#include "framework/TURect.h"
#include "framework/TVec2.h"
#include "media/cSoundOwner.h"
#include "scene/cGraphicsOwner.h"
#include "scene/cIndexed.h"
#include "scene/cObjectHandle.h"
#include "scene/cTransformation.h"
#include "script/cAction.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace GX50 {
struct TMat4;
class TTexture;
}
class TiXmlElement;
class cObject;
class TiXmlNode;
class cController;
class cEvent;
class cGraphics;
class cObjectAnimation;
class cVoiceOverPlayer;
class cSaveDocument;
class cScriptBlock;
class cSoundChannel;
struct stXmlDoc;

// The mask sequence of an object: a render target the object's first graphic is drawn into,
// multiplied by the graphics of the named mask objects.
struct stMaskSequence {
    std::shared_ptr<GX50::TTexture> texture;
    bool active = false;
    bool rendered = false;
    std::vector<std::string> names;
    // One per name, resolved once and again only when its object is gone (or was never
    // found): a search of the whole tree per name and frame costs too much in a big location.
    std::vector<cObjectHandle> objects;
    // Size the texture was made for: it is made again only when the first graphic's changes.
    int width = 0;
    int height = 0;
};

// A sound waiting for its delay.
struct stDelayedSound {
    float delay = 0.0f;
    std::string id;
};

// The node of every scene: a location, a panel, a button and a cloth are all objects. An
// object has a transformation, a sort index, a name, flags, an ordered list of child objects,
// an ordered list of graphics, a table of 43 events, an optional hit area and sounds; most of
// it is read from an "object" element (Load).
//
// Ownership: a parent owns its children and deletes them with itself; RemoveChild hands a
// child back to the caller, who then owns it. A root belongs to whoever made it (a location
// record, a state, a panel). Graphics are reference-counted: the object holds one reference
// of each. Events are shared. The close button and the back render target point into the
// object's own tree. Nothing outside the tree may keep an object past its destruction: the
// destructor clears the game controller's references to it and takes it out of every set of
// the render-target manager. A reference that does not own an object is a cObjectHandle,
// which reads null once the object is destroyed.
class cObject : public cTransformation, public cIndexed, public cGraphicsOwner, public cSoundOwner {
public:
    static constexpr int kEventCount = 43;
    // Type codes of the object kinds (stored by each kind's constructor).
    enum {
        kTypePlain = 0,
        kTypeButton = 1,
        kTypeText = 2,
        kTypeFrame = 3,
        kTypeMessage = 4,
        kTypeCooldown = 5,
        kTypeEditbox = 6,
        kTypeSlider = 7,
        kTypeCalendar = 8,
        kTypeSpinner = 9,
        kTypeDragged = 10,
        kTypeCloth = 11,
        kTypeRoute = 12,
        kTypeSkip = 13,
        kTypeAlphaMask = 14,
        kTypeDistortion = 15,
        kTypeSurface = 16,
        kTypePager = 17,
    };

    using DrawHook = void (*)(cObject* object);
    using UpdateHook = void (*)(cObject* object, float dt);

    cObject();
    ~cObject() override;
    cObject(const cObject&) = delete;
    cObject& operator=(const cObject&) = delete;

    // --- Factory (the keyword registry lives in cObjectFactory) ---
    // A new object of the kind the keyword names; a plain object for "simple", an empty or
    // unknown keyword. Null only when memory runs out.
    static cObject* CreateByTypeName(const std::string& keyword);
    // A new object of the kind of that type code; a plain object for code 0 and every code no
    // kind claims (a cloned panel is a plain object).
    static cObject* CreateByTypeCode(int code);

    // --- Matrix ---
    // The absolute matrix: the local matrix times the parent's absolute one, rebuilt when not
    // valid (which first invalidates every descendant and graphics).
    virtual const GX50::TMat3& UpdateMatrix();
    const GX50::TMat3& GetAbsoluteMatrix() const { return mAbsoluteMatrix; }

    // The transformation's own saving stays reachable beside the object's.
    using cTransformation::Load;
    using cTransformation::Save;

    // --- Saved state (cObject_save.cpp) ---
    // Writes the object's block into parent under the object's name; with topLevel the block's
    // keys go into parent itself (a document of its own, such as a location's).
    virtual void SaveState(cSaveDocument& parent, bool topLevel = false);
    // Applies the block of the object's name found in parent (with topLevel, parent's current
    // object is the block); nothing without one. Fires no event and pushes no modal object.
    virtual void LoadState(cSaveDocument& parent, bool topLevel = false);

    // --- Loading (cObject_load.cpp) ---
    // Reads an object element: user data, template, attributes, transformation, settings,
    // area, graphics, children, events, then the inversions, "preload" and "mask_sequence".
    // Fires no event.
    virtual void Load(stXmlDoc* doc, TiXmlElement* element);
    // Reads the "settings" child of element, when present.
    virtual void LoadSettings(stXmlDoc* doc, TiXmlElement* element);
    // Loads one "event" element into the table (appending to an event of the same type).
    void LoadEvent(stXmlDoc* doc, TiXmlElement* element);
    // The base loader on the template file named by path; false (logged, prefixed with
    // context) when it did not load or would repeat a template being loaded.
    bool LoadTemplate(const std::string& path, const std::string& context = std::string());
    cGraphics* LoadGraphicsElement(stXmlDoc* doc, TiXmlElement* element);
    cObject* LoadChildElement(stXmlDoc* doc, TiXmlElement* element);
    void PlaceGraphicsByIndex();
    void PlaceChildrenByIndex();
    // True when the event is a click that collects an item ("AddToInventory" or
    // "IncCollectionValue" among its plain actions).
    static bool IsCollectEvent(const cEvent& event);
    // Adds the configured default glint unless a graphic of the object is a glint already.
    void AddDefaultGlint();

    // --- Activation (cObject_activate.cpp) ---
    // The first activation of a visible object: graphics load their resources, children are
    // activated, a back render target registers with the render-target manager, OnActivate.
    void Activate();
    // Places glints left at (0, 0) in the middle of the object.
    virtual void OnActivate();
    bool IsActivated() const { return mActivated; }

    // --- Events (cObject_events.cpp) ---
    // How many events may run their scripts one inside another. Content whose events fire
    // each other without end would otherwise overflow the stack; children reached by a
    // recursive event do not count.
    static constexpr int kMaxEventNesting = 64;
    // Runs the cursor step, the event's actions and script blocks (through ExecuteActions),
    // the children with recursive, and the location sound step. Fired from inside
    // kMaxEventNesting running scripts, it does nothing (logged once for the outermost event).
    virtual void FireEvent(int eventType, bool recursive) override;
    bool RunScriptBlock(int eventType, cScriptBlock* block);
    // The event of that type, or null (also for types outside 0..42).
    const std::shared_ptr<cEvent>& GetEvent(int eventType) const;
    void SetEventSlot(int eventType, std::shared_ptr<cEvent> event);
    // Appends action (owned by the event afterwards) to "OnMouseClick", making the event.
    void AddClickAction(cAction* action);
    // The item name of the first "AddToInventory" of "OnMouseClick" (plain actions first, then
    // each block's actions and "else" actions); null when there is none.
    const char* FindClickAddToInventoryArgs() const;

    // Tools that trace a run (the object viewer) learn of every event fired on any object,
    // before it runs. Null (the default) traces nothing.
    using EventObserver = void (*)(const cObject* object, int eventType);
    static void SetEventObserver(EventObserver observer);

    // --- Lifetime while scripts run (cObject_events.cpp) ---
    // Deletes object now, or, while an event, an action list or an update walk runs, marks it
    // and deletes it when the outermost of them ends: an action may unload the tree that is
    // running it. A marked object fires no event, is not updated and not drawn. Null is ignored.
    static void Destroy(cObject* object);
    bool IsDestroyPending() const { return mDestroyPending; }
    // Keeps marked objects alive while it lives (nested guards count).
    class cRunGuard {
    public:
        cRunGuard();
        ~cRunGuard();
        cRunGuard(const cRunGuard&) = delete;
        cRunGuard& operator=(const cRunGuard&) = delete;
    };

    // --- Visibility and enabling (cObject_update.cpp) ---
    // Shows or hides with a fade from the current opacity; a change fires "OnShow"/"OnHide",
    // a first showing activates, a modal object enters or leaves the modal stack. recursive
    // visits every child, changed or not.
    void SetVisible(bool value, float fadeTime, bool recursive);
    // A change fires "OnEnabled"/"OnDisabled"; recursive repeats it on every child.
    void SetEnabled(bool value, bool recursive);
    void SetEnabledTree(bool value) { SetEnabled(value, true); }
    // Releases the graphics' resources, deactivates the children, clears the activated flag.
    virtual void Deactivate();
    // Pushes every visible modal child on the modal stack; modal order becomes pending.
    void PushVisibleModalChildren();
    // Moves the children that are on the modal stack to the end, in stack order.
    void ApplyModalOrder();
    bool IsModalOrderPending() const { return mModalOrderPending; }
    // Adds one random share of spread to timer_duration and timer_period.
    void RandomizeTimer(float spread);
    // Stores the cursor name; applied at once when the object is this frame's mouse target.
    void SetCursor(const std::string& name);
    void SetHintPriority(int priority);
    // Plays the animation set of that file: the current set is restarted (time 0 with restart,
    // else where it stands), another source replaces it. Loop and speed are taken and the set
    // is unpaused either way. False (nothing changed) for an empty source.
    bool StartAnimation(const std::string& source, bool loop, bool restart, float speed);
    // Ends at once, where it was going, every move running on the object and its children
    // (EndMove): a board read back from a save lays its pieces out itself.
    void EndMoves();
    // The set being played (owned by the object); null for none.
    cObjectAnimation* GetAnimationSet() const { return mAnimationSet; }
    // Only the set itself links in and out (cObjectAnimation::SetOwner).
    void SetAnimationSet(cObjectAnimation* set) { mAnimationSet = set; }
    // The voice-over player the object owns (null for none): advanced by Update and deleted
    // once over, with StopSounds or with the object. Setting one deletes the one held.
    cVoiceOverPlayer* GetVoiceOver() const { return mVoiceOver; }
    void SetVoiceOver(cVoiceOverPlayer* player);
    // A visible, non-glint video graphics that still plays, here or in a visible child.
    bool IsPlayingVideo() const;
    // Whether input reaches this object: it is (under) the top of the modal stack or the
    // location root, or it is in the interface tree while the receiver is not.
    bool IsUnderInputReceiver() const;

    // --- Per-frame update (cObject_update.cpp, cObject_input.cpp) ---
    virtual void Update(float dt);
    // The reduced update of a tree behind a modal object: controller, fade, timer, modal
    // order; no graphics, sounds or hit tests.
    void UpdateBackground(float dt);
    // Lays out the visible text graphics of the visible tree (update with dt 0, no hit test).
    void RefreshTexts();
    void UpdateTimer(float dt);
    // Sets the game controller's mouse target when the mouse is in the area (and in every
    // clipping ancestor). A matrix that cannot be inverted hits nothing.
    bool AreaHitTest();
    // Mouse enter and leave for objects that track the mouse by themselves.
    void TrackMouseBySelf();
    bool IsMouseInside() const { return mMouseInside; }

    // --- Drawing (cObject_draw.cpp) ---
    virtual void Draw();
    // The clipping rectangle of a box (game units) under the renderer's world matrix (its x and
    // y scale and its translation only), within the clipping rectangle in force (pixels): a box
    // narrows the clip, never widens it past the picture or the target drawn into.
    static GX50::TURect ScreenClipRect(const GX50::TRect& box, const GX50::TMat4& world, const GX50::TURect& within);
    // True when the object was drawn through (or must not be drawn outside) its render target.
    bool DrawThroughRenderTarget();
    // The alpha the object's graphics draw with now: 1 inside its own render target, its
    // opacity while the scene renders into a target, else its opacity times its ancestors'.
    float GetDrawAlpha() const;
    // Draws the first graphics multiplied by the enabled mask objects into the mask texture.
    void RenderMaskSequence();

    // --- Sounds (cObject_sounds.cpp) ---
    // play false stops every channel of id. Otherwise: queue with a delay waits in the delayed
    // list; a channel of id that ended (or any, with restart) starts again; a new channel is
    // made when none plays, or with queue. Unknown ids give nothing.
    void PlaySound(const std::string& id, bool play, bool queue, float delay, bool restart);
    void StopSounds();
    void PauseSounds(bool pause, bool recursive);
    // Pauses the playing sounds of the plain objects of the tree (modal subtrees stop the
    // walk) and remembers them; ResumeSuspendedSounds resumes them.
    void SuspendSounds();
    void ResumeSuspendedSounds();
    const std::vector<cSoundChannel*>& GetSuspendedSounds() const { return mSuspendedSounds; }
    const std::vector<stDelayedSound>& GetDelayedSounds() const { return mDelayedSounds; }

    // --- Tree (cObject.cpp) ---
    // Takes child from its old parent (not deleted) and adds it at the end or the front. This
    // object owns it afterwards.
    void AddChild(cObject* child, bool append);
    // Inserts child just before existing (at the end when existing is not a child). False when
    // either is null.
    bool InsertChildBefore(cObject* existing, cObject* child);
    // Detaches child; the caller owns it afterwards. Null when it is not a child of this object.
    cObject* RemoveChild(cObject* child);
    // Detaches child for good (it leaves the scene, as an object flown into the diary does) and
    // remembers its name: the saved state lists it, and a load takes the child of that name out
    // of a tree loaded afresh. Null when it is not a child of this object.
    cObject* TakeOutChild(cObject* child);
    // Names of the children taken out, in the order they went.
    const std::vector<std::string>& GetTakenOutChildren() const { return mTakenOut; }
    void MoveChildOnTop(cObject* child);
    void MoveChildOnBottom(cObject* child);
    // The object takes one reference of g (the caller's).
    void AddGraphics(cGraphics* g, bool append);
    // Detaches g and hands its reference to the caller. False when it is not a graphic of this
    // object.
    bool RemoveGraphics(cGraphics* g);
    cObject* GetChild(unsigned i) const { return i < mChildren.size() ? mChildren[i] : nullptr; }
    const std::vector<cObject*>& GetChildren() const { return mChildren; }
    const std::vector<cGraphics*>& GetGraphics() const { return mGraphics; }
    cObject* GetParent() const { return mParent; }
    virtual void CopyFrom(const cObject& source);

    // --- Lookups (cObject_lookup.cpp) ---
    cObject* FindChild(const std::string& name, bool recursive) const;
    // "#n" selects the graphic at position n; any other name the first graphic of that name.
    cGraphics* FindGraphics(const std::string& name) const;
    // Breadth-first: the first descendant of that type code whose name contains namePart.
    cObject* FindDescendantByType(const std::string& namePart, int typeCode) const;
    cObject* GetRoot();
    cObject* GetModalRoot();
    bool IsDescendantOf(const cObject* ancestor) const;
    bool IsVisibleInHierarchy() const;
    float GetAbsoluteAlpha() const;
    cController* FindActiveController();
    // Name resolution for scripts run on behalf of this object.
    cObject* ResolveActionTarget(const char* name);
    // Reports to the log each name met a second time in the tree, depth-first, the object
    // before its children; "$" names and their subtrees are skipped. locationName is printed.
    void CheckDuplicateNames(std::unordered_set<std::string>& seen, const std::string& locationName);

    // --- Bounds (cObject_bounds.cpp) ---
    virtual GX50::TRect GetBoundingRect(bool includeChildren);
    // Where the object's own origin lies on screen.
    GX50::TVec2 GetScreenOrigin();
    // The centre of the bounding rectangle with children. An object with nothing to measure has
    // the empty rectangle, a marker rather than a size: it stands for its screen origin.
    GX50::TVec2 GetBoundingCentre();
    void ComputeBoundingRect(bool includeChildren);
    void InvalidateTransform();
    void RefreshBounds();
    void InvalidateBounds() { mBoundsValid = false; mOwnBoundsValid = false; }
    void GetArea(GX50::TRect& out, bool transformed) override;
    const GX50::TRect& GetRawArea() const { return mArea; }
    void SetArea(const GX50::TRect& area, bool relative) { mArea = area; mAreaRelative = relative; InvalidateBounds(); }
    bool IsAreaRelative() const { return mAreaRelative; }
    void CenterGraphicsPivots();

    // --- cGraphicsOwner ---
    const GX50::TMat3& GetWorldMatrix() override { return UpdateMatrix(); }
    bool IsWorldMatrixValid() const override { return mMatrixValid; }
    cGraphicsOwner* GetOwnerParent() const override { return mParent; }
    bool IsClipByBBox() const override { return clip_by_bbox; }
    GX50::TRect GetBoundingRect() override { return GetBoundingRect(true); }
    void SetAsMouseTarget() override;

    // --- cSoundOwner ---
    void RemoveSoundChannel(cSoundChannel* channel) override;
    // Takes over the caller's reference of channel and becomes its owner.
    void AdoptSoundChannel(cSoundChannel* channel);
    const std::vector<cSoundChannel*>& GetPlayingSounds() const { return mPlayingSounds; }
    const std::vector<std::string>& GetPendingSounds() const { return mPendingSounds; }

    // --- Fields ---
    const std::string& GetName() const { return name; }
    void SetName(const std::string& value) { name = value; }
    int GetTypeCode() const { return mTypeCode; }
    cObject* GetCloseButton() const { return mCloseButton; }
    // A button inside the object's own tree (a frame's close button) becomes its close button.
    void SetCloseButton(cObject* button) { mCloseButton = button; }
    // The token weak handles share (cObjectHandle); it reads null from the start of the
    // destructor on.
    std::shared_ptr<cObject* const> GetLivenessToken();
    cGraphics* GetBackRenderTarget() const { return mBackRenderTarget; }
    stMaskSequence& GetMaskSequence() { return mMaskSequence; }

    std::string name;
    int id = -1;
    bool visible = true;
    bool enabled = true;
    bool ignore_in_bbox = false;
    bool modal = false;
    bool saving_enabled = true;
    bool clip_by_bbox = false;
    bool use_render_target = false;
    bool pickable = false;
    bool picked = false;
    bool tool = false;
    std::string pickable_group;
    std::string cursor;
    int hint_priority = 100;
    // Written by the hint target search, read by its ranking.
    int hint_kind = 0;
    GX50::TVec2 hint_offset;
    std::string hint_scroller_up;
    std::string hint_scroller_down;
    std::string hint_scroller_left;
    std::string hint_scroller_right;
    float timer_duration = 0.0f;
    float timer_period = 0.0f;
    float timer_period_time = 0.0f;
    float fade_max_time = 0.0f;
    float fade_curr_time = 0.0f;
    bool tracking_mouse_by_self = false;
    bool gears_sound = true;
    DrawHook mDrawHook = nullptr;
    UpdateHook mUpdateHook = nullptr;

protected:
    // Kinds set their code in their constructor (a route in its Load).
    void SetTypeCode(int code) { mTypeCode = code; }
    // What a kind draws between its graphics and its children (a static text's text), with
    // the alpha the graphics were drawn with.
    virtual void DrawContent(float /*alpha*/) {}
    // A kind's own saved keys, in the object's block beside cObject's. The load hook runs
    // last, after the children's state, and only when the block exists.
    virtual void SaveKindState(cSaveDocument& /*block*/) {}
    virtual void LoadKindState(cSaveDocument& /*block*/) {}

    stMaskSequence mMaskSequence;
    int mTypeCode = kTypePlain;
    bool mActivated = false;
    bool mModalOrderPending = false;
    cObject* mCloseButton = nullptr;
    cGraphics* mBackRenderTarget = nullptr;
    GX50::TRect mArea;
    bool mAreaRelative = false;
    GX50::TMat3 mAbsoluteMatrix;
    bool mMouseInside = false;
    bool mDestroyPending = false;
    cObject* mParent = nullptr;
    std::vector<cObject*> mChildren;   // owned
    std::vector<std::string> mTakenOut;  // names of children that left the scene for good
    std::vector<cGraphics*> mGraphics;  // one reference each
    bool mBoundsValid = false;     // mBounds, children included
    GX50::TRect mBounds;
    bool mOwnBoundsValid = false;  // mOwnBounds, without children
    GX50::TRect mOwnBounds;
    std::vector<cSoundChannel*> mPlayingSounds;    // one reference each
    std::vector<stDelayedSound> mDelayedSounds;
    std::vector<cSoundChannel*> mSuspendedSounds;  // not referenced: also in mPlayingSounds
    std::vector<std::string> mPendingSounds;
    std::shared_ptr<cEvent> mEvents[kEventCount];
    cObjectAnimation* mAnimationSet = nullptr;  // owned
    cVoiceOverPlayer* mVoiceOver = nullptr;     // owned

private:
    // Made on the first handle; the pointer it holds is cleared by the destructor.
    std::shared_ptr<cObject*> mLivenessToken;
    // The base loader, which a template runs whatever the kind.
    void LoadBase(stXmlDoc* doc, TiXmlElement* element);
    void AttachGraphics(cGraphics* g, bool append);
    void ForgetInController();
    // Takes a marked object out of the deletion queue (it is being deleted another way).
    void ForgetDestroyPending();
    void UpdateMaskTexture();
    void UpdateDelayedSounds(float dt);
};

// Objects whose click collects an item get the configured default glint when they load while
// this is on. Set from the game configuration.
extern bool gGlintOnCollectables;
