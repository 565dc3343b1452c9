#pragma once
#include "framework/TVec2.h"
#include "scene/cObjectHandle.h"
#include "states/cGameState.h"

#include <string>

class TiXmlNode;
class cObject;
struct stXmlDoc;

// The base of every puzzle minigame, and the plain minigame (id 27, "minigame") that the
// custom-minigame state makes for a kind no state has. It owns what the puzzles share: the
// settings block "root/" + name of the game configuration, the start / reset / complete cycle
// with its flags and script events, the skip button that charges over time, the minigame
// interface (skip, reset, help and hint buttons of the interface panel), the minigame awards,
// and the saved "started" and "complete" marks.
//
// A puzzle derives from it: its constructor sets the id (GetId) and mName, its Enter builds the
// board after this Enter, its callbacks are registered after these (a name registered again
// replaces the base's), and its win test ends in CompleteMinigame.
//
// The skip widgets and fill objects belong to the scene or the interface panel; the state holds
// them weakly and never deletes them. Every named callback acts on the running minigame
// (GetRunning) and does nothing without one. A minigame the custom-minigame state hosts beside
// the one on its board keeps what is its own when called (marks, events, flags, awards), but
// leaves the hint, the object on the cursor, the shared interface, messages to the location and
// the opener to the one on the board (IsOnScreen). Awards go
// through the award sink of the scenes (RaiseHoAward), one step each with its announcement.
class cMinigameState : public cGameState {
public:
    cMinigameState();
    ~cMinigameState() override;

    int GetId() const override { return StateId::kNone; }
    std::string GetName() const override { return mName; }
    // The custom-minigame state names each minigame it hosts after its script name.
    void SetName(const std::string& name) { mName = name; }
    // The first Enter since construction or Reset reads the settings and the recharge time;
    // every Enter looks for the skip widgets it does not know yet and shows the interface of a
    // started minigame. Entering an active state again does nothing.
    void Enter() override;
    void Leave() override;
    // The play state's drawing.
    void Render() override;
    void Update(float dt) override;
    void Save(cSaveDocument& document) override;
    // A missing key leaves its mark unchanged; the charge starts from 0.
    void Load(cSaveDocument& document) override;
    // Back to the constructed condition: the settings are read again at the next Enter.
    void Reset() override;
    // "saving_enabled", except that a minigame replayed from the minigame replay screen is
    // never saved.
    bool IsInGame() const override;
    bool IsBoard() const override { return true; }
    // Also while replayed from the minigame replay screen: the game's own board is saved then.
    bool SavesGameAtExit() const override;
    virtual void ShowMinigameGui(bool show);

    // The minigame the callbacks act on: the current state, or the minigame the custom-minigame
    // state hosts while that is current; null when that is no minigame. While that state is
    // current, a call made on another minigame it hosts acts on that minigame.
    static cMinigameState* GetRunning();
    // The minigame whose board is on screen: the current state, or the minigame the
    // custom-minigame state embeds while that is current; null when that is no minigame.
    static cMinigameState* GetOnScreen();
    // False only for a minigame the current custom-minigame state hosts beside the embedded
    // one: the shared interface and the opener's hint priority are not its to change.
    bool IsOnScreen() const;
    // The play state's callback of that name, with the arguments of the call in progress: the
    // inventory and hint handlers are the play state's, shared by the minigames. True.
    static bool ForwardToPlayState(const char* name, int eventArgument, cObject* target);
    // "ShowHint" as the board on screen answers it, whichever minigame was named: nothing while
    // its skip stands in for the hint, else the play state's hint. True.
    static bool ShowHintOnScreen(int eventArgument, cObject* target);
    // True while a script call acts on a hosted minigame that is not on screen: a kind's own
    // callbacks then leave the hint and the cursor to the board on screen.
    static bool IsCallBesideTheBoard();

    // Starts (or restarts, charge back to 0) a minigame that is not complete.
    void StartMinigame();
    // Completes a minigame that is not complete yet. A target whose name holds "skip" makes it a
    // skip: "$minigame_skipped" is raised during "OnComplete" and the awards for playing without
    // skipping are withheld. eventArgument is the calling event's type (10 for a puzzle's own
    // win test, which passes no target).
    void CompleteMinigame(int eventArgument, cObject* target);
    // A started, unfinished minigame announces its reset ("OnReset"); the charge stays.
    void ResetMinigame();
    // Reads the recharge time again (the charge is kept within it) and decides by the
    // difficulty whether the skip charges: never in expert mode, in custom mode only with its
    // skip switch.
    void ApplySkipSettings();

