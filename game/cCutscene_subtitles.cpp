#include "game/cCutscene.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "core/StringHelpers.h"
#include "framework/TRenderer.h"
#include "framework/TTextGraphic.h"
#include "game/cGameController.h"
#include "game/cVideoCollector.h"
#include "gui/cStaticText.h"
#include "media/cSoundChannel.h"
#include "media/cSoundManager.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>
#include <cmath>

namespace {

bool AnyPadding(const uint8_t (&padding)[4]) {
    return padding[0] || padding[1] || padding[2] || padding[3];
}

} // namespace

void cCutscene::UpdateSubtitles(float dt) {
    // 1.
    cObject* icons = mPanelObject ? mPanelObject->FindChild("icons", true) : nullptr;
    if (icons && mCurrent && !mCurrent->icons.empty()) icons->Update(dt);
    // 2.
    if (mWaiting) return;
    // 3. The last subtitle covering the coming time.
    const float t = mTime + dt;
    const stSubtitle* candidate = nullptr;
    for (const stSubtitle& s : mSubtitles)
        if (s.start <= t && t < s.start + s.duration) candidate = &s;
    // 4-5.
    if (candidate != mCurrent) {
        if (mCurrent && mNeedClick && !mAdvanceAllowed) {
            mWaiting = true;
            return;
        }
        // 6.
        mAdvanceAllowed = false;
        mCurrent = candidate;
        if (!candidate) {
            // 7.
            if (icons) icons->SetVisible(false, 0.0f, false);
        } else {
            // 8.
            const stSubtitle& s = *candidate;
            if (cObject* mirror = cVideoCollector::Instance().GetSubtitleObject()) {
                if (cGraphics* text = mirror->FindGraphics("text")) text->SetText(s.text, false, false);
            }
            cGraphics* back = mPanelObject ? mPanelObject->FindGraphics("back") : nullptr;
            if (back) {
                if (s.x != 0 || s.y != 0) {
                    const GX50::TVec2 shift(float(s.x), float(s.y));
                    back->SetPosition(back->GetPosition() + shift);
                    const int width = std::max(0, back->GetWidth());
                    if (mTextRenderer) mTextRenderer->SetTextRect(unsigned(width), 2048u);
                    else if (mTextGraphic) mTextGraphic->SetTextRect(width, 2048);
                    if (mNextButton) mNextButton->SetPosition(mNextButton->GetPosition() + shift);
                }
                if (s.scaleX != 0.0f) back->SetScale(GX50::TVec2(s.scaleX, back->GetScale().y));
            }
            if (mTextRenderer) mTextRenderer->SetText(s.text);
            else if (mTextGraphic) mTextGraphic->SetText(s.text, true, true);
            if (dt > 0.0f && !s.vo.empty() && gApplication && gApplication->mSoundManager) {
                if (cSoundChannel* channel = gApplication->mSoundManager->Play(s.vo, true))
                    mVoiceOverChannels.push_back(channel);
            }
            if (back && AnyPadding(mPadding)) FitBack(back, s, dt);
            if (mPanelObject && icons && !s.icons.empty()) ShowIcons(s);
        }
    }
    // 9. The clock holds at the last subtitle of a click-through cutscene.
    if (!mWaiting && mCurrent && mNeedClick && mCurrent == &mSubtitles.back()) mWaiting = true;
}

void cCutscene::FitBack(cGraphics* back, const stSubtitle& subtitle, float dt) {
    if (subtitle.noBack) {
        back->SetVisible(false, 0.0f);
        return;
    }
    back->SetVisible(true, 0.0f);
    float content = 0.0f;
    if (mTextRenderer) {
        const int lines = mTextRenderer->GetLineCount();
        const int padding = mTextRenderer->GetLinePadding();
        content = float(lines * (mTextRenderer->GetLineHeight() + padding) - padding);
    } else if (mTextGraphic) {
        GX50::TRect bounds;
        mTextGraphic->GetTextBounds(&bounds);
        content = bounds.IsEmpty() ? 0.0f : float(int64_t(bounds.bottom) - bounds.top);
    }
    content += float(mPadding[0]) + float(mPadding[2]);
    // The screen height divided by the scale is the unscaled height; a back of no height
    // keeps its scale.
    const float scaleY = back->GetScale().y;
    const float screenHeight = float(back->GetHeight()) * scaleY;
    if (screenHeight > 0.0f && scaleY != 0.0f) back->SetScale(GX50::TVec2(back->GetScale().x, content / (screenHeight / scaleY)));
    back->Update(dt, false);
}

void cCutscene::ShowIcons(const stSubtitle& subtitle) {
    cObject* icons = mPanelObject->FindChild("icons", true);
    if (!icons) return;
    icons->SetVisible(true, 0.0f, false);
    for (cGraphics* g : icons->GetGraphics()) g->SetVisible(false, 0.0f);
    const std::vector<std::string> names = SplitString(subtitle.icons, ",", true);
    if (names.empty() || (!names[0].empty() && names[0][0] == '-')) return;
    cGameController* controller = GetGameController();
    for (const std::string& name : names) {
        if (cGraphics* g = icons->FindGraphics(name)) {
            g->SetVisible(true, 0.0f);
            if (g->GetKind() == cGraphics::kParticleSystem) g->Restart();
        }
        if (!controller) continue;
        controller->SetFlag("$" + name, true);
        icons->FireEvent(EventType::OnMessage, false);
        controller->SetFlag("$" + name, false);
    }
}

