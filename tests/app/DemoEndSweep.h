#pragma once
// The game ended at any moment of the demo's own replays (demo/replay*.txt), and what a player
// needs after it. A replay is played through the whole program in this process, one frame of
// the program a frame of the replay as the main loop counts them (a fixed 16 ms clock, as a
// headless run has it), and cut at a frame by the window's close: the quit event first among
// that frame's events, as the main loop hands it over, then the program's end. Then a new start
// and the title's Play. What must hold after each cut (Cut):
// - the start tells of no damaged, set-aside or unreadable file: no box, nothing moved aside;
// - Play leaves the title for a place of play (a location of demo/locations.xml but the title
//   and the credits);
// - every piece of the board the game goes on at is drawn where the board holds it
//   (DemoBoardPieces.h);
// - no flag named after an item of demo/items.xml or an ability of demo/abilities.xml is saved;
// - the game's own documents of a room or board replayed from its card are those saved before
//   the replay.
//
// The frames worth a cut (Scout): every frame while a change of location is pending (its
// fade-out) or a piece of a board moves (by itself, or in the hand: dragged or on the cursor),
// and every 25th frame elsewhere.
#include "DemoBoardPieces.h"
#include "DemoWalks.h"

#include "core/XmlHelpers.h"
#include "framework/TEvent.h"
#include "framework/TEventReplay.h"
#include "framework/THeadlessSettings.h"
#include "framework/TPlatform.h"
#include "game/cGameController.h"
#include "gui/cDraggedObject.h"
#include "gui/cEditbox.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "states/StateIds.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace EndSweep {

// Where a replay starts.
enum class From {
    kTheHall,        // Ada's new game, entered by the title's Play (the demo tests' replays)
    kAFirstRun,      // the program's start with an empty user folder
    kTheProfileRun,  // the program's start with the folder demo/replay_profile.txt leaves
};

// The replays that do not start in the hall, as their header comments say; every other replay
// of the demo folder does.
struct stNotFromTheHall {
    const char* file;
    From from;
};
inline const stNotFromTheHall kNotFromTheHall[] = {
    {"replay.txt", From::kAFirstRun},
    {"replay_board_menu.txt", From::kAFirstRun},
    {"replay_extras.txt", From::kAFirstRun},
    {"replay_menu.txt", From::kAFirstRun},
    {"replay_profile.txt", From::kAFirstRun},
    {"replay_continue.txt", From::kTheProfileRun},
};
// The profile's run ends as its test ends it (tests/app/GameRun_test.cpp): the main loop's
// frame limit, then the program's end.
constexpr unsigned kProfileRunFrames = 310;

inline std::string DemoFolder() { return TestEnv::DataDir() + "/../../demo"; }

// Every replay of the demo folder, by name.
inline std::vector<std::string> DemoReplays() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(DemoFolder())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("replay", 0) == 0 && entry.path().extension() == ".txt") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline From StartOf(const std::string& replay) {
    for (const stNotFromTheHall& r : kNotFromTheHall)
        if (replay == r.file) return r.from;
    return From::kTheHall;
}

// The frame of a replay's last event (0 for none).
inline unsigned LastEventFrame(const std::string& script) {
    std::istringstream lines(script);
    unsigned last = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        unsigned frame = 0;
        if (words >> frame) last = std::max(last, frame);
    }
    return last;
}

// The names of demo/items.xml's items and demo/abilities.xml's abilities: no flag may bear one.
inline std::set<std::string> ItemAndAbilityNames() {
    std::set<std::string> names;
    for (const char* file : {"items.xml", "abilities.xml"}) {
        stXmlDoc doc;
        XmlLoadDocument(&doc, file);
        std::vector<TiXmlElement*> open;
        if (doc.loaded && doc.document && doc.document->RootElement()) open.push_back(doc.document->RootElement());
        while (!open.empty()) {
            TiXmlElement* e = open.back();
            open.pop_back();
            if (e->ValueStr() == "item" && e->Attribute("name")) names.insert(e->Attribute("name"));
            for (TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) open.push_back(c);
        }
        XmlFreeDocument(&doc);
    }
    return names;
}

