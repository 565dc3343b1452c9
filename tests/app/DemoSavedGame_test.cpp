// A game of the demo (demo/) continued from disk: the whole program in this process, started,
// played, left and started again over one user folder, as a player does it. What a continued
// game shows must be what Main menu then Play shows within one run.
#include "app/RunApplication.h"
#include "app/StateTable.h"
#include "app/cApplication.h"

#include "AppTestSupport.h"
#include "core/cPrefs.h"
#include "core/cSaveDocument.h"
#include "framework/TEvent.h"
#include "framework/TPathResolver.h"
#include "framework/TPlatform.h"
#include "framework/TPrefsDB.h"
#include "framework/TStringTable.h"
#include "framework/TWindowManager.h"
#include "game/DiaryList.h"
#include "game/cBestiary.h"
#include "game/cGameController.h"
#include "game/cHint.h"
#include "game/cInventory.h"
#include "gui/cCalendar.h"
#include "gui/cSlider.h"
#include "media/cSoundManager.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scene/cRenderTargetManager.h"
#include "scene/cTextKindPart.h"
#include "states/cGameState.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

class DemoSavedGame : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir() + "/../../demo");
        ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("strings.xml", "english"));
        for (const std::string& file : {Prefs(), Prefs() + ".prev"}) std::filesystem::remove(file);
    }
    void TearDown() override {
        if (app) Quit();
        cController::OpenPool();  // the shutdown closed it
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
        for (const std::string& file : {Prefs(), Prefs() + ".prev"}) std::filesystem::remove(file);
        AppTest::TearDown();
    }

    static std::string Prefs() { return TestEnv::UserDir() + "/prefsdb.dat"; }

    // The program started over the user folder, up to its title.
    void Start() {
        app = std::make_unique<cApplication>();
        ASSERT_TRUE(AppInit(""));
        for (int i = 0; i < 600 && !AtTitle(); ++i) {
            // A click past each card of the splash screens.
            if (app->GetCurrentStateId() == StateId::kSplashScreen && i % 20 == 10) Click(400, 300);
            Frame();
        }
        ASSERT_TRUE(AtTitle());
        Frames(30);
    }
    bool AtTitle() const {
        return app->GetCurrentStateId() == StateId::kMainMenu && Controller()->GetCurrentLocationName() == "main_menu" &&
               !Controller()->IsLocationChangePending();
    }

    // The in-game menu's Quit: the game saved, then the program ends (its shutdown saves again).
    void Quit() {
        if (app->mCurrentState && app->mCurrentState->IsInGame()) Controller()->Save();
        AppShutdown();
        app.reset();
        gSoundEnabled = true;
        cController::OpenPool();
    }

    // The in-game menu's Main menu: the game saved, then the title.
    void ToTitle() {
        Controller()->Save();
        Controller()->ChangeLocation("main_menu", 0.3f, 0.3f, 0);
        for (int i = 0; i < 200 && !AtTitle(); ++i) Frame();
        ASSERT_TRUE(AtTitle());
        Frames(30);
    }

    // The title's Play, up to the game's location shown and taking input.
    void Play() {
        ASSERT_TRUE(app->mCurrentState->CallLocal("Play", 0, nullptr, nullptr));
        for (int i = 0; i < 200 && (Controller()->IsLocationChangePending() || Controller()->GetCurrentLocationName() == "main_menu");
             ++i)
            Frame();
        ASSERT_NE(Controller()->GetCurrentLocationName(), "main_menu");
        Frames(40);
    }

    // The Players dialog of the title: the player's slot, then Select.
    void SwitchTo(const std::string& player) {
        ClickOn("main_menu", "profiles_btn");
        cObject* slot = nullptr;
        for (const char* name : {"slot_a", "slot_b", "slot_c"}) {
            cObject* candidate = Find("main_menu", name);
            cGraphics* label = candidate ? candidate->FindGraphics("player_name") : nullptr;
            if (label && label->GetTextPart() && label->GetTextPart()->GetShownText() == player) slot = candidate;
        }
        ASSERT_NE(slot, nullptr) << player;
        ClickOn("main_menu", slot->GetName());
        ClickOn("main_menu", "select_btn");

        ASSERT_EQ(app->mPrefs.GetCurrentProfileName(), player);
    }

    cGameController* Controller() const { return app->mGameController; }
    cObject* Find(const std::string& location, const std::string& name) const {
        cObject* root = Controller()->GetLocationRoot(location);
        return root ? root->FindChild(name, true) : nullptr;
    }

    void Frame() {
        GX50::TWindowManager::GetInstance()->Update(0.016f);
        app->Update(0.016f);
        AppDraw();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Send(GX50::TEvent::Type type, int x, int y) {
        GX50::TEvent e;
        e.mType = type;
        e.mX = x;
        e.mY = y;
        AppEvent(e);
    }
    void Click(int x, int y) {
        Send(GX50::TEvent::kMouseMove, x, y);
        Frames(3);
        Send(GX50::TEvent::kMouseDown, x, y);
        Frames(2);
        Send(GX50::TEvent::kMouseUp, x, y);
        Frames(2);
    }
    // A click on the middle of the object's bounding rectangle.
    void ClickOn(const std::string& location, const std::string& name, int frames = 30) {
        cObject* object = Find(location, name);
        ASSERT_NE(object, nullptr) << name;
        object->InvalidateTransform();
        const GX50::TRect r = object->GetBoundingRect(true);
        ASSERT_FALSE(r.IsEmpty()) << name;
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Frames(frames);
    }
    void Drag(int x, int y, int toX, int toY) {
        Send(GX50::TEvent::kMouseMove, x, y);
        Frames(3);
        Send(GX50::TEvent::kMouseDown, x, y);
        Frames(2);
        for (int i = 1; i <= 10; ++i) {
            Send(GX50::TEvent::kMouseMove, x + (toX - x) * i / 10, y + (toY - y) * i / 10);
            Frames(1);
        }
        Send(GX50::TEvent::kMouseUp, toX, toY);
        Frames(2);
    }
    // The mouse where it is over no object: no button shows its hover picture.
    void MouseOnNothing() {
        for (const auto& [x, y] : {std::pair<int, int>{795, 595}, {400, 595}, {5, 595}, {795, 200}, {400, 300}}) {
            Send(GX50::TEvent::kMouseMove, x, y);
            Frames(5);
            if (!Controller()->mHoverObject) return;
        }
        ADD_FAILURE() << "no place without an object under the mouse in " << Controller()->GetCurrentLocationName();
    }
    // Through the door object of the current location that leads there.
    void Through(const std::string& door, const std::string& location) {
        ClickOn(Controller()->GetCurrentLocationName(), door, 0);
        for (int i = 0; i < 200 && Controller()->GetCurrentLocationName() != location; ++i) Frame();
        ASSERT_EQ(Controller()->GetCurrentLocationName(), location);
        Frames(60);
    }
    void GoTo(const std::string& location) {
        if (Controller()->GetCurrentLocationName() == location) {
            Frames(40);
            return;
        }
        Controller()->ChangeLocation(location, 0.3f, 0.3f, 0);
        for (int i = 0; i < 200 && Controller()->GetCurrentLocationName() != location; ++i) Frame();
        ASSERT_EQ(Controller()->GetCurrentLocationName(), location);
        Frames(40);
    }
    // The held item taken from the inventory onto the cursor, then a click on the object.
    void UseItemOn(const std::string& item, const std::string& location, const std::string& name) {
        cGraphics* held = Controller()->mInventory.FindHeldItemByName(item);
        ASSERT_NE(held, nullptr) << item;
        Controller()->SetActiveItem(held, false);
        Frames(2);
        ClickOn(location, name);
    }

    // What the player sees of every object of the locations, each entered in turn (the last one
    // is where the game stays), one line per object keyed by its path. Texts a script set are
    // not saved (README) and are left out.
    std::map<std::string, std::string> Walk(const std::vector<std::string>& locations) {
        std::map<std::string, std::string> shot;
        for (const std::string& location : locations) {
            GoTo(location);
            MouseOnNothing();
            Describe(Controller()->GetLocationRoot(location), location, shot);
        }
        return shot;
    }
    static void Describe(cObject* object, const std::string& path, std::map<std::string, std::string>& shot) {
        std::ostringstream line;
        const GX50::TMat3& m = object->UpdateMatrix();
        line << "visible " << object->visible << " enabled " << object->enabled;
        // A looping animation starts over in a loaded game: where it is now is no progress.
        const cController* controller = object->GetController();
        if (controller && controller->GetLoop() && !controller->IsEmpty()) line << " looping";
        else line << " at (" << std::lround(m.m[2][0]) << ", " << std::lround(m.m[2][1]) << ")";
        for (const cGraphics* g : object->GetGraphics()) line << " [" << g->GetName() << (g->IsVisible() ? " shown" : " hidden") << "]";
        if (auto* slider = dynamic_cast<GUI::cSlider*>(object)) line << " value " << slider->GetValue();
        if (auto* calendar = dynamic_cast<GUI::cCalendar*>(object))
            line << " date " << calendar->month + 1 << "/" << calendar->day + 1 << " weekday " << calendar->weekday;
        shot[path] = line.str();
        for (cObject* child : object->GetChildren()) Describe(child, path + "/" + child->GetName(), shot);
    }

    // Every object line of before equal in after, and no object only in after.
    static void ExpectSameLook(const std::map<std::string, std::string>& before,
                               const std::map<std::string, std::string>& after, const char* when) {
        for (const auto& [path, line] : before) {
            auto it = after.find(path);
            if (it == after.end()) ADD_FAILURE() << path << ": " << line << " | gone " << when;
            else if (it->second != line) ADD_FAILURE() << path << ": " << line << " | " << when << ": " << it->second;
        }
        for (const auto& [path, line] : after)
            if (!before.count(path)) ADD_FAILURE() << path << ": only " << when << ": " << line;
    }

    // Nothing under object is worth a hint any more but the doors to other locations.
    void ClearHintPrioritiesButDoors(cObject* object) {
        if (!Controller()->mLocations.count(object->GetName()) || !object->GetParent()) object->hint_priority = 0;
        for (cObject* child : object->GetChildren()) ClearHintPrioritiesButDoors(child);
    }

    std::unique_ptr<cApplication> app;
};

