#include "minigames/cMinigameState.h"

#include "game/cGameController.h"
#include "game/cHint.h"
#include "gui/cCooldown.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"

#include <cmath>
#include <string>

// The skip button's charge: its value, its fill frames beside the interface's skip button and
// its percent text.

namespace {
// The last percent shown, shared by every minigame: the texts are written only when it changes.
int gLastSkipPercent = -1;
} // namespace

float cMinigameState::ChargeRatio(float charge, float rechargeTime) {
    // A skip without a recharge time never charges: 0 / 0 must not enable it.
    if (!(rechargeTime > 0.0f)) return 0.0f;
    return charge / rechargeTime;
}

int cMinigameState::ChargePercent(float ratio) {
    const float fraction = ratio - std::floor(ratio);
    return int(fraction * 100.0f);
}

int cMinigameState::FillFrameIndex(int frames, float charge, float rechargeTime, bool enabled) {
    if (!enabled) return frames;
    return int(ChargeRatio(charge, rechargeTime) * float(frames));
}

void cMinigameState::UpdateSkip(float dt) {
    if (mSkipEnabled) mSkipCharge += dt;
    else mSkipCharge = 0.0f;
    if (mSkipCharge > mSkipRechargeTime) mSkipCharge = mSkipRechargeTime;
    if (mSkipCharge < 0.0f) mSkipCharge = 0.0f;

    UpdateSkipFill();

    const float ratio = ChargeRatio(mSkipCharge, mSkipRechargeTime);
    if (auto* skip = dynamic_cast<GUI::cCooldown*>(mSkipButton.Get())) skip->SetValue(ratio);
    if (auto* skip = dynamic_cast<GUI::cCooldown*>(mAdditionalSkipButton.Get())) skip->SetValue(ratio);

    const int percent = ChargePercent(ratio);
    if (percent != gLastSkipPercent) {
        gLastSkipPercent = percent;
        UpdatePercentText(mSkipButton.Get());
        UpdatePercentText(mAdditionalSkipButton.Get());
    }
}

void cMinigameState::UpdateSkipFill() {
    cGameController* controller = mGameController;
    if (!controller || (!mSkipFill[0] && !mSkipFill[1])) return;
    // The frames fill the way the hint button's do, with the hint's fade settings; without
    // the hint there is nothing to follow.
    if (!controller->mHint) return;
    ApplySkipFillFrames(controller->mHint->mFade, controller->mHint->mOnlyCurrentFrame);
}

void cMinigameState::ApplySkipFillFrames(bool hintFade, bool onlyCurrentFrame) {
    cObject* first = mSkipFill[0].Get() ? mSkipFill[0].Get() : mSkipFill[1].Get();
    if (!first) return;
    const int frames = int(first->GetGraphics().size());
    // No frames: nothing to step through (and no step of time / 0).
    if (frames == 0) return;
    const float step = mSkipRechargeTime / float(frames);
    const int k = FillFrameIndex(frames, mSkipCharge, mSkipRechargeTime, mSkipEnabled);
    for (const cObjectHandle& handle : mSkipFill) {
        cObject* fill = handle.Get();
        if (!fill) continue;
        const std::vector<cGraphics*>& graphics = fill->GetGraphics();
        for (int i = 0; i < frames && i < int(graphics.size()); ++i) {
            if (i == k) graphics[size_t(i)]->SetVisible(true, hintFade ? step : 0.0f);
            else if (i == k - 1) graphics[size_t(i)]->SetVisible(true, 0.0f);
            else if (onlyCurrentFrame || k == 0) graphics[size_t(i)]->SetVisible(false, 0.0f);
        }
    }
}

void cMinigameState::UpdatePercentText(cObject* skip) const {
    if (!skip) return;
    cObject* text = skip->FindChild("skip_percent", true);
    if (!text || text->GetGraphics().size() < 2) return;
    cGraphics* number = text->GetGraphics()[0];
    cGraphics* full = text->GetGraphics()[1];
    if (!(mSkipRechargeTime > 0.0f)) {
        number->SetVisible(false, 0.0f);
        full->SetVisible(false, 0.0f);
        return;
    }
    const float ratio = ChargeRatio(mSkipCharge, mSkipRechargeTime);
    if (number->GetKind() == cGraphics::kText)
        number->SetText(std::to_string(ChargePercent(ratio)) + "%", false, false);
    // The full picture takes over just before the end, as the charge reaches 99 percent.
    if (ratio >= 0.99f) {
        if (full->GetKind() == cGraphics::kText) full->SetVisible(true, 0.0f);
        number->SetVisible(false, 0.0f);
    } else {
        full->SetVisible(false, 0.0f);
        number->SetVisible(true, 0.0f);
    }
}