// What the game was doing as a frame ended, which is what a quit at the start of the next frame
// meets.
struct stMoment {
    std::string state;  // the state the game runs in
    std::string location;
    std::string pending;  // the location a pending change goes to; "" when none is pending
    bool moving = false;  // a piece of the board on screen moves by itself, or is in the hand
    bool replaying = false;

    bool WorthEveryFrame() const { return !pending.empty() || moving; }
    std::string Text() const {
        std::string text = location.empty() ? state : location;
        if (!pending.empty()) text += ", fading out to " + pending;
        if (moving) text += ", a piece moving";
        if (replaying) text += ", replayed from its card";
        return text;
    }
};

// One cut and what went wrong after it.
struct stCut {
    unsigned frame = 0;
    stMoment moment;
    std::vector<std::string> wrong;
};

class Fixture : public DemoWalks {
protected:
    void SetUp() override {
        // The clock of a headless run: the start seeds the game's generators from it (the
        // match-three board is drawn from seed 0), and the game's own timers follow it.
        ::setenv("KV_FIXED_FRAME_MS", "16", 1);
        GX50::THeadlessSettings::Reload();
        DemoWalks::SetUp();
        // Drawing is nearly all of a frame's cost; the game's own state moves on in its update
        // (the frame before a cut is drawn, as the main loop drew it).
        drawEvery = 8;
        playsOn = ItemAndAbilityNames();
        ForEachDemoLocationEntry([this](const std::string& id, const std::string&, const std::string& state) {
            stateOf[id] = state;
        });
    }
    void TearDown() override {
        DemoWalks::TearDown();
        ::unsetenv("KV_FIXED_FRAME_MS");
        GX50::THeadlessSettings::Reload();
    }

    // The replay's frames to cut, and what the game was doing before each; a fatal failure when
    // the replay cannot be played.
    std::vector<stCut> Scout(const std::string& replay) {
        std::vector<stCut> cuts;
        const std::string script = ReadDemoFile(replay);
        const unsigned last = LastEventFrame(script);
        EXPECT_GT(last, 0u) << replay << ": no events";
        mark = Parts();
        StartFor(replay);
        if (FailedSinceMark()) return cuts;
        GX50::TEventReplay events;
        events.Parse(script, replay);
        stMoment before = Now();
        // On past the last event while the game still moves from it, up to a bound.
        for (unsigned frame = 1; frame <= last + kTail || (before.WorthEveryFrame() && frame <= last + kLongestTail);
             ++frame) {
            if (before.WorthEveryFrame() || frame % kEvery == 0) cuts.push_back({frame, before, {}});
            Step(events, frame);
            before = Now();
        }
        Shutdown();
        return cuts;
    }

    // The replay cut at the frame: what went wrong after it (nothing when all is well), and the
    // moment it met.
    stCut Cut(const std::string& replay, unsigned frame) {
        stCut cut;
        cut.frame = frame;
        const std::string script = ReadDemoFile(replay);
        mark = Parts();
        StartFor(replay);
        if (FailedSinceMark()) {
            cut.wrong.push_back("the replay could not start");
            return cut;
        }
        GX50::TEventReplay events;
        events.Parse(script, replay);
        beforeTheReplay.clear();
        replayed.clear();
        cut.moment = Now();
        for (unsigned f = 1; f < frame; ++f) {
            if (f + 1 == frame) framesUndrawn = drawEvery;
            Step(events, f);
            cut.moment = Now();
            WatchTheReplay();
        }
        // The window's close, first among the frame's events.
        GX50::TPlatform::BeginFrame(loopFrame + 1);
        Quit();
        if (FailedSinceMark()) {
            cut.wrong.push_back("the quit did not end the game");
            return cut;
        }
        // The next start meets the files as the quit left them, and the save is read from
        // them afterwards: reading may set a damaged file aside, which the start must tell.
        const std::map<std::string, std::string> left = PrefsBytes();
        CheckTheNextStart(cut.wrong);
        if (app) Shutdown();
        ClearTheUserFolder();
        for (const auto& [name, bytes] : left) TestEnv::WriteFile(TestEnv::UserDir() + "/" + name, bytes);
        CheckTheSave(cut.wrong);
        return cut;
    }

