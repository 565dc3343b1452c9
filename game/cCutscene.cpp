/*
 * Plays one cutscene description. Load reads an optional base description and then the cutscene's
 * own file, each through LoadXml, and builds the sorted subtitle list, a text renderer or subtitle
 * graphic, and the next, skip-all and subtitle panel objects, which the cutscene deletes. Update
 * moves the clock through an appear phase, a middle phase that mWaiting can hold, and a disappear
 * phase, and passes mouse and key input to the buttons. A button click calls Skip, which picks a
 * target time and replays the location (and the GUI) in short steps with sound off until that time
 * is reached.
 */
#include "game/cCutscene.h"

#include "app/cApplication.h"
#include "core/StringHelpers.h"
#include "core/XmlHelpers.h"
#include "framework/TEvent.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "framework/TTextGraphic.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "media/cSoundChannel.h"
#include "media/cSoundManager.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"
#include "script/ScriptText.h"

#include <algorithm>
#include <cmath>

namespace {

// The replay of a skip runs the scene in steps of this length, at most this many times (an
// hour of scene time): a huge or broken target must not hold the frame forever.
constexpr float kReplayStep = 0.2f;
constexpr int kMaxReplaySteps = 18000;

// Each channel is scaled to 0..255 and clamped, packed with alpha in the top byte: a=0.5, r=1,
// g=b=0 gives 0x7FFF0000, since 127.5 truncates to 127; 1.2 clamps to 255.
uint32_t PackColor(const GX50::TColor& c) {
    auto channel = [](float v) { return uint32_t(std::clamp(int(v * 255.0f), 0, 255)); };
    return channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

cInputManager* Input() { return gApplication ? gApplication->mInputManager : nullptr; }

// kUp when there is no input manager.
int KeyState(int keyCode) {
    const cInputManager* input = Input();
    return input ? input->mKeyStates[cInputManager::GetKeyIndex(keyCode)] : cInputManager::kUp;
}

} // namespace

cCutscene::cCutscene(const std::string& path, stXmlDoc* base) { Load(base, path); }

// The driven object is deactivated only if it is hidden by then; a visible one stays active.
cCutscene::~cCutscene() {
    delete mTextRenderer;
    delete mNextButton;
    delete mSkipAllButton;
    delete mPanelObject;
    if (mTextGraphic) mTextGraphic->Release();
    // The voice fades out over its own fade-out time.
    for (cSoundChannel* channel : mVoiceOverChannels) channel->Release(false);
    mVoiceOverChannels.clear();
    if (!mDrivenObject.empty()) {
        if (cObject* driven = FindDrivenObject(); driven && !driven->visible) driven->Deactivate();
    }
}

// The base is read first, so the cutscene's own file overrides it; when that file fails to load,
// whatever the base set stays.
void cCutscene::Load(stXmlDoc* base, const std::string& path) {
    mSource = path;
    if (base && base->loaded) LoadXml(base);
    stXmlDoc doc;
    XmlLoadDocument(&doc, path.c_str());
    if (doc.loaded) LoadXml(&doc);
    else kvWriteDbg("cutscene \"%s\": %s; its values stay as they were", path.c_str(), XmlDescribeError(doc).c_str());
    XmlFreeDocument(&doc);
}

// The numbered steps depend on the attributes above and on the subtitles, so the root attributes
// must be read first.
void cCutscene::LoadXml(stXmlDoc* doc) {
    if (!doc || !doc->loaded || !doc->document) return;
    TiXmlNode* root = XmlFindPath(doc->document, "root");
    if (!root) return;
    XmlAttrFloat(root, "duration", &mDuration);
    XmlAttrInt(root, "bar_height", &mBarHeight);
    XmlAttrFloat(root, "appear_time", &mAppearTime);
    XmlAttrFloat(root, "disappear_time", &mDisappearTime);
    XmlAttrString(root, "driven_object", &mDrivenObject);
    XmlAttrBool(root, "render_gui", &mRenderGui);
    XmlAttrBool(root, "rewind_scene", &mRewindScene);
    XmlAttrBool(root, "pause_music", &mPauseMusic);
    // Every description sets the bar colour: without "bar_color" it is opaque black.
    GX50::TColor color(0.0f, 0.0f, 0.0f, 1.0f);
    XmlChildColor(root, "bar_color", &color);
    mBarColor = PackColor(color);

    // 1.
    unsigned width = 0, height = 0;
    // When the display cannot be queried, the previous size is kept.
    if (GX50::TPlatform::GetDisplay(&width, &height)) {
        mDisplayWidth = width;
        mDisplayHeight = height;
    }
    // 2.
    TiXmlElement* subtitles = root->FirstChildElement("subtitles");
    if (subtitles) LoadSubtitlesElement(doc, subtitles);
    // 3. No subtitle runs into the next one.
    for (size_t i = 0; i + 1 < mSubtitles.size(); ++i) {
        stSubtitle& s = mSubtitles[i];
        const float nextStart = mSubtitles[i + 1].start;
        if (nextStart < s.start + s.duration) s.duration = nextStart - s.start;
    }
    // 4. The last subtitle of a click-through cutscene lasts to its end.
    if (mNeedClick && !mSubtitles.empty()) mSubtitles.back().duration = mDuration - mSubtitles.back().start;
    // 5.
    mDisappearStart = mDuration - mDisappearTime;
    // 6-8.
    if (TiXmlElement* skip = root->FirstChildElement("skip"); skip && mNeedClick) {
        delete mNextButton;
        mNextButton = CreateObject(doc, skip, mAppearTime);
    }
    if (TiXmlElement* skipAll = root->FirstChildElement("skip_all")) {
        delete mSkipAllButton;
        mSkipAllButton = CreateObject(doc, skipAll, mAppearTime);
    }
    if (TiXmlElement* back = root->FirstChildElement("subtitles_back")) {
        delete mPanelObject;
        mPanelObject = CreateObject(doc, back, 0.0f);
    }
}

// An object loaded visible is hidden and shown again, so it fades in over showFade; one loaded
// hidden stays hidden. The caller owns the result.
cObject* cCutscene::CreateObject(stXmlDoc* doc, TiXmlElement* element, float showFade) {
    auto* object = new cObject;
    object->Load(doc, element);
    object->Activate();
    if (object->visible) {
        object->SetVisible(false, 0.0f, false);
        object->SetVisible(true, showFade, false);
    }
    return object;
}

void cCutscene::LoadSubtitlesElement(stXmlDoc* doc, TiXmlElement* subtitles) {
    // Clearing here means the file's subtitle list replaces the base's instead of adding to it.
    mSubtitles.clear();
    mCurrent = nullptr;
    // The panel's own geometry is read only when there are no bars.
    if (mBarHeight == 0) {
        XmlAttrInt(subtitles, "width", &mPanelWidth);
        XmlAttrInt(subtitles, "height", &mPanelHeight);
        XmlAttrFloat(subtitles, "x", &mPanelX);
        XmlAttrFloat(subtitles, "y", &mPanelY);
    }
    XmlAttrBool(subtitles, "need_click", &mNeedClick);
    std::string padding;
    if (XmlAttrString(subtitles, "padding", &padding) && !padding.empty()) ParsePadding(padding);

    std::string type;
    // A typed element becomes a graphic drawn for the subtitles; without a type, a text renderer
    // is built from the font attributes.
    if (XmlAttrString(subtitles, "type", &type) && !type.empty()) {
        auto* graphic = new cGraphics;
        graphic->LoadFromXml(doc, subtitles);
        graphic->LoadResources();
        if (mTextGraphic) mTextGraphic->Release();
        mTextGraphic = graphic;
    } else {
        std::string font, halign, valign;
        unsigned fontSize = 10;
        GX50::TColor fontColor(0.0f, 0.0f, 0.0f, 1.0f);
        XmlAttrString(subtitles, "font", &font);
        XmlAttrUInt(subtitles, "font_size", &fontSize);
        XmlChildColor(subtitles, "font_color", &fontColor);
        const bool hasH = XmlAttrString(subtitles, "halign", &halign);
        const bool hasV = XmlAttrString(subtitles, "valign", &valign);
        // halign center adds 1 and right adds 2; valign center adds 4 and bottom adds 8. The
        // default 5 is center and center, and right with bottom gives 10. Any other word adds 0,
        // so giving just one attribute resets the other to 0.
        unsigned align = 5;
        if (hasH || hasV) {
            align = (halign == "center" ? 1u : halign == "right" ? 2u : 0u) +
                    (valign == "center" ? 4u : valign == "bottom" ? 8u : 0u);
        }
        // Without a width the panel is as wide as the game: the display's width would widen it
        // with the screen (in game units), moving a centred line off the picture.
        const unsigned gameWidth = gApplication ? unsigned(std::max(gApplication->mVideoWidth, 0)) : mDisplayWidth;
        const unsigned boxWidth = mPanelWidth < 1 ? gameWidth : unsigned(mPanelWidth);
        // Height comes from the panel, else from the bar height, and never goes below zero.
        const unsigned boxHeight = unsigned(std::max(0, mPanelHeight < 1 ? mBarHeight : mPanelHeight));
        delete mTextRenderer;
        mTextRenderer = GX50::TTextGraphic::Create("", boxWidth, boxHeight, align, font, fontSize, fontColor);
    }

    for (TiXmlElement* s = subtitles->FirstChildElement("subtitle"); s; s = s->NextSiblingElement("subtitle"))
        LoadSubtitle(s);
}

void cCutscene::LoadSubtitle(TiXmlElement* element) {
    stSubtitle s;
    XmlAttrFloat(element, "start_time", &s.start);
    XmlAttrFloat(element, "duration", &s.duration);
    // Zero, negative, missing and NaN durations all become 3600 seconds.
    if (!(s.duration > 0.0f)) s.duration = 3600.0f;
    std::string key;
    XmlAttrString(element, "text", &key);
    s.text = key;
    if (GX50::TStringTable* table = GX50::TPlatform::GetStringTable()) {
        const std::string text = table->GetString(key).std_string();
        // The table's "#####" answer counts as missing text: it is logged, and the key itself
        // stays as the subtitle's text.
        if (text == "#####") kvWriteDbg("Cutscene: strings.xml doesn't contain text for subtitle %s", key.c_str());
        else s.text = text;
    }
    XmlAttrString(element, "vo", &s.vo);
    XmlAttrString(element, "icon", &s.icons);
    XmlAttrBool(element, "no_back", &s.noBack);
    std::string align;
    // Only "top" changes the side, to 0; any other value keeps the default.
    if (XmlAttrString(element, "align", &align) && align == "top") s.barSide = 0;
    XmlAttrInt(element, "x", &s.x);
    XmlAttrInt(element, "y", &s.y);
    XmlAttrFloat(element, "scale_x", &s.scaleX);
    XmlChildVec2(element, "offset", &s.offset);
    // After every record that does not start later: equal starts keep their file order.
    auto at = std::upper_bound(mSubtitles.begin(), mSubtitles.end(), s.start,
                               [](float start, const stSubtitle& other) { return start < other.start; });
    mSubtitles.insert(at, s);
}

// Each piece is clamped to 0..255, then spread by count: one value fills all four, "4,8" gives
// 4,8,4,8, and three give a,b,c,b. More than four pieces, or none, leave all four at 0.
void cCutscene::ParsePadding(const std::string& text) {
    const std::vector<std::string> pieces = SplitString(text, ",", true);
    int v[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < pieces.size() && i < 4; ++i) v[i] = std::clamp(StrToIntSaturated(pieces[i]), 0, 255);
    int p[4] = {0, 0, 0, 0};
    switch (pieces.size()) {
    case 1: p[0] = p[1] = p[2] = p[3] = v[0]; break;
    case 2: p[0] = p[2] = v[0]; p[1] = p[3] = v[1]; break;
    case 3: p[0] = v[0]; p[1] = p[3] = v[1]; p[2] = v[2]; break;
    case 4: p[0] = v[0]; p[1] = v[1]; p[2] = v[2]; p[3] = v[3]; break;
    default: break;
    }
    for (int i = 0; i < 4; ++i) mPadding[i] = uint8_t(p[i]);
}

bool cCutscene::HasVoiceOver() const {
    return std::any_of(mSubtitles.begin(), mSubtitles.end(), [](const stSubtitle& s) { return !s.vo.empty(); });
}

// Rises 0 to 1 over the appear time, stays 1, then falls to 0 over the disappear time. Example:
// appear 2 and mTime 0.5 give 0.25; duration 20, disappear start 18 and mTime 19 give 0.5.
float cCutscene::GetPhaseFactor() const {
    if (mTime < mAppearTime) return mAppearTime > 0.0f ? mTime / mAppearTime : 0.0f;
    if (mTime <= mDisappearStart) return 1.0f;
    const float length = mDuration - mDisappearStart;
    return length > 0.0f ? 1.0f - (mTime - mDisappearStart) / length : 0.0f;
}

void cCutscene::Update(float dt) {
    // Once the disappear phase starts, only the clock runs; subtitles and buttons stop updating.
    if (mDisappearStart <= mTime) {
        mTime += dt;
        return;
    }
    UpdateSubtitles(dt);
    if (mTextGraphic) mTextGraphic->Update(dt, false);
    // The clock never waits during the appear phase.
    if (!(mWaiting && mTime > mAppearTime)) mTime += dt;
    if (mTime > mAppearTime) {
        UpdateSkipAllButton(dt);
        UpdateNextButton(dt);
    }
}

// True while the clock has not passed the duration; mWaiting holds the clock but the subtitles
// still update.
bool cCutscene::AdvanceVoiceOver(float dt) {
    if (!mWaiting) mTime += dt;
    UpdateSubtitles(dt);
    return !(mTime > mDuration);
}

void cCutscene::UpdateNextButton(float dt) {
    const cInputManager* input = Input();
    const bool released = input && input->mMouseButtonStates[0] == cInputManager::kReleased;
    // Next fires on a left-button release that is not over skip-all, or on a space press.
    const bool fires = (released && !mSkipAllHovered) || KeyState(' ') == cInputManager::kPressed;
    UpdateButton(mNextButton, &mNextHovered, fires, false, dt);
}

void cCutscene::UpdateSkipAllButton(float dt) {
    const cInputManager* input = Input();
    const bool released = input && input->mMouseButtonStates[0] == cInputManager::kReleased;
    // Skip-all fires on a left-button release over it, or on an Escape press.
    const bool fires = (released && mSkipAllHovered) || KeyState(GX50::TEvent::kEscape) == cInputManager::kPressed;
    UpdateButton(mSkipAllButton, &mSkipAllHovered, fires, true, dt);
}

void cCutscene::UpdateButton(cObject* button, bool* hovered, bool fires, bool skipAll, float dt) {
    if (!button) return;
    cInputManager* input = Input();
    // Before the disappear phase (or with a negative duration), the button appears when the mouse
    // is over a bar and tracks hover. Afterwards it fades out over the time left, e.g. 1.5 s at
    // mTime 18.5 of 20.
    if (mTime < mDisappearStart || mDuration < 0.0f) {
        if (input) {
            const int y = input->mMouseY;
            // The mouse is in game units, as the bars are: they stand at the picture's edges,
            // wherever the display's scale puts those.
            GX50::TVec2 corner, size{0.0f, float(mDisplayHeight)};
            if (gApplication) gApplication->GetPictureArea(&corner, &size);
            const float top = corner.y + float(mBarHeight), bottom = corner.y + size.y - float(mBarHeight);
            const bool overBar = float(y) < top || float(y) > bottom;
            if (overBar && !button->visible) button->SetVisible(true, 0.3f, false);
            // An empty rectangle is no rectangle; 64-bit so that its sentinel edges cannot overflow.
            const GX50::TRect r = button->GetBoundingRect(true);
            const int64_t x = input->mMouseX;
            const bool inside = !r.IsEmpty() && x >= r.left && x < int64_t(r.right) && y >= r.top &&
                                int64_t(y) < int64_t(r.bottom);
            if (inside && !*hovered) {
                *hovered = true;
                button->FireEvent(EventType::OnMouseEnter, false);
            } else if (!inside && *hovered) {
                *hovered = false;
                button->FireEvent(EventType::OnMouseLeave, false);
            }
        }
    } else if (button->visible) {
        button->SetVisible(false, mDuration - mTime, false);
    }
    button->Update(dt);
    // Nothing fires during the appear phase, though hover and visibility are still tracked then.
    if (!fires || !(mTime > mAppearTime)) return;
    button->FireEvent(EventType::OnMouseClick, false);
    if (skipAll) {
        mSkipAllRequested = true;
        Skip(true);
    } else {
        // Next skips the whole cutscene when there are fewer than two subtitles; otherwise it
        // skips to a subtitle boundary.
        Skip(mSubtitles.size() < 2);
    }
    // After a skip that reached the disappear phase, the cursor is restored.
    if (mTime >= mDisappearStart && input) input->RestoreCursor();
}

void cCutscene::Skip(bool all) {
    // Example with subtitles [0,4) and [5,9): at mTime 2 the target is 5, or 4 with need_click; in
    // the gap at 4.5 it is 5; after the last subtitle it stays the disappear start.
    float target = mDisappearStart;
    if (all) {
        mNeedClick = false;
    } else {
        auto current = std::find_if(mSubtitles.begin(), mSubtitles.end(), [this](const stSubtitle& s) {
            return s.start < mTime && mTime < s.start + s.duration;
        });
        if (current == mSubtitles.end()) {
            auto next = std::find_if(mSubtitles.begin(), mSubtitles.end(),
                                     [this](const stSubtitle& s) { return s.start > mTime; });
            if (next != mSubtitles.end()) target = next->start;
        } else if (mNeedClick) {
            target = current->start + current->duration;
        } else if (current + 1 != mSubtitles.end()) {
            target = (current + 1)->start;
        }
    }
    mWaiting = false;
    mAdvanceAllowed = true;

    cSoundManager* sounds = gApplication ? gApplication->mSoundManager : nullptr;
    if (sounds) {
        sounds->StopGroup("sound");
        sounds->StopGroup("vo");
    }
    // No sound starts while the scene is replayed: they would all pile up at once.
    const bool soundWasEnabled = gSoundEnabled;
    gSoundEnabled = false;
    cGameController* controller = GetGameController();
    // Without rewind_scene, skip-all jumps past the duration with no replay.
    if (!mRewindScene && all) {
        mTime = mDuration + 1.0f;
    } else {
        for (int step = 0; mTime < target && step < kMaxReplaySteps; ++step) {
            const float next = std::min(mTime + kReplayStep, target);
            // A time so large that the step no longer changes it would never reach the target.
            if (!(next > mTime)) break;
            mTime = next;
            if (cObject* root = controller ? controller->GetCurrentLocationRoot() : nullptr) root->Update(kReplayStep);
            if (mRenderGui && controller && controller->mGuiRoot) controller->mGuiRoot->Update(kReplayStep);
        }
        // When the step cap or a stalled step ends the replay early, the clock still jumps to the
        // target.
        if (mTime < target) mTime = target;
    }
    gSoundEnabled = soundWasEnabled;

    if (mSkipAllRequested) {
        cObject* root = controller ? controller->GetCurrentLocationRoot() : nullptr;
        // In the main menu the flag is not set and the request stays pending for a later skip.
        if (controller && !(root && root->GetName() == "main_menu")) {
            mSkipAllRequested = false;
            controller->SetFlag("cutscene_has_been_skipped", true);
        }
    }
    // A single skip also clicks the driven object, so the scene it drives moves on with the
    // subtitles.
    if (!all && !mDrivenObject.empty()) {
        if (cObject* driven = FindDrivenObject()) driven->FireEvent(EventType::OnMouseClick, true);
    }
}

cObject* cCutscene::FindDrivenObject() const {
    cGameController* controller = GetGameController();
    cObject* root = controller ? controller->GetCurrentLocationRoot() : nullptr;
    // Null without a controller, location root or match; the name is resolved like an action
    // target.
    return root ? root->ResolveActionTarget(mDrivenObject.c_str()) : nullptr;
}

void cCutscene::PauseVoiceOver(bool pause) {
    // A repeated call with the same value does nothing; only live channels are paused or resumed.
    if (mWaiting == pause) return;
    mWaiting = pause;
    for (cSoundChannel* channel : mVoiceOverChannels) {
        if (channel->IsLive()) channel->SetPaused(pause, false);
    }
}
