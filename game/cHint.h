#pragma once
#include "framework/TRandom.h"
#include "framework/TRect.h"
#include "framework/TVec2.h"
#include "scene/cTransformation.h"

#include <memory>
#include <string>
#include <vector>

namespace PyroParticles {
struct CParticle;
}
namespace GX50 {
class TTexture;
}
class TiXmlElement;
class cAnimator;
class cController;
class cGameController;
class cObject;

// One particle of the trail a hint flies from its button to its target: it flies a chain of
// Bezier segments to its point on a circle about the target, circles there fading out, and is
// done.
struct stHintParticle {
    GX50::TVec2 start;   // its point on the circle about the target
    GX50::TVec2 centre;  // the target's centre, whole numbers
    int radius = 100;
    float angle = 0.0f;  // radians
    GX50::TVec2 position;
    float scale = 1.0f;
    float rotation = 0.0f;  // degrees
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    float spin = 0.0f;   // degrees per second
    int phase = 0;       // 0 flying, 1 circling, 2 done
    float time = 0.0f;   // in the phase; negative while the start delay runs
    float flyTime = 1.6f;
    float circleTime = 3.0f;
};

// The hint of the play screen: a button with a recharge gauge that, asked for a hint, sends a
// trail (or an animator) from the button to the object the player should act on next, places
// its effect there, shows the way to the item that object needs, and recharges.
//
// Owned by the game controller, which chooses the target, updates and draws the hint and saves
// its charge. The effect object and the animator are owned; every other object pointer is a
// reference into the interface or a location, forgotten through OnObjectDestroyed.
class cHint {
public:
    // The animated marker a hint shows over its target: an image named by the target's cursor,
    // centred on the target and moved by a controller of a controller file. Without controller
    // (either key empty) there is no arrow.
    class cArrow : public cTransformation {
    public:
        cArrow() = default;
        ~cArrow() override;
        cArrow(const cArrow&) = delete;
        cArrow& operator=(const cArrow&) = delete;

        // Replaces the controller with the one of that file and id; null when either is empty.
        void LoadController(const std::string& file, const std::string& id);
        // Takes over the caller's reference of controller (null: no arrow).
        void SetArrowController(cController* controller);
        // Takes "images/" + cursor over centre; nothing without controller or cursor name.
        void Show(const std::string& cursorName, const GX50::TVec2& centre);
        // Drops the image; with rewind the controller goes back to its start.
        void Hide(bool rewind);
        // The controller runs while there is an image; a finished one hides the arrow.
        void Update(float dt);
        void Draw(float alpha);
        bool IsShown() const { return mImage != nullptr; }
        cController* GetArrowController() const { return mArrowController; }
        const std::shared_ptr<GX50::TTexture>& GetImage() const { return mImage; }

    private:
        cController* mArrowController = nullptr;  // one reference held
        std::shared_ptr<GX50::TTexture> mImage;
    };

    explicit cHint(cGameController* controller);
    ~cHint();
    cHint(const cHint&) = delete;
    cHint& operator=(const cHint&) = delete;

    // Reads the "hint" element of the controller configuration; the button and the restore
    // animations are looked up in guiRoot. A missing key keeps its default.
    void Load(cObject* guiRoot, TiXmlElement* element);
    // Looks the button and the restore animations up again (a rebuilt interface).
    void BindInterface(cObject* guiRoot);
    // Starts a hint on target (see cHint.cpp); with no target "$hint_failed" is raised and the
    // top modal object's close button is hinted without using the charge.
    void Start(cObject* target, bool consume);
    void Stop();
    void Update(float dt);
    void Draw(float alpha);
    // Full charge, no hint, and enabled as the difficulty allows.
    void Reset();
    // A saved charge, clamped to [0, hint time]; not a number gives the full charge.
    void SetCharge(float value);
    void SetEnabled(bool on);
    // Keeps the charge's share of the recharge.
    void SetHintTime(float seconds);
    void SetPanelLock(bool on);
    // A particle of a particle-system tool is born at a random place along the beam, (0, L r) in
    // the tool's coordinates (L the tool's distance to the hint point, r in [0, 1)).
    void PlaceBeamParticle(PyroParticles::CParticle* particle);
    // Forgets every reference to object.
    void OnObjectDestroyed(const cObject* object);

    bool IsShown() const { return mElapsed < mDuration; }
    // How many hints started on a target since construction; the way out of a failed search
    // (the close button of the open window) does not count.
    int GetStartCount() const { return mStartCount; }
    // The recharge is complete.
    bool IsReady() const { return mCharge >= mHintTime; }
    bool IsFlying() const;

    // The point a trail particle stands at, k of the way along its flight (0..1) towards the
    // circle point s, for a target centred at centre.
    static GX50::TVec2 FlightPoint(const GX50::TVec2& centre, const GX50::TVec2& s, float k);
    // The angle of v in degrees: 0 up, 90 right, -90 left, 180 down.
    static float VectorAngleDeg(const GX50::TVec2& v);

    float mHintTime = 0.0f;
    float mCharge = 0.0f;
    cObject* mEffect = nullptr;  // owned
    cObject* mButton = nullptr;
    cObject* mTarget = nullptr;
    cObject* mRevealer = nullptr;
    cObject* mRestoreAnim = nullptr;
    cObject* mRestoreAnim2 = nullptr;
    bool mPanelLocked = false;
    bool mFade = true;
    bool mOnlyCurrentFrame = true;
    cObject* mArrivalObject = nullptr;
    cObject* mSecondObject = nullptr;
    cGameController* mController = nullptr;
    float mElapsed = 0.0f;
    float mDuration = 0.0f;
    GX50::TVec2 mHintPoint;
    std::string mItemName;
    cObject* mItemObject = nullptr;
    cObject* mTool = nullptr;
    cArrow mArrow;
    std::vector<stHintParticle> mParticles;
    std::shared_ptr<GX50::TTexture> mParticleTexture;
    cAnimator* mAnimator = nullptr;  // owned
    int mParticleCount = 40;
    float mFlyTime = 1.6f;
    GX50::TRandom mBeamRandom{7};

private:
    int mStartCount = 0;
    std::string mRestoreAnimName;
    std::string mRestoreAnim2Name;
    // The hint has reached its target: the effect, the arrow and the way to what it needs.
    void ShowAtTarget();
    void ShowWhatTargetNeeds();
    void UpdateRestoreFrames();
    void UpdateParticles(float dt);
    void UpdateEffect(float dt);
    void AimTool();
    void PlaceTool(const GX50::TVec2& point, bool start);
    // The particles' flight, the effect at the target and the arrow.
    void DrawMarks(float alpha);
    void DrawPercent();
    void SetButtonGauge();
    void LaunchParticles(const GX50::TVec2& centre);
    // The object showing the held item, its slot scrolled into view; null when not held.
    cObject* RevealItemSlot(const std::string& item) const;
    void Raise(cObject* object, const char* message);
};