    // The program up to the replay's first frame, from the user folder the replay starts with.
    void StartFor(const std::string& replay) {
        if (app) Shutdown();
        ClearTheUserFolder();
        switch (StartOf(replay)) {
        case From::kTheHall:
            MakePlayers({"Ada"});
            ASSERT_NO_FATAL_FAILURE(Start());
            ASSERT_NO_FATAL_FAILURE(Play());
            ASSERT_EQ(Controller()->GetCurrentLocationName(), "hall");
            break;
        case From::kAFirstRun:
            ASSERT_NO_FATAL_FAILURE(Boot());
            break;
        case From::kTheProfileRun:
            ASSERT_NO_FATAL_FAILURE(AfterTheProfileRun());
            ASSERT_NO_FATAL_FAILURE(Boot());
            break;
        }
    }

    // The user folder demo/replay_profile.txt's run leaves, made once in this process.
    void AfterTheProfileRun() {
        if (profileRun.empty()) {
            ASSERT_NO_FATAL_FAILURE(Boot());
            GX50::TEventReplay events;
            events.Parse(ReadDemoFile("replay_profile.txt"), "replay_profile.txt");
            for (unsigned frame = 1; frame <= kProfileRunFrames; ++frame) Step(events, frame);
            Shutdown();
            profileRun = TestEnv::ReadFile(Prefs());
            ASSERT_FALSE(profileRun.empty()) << "the profile's run saved nothing";
            ClearTheUserFolder();
        }
        TestEnv::WriteFile(Prefs(), profileRun);
    }

