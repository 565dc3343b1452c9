/*
 * Runs a puzzle where the player rubs away an image with a carried brush. SetUp reads the settings
 * once, finds the image, brush and progress widget by name, builds an erase mask from the pixels
 * of the image's first textured graphic and turns its opaque-pixel count into a target. While the
 * brush is held, each mouse move becomes a StampAt. StampAt maps the screen point into the
 * graphic's space, stamps the mask into the locked texture and counts pixels erased until the
 * target. Load keeps the in-memory mask only for the same game still being played, and Enter puts
 * it back on the texture.
 */
#include "minigames/cMinigameErasing.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "core/XmlHelpers.h"
#include "framework/TTexture.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "gui/cCooldown.h"
#include "media/cInputManager.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"
#include "states/cPlayState.h"

#include <cstdint>
#include <string>
#include <tinyxml.h>

namespace {

constexpr const char* kSettings = "root/minigame_erasing";

// Locks the erased graphic's texture and unlocks it with the part written, whatever path the
// caller leaves by.
class cTextureLock {
public:
    // A failed lock leaves no pixels, so the destructor does not unlock.
    cTextureLock(GX50::TTexture* texture, int mode) : mTexture(texture) {
        if (mTexture && !mTexture->Lock(mode, &mPixels, &mPitch)) mPixels = nullptr;
    }
    ~cTextureLock() {
        // Passes the rectangle from SetChanged, or null when SetChanged never ran.
        if (mPixels) mTexture->Unlock(mChanged ? &mRect : nullptr);
    }
    cTextureLock(const cTextureLock&) = delete;
    cTextureLock& operator=(const cTextureLock&) = delete;

    uint32_t* Pixels() const { return mPixels; }
    unsigned Pitch() const { return mPitch; }
    // Only rect goes back to the renderer (an empty one: nothing).
    void SetChanged(const GX50::TRect& rect) {
        mRect = rect;
        mChanged = true;
    }

private:
    GX50::TTexture* mTexture;
    uint32_t* mPixels = nullptr;
    unsigned mPitch = 0;
    GX50::TRect mRect;
    bool mChanged = false;
};

// The frame of the graphic's texture: its source rectangle, or the whole texture without one.
GX50::TRect FrameOf(cGraphics& graphic) {
    // A texture of 512 by 256 with an empty source rectangle gives (0, 0, 512, 256).
    const GX50::TRect rect = graphic.GetDrawParams().mSourceRect;
    const GX50::TTexture& texture = *graphic.GetTexture();
    if (rect.IsEmpty()) return GX50::TRect(0, 0, int(texture.GetWidth()), int(texture.GetHeight()));
    return rect;
}

} // namespace

cMinigameErasing::cMinigameErasing() {
    mName = "minigame_erasing";
    // The play state's hint, not the minigame base's; named beside the board on screen, the
    // board's hint.
    RegisterGlobalCallback("ShowHint", [](int eventArgument, cObject* target) {
        if (IsCallBesideTheBoard()) return ShowHintOnScreen(eventArgument, target);
        return cPlayState::ShowHint(eventArgument, target);
    });
}

cMinigameErasing::~cMinigameErasing() = default;

void cMinigameErasing::Enter() {
    if (mActive) return;
    cMinigameState::Enter();
    if (!mSetUp) {
        // The first Enter builds the mask from the picture as it is, so there is nothing to apply
        // yet.
        SetUp();
        return;
    }
    // A location loaded again brings new objects, whole pictures among them.
    if (!mImage) FindObjects();
    // Only a puzzle still being played gets its erased look back.
    if (mStarted && !mComplete) ApplyMask();
}

void cMinigameErasing::Load(cSaveDocument& document) {
    cMinigameState::Load(document);
    mErasing = false;
    // The mask is not saved. The game it was rubbed in, loaded again in this run (the title's
    // Play after its Main menu), goes on with it; any other game starts with the picture whole.
    if (mSetUp && !mMask.IsEmpty() && mStarted && !mComplete && GameNow() == mMaskGame) return;
    // Dropping the mask and clearing mSetUp makes the next Enter run SetUp against the whole
    // picture.
    mMask.Clear();
    mErasedCount = 0;
    mTargetCount = 0;
    mSetUp = false;
    mMaskGame.clear();
}

std::string cMinigameErasing::GameNow() const {
    const std::string player = gApplication ? gApplication->mPrefs.GetCurrentProfileName() : std::string();
    const bool bonus = mGameController && mGameController->mBonusGame;
    // The newline keeps name and track apart: profile P gives "P\n", or "P\n_ce" in the bonus
    // game.
    return player + (bonus ? "\n_ce" : "\n");
}

