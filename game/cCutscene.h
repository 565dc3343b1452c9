#pragma once
#include "core/cQuadBatch.h"
#include "framework/TColor.h"
#include "framework/TVec2.h"
#include "scene/cVoiceOverPlayer.h"

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;
class TiXmlNode;
class cGraphics;
class cObject;
class cSoundChannel;
struct stXmlDoc;
namespace GX50 {
class TTextGraphic;
}

// One timed subtitle of a cutscene.
struct stSubtitle {
    float start = 0.0f;        // "start_time"
    float duration = 3600.0f;  // "duration"; 0 or less lasts an hour
    std::string text;          // from the string table (the key itself when it has none)
    std::string vo;            // sound id played in the group "vo"; empty: none
    std::string icons;         // comma-separated graphics names of the panel's "icons"
    bool noBack = false;       // "no_back": hides the panel's "back" for this subtitle
    int barSide = 8;           // "align": 0 top bar, 8 bottom bar
    int x = 0, y = 0;          // moves the panel's "back" and the next button
    float scaleX = 0.0f;       // "scale_x": 0 keeps the back's horizontal scale
    GX50::TVec2 offset;        // "offset": added to the text origin in the bar layout
};

// A cutscene description and its player: a clock from 0 to the duration with an appear and a
// disappear phase, cinema bars, timed subtitles with voice-over, a next and a skip-all button
// and an optional object of the location clicked when one subtitle is skipped.
//
// The cutscene state owns the one that plays (Update and Draw every frame; it ends the
// cutscene once the time passes the duration). A scene object may own one as its voice-over
// player: then only its clock, subtitles and voice-over run, it is never drawn.
//
// Owns its text renderer, buttons and panel object, one reference of its text graphic and
// one reference of each voice-over channel it started.
class cCutscene : public cVoiceOverPlayer {
public:
    // The defaults, then Load (base, path).
    explicit cCutscene(const std::string& path, stXmlDoc* base = nullptr);
    ~cCutscene() override;
    cCutscene(const cCutscene&) = delete;
    cCutscene& operator=(const cCutscene&) = delete;

    // The base document (when loaded) first, then the file, whose keys override the base's.
    // A file that does not load leaves the values as they are (logged).
    void Load(stXmlDoc* base, const std::string& path);
    // Reads "root" of a loaded document; nothing without one.
    void LoadXml(stXmlDoc* doc);

    void Update(float dt);
    void Draw();
    // all: the whole cutscene; otherwise the current subtitle (see the source).
    void Skip(bool all);
    void UpdateNextButton(float dt);
    void UpdateSkipAllButton(float dt);
    void UpdateSubtitles(float dt);

    // True when a subtitle carries a voice-over id.
    bool HasVoiceOver() const;
    // Holds or releases the clock and pauses or resumes the voice-over channels.
    void PauseVoiceOver(bool pause) override;
    // cVoiceOverPlayer: the owning object's frame.
    bool AdvanceVoiceOver(float dt) override;

    // The phase factor: rises 0..1 in the appear phase, 1 while running, falls 1..0 in the
    // disappear phase. A phase of no length counts as 0 inside it.
    float GetPhaseFactor() const;

    // "padding": one to four comma-separated integers, clamped to 0..255; another count sets
    // all four to 0.
    void ParsePadding(const std::string& text);

    const std::string& GetSource() const { return mSource; }
    const std::vector<stSubtitle>& GetSubtitles() const { return mSubtitles; }
    const stSubtitle* GetCurrentSubtitle() const { return mCurrent; }
    const std::vector<cSoundChannel*>& GetVoiceOverChannels() const { return mVoiceOverChannels; }
    GX50::TTextGraphic* GetTextRenderer() const { return mTextRenderer; }
    cGraphics* GetTextGraphic() const { return mTextGraphic; }
    cObject* GetNextButton() const { return mNextButton; }
    cObject* GetSkipAllButton() const { return mSkipAllButton; }
    cObject* GetPanelObject() const { return mPanelObject; }

    float mTime = 0.0f;
    float mDuration = 0.0f;
    std::string mName;
    uint32_t mDisplayWidth = 0;
    uint32_t mDisplayHeight = 0;
    int mBarHeight = 0;
    int mPanelWidth = 0;
    int mPanelHeight = 0;
    float mPanelX = 0.0f;
    float mPanelY = 0.0f;
    float mAppearTime = 0.0f;
    float mDisappearTime = 0.0f;
    float mDisappearStart = 0.0f;
    uint8_t mPadding[4] = {0, 0, 0, 0};
    std::string mDrivenObject;
    bool mNextHovered = false;
    bool mSkipAllHovered = false;
    bool mSkipAllRequested = false;
    bool mWaiting = false;
    bool mAdvanceAllowed = false;
    bool mNeedClick = false;
    bool mRenderGui = false;
    uint32_t mBarColor = 0xFF000000u;
    bool mRewindScene = true;
    bool mPauseMusic = false;

private:
    void LoadSubtitlesElement(stXmlDoc* doc, TiXmlElement* subtitles);
    void LoadSubtitle(TiXmlElement* element);
    // Builds a button or the panel from its element: hidden at once, then shown over
    // showFade (panel: 0).
    cObject* CreateObject(stXmlDoc* doc, TiXmlElement* element, float showFade);
    // The shared procedure of the two buttons.
    void UpdateButton(cObject* button, bool* hovered, bool fires, bool skipAll, float dt);
    void ShowIcons(const stSubtitle& subtitle);
    void FitBack(cGraphics* back, const stSubtitle& subtitle, float dt);
    void DrawText();
    cObject* FindDrivenObject() const;

    std::string mSource;
    GX50::TTextGraphic* mTextRenderer = nullptr;
    cGraphics* mTextGraphic = nullptr;
    cQuadBatch mBarPainter;
    cObject* mNextButton = nullptr;
    cObject* mSkipAllButton = nullptr;
    cObject* mPanelObject = nullptr;
    std::vector<cSoundChannel*> mVoiceOverChannels;
    std::vector<stSubtitle> mSubtitles;
    const stSubtitle* mCurrent = nullptr;
};