    // No preferences file, no copy and nothing set aside by an earlier cut.
    static void ClearTheUserFolder() {
        for (const std::string& name : PrefsFiles()) std::filesystem::remove(TestEnv::UserDir() + "/" + name);
    }
    static std::map<std::string, std::string> PrefsBytes() {
        std::map<std::string, std::string> files;
        for (const std::string& name : PrefsFiles()) files[name] = TestEnv::ReadFile(TestEnv::UserDir() + "/" + name);
        return files;
    }
    static std::set<std::string> PrefsFiles() {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(TestEnv::UserDir())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("prefsdb", 0) == 0) names.insert(name);
        }
        return names;
    }

    // One frame of the replay as the main loop runs it: the clock, the frame's events (the
    // window's focus first told to the platform), the update and the drawing.
    void Step(GX50::TEventReplay& events, unsigned frame) {
        GX50::TPlatform::BeginFrame(loopFrame + 1);
        std::vector<GX50::TEvent> pending;
        events.TakeEvents(frame, pending);
        for (const GX50::TEvent& e : pending) {
            if (e.mType == GX50::TEvent::kActivate) GX50::TPlatform::SetForeground(e.mValue == 1);
            AppEvent(e);
        }
        Frame();
    }

    bool OnABoard() const {
        const int id = app->GetCurrentStateId();
        return id >= StateId::kFirstMinigame || id == StateId::kMatchThree || id == StateId::kCustomMinigame ||
               id == StateId::kCollectionPuzzle;
    }

    // The moment the frame ended on. A piece moves when an object of the board's location has a
    // running animation of its place, or stands elsewhere than the frame before.
    stMoment Now() {
        stMoment moment;
        cGameController* controller = Controller();
        moment.state = app->mCurrentState ? app->mCurrentState->GetName() : std::string("no state");
        moment.location = controller->GetCurrentLocationName();
        if (controller->IsLocationChangePending()) moment.pending = controller->mPendingLocation->first;
        moment.replaying = controller->mReplaySession.IsOpen();
        std::map<std::string, stPose> poses;
        cObject* root = OnABoard() ? controller->GetCurrentLocationRoot() : nullptr;
        if (root) Poses(root, moment.location, poses);
        for (const auto& [path, pose] : poses) {
            const auto before = lastPoses.find(path);
            if (pose.animated || pose.inHand || (before != lastPoses.end() && !pose.Near(before->second)))
                moment.moving = true;
        }
        // A piece on the cursor is in the hand between the mouse's moves too.
        if (root && controller->mHeldObject) moment.moving = true;
        lastPoses = std::move(poses);
        return moment;
    }

    // While a room or board is replayed from its card: the save as it stood at the launch, and
    // the locations the replay plays in.
    void WatchTheReplay() {
        const cReplaySession& session = Controller()->mReplaySession;
        if (!session.IsOpen()) return;
        if (beforeTheReplay.empty()) beforeTheReplay = Saved();
        for (const std::string& at : {Controller()->GetCurrentLocationName(),
                                      Controller()->IsLocationChangePending() ? Controller()->mPendingLocation->first
                                                                              : std::string()})
            if (!at.empty() && at != session.GetScreenLocation() && at != "main_menu") replayed.insert(at);
    }

    // The file the quit left: no flag named after an item or an ability; the documents of what
    // was replayed as they were saved before the replay (those of its location and of the
    // state it runs in).
    void CheckTheSave(std::vector<std::string>& wrong) {
        const std::map<std::string, std::string> saved = Saved();
        for (const std::string& name : playsOn)
            if (saved.count("game_flags/" + name)) wrong.push_back("the flag \"" + name + "\" is saved");
        if (beforeTheReplay.empty()) return;
        for (const std::string& location : replayed) {
            for (const std::string& document : {location, stateOf[location]}) {
                const auto before = OfTheDocument(beforeTheReplay, document);
                if (before.empty()) continue;
                for (const std::string& difference : SaveDifferences(OfTheDocument(saved, document), before))
                    wrong.push_back("replayed, " + difference);
            }
        }
    }
    static std::map<std::string, std::string> OfTheDocument(const std::map<std::string, std::string>& all,
                                                             const std::string& document) {
        std::map<std::string, std::string> part;
        for (auto it = all.lower_bound(document + "/"); it != all.end() && it->first.rfind(document + "/", 0) == 0; ++it)
            part.insert(*it);
        return part;
    }

    // A new start: nothing told of the files, and Play leads into a place of play.
    void CheckTheNextStart(std::vector<std::string>& wrong) {
        const std::set<std::string> filesBefore = PrefsFiles();
        desktop->ClearCalls();
        Start();
        if (FailedSinceMark() || !app) {
            wrong.push_back("the next start did not reach the title");
            return;
        }
        for (const std::string& call : desktop->GetCalls())
            if (call.rfind("ErrorBox ", 0) == 0 || call.rfind("MessageBox ", 0) == 0) wrong.push_back("the start tells: " + call);
        for (const std::string& name : PrefsFiles())
            if (!filesBefore.count(name) && name != "prefsdb.dat" && name != "prefsdb.dat.prev")
                wrong.push_back("the start set " + name + " aside");
        NameThePlayerIfAsked();
        Press(Find("main_menu", "play_btn"), 0);
        for (int i = 0; i < 400 && (Controller()->IsLocationChangePending() ||
                                    Controller()->GetCurrentLocationName() == "main_menu");
             ++i)
            Frame();
        const std::string at = Controller()->GetCurrentLocationName();
        if (at == "main_menu" || at == "credits" || !stateOf.count(at)) {
            wrong.push_back("Play goes on at \"" + at + "\"");
            return;
        }
        WaitForInput();
        Frames(30);
        CheckTheBoard(wrong);
    }
    // Every piece of the board the game goes on at drawn where the board holds it, once the
    // board has come to rest.
    void CheckTheBoard(std::vector<std::string>& wrong) {
        for (int i = 0; i < 300 && !BoardAtRest(*app); ++i) Frame();
        for (const std::string& off : BoardPiecesOffPlace(*app)) wrong.push_back(off);
    }

    // A first run's title asks for the player's name: Ada, as the replays type it.
    void NameThePlayerIfAsked() {
        auto* box = dynamic_cast<GUI::cEditbox*>(Find("main_menu", "player_name"));
        if (!box || !Seen(box)) return;
        box->GetTextEdit()->SetText("Ada");
        Frames(3);
        Press(Find("main_menu", "ok_btn"), 30);
    }
    // A click on the object where the window shows it: a first run plays in fullscreen, where
    // the game's picture is scaled to the screen.
    void Press(cObject* object, int frames) {
        if (!object) return;
        object->InvalidateTransform();
        const GX50::TRect r = object->GetBoundingRect(true);
        const GX50::TMat4& m = app->mDisplayMatrix;
        Click(int(float(r.left + r.right) / 2.0f * m[0] + m[12]), int(float(r.top + r.bottom) / 2.0f * m[5] + m[13]));
        Frames(frames);
    }

    // A cut's line: the replay, the frame, the moment and what went wrong.
    static std::string Line(const std::string& replay, const stCut& cut) {
        std::string line = replay + " frame " + std::to_string(cut.frame) + " (" + cut.moment.Text() + "):";
        for (size_t i = 0; i < cut.wrong.size(); ++i) line += (i ? "; " : " ") + cut.wrong[i];
        return line;
    }

    static constexpr unsigned kEvery = 25;       // a cut every so many frames at rest
    // Frames played past the last event: a board won shows its win a while before it closes
    // (the match-three board fades out to the cellar until 250 frames after the winning swap).
    static constexpr unsigned kTail = 260;
    static constexpr unsigned kLongestTail = 300;

    std::set<std::string> playsOn;               // names no flag may bear
    std::map<std::string, std::string> stateOf;  // each location's kind of state
    std::map<std::string, std::string> beforeTheReplay;
    std::set<std::string> replayed;
    std::string profileRun;

    // The failures of the test so far: one cut's failing assertion must not pass for the next
    // cut's.
    static int Parts() { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); }
    bool FailedSinceMark() const {
        const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        for (int i = mark; i < result->total_part_count(); ++i)
            if (result->GetTestPartResult(i).fatally_failed()) return true;
        return false;
    }
    int mark = 0;

