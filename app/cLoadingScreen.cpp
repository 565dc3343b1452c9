/*
 * Shows loading progress in one of two ways, chosen at construction: a scripted scene when the
 * configured object file loads, otherwise a background texture with a bar cropped to the progress.
 * SetProgress is the only thing that moves anything. With a scene, it advances the scene by the
 * progress gained, then refreshes the dots, tips, completion message and percentage, each found by
 * name in the scene on every call. Draw only renders what SetProgress left.
 */
#include "app/cLoadingScreen.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "core/XmlHelpers.h"
#include "framework/TPlatform.h"
#include "framework/TRenderer.h"
#include "framework/TStringTable.h"
#include "framework/TTexture.h"
#include "framework/kvStrFormat.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "gui/GuiText.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>

namespace {

// Set by each constructor and cleared only by the destructor of the screen it still points at, so
// destroying an older screen after a newer one was built leaves the newer one registered.
cLoadingScreen* gLoadingScreen = nullptr;

// Without a string of its own the percentage reads "97 %".
const char* const kDefaultPercentFormat = "%d %%";

// The scene's child of that name (searched through the whole tree); null for an empty name.
cObject* Part(cObject* scene, const std::string& name) {
    return scene && !name.empty() ? scene->FindChild(name, true) : nullptr;
}

} // namespace

void stLoadingScreenSettings::Read(TiXmlNode* loading) {
    if (!loading) return;
    XmlAttrString(loading, "back", &back);
    XmlAttrString(loading, "progress_bar", &progress_bar);
    XmlAttrString(loading, "scene", &scene);
    XmlAttrString(loading, "dotted_progress", &dotted_progress);
    XmlAttrString(loading, "gameplay_tips", &gameplay_tips);
    XmlAttrFloat(loading, "tips_per_second", &tips_per_second);
    XmlAttrString(loading, "percent_progress", &percent_progress);
    XmlChildVec2(loading, "bar_position", &bar_position);
}

// Built on first call; the constructor's default argument copies it, so later changes reach only
// screens built after them.
stLoadingScreenSettings& LoadingScreenSettings() {
    static stLoadingScreenSettings settings;
    return settings;
}

cLoadingScreen::cLoadingScreen(const stLoadingScreenSettings& settings) : mSettings(settings) {
    gLoadingScreen = this;
    if (!mSettings.scene.empty()) {
        // LoadObjectFile logs a file that does not load.
        if (cObject* scene = LoadObjectFile(mSettings.scene))
            mScene = std::shared_ptr<cObject>(scene, [](cObject* object) { cObject::Destroy(object); });
    }
    // A scene that loaded wins: the textures are then never fetched, and Draw and SetProgress take
    // only the scene path.
    if (mScene) {
        mScene->Activate();
        mScene->FireEvent(EventType::OnStart, true);
        return;
    }
    if (!mSettings.back.empty()) mBack = GX50::TTexture::Get(mSettings.back);
    if (!mSettings.progress_bar.empty()) mBar = GX50::TTexture::Get(mSettings.progress_bar);
}

cLoadingScreen::~cLoadingScreen() {
    if (gLoadingScreen == this) gLoadingScreen = nullptr;
}

cLoadingScreen* cLoadingScreen::Get() { return gLoadingScreen; }

void cLoadingScreen::SetProgress(float progress) {
    if (mScene) {
        // The scene's animations advance with the loading, not with the clock.
        mScene->Update(std::max(0.0f, progress - mProgress));
        UpdateDots(progress);
        UpdateTips();
        if (progress >= 1.0f)
            if (cGameController* controller = GetGameController())
                controller->SendMessage(mScene.get(), "$loading_complete", false);
        UpdatePercentage(progress);
    }
    // Stored after the scene update, so the next call's delta is measured from this value; it is
    // kept without a scene too, for the bar.
    mProgress = progress;
}

void cLoadingScreen::UpdateDots(float progress) {
    cObject* dots = Part(mScene.get(), mSettings.dotted_progress);
    if (!dots) return;
    const std::vector<cGraphics*>& graphics = dots->GetGraphics();
    // No dots, no steps between them.
    if (graphics.empty()) return;
    const float count = float(graphics.size());
    const float step = 1.0f / count;
    bool filling = true;
    for (size_t i = 0; i < graphics.size(); ++i) {
        cGraphics* dot = graphics[i];
        if (!filling) {
            dot->SetVisible(false, 0.0f);
            continue;
        }
        // a works out to progress times count minus i: with 4 dots at progress 0.6 it is 2.4, 1.4,
        // 0.4 and -0.6, so two dots are full, the third shows at 0.4 opacity and the fourth is
        // hidden because filling has stopped.
        const float a = (progress - float(i + 1) * step) * count + 1.0f;
        if (a >= 1.0f) {
            dot->SetVisible(true, 0.0f);
            dot->SetOpacity(1.0f);
            continue;
        }
        // The dot being filled; all later ones are empty.
        filling = false;
        if (a > 0.0f) {
            dot->SetVisible(true, 0.0f);
            dot->SetOpacity(a);
        } else {
            dot->SetVisible(false, 0.0f);
        }
    }
}

