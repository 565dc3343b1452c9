#include "gui/cMessage.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "core/XmlHelpers.h"
#include "framework/TMat4.h"
#include "framework/TRenderer.h"
#include "framework/TTextGraphic.h"
#include "game/cGameController.h"
#include "gui/GuiText.h"
#include "gui/cStaticText.h"
#include "media/cInputManager.h"
#include "scene/cGraphics.h"
#include "scene/cObjectFactory.h"
#include "scene/cObjectHandle.h"

#include <algorithm>
#include <new>

namespace GUI {

namespace {

// The guide's wrapper (program-wide) and whether it was told of a shown message.
cObjectHandle& GuideWrapper() {
    static cObjectHandle wrapper;
    return wrapper;
}
bool gMessageShown = false;

// The wrapper, looked up again under the interface root when it is gone.
cObject* FindGuideWrapper() {
    if (cObject* wrapper = GuideWrapper().Get()) return wrapper;
    const cGameController* controller = GetGameController();
    cObject* found = controller && controller->mGuiRoot ? controller->mGuiRoot->FindChild("guide_wrapper", true) : nullptr;
    GuideWrapper() = cObjectHandle(found);
    return found;
}

// The picture in game units (what the player sees: the game's own rectangle, or with the
// widescreen layout the whole display): the display's size in pixels differs from it by the
// display's scale. False without an application.
bool PictureArea(GX50::TVec2* corner, GX50::TVec2* size) {
    if (!gApplication) return false;
    gApplication->GetPictureArea(corner, size);
    return true;
}

// The span of the screen the plain form's text and band run across, in game units (the
// display's matrix scales them to the screen): the picture's width from its left edge. Wider,
// the text would run into the bars beside a picture and a centred line move aside.
struct stSpan {
    float left = 0.0f;
    int width = 0;
    int height = 0;
};
stSpan ScreenSpan() {
    stSpan span;
    GX50::TVec2 corner, size;
    if (!PictureArea(&corner, &size)) return span;
    span.left = corner.x;
    span.width = std::max(0, FloatToIntSaturated(size.x));
    span.height = std::max(gApplication->mVideoHeight, 0);
    return span;
}

bool AnyButtonPressedNow() {
    const cInputManager* input = gApplication ? gApplication->mInputManager : nullptr;
    if (!input) return false;
    for (int state : input->mMouseButtonStates)
        if (state == cInputManager::kPressed) return true;
    return false;
}

} // namespace

cMessage::cMessage() { SetTypeCode(kTypeMessage); }

cMessage::~cMessage() = default;

bool cMessage::IsMessageShown() { return gMessageShown; }

bool cMessage::NotifyGuide(const char* message) {
    cObject* wrapper = FindGuideWrapper();
    cGameController* controller = GetGameController();
    if (!wrapper || !controller) return false;
    // An empty rectangle (nothing shown) is no rectangle: no height, not a size to subtract.
    const GX50::TRect bounds = wrapper->GetBoundingRect(true);
    if (bounds.IsEmpty() || bounds.Height() <= 5 || wrapper->GetController()) return false;
    controller->SendMessage(wrapper, message, false);
    return true;
}

void cMessage::Load(stXmlDoc* doc, TiXmlElement* element) {
    cObject::Load(doc, element);
    if (!element) return;
    XmlAttrFloat(element, "appear_time", &appear_time);
    XmlAttrFloat(element, "disappear_time", &disappear_time);
    XmlAttrBool(element, "in_cursor_position", &in_cursor_position);
    if (!mChildren.empty()) {
        mPanel = mChildren[0];
        return;
    }
    std::string font;
    int size = 10;
    GX50::TColor color(0.0f, 0.0f, 0.0f, 1.0f);
    XmlAttrString(element, "font", &font);
    XmlAttrInt(element, "font_size", &size);
    XmlChildColor(element, "font_color", &color);
    XmlChildColor(element, "back_color", &mBackColor);
    const stSpan span = ScreenSpan();
    mTextWidth = span.width;
    mTextHeight = span.height;
    mText.reset(GX50::TTextGraphic::Create("", unsigned(mTextWidth), unsigned(mTextHeight),
                                           GX50::TTextGraphic::kCenter, font, unsigned(std::max(size, 1)), color));
}

std::string cMessage::GetText() const { return mText ? mText->GetText() : std::string(); }

void cMessage::PlaceAtCursor() {
    const cInputManager* input = gApplication ? gApplication->mInputManager : nullptr;
    if (!input) return;
    GX50::TVec2 point(float(input->mMouseX), float(input->mMouseY));
    // Kept inside the picture (the mouse may be over the bars beside it): the panel's box moves
    // back by what sticks out.
    mPanel->SetPosition(GX50::TVec2(0.0f, 0.0f));
    mPanel->InvalidateTransform();
    // A panel showing nothing has the empty rectangle: no size, placed by its own origin.
    const GX50::TRect box = mPanel->GetBoundingRect(true);
    const bool empty = box.IsEmpty();
    const float w = empty ? 0.0f : float(double(box.right) - double(box.left));
    const float h = empty ? 0.0f : float(double(box.bottom) - double(box.top));
    const float originX = empty ? 0.0f : float(box.left), originY = empty ? 0.0f : float(box.top);
    GX50::TVec2 corner, size;
    PictureArea(&corner, &size);
    point.x = std::clamp(point.x + originX, corner.x, std::max(corner.x, corner.x + size.x - w)) - originX;
    point.y = std::clamp(point.y + originY, corner.y, std::max(corner.y, corner.y + size.y - h)) - originY;
    if (cObject* parent = mPanel->GetParent()) {
        const GX50::TMat3& m = parent->UpdateMatrix();
        if (!Mat3IsInvertible(m)) return;
        point = Mat3Inverse(m).Transform(point);
    }
    mPanel->SetPosition(point);
    mPanel->InvalidateTransform();
}

void cMessage::ShowText(const std::string& textId, float showTime) {
    if (NotifyGuide("$messageshow")) gMessageShown = true;
    const std::string text = LocalizedOrSelf(textId);
    if (mText) {
        mText->SetText(text);
        mText->SetTextRect(unsigned(mTextWidth), unsigned(mTextHeight));
    }
    if (mPanel) {
        if (!mPanel->visible) mPanel->SetVisible(true, appear_time, false);
        mPanel->Activate();
        if (in_cursor_position) PlaceAtCursor();
        cObject* label = mPanel->FindChild("text", true);
        if (label && label->GetTypeCode() == kTypeText) static_cast<cStaticText*>(label)->SetText(text, false);
        else if (cGraphics* g = mPanel->FindGraphics("text")) g->SetText(text, false, true);
    }
    // A message still showing is replaced in place, without fading in again.
    mTimer = mTimer < mShowTime ? appear_time : 0.0f;
    mShowTime = showTime;
}

void cMessage::HidePanel(float fadeTime) {
    if (mPanel && mPanel->visible) mPanel->SetVisible(false, fadeTime, false);
}

void cMessage::Reset() {
    mTimer = 0.0f;
    mShowTime = 0.0f;
    HidePanel(0.0f);
    if (gMessageShown) {
        NotifyGuide("$messagehide");
        gMessageShown = false;
    }
}

void cMessage::Update(float dt) {
    if (IsDestroyPending()) return;
    mTimer += dt;
    cObject::Update(dt);

    // 2. A wide screen widens the text box (and a screen no longer wide narrows it again).
    if (mText) {
        const int width = ScreenSpan().width;
        if (width != mTextWidth) {
            mTextWidth = width;
            mText->SetTextRect(unsigned(width), unsigned(mTextHeight));
        }
    }

    // 3. A click skips to the fade-out (no earlier than two seconds in).
    const float limit = mShowTime - disappear_time - 0.2f;
    const cGameController* controller = GetGameController();
    if (mTimer > 2.0f && mTimer < limit && AnyButtonPressedNow() && controller && controller->mAllowInput &&
        !controller->IsMultiClickPenaltyActive())
        mTimer = limit;

    // 4. The fade-out.
    if (mTimer >= limit) {
        if (gMessageShown) {
            NotifyGuide("$messagehide");
            gMessageShown = false;
        }
        HidePanel(disappear_time);
    }
}

float cMessage::GetPhaseAlpha() const {
    if (!(mTimer < mShowTime) || mTimer < 0.0f) return 0.0f;
    // A zero time is no fade: the text is there (or gone) at once.
    if (mTimer < appear_time) return mTimer / appear_time;
    const float fadeStart = mShowTime - disappear_time;
    if (disappear_time > 0.0f && mTimer > fadeStart) return 1.0f - (mTimer - fadeStart) / disappear_time;
    return 1.0f;
}

void cMessage::Draw() {
    if (IsDestroyPending()) return;
    if (mText && mTimer < mShowTime && IsActivated() && GetOpacity() > 0.0f) {
        const float phase = GetPhaseAlpha();
        GX50::TRect bounds;
        mText->GetTextBounds(&bounds);
        const GX50::TMat3& m = UpdateMatrix();
        const float left = ScreenSpan().left;
        const GX50::TVec2 at(m.m[2][0] + left, m.m[2][1]);
        GX50::TColor band = mBackColor;
        band.a *= phase;
        if (band.a > 0.0f && bounds.Height() > 0) {
            mBand.SetColor(GX50::TColor32(band));
            mBand.FillRect(left, at.y + float(bounds.top), float(mTextWidth), float(bounds.Height()));
        }
        // Drawn as the static text draws, through the display's matrix: the font at the screen's
        // size with the lines of the game's own size.
        GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
        if (phase > 0.0f && renderer)
            cStaticText::DrawTextInBox(*mText, GX50::TMat3::Translation(at.x, at.y) * renderer->GetWorldMatrix().To2d(),
                                       mTextWidth, mTextHeight, phase * GetDrawAlpha(), GX50::TVec2());
    }
    cObject::Draw();
}

} // namespace GUI

namespace {

cObject* MakeMessage() { return new (std::nothrow) GUI::cMessage; }
const bool kRegistered = (cObjectFactory::Register("message", cObject::kTypeMessage, &MakeMessage), true);

} // namespace