void cCutscene::Draw() {
    const float k = GetPhaseFactor();
    const float opacity = std::clamp(k, 0.0f, 1.0f);
    // 2. Bars slide in from the edges and out again.
    if (mBarHeight > 0) {
        const float h = float(mBarHeight);
        // Across the whole picture at its top and bottom edges, in game units: the display's
        // edge and the game's width would leave part of a pillar-boxed picture bare.
        GX50::TVec2 corner, size{float(mDisplayWidth), float(mDisplayHeight)};
        if (gApplication) gApplication->GetPictureArea(&corner, &size);
        mBarPainter.SetColor(GX50::TColor32(mBarColor));
        mBarPainter.FillRect(corner.x, corner.y - (1.0f - k) * h, size.x, h);
        mBarPainter.FillRect(corner.x, corner.y + size.y - h * k, size.x, h);
    }
    // 3.
    if (mPanelObject) {
        mPanelObject->SetOpacity(opacity);
        mPanelObject->Draw();
    }
    // 4.
    if (mCurrent) DrawText();
    // 5.
    for (cObject* button : {mNextButton, mSkipAllButton}) {
        if (!button) continue;
        button->SetOpacity(opacity);
        button->Draw();
    }
}

void cCutscene::DrawText() {
    const float k = GetPhaseFactor();
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    if (!renderer) return;
    const GX50::TMat3 m = renderer->GetWorldMatrix().To2d();
    const float sx = m.m[0][0];
    const int normalWidth = gApplication ? gApplication->mVideoWidth : int(mDisplayWidth);
    const int normalHeight = gApplication ? gApplication->mVideoHeight : int(mDisplayHeight);

    cObject* icons = mPanelObject ? mPanelObject->FindChild("icons", true) : nullptr;
    const bool iconsShown = icons && icons->visible && !mCurrent->icons.empty();
    float iconsRight = 0.0f;
    if (iconsShown) {
        const GX50::TRect r = icons->GetBoundingRect(true);
        iconsRight = r.IsEmpty() ? icons->GetPosition().x : float(r.right);
    }

    GX50::TVec2 origin;
    if (mBarHeight > 0) {
        // The text waits for the bars to be fully in.
        if (k != 1.0f) return;
        // The box is in game units, as the bar is: the display's matrix scales both alike, so
        // the lines break where they do at the game's own size and stay inside the bar.
        float left = iconsRight, right = float(normalWidth);
        if (gApplication && gApplication->mWideLayout && sx > 0.0f) {
            // Where the wide picture fills the display the bar runs from edge to edge of it, whose
            // left edge stands left of the game's origin by the display's margin (where the bars
            // start). The widescreen option alone is no such display: a picture shown at its
            // normal size, between side bars, keeps the bar and its text on the picture.
            const float screenLeft = -m.m[2][0] / sx;
            if (!iconsShown) left = screenLeft;
            right = screenLeft + std::trunc(float(gApplication->mDisplayWidth) / sx);
        }
        const int boxWidth = std::max(0, FloatToIntSaturated(right - left));
        if (mTextRenderer) mTextRenderer->SetTextRect(unsigned(boxWidth), unsigned(mBarHeight));
        // A text graphic renders its texture again at every new box: only a changed one is set.
        if (mTextGraphic) {
            const GX50::TRect& box = mTextGraphic->GetDrawParams().mSourceRect;
            if (box.right != boxWidth || box.bottom != mBarHeight) mTextGraphic->SetTextRect(boxWidth, mBarHeight);
        }
        const float y0 = mCurrent->barSide == 8 ? float(normalHeight - mBarHeight) : 0.0f;
        origin = GX50::TVec2(left, y0) + mCurrent->offset;
    } else {
        origin = GX50::TVec2(mPanelX, mPanelY);
    }
    cGraphics* back = mPanelObject ? mPanelObject->FindGraphics("back") : nullptr;
    if (back && AnyPadding(mPadding))
        origin = mPanelObject->GetPosition() + back->GetPosition() + GX50::TVec2(float(mPadding[1]), float(mPadding[0]));

    if (mTextRenderer) {
        // The box at the origin through the display's matrix, drawn as the static text draws:
        // the font at the scale's size with the lines of the game's own size, each line where
        // the scaled box has it.
        const auto side = [](unsigned v) { return int(std::min<unsigned>(v, 1u << 30)); };
        GUI::cStaticText::DrawTextInBox(*mTextRenderer, GX50::TMat3::Translation(origin.x, origin.y) * m,
                                        side(mTextRenderer->GetWidth()), side(mTextRenderer->GetHeight()), 1.0f,
                                        GX50::TVec2());
    } else if (mTextGraphic) {
        mTextGraphic->SetOpacity(k);
        mTextGraphic->SetPosition(origin);
        mTextGraphic->Draw(1.0f);
    }
}