// The steps: the hall's lamp, key, chest and dimmer, the garden's three shells and note, the
// cellar's calendar to the fifth of March.
TEST_F(DemoSavedGame, AGameContinuedFromDiskShowsWhatMainMenuThenPlayShows) {
    MakePlayers({"Ada"});
    Start();
    Play();
    ASSERT_EQ(Controller()->GetCurrentLocationName(), "hall");
    ClickOn("hall", "lamp");
    ClickOn("hall", "key", 80);
    UseItemOn("inv_key", "hall", "chest");
    // The chest's award shows a while over the scene.
    for (int i = 0; i < 600 && Controller()->FindGuiObject("award_message")->visible; ++i) Frame();
    {
        cObject* knob = Find("hall", "dimmer");
        ASSERT_NE(knob, nullptr);
        const GX50::TRect r = knob->GetGraphics()[3]->GetScreenRect();
        Drag((r.left + r.right) / 2, (r.top + r.bottom) / 2, (r.left + r.right) / 2 + 70, (r.top + r.bottom) / 2);
        Frames(20);
    }
    Through("garden", "garden");
    for (const char* shell : {"shell1", "shell2", "shell3"}) {
        ClickOn("garden", shell);
        ASSERT_FALSE(Find("garden", shell)->visible) << shell;
    }
    Frames(60);
    ClickOn("garden", "diary_note", 120);
    Through("hall", "hall");
    Through("cellar", "cellar");
    for (const char* button : {"next_month", "next_month", "next_day", "next_day", "next_day", "next_day"})
        ClickOn("cellar", button, 20);
    Frames(40);
    Through("hall", "hall");

    const std::vector<std::string> visited = {"garden", "cellar", "hall"};
    ToTitle();
    Play();
    const std::map<std::string, std::string> continued = Walk(visited);
    // The steps did what they do.
    EXPECT_NE(continued.at("hall/chest/chest_open").find("visible 1"), std::string::npos);
    EXPECT_EQ(continued.at("hall/dimmer").find("value 0"), std::string::npos);
    EXPECT_EQ(continued.count("garden/diary_note"), 0u);
    EXPECT_NE(continued.at("garden/shell_strip").find("visible 0"), std::string::npos);
    EXPECT_NE(continued.at("cellar/calendar").find("date 3/5"), std::string::npos);
    EXPECT_NE(continued.at("cellar/cellar_chest/cellar_chest_open").find("visible 1"), std::string::npos);
    Quit();
    Start();
    Play();
    const std::map<std::string, std::string> restarted = Walk(visited);

    ExpectSameLook(continued, restarted, "after a restart");
}