private:
    struct stPose {
        float x = 0, y = 0, rotation = 0, sx = 1, sy = 1;
        bool animated = false;
        bool inHand = false;  // dragged with the button down
        explicit stPose(const cTransformation& t)
            : x(t.GetPosition().x), y(t.GetPosition().y), rotation(t.GetRotation()), sx(t.GetScale().x),
              sy(t.GetScale().y) {}
        bool Near(const stPose& o) const {
            return std::fabs(x - o.x) < 0.01f && std::fabs(y - o.y) < 0.01f && std::fabs(rotation - o.rotation) < 0.01f &&
                   std::fabs(sx - o.sx) < 0.001f && std::fabs(sy - o.sy) < 0.001f;
        }
    };
    static void Poses(const cObject* object, const std::string& path, std::map<std::string, stPose>& poses) {
        // By place among the children too: siblings may share a name.
        const std::vector<cObject*>& children = object->GetChildren();
        for (size_t i = 0; i < children.size(); ++i) {
            const cObject* child = children[i];
            if (!child->visible) continue;
            const std::string at = path + "/" + std::to_string(i) + child->GetName();
            stPose pose(*child);
            const cController* c = child->GetController();
            pose.animated = c && !c->IsEmpty() && !c->IsFinished();
            const auto* dragged = dynamic_cast<const cDraggedObject*>(child);
            pose.inHand = dragged && dragged->IsDragging();
            poses.insert_or_assign(at, pose);
            // A piece may turn or slide by its pictures (a jigsaw's part turns its picture).
            const std::vector<cGraphics*>& graphics = child->GetGraphics();
            for (size_t g = 0; g < graphics.size(); ++g)
                if (graphics[g]->IsVisible()) poses.insert_or_assign(at + "#" + std::to_string(g), stPose(*graphics[g]));
            Poses(child, at, poses);
        }
    }
    std::map<std::string, stPose> lastPoses;
};

} // namespace EndSweep