void cMinigameErasing::SetUp() {
    stXmlDoc* config = nullptr;
    TiXmlNode* block = FindBoardSettings(kSettings, "nothing to erase", &config);
    // No configuration leaves mSetUp false, so the next Enter tries again.
    if (!config) return;
    std::string imageName, brushName, progressName;
    int visiblePercents = 0;
    // Without a settings block the names stay empty and the brush radius and opacity keep their
    // current values.
    if (block) {
        XmlAttrString(block, "image", &imageName);
        XmlAttrString(block, "brush", &brushName);
        XmlAttrFloat(block, "brush_radius", &mBrushRadius);
        XmlAttrFloat(block, "brush_opacity", &mBrushOpacity);
        XmlAttrInt(block, "visible_percents", &visiblePercents);
        XmlAttrString(block, "progress", &progressName);
    }
    // Kept so FindObjects can find the objects again after the location is reloaded.
    mImageName = imageName;
    mBrushName = brushName;
    mProgressName = progressName;
    mMaskGame = GameNow();
    FindObjects();
    if (auto* widget = dynamic_cast<GUI::cCooldown*>(mProgress.Get())) widget->SetValue(0.0f);

    cGraphics* graphic = ErasedGraphic();
    if (!mComplete && graphic) {
        BuildMask(graphic);
        // A whole percentage of the opaque pixels, exactly: 100 means every one of them.
        const uint64_t percent = uint64_t(std::max(visiblePercents, 0));
        // Computed in 64 bits so the product cannot overflow: 1000 opaque pixels at 75 give a
        // target of 750; a negative setting counts as 0, a target the first stamp reaching the
        // mask already meets.
        mTargetCount = unsigned(std::min<uint64_t>(uint64_t(mTargetCount) * percent / 100u, UINT32_MAX));
    } else if (!mComplete) {
        kvWriteDbg("%s: \"%s\": no image \"%s\" with a picture; nothing to erase", XmlDocName(config), kSettings,
                   imageName.c_str());
    }
    // Set even when no picture was found, so nothing is looked up again until Load or Reset clears
    // it.
    mSetUp = true;
}

void cMinigameErasing::FindObjects() {
    cObject* receiver = mGameController ? mGameController->GetInputReceiver(mIgnoreItemMakerZoom) : nullptr;
    auto find = [receiver](const std::string& name) {
        // An empty name or a missing input receiver finds nothing.
        return receiver && !name.empty() ? receiver->ResolveActionTarget(name.c_str()) : nullptr;
    };
    mImage = cObjectHandle(find(mImageName));
    mBrush = cObjectHandle(find(mBrushName));
    cObject* progress = find(mProgressName);
    // A progress object that is not a cooldown widget is not kept.
    mProgress = cObjectHandle(progress && progress->GetTypeCode() == cObject::kTypeCooldown ? progress : nullptr);
}

cGraphics* cMinigameErasing::ErasedGraphic() const {
    cObject* image = mImage.Get();
    if (!image || image->GetGraphics().empty()) return nullptr;
    cGraphics* graphic = image->GetGraphics().front();
    return graphic && graphic->GetTexture() ? graphic : nullptr;
}

void cMinigameErasing::BuildMask(cGraphics* graphic) {
    mMask.Clear();
    mErasedCount = 0;
    mTargetCount = 0;
    const std::shared_ptr<GX50::TTexture>& texture = graphic->GetTexture();
    // Read-only; the lock is released when it leaves scope, with no changed rectangle.
    cTextureLock lock(texture.get(), GX50::TTexture::kLockRead);
    if (!lock.Pixels()) {
        kvWriteDbgLine(texture->GetName() + ": the picture to erase cannot be read; nothing to erase");
        return;
    }
    // The opaque pixels wait here until the percentage scales them.
    mTargetCount = mMask.Build(lock.Pixels(), lock.Pitch(), texture->GetWidth(), texture->GetHeight(), FrameOf(*graphic));
}

void cMinigameErasing::ApplyMask() {
    cGraphics* graphic = ErasedGraphic();
    if (!graphic || mMask.IsEmpty()) return;
    const std::shared_ptr<GX50::TTexture>& texture = graphic->GetTexture();
    const GX50::TRect& frame = mMask.GetFrame();
    // A picture of another size than the mask's is not this mask's picture.
    if (frame.right > int(texture->GetWidth()) || frame.bottom > int(texture->GetHeight())) return;
    cTextureLock lock(texture.get(), GX50::TTexture::kLockReadWrite);
    if (!lock.Pixels()) return;
    mMask.Apply(lock.Pixels(), lock.Pitch());
    lock.SetChanged(frame);
}