// An update that renamed a room leaves saves whose location the game no longer has. Play goes on
// from the game's first location, with the rest of the save.
TEST_F(DemoSavedGame, ASaveInALocationTheGameNoLongerHasContinuesAtTheFirstOneWithItsInventory) {
    MakePlayers({"Ada"});
    Start();
    Play();
    ClickOn("hall", "key", 80);
    Through("garden", "garden");
    Quit();
    {
        cPrefs prefs;
        prefs.Load();
        cSaveDocument controller;
        controller.PutString("current_location", "old_garden");
        controller.PutInt("current_state", StateId::kPlay);
        ASSERT_TRUE(prefs.SaveDocument("game_controller", &controller));
        ASSERT_TRUE(prefs.Save());
    }

    LogCapture log;
    Start();
    Play();
    EXPECT_EQ(Controller()->GetCurrentLocationName(), "hall");
    EXPECT_EQ(app->GetCurrentStateId(), StateId::kPlay);
    EXPECT_NE(Controller()->mInventory.FindHeldItemByName("inv_key"), nullptr);
    EXPECT_FALSE(Find("hall", "key")->visible);
    int lines = 0;
    for (const std::string& line : log.Lines()) lines += line.find("\"old_garden\"") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// Two players, each with a game of their own, switched back and forth in the Players dialog of
// the title: each game comes back as its player left it, the abilities and the creatures caught
// for the bestiary included.
TEST_F(DemoSavedGame, SwitchingPlayersBringsBackEachPlayersGameAsItWasLeft) {
    const std::vector<std::string> rooms = {"hall", "wing", "workshop"};
    // What the player sees of the rooms and of the interface's abilities, and the bestiary.
    auto look = [&] {
        std::map<std::string, std::string> shot = Walk(rooms);
        for (const char* name : {"abilities_tab", "abilities_panel"})
            Describe(Controller()->FindGuiObject(name), std::string("interface/") + name, shot);
        auto* bestiary = dynamic_cast<cBestiary*>(FindDiary("bestiary"));
        std::string found;
        for (int page : bestiary ? bestiary->GetFound() : std::vector<int>()) found += std::to_string(page) + " ";
        shot["bestiary"] = found;
        return shot;
    };
    MakePlayers({"Bob", "Alice"});
    Start();
    Play();
    Through("wing", "wing");
    ClickOn("wing", "moth", 120);
    Through("workshop", "workshop");
    ClickOn("workshop", "magnifier");
    ClickOn("workshop", "bat", 120);
    ToTitle();
    Play();
    const std::map<std::string, std::string> bob = look();
    EXPECT_EQ(bob.count("wing/moth"), 0u);
    EXPECT_EQ(bob.count("workshop/bat"), 0u);
    EXPECT_NE(bob.at("workshop/magnifier").find("visible 0"), std::string::npos);
    EXPECT_NE(bob.at("interface/abilities_tab").find("visible 1"), std::string::npos);
    EXPECT_NE(bob.at("interface/abilities_panel/ability_lens").find("enabled 1"), std::string::npos);
    EXPECT_EQ(bob.at("bestiary").size(), 4u);  // two pages

    ToTitle();
    SwitchTo("Alice");
    Play();
    ClickOn("hall", "lamp");
    ClickOn("hall", "key", 80);
    ToTitle();
    Play();
    const std::map<std::string, std::string> alice = look();
    EXPECT_NE(alice.count("wing/moth"), 0u);
    EXPECT_NE(alice.at("workshop/magnifier").find("visible 1"), std::string::npos);
    EXPECT_NE(alice.at("interface/abilities_tab").find("visible 0"), std::string::npos);
    EXPECT_EQ(alice.at("bestiary"), "");

    for (const auto& [player, left] : {std::pair<std::string, const std::map<std::string, std::string>*>{"Bob", &bob},
                                       {"Alice", &alice}, {"Bob", &bob}}) {
        SCOPED_TRACE(player);
        ToTitle();
        SwitchTo(player);
        Play();
        ExpectSameLook(*left, look(), "after the switch back");
    }
}

// The garden's two flowers, once found, leave the grass for good: after a walk to the hall and
// back, after Main menu then Play, and after a restart.
TEST_F(DemoSavedGame, FoundFlowersStayOutOfTheGrass) {
    const char* const flowers[] = {"flower_red", "flower_blue"};
    auto gone = [&](const char* when) {
        for (const char* flower : flowers) {
            cObject* object = Find("garden", flower);
            ASSERT_NE(object, nullptr) << flower;
            EXPECT_FALSE(object->visible) << flower << " " << when;
        }
    };
    MakePlayers({"Ada"});
    Start();
    Play();
    Through("garden", "garden");
    for (const char* flower : flowers) {
        ClickOn("garden", flower);
        // Its announcement stands over the grass a while.
        for (int i = 0; i < 600 && Controller()->FindGuiObject("collections_message")->visible; ++i) Frame();
    }
    for (int i = 0; i < 600 && Controller()->FindGuiObject("award_message")->visible; ++i) Frame();
    ASSERT_TRUE(Controller()->GetFlag("flower_red_found"));
    ASSERT_TRUE(Controller()->GetFlag("flower_blue_found"));
    gone("once found");
    Through("hall", "hall");
    Through("garden", "garden");
    gone("back from the hall");
    ToTitle();
    Play();
    GoTo("garden");
    gone("after Main menu then Play");
    Quit();
    Start();
    Play();
    GoTo("garden");
    gone("after a restart");
}

// The gauge under the cellar's lever reads on a first entry what a continued game shows, the
// lever untouched and then dragged part of the way.
TEST_F(DemoSavedGame, TheLeversGaugeReadsTheSameAfterARestart) {
    auto gauge = [&] {
        cObject* object = Find("cellar", "lever_gauge");
        cGraphics* text = object ? object->FindGraphics("text") : nullptr;
        return text && text->GetTextPart() ? text->GetTextPart()->GetShownText() : std::string();
    };
    MakePlayers({"Ada"});
    Start();
    Play();
    Through("cellar", "cellar");
    const std::string untouched = gauge();
    EXPECT_EQ(untouched, "Lever: 0%");
    Quit();
    Start();
    Play();
    GoTo("cellar");
    EXPECT_EQ(gauge(), untouched) << "after a restart";

    cObject* lever = Find("cellar", "lever");
    ASSERT_NE(lever, nullptr);
    lever->InvalidateTransform();
    const GX50::TRect r = lever->GetBoundingRect(true);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    Drag(x, y, x + 90, y);
    Frames(20);
    const std::string dragged = gauge();
    EXPECT_NE(dragged, untouched);
    Quit();
    Start();
    Play();
    GoTo("cellar");
    EXPECT_EQ(gauge(), dragged) << "after a restart";
}

// The board below the cellar won, the game left and started again: the board's room is no work
// for the hint any more. With the cellar's steps done and every other room's work done (their
// doors kept), the hint asked in the cellar, in the hall above it and in the garden beyond says
// there is nothing to do, instead of leading to the won board or to a spent part of the cellar.
TEST_F(DemoSavedGame, AWonBoardIsNoHintTargetAfterARestart) {
    MakePlayers({"Ada"});
    Start();
    Play();
    Through("cellar", "cellar");
    // The board the demo's replay wins: drawn from the generator seeded 0.
    Controller()->mRandom.Seed(0);
    Through("m3_cellar", "m3_cellar");
    Click(240, 216);
    Frames(10);
    Click(240, 280);
    for (int i = 0; i < 400 && Controller()->GetCurrentLocationName() != "cellar"; ++i) Frame();
    ASSERT_TRUE(Controller()->GetFlag("m3_cellar_won"));
    ASSERT_EQ(Controller()->GetCurrentLocationName(), "cellar");
    Frames(30);
    Quit();
    Start();
    Play();
    cObject* field = Find("m3_cellar", "game_field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->hint_priority, 0);

    // The cellar's own work done as the flags of its steps say; the other rooms' by their hint
    // priorities.
    for (const char* flag : {"hatch_opened", "cellar_chest_opened", "chest_opened", "demo_finished"})
        Controller()->SetFlag(flag, true);
    for (auto& [id, record] : Controller()->mLocations)
        if (record.root && id != "m3_cellar" && id != "cellar") ClearHintPrioritiesButDoors(record.root.get());
    cObject* nothing = Controller()->FindGuiObject("hint_nothing");
    ASSERT_NE(nothing, nullptr);
    for (const char* room : {"cellar", "hall", "garden"}) {
        SCOPED_TRACE(room);
        GoTo(room);
        // The hint charged, the last answer gone.
        for (int i = 0; i < 600 && (nothing->visible || !Controller()->mHint->IsReady()); ++i) Frame();
        ASSERT_FALSE(nothing->visible);
        cObject* button = Controller()->FindGuiObject("hint");
        ASSERT_NE(button, nullptr);
        const GX50::TRect r = button->GetBoundingRect(true);
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Frames(5);
        EXPECT_FALSE(Controller()->mHint->IsShown()) << "points at " << Controller()->mHint->mTarget->GetName();
        EXPECT_TRUE(nothing->visible && nothing->IsVisibleInHierarchy());
    }
}

} // namespace