    bool HasOpenTask() const override { return mStarted && !mComplete; }
    bool IsStarted() const { return mStarted; }
    bool IsComplete() const { return mComplete; }
    bool IsSkipEnabled() const { return mSkipEnabled; }
    // The hint is not asked while a started minigame shows its skip button in its interface.
    bool BlocksHint() const { return mStarted && mShowSkip && mShowGui; }
    float GetSkipCharge() const { return mSkipCharge; }
    float GetSkipRechargeTime() const { return mSkipRechargeTime; }
    cObject* GetSkipButton() const { return mSkipButton.Get(); }
    cObject* GetAdditionalSkipButton() const { return mAdditionalSkipButton.Get(); }

    // The skip charge as a share of the recharge time for the widgets: 0 while the recharge
    // time is 0 or less, so that such a skip never enables.
    static float ChargeRatio(float charge, float rechargeTime);
    // The percent shown beside a skip: the whole percent of the charge ratio's fraction (0..99,
    // 0 again at a full charge).
    static int ChargePercent(float ratio);
    // The fill frame that is charging (of frames frames): the charged share of them, all of
    // them (none charging) while the skip does not charge.
    static int FillFrameIndex(int frames, float charge, float rechargeTime, bool enabled);

    // The awards, in the order they are granted.
    static const char* const kAwardsBeforeSkip[5];
    static const char* const kAwardsWithoutSkipping[5];

protected:
    // A count of saved records read back under key (unsigned with isUnsigned, else int); 0 when
    // missing or negative, and at most kMaxSavedRecords (logged), so that a corrupted count
    // cannot start a long loop.
    unsigned ReadSavedCount(cSaveDocument& document, const char* key, bool isUnsigned) const;
    static constexpr unsigned kMaxSavedRecords = 4096;
    // The recharge time of the skip for the settings path "root/" + name (seconds).
    virtual float QuerySkipTime() const;
    // The object events of the minigame go to: the visible item-maker panel, else the current
    // location's root; null without either.
    cObject* GetEventReceiver() const;
    // The board's scene object of that name, searched below the input receiver; null when none.
    cObject* FindBoardObject(const std::string& name) const;
    // Raises "$" + name around firing eventType (not recursive) on object; nothing for null.
    void FireForScripts(cObject* object, int eventType);
    // A board's settings block at path of the game configuration: null when the configuration
    // is not loaded (*config null then) or holds no such block, which is logged as
    // "<file>: no "<path>"; <consequence>".
    TiXmlNode* FindBoardSettings(const char* path, const char* consequence, stXmlDoc** config) const;
    // Clears the minigame's progress and its skip state (the shared part of every Reset).
    void ResetBase();
    // Shows the fill frames up to the charging one, that one fading in over its share of the
    // recharge time with hintFade; the others are hidden with onlyCurrentFrame or before the
    // first frame charges. Fill objects without graphics are left alone.
    void ApplySkipFillFrames(bool hintFade, bool onlyCurrentFrame);
    // Where one channel of a piece comes to rest (cController channel numbers): the end of
    // the move still running on it, else its value now. A move that takes its target from
    // a piece still on its way would leave pieces between their places for good.
    static GX50::TVec2 RestingValue(const cObject* piece, int channel);

    std::string mName = "minigame";
    bool mStarted = false;
    bool mComplete = false;
    bool mAwardsEnabled = true;
    bool mShowGui = true;
    bool mSavingEnabled = true;
    bool mShowReset = true;
    bool mShowSkip = true;
    bool mShowPanel = true;
    bool mPickObjectsByBBox = false;
    bool mHasMatchThreeLevel = false;
    bool mSkipEnabled = true;
    bool mIgnoreItemMakerZoom = true;
    float mSkipRechargeTime = 0.0f;
    float mSkipCharge = 0.0f;
    cObjectHandle mSkipButton;
    cObjectHandle mAdditionalSkipButton;
    cObjectHandle mSkipFill[2];

private:
    void ReadSettings(const std::string& skipName, std::string* skipNameOut, std::string* additionalNameOut);
    void FindSkipButton(const std::string& skipName);
    void FindAdditionalSkipButton(const std::string& additionalName);
    // The skip's charge, its fill frames, its widgets' values and its percent text.
    void UpdateSkip(float dt);
    void UpdateSkipFill();
    void UpdatePercentText(cObject* skip) const;
    // The object of the location that opened the minigame's modal object (null when the
    // minigame runs in the location itself, none is found, or the minigame is not on screen).
    cObject* FindOpener() const;
    void RegisterMinigameCallbacks();
    // "$match3_btn_hide" to the interface panel.
    void SignalMatchThreeHide();

    // The hint priority the opener had before StartMinigame raised it; -1 when none was
    // raised (a loaded game), so that the restore falls back to the usual 100.
    int mOpenerPriority = -1;
};