void cMinigameErasing::Update(float dt) {
    cMinigameState::Update(dt);
    if (!mStarted || mComplete || !mBrush || !ErasedGraphic() || mMask.IsEmpty()) return;
    const cGameController* controller = mGameController;
    const cInputManager* input = gApplication ? gApplication->mInputManager : nullptr;
    // Only the brush being held can erase.
    if (!controller || !input || controller->mHeldObject != mBrush.Get()) return;
    // An unmoved mouse stamps nothing and ends the brush's erasing state.
    if (input->mMouseX == input->mPrevMouseX && input->mMouseY == input->mPrevMouseY) {
        if (mErasing) SetErasing(false);
        return;
    }
    StampAt(GX50::TVec2(float(input->mMouseX), float(input->mMouseY)));
}

void cMinigameErasing::StampAt(const GX50::TVec2& point) {
    if (!mStarted || mComplete) return;
    bool erased = false;
    cObject* image = mImage.Get();
    cGraphics* graphic = ErasedGraphic();
    // The point must fall inside the image's bounding rectangle, left and top inclusive, right and
    // bottom exclusive.
    const GX50::TRect bounds = image ? image->GetBoundingRect(true) : GX50::TRect();
    // Its inverse maps the screen point into the picture's own pixels; a matrix with no inverse
    // erases nothing.
    const GX50::TMat3* world = graphic ? &graphic->GetMatrix() : nullptr;
    if (world && Mat3IsInvertible(*world) && !mMask.IsEmpty() && point.x >= float(bounds.left) &&
        point.y >= float(bounds.top) && point.x < float(bounds.right) && point.y < float(bounds.bottom)) {
        // A brush radius left at 0 (a reset without a setting) would divide by 0.
        const float r = mBrushRadius > 0.0f ? mBrushRadius : 1.0f;
        const GX50::TVec2 local = Mat3TransformPoint(point, Mat3Inverse(*world));
        const float w = float(mMask.GetWidth());
        const float h = float(mMask.GetHeight());
        // A margin of one radius lets a brush centred just off the picture still erase its edge:
        // with width 200 and radius 10, any x strictly between -10 and 210 passes.
        if (-r < local.x && local.x < w + r && -r < local.y && local.y < h + r) {
            const std::shared_ptr<GX50::TTexture>& texture = graphic->GetTexture();
            const GX50::TRect& frame = mMask.GetFrame();
            {
                cTextureLock lock(texture.get(), GX50::TTexture::kLockReadWrite);
                // A picture of another size than the mask's is not this mask's picture.
                if (lock.Pixels() && frame.right <= int(texture->GetWidth()) && frame.bottom <= int(texture->GetHeight())) {
                    const cEraseMask::stStampResult stamp =
                        mMask.Stamp(lock.Pixels(), lock.Pitch(), local.x, local.y, r, mBrushOpacity);
                    lock.SetChanged(stamp.rect);
                    // Erased pixels accumulate across stamps.
                    mErasedCount += stamp.erased;
                    erased = stamp.changed;
                } else {
                    // Nothing usable: an empty rectangle is reported as changed.
                    lock.SetChanged(GX50::TRect());
                }
            }
            if (auto* widget = dynamic_cast<GUI::cCooldown*>(mProgress.Get())) widget->SetValue(GetProgressValue());
            // With 750 to reach, the stamp that brings the count to 750 or beyond completes the
            // puzzle; erased then turns false so the brush gets its stop event.
            if (mErasedCount >= mTargetCount) {
                CompleteMinigame(EventType::OnComplete, nullptr);
                erased = false;
            }
        }
    }
    // The brush hears an event only when erasing starts or stops, not on every stamp.
    if (mBrush && erased != mErasing) SetErasing(erased);
}

float cMinigameErasing::GetProgressValue() const {
    // Nothing to erase is all erased.
    if (mTargetCount == 0) return 1.0f;
    // 300 erased of 750 gives 0.4.
    return float(double(mErasedCount) / double(mTargetCount));
}

void cMinigameErasing::SetErasing(bool erasing) {
    mErasing = erasing;
    // OnDragged when erasing starts, OnDraggingStop when it ends.
    if (cObject* brush = mBrush.Get()) brush->FireEvent(erasing ? EventType::OnDragged : EventType::OnDraggingStop, false);
}

void cMinigameErasing::Reset() {
    mErasing = false;
    mImageName.clear();
    mBrushName.clear();
    mProgressName.clear();
    mBrush.Reset();
    mImage.Reset();
    mProgress.Reset();
    mErasedCount = 0;
    mTargetCount = 0;
    mMask.Clear();
    mMaskGame.clear();
    // A radius of 0 is replaced by 1 when stamping.
    mBrushRadius = 0.0f;
    mBrushOpacity = 1.0f;
    mSetUp = false;
    ResetBase();
}