int cLoadingScreen::NextTip(int count) {
    if (count <= 0) return -1;
    // A bag of another size (tips changed) starts afresh.
    if (mTipBag.empty() || std::any_of(mTipBag.begin(), mTipBag.end(), [count](int tip) { return tip >= count; })) {
        // The bag also refills when it holds an index at or past count, meaning the tip list
        // shrank; tips added to a grown list are only drawn after the current bag empties.
        mTipBag.clear();
        for (int i = 0; i < count; ++i) mTipBag.push_back(i);
    }
    // Without an application every draw is 0, so tips come in order 0, 1, 2 and so on, because
    // erasing position 0 leaves the next lowest in front.
    const uint32_t draw = gApplication ? gApplication->mRandom.Rand32() : 0u;
    const size_t at = size_t(draw % uint32_t(mTipBag.size()));
    const int tip = mTipBag[at];
    mTipBag.erase(mTipBag.begin() + std::ptrdiff_t(at));
    return tip;
}

void cLoadingScreen::UpdateTips() {
    cObject* tips = Part(mScene.get(), mSettings.gameplay_tips);
    if (!tips || tips->GetChildren().empty()) return;
    const uint32_t now = GX50::TPlatform::GetTime();
    if (mTipShown) {
        // A rate of 0 or less keeps the first tip: there is no period to turn them by.
        if (!(mSettings.tips_per_second > 0.0f)) return;
        // The period is in milliseconds: 0.25 tips per second gives 4000.
        const int period = FloatToIntSaturated(1000.0 / double(mSettings.tips_per_second));
        // The difference is taken in unsigned 32 bits before widening, so a clock that wrapped
        // past zero still yields the elapsed time.
        if (!(int64_t(now - mLastTipTime) > int64_t(period))) return;
    }
    const std::vector<cObject*>& children = tips->GetChildren();
    const int shown = NextTip(int(children.size()));
    for (size_t i = 0; i < children.size(); ++i) children[i]->SetOpacity(int(i) == shown ? 1.0f : 0.0f);
    mLastTipTime = now;
    mTipShown = true;
}

void cLoadingScreen::UpdatePercentage(float progress) {
    cObject* label = Part(mScene.get(), mSettings.percent_progress);
    if (!label) return;
    GX50::TStringTable* strings = GX50::TPlatform::GetStringTable();
    const GX50::str format = strings && strings->StringExists("percent_load_format")
                                 ? strings->GetString("percent_load_format")
                                 : GX50::str(kDefaultPercentFormat);
    // The format comes from the string table: the formatter takes exactly one integer from it
    // whatever it holds.
    const std::string text = GX50::StrFormat(format, FloatToIntSaturated(double(progress) * 100.0)).std_string();
    GUI::ShowLabelText(label, text);
}

void cLoadingScreen::Draw() {
    if (mScene) {
        mScene->Draw();
        return;
    }
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    if (!renderer) return;
    const GX50::TMat4 display = gApplication ? gApplication->mDisplayMatrix : GX50::TMat4();
    if (mBack) {
        unsigned width = 0, height = 0;
        GX50::TPlatform::GetDisplay(&width, &height);
        // The background ignores the display matrix's offset: it is centred on the window with the
        // world matrix reset, and takes only the matrix's x and y scale from elements 0 and 5.
        renderer->SetWorldMatrix(GX50::TMat4());
        stDrawParams params;
        params.mCenter = GX50::TVec2(float(mBack->GetWidth()) * 0.5f, float(mBack->GetHeight()) * 0.5f);
        params.mMatrix = GX50::TMat3::Scale(display[0], display[5]);
        params.mMatrix.m[2][0] = float(width) * 0.5f;
        params.mMatrix.m[2][1] = float(height) * 0.5f;
        mBack->DrawSprite(params);
    }
    // The bar, unlike the background, goes through the full display matrix, so bar_position is in
    // game coordinates.
    renderer->SetWorldMatrix(display);
    if (mBar && mProgress > 0.0f) {
        // Progress is capped at 1 and the picture is cropped, not stretched: a 200-pixel bar at
        // 0.25 shows its left 50 pixels.
        const int shown = FloatToIntSaturated(double(mBar->GetWidth()) * std::min(double(mProgress), 1.0));
        if (shown <= 0) return;
        stDrawParams params(mSettings.bar_position, 1.0f, 1.0f);
        params.mSourceRect = GX50::TRect(0, 0, shown, int(mBar->GetHeight()));
        params.mFlags = stDrawParams::kExplicitRect;
        mBar->DrawSprite(params);
    }
}
