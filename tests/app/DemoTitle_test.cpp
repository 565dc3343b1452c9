// The demo's title as a player meets it: the new-player dialog (a refused name is told and the
// dialog stays; Cancel and Escape lead back where a profile exists), the players' list with its
// picture of a game and its question before a delete, the dialogs covering what lies under them,
// the credits on every visit and the brightness option on screen.
#include "DemoFixture.h"
#include "WallpaperDesktop.h"

#include "core/cPrefs.h"
#include "framework/TPrefsDB.h"
#include "framework/TTextEdit.h"
#include "framework/TTextGraphic.h"
#include "gui/cEditbox.h"
#include "gui/cStaticText.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "script/EventNames.h"
#include "support/TestEnv.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

void RemovePrefs() {
    for (const char* suffix : {"", ".prev", ".bak", ".corrupt"})
        std::filesystem::remove(TestEnv::UserDir() + "/prefsdb.dat" + suffix);
}

std::string Describe(const GX50::TRect& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "]";
}

bool Inside(const GX50::TRect& inner, const GX50::TRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// The title with a fresh user folder, or one whose preferences already hold some profiles.
class DemoTitle : public DemoGameInEnglish {
protected:
    virtual std::vector<std::string> StartProfiles() const { return {}; }
    void PrepareController() override {
        RemovePrefs();
        if (!StartProfiles().empty()) {
            cPrefs prefs;
            prefs.Load();
            for (const std::string& name : StartProfiles()) prefs.CreateProfile(name);
            prefs.Save();
        }
        app.mPrefs.Load();
    }
    void TearDown() override {
        DemoGameInEnglish::TearDown();
        RemovePrefs();
    }

    cObject* Title(const std::string& name) {
        cObject* root = controller->GetLocationRoot("main_menu");
        return root ? root->FindChild(name, true) : nullptr;
    }
    bool Shown(const std::string& name) {
        cObject* object = Title(name);
        return object && object->IsVisibleInHierarchy();
    }
    GUI::cEditbox* NameBox() { return dynamic_cast<GUI::cEditbox*>(Title("player_name")); }
    // What the player typed: the box keeps letters and digits from the next frame on.
    void Type(const std::string& text) {
        NameBox()->GetTextEdit()->SetText(text);
        Replay("", 3);
    }
    void Key(const char* key) { Replay(std::string("1 keydown ") + key + "\n3 keyup " + key + "\n", 10); }
    void Click(int x, int y) {
        unsigned f = 1;
        Replay(ReplayClick(f, x, y, 3, 10), 15);
    }
    std::vector<std::string> ProfileNames() {
        std::vector<std::string> names;
        for (int i = 0; i < app.mPrefs.GetDatabase()->GetNumUsers(); ++i) names.push_back(app.mPrefs.GetProfileName(i));
        return names;
    }

    // The places of the title's buttons (game pixels).
    static constexpr int kOkX = 300, kOkY = 390, kCancelX = 500, kCancelY = 390;
    // A first run's Ok, alone in the middle of the dialog.
    static constexpr int kOkAloneX = 400;
    static constexpr int kPlayersX = 400, kPlayersY = 448, kNewX = 500, kNewY = 370;
};

// A first run: the dialog asks for a name and cannot be left without one.
TEST_F(DemoTitle, AnEmptyNameIsToldAndTheDialogStaysByReturnAndByOk) {
    Enter("main_menu");
    ASSERT_TRUE(Shown("new_player_dlg"));
    ASSERT_TRUE(Shown("player_name"));
    EXPECT_FALSE(Shown("cancel_btn"));
    EXPECT_FALSE(Shown("name_needed"));

    const struct {
        const char* name;
        const char* typed;
        bool byReturn;
    } cases[] = {{"Return, empty", "", true},
                 {"Return, blanks", "   ", true},
                 {"Ok, empty", "", false},
                 {"Ok, blanks", "  ", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A letter typed first takes the message away again.
        Type("A");
        EXPECT_FALSE(Shown("name_needed"));
        Type(c.typed);
        LogCapture log;
        if (c.byReturn) Key("Enter");
        else Click(kOkAloneX, kOkY);
        EXPECT_TRUE(ProfileNames().empty());
        EXPECT_TRUE(Shown("new_player_dlg"));
        EXPECT_TRUE(Shown("player_name"));
        EXPECT_TRUE(Shown("name_needed"));
        EXPECT_FALSE(Shown("name_taken"));
        EXPECT_TRUE(log.Contains("ProfileNew", "no profile created"));
        EXPECT_FALSE(log.Contains("nested deeper"));
    }
    // Escape does not leave the first run's dialog either.
    Key("Escape");
    EXPECT_TRUE(Shown("new_player_dlg"));

    Type("Ada");
    Key("Enter");
    EXPECT_EQ(ProfileNames(), std::vector<std::string>{"Ada"});
    EXPECT_FALSE(Shown("new_player_dlg"));
    EXPECT_FALSE(Shown("name_needed"));
}

// Enter at the first run's name prompt makes the player however briefly it is down: held for
// frames, or pressed and released within one frame (a stalled frame: a slow machine, a location
// loading).
struct stKeyRow {
    const char* name;
    const char* replay;
};

void PrintTo(const stKeyRow& row, std::ostream* os) { *os << row.name; }

class DemoTitleEnter : public DemoTitle, public ::testing::WithParamInterface<stKeyRow> {};

TEST_P(DemoTitleEnter, MakesThePlayer) {
    Enter("main_menu");
    ASSERT_TRUE(Shown("new_player_dlg"));
    Type("Ada");
    Replay(GetParam().replay, 12);
    EXPECT_EQ(ProfileNames(), std::vector<std::string>{"Ada"});
    EXPECT_FALSE(Shown("new_player_dlg"));
}

INSTANTIATE_TEST_SUITE_P(Rows, DemoTitleEnter,
                         ::testing::Values(stKeyRow{"HeldThreeFrames", "1 keydown Enter\n4 keyup Enter\n"},
                                           stKeyRow{"TappedWithinAFrame", "1 keydown Enter\n1 keyup Enter\n"}),
                         [](const ::testing::TestParamInfo<stKeyRow>& info) { return std::string(info.param.name); });

class DemoTitleWithPlayers : public DemoTitle {
protected:
    std::vector<std::string> StartProfiles() const override { return {"Ann"}; }
};

// New in the players' list leads back there by Cancel or Escape (also Escape pressed and released
// within one frame); a taken name is told.
TEST_F(DemoTitleWithPlayers, NewOffersCancelAndEscapeBackToThePlayers) {
    Enter("main_menu");
    ASSERT_FALSE(Shown("new_player_dlg"));
    enum { kCancel, kEscape, kEscapeTapped };
    for (const int how : {kCancel, kEscape, kEscapeTapped}) {
        SCOPED_TRACE(how == kCancel ? "Cancel" : how == kEscape ? "Escape" : "Escape tapped within a frame");
        Click(kPlayersX, kPlayersY);
        ASSERT_TRUE(Shown("profiles_dlg"));
        Click(kNewX, kNewY);
        ASSERT_TRUE(Shown("new_player_dlg"));
        EXPECT_FALSE(Shown("profiles_dlg"));
        EXPECT_TRUE(Shown("cancel_btn"));
        Type("Bob");
        if (how == kEscape) Key("Escape");
        else if (how == kEscapeTapped) Replay("1 keydown Escape\n1 keyup Escape\n", 10);
        else Click(kCancelX, kCancelY);
        EXPECT_FALSE(Shown("new_player_dlg"));
        EXPECT_FALSE(Shown("player_name"));
        EXPECT_TRUE(Shown("profiles_dlg"));
        EXPECT_EQ(ProfileNames(), std::vector<std::string>{"Ann"});
        // Back to the title from the list: its New does not open the dialog by itself.
        Title("profiles_dlg")->SetVisible(false, 0.0f, false);
    }

    Click(kPlayersX, kPlayersY);
    Click(kNewX, kNewY);
    Type("ann");
    Click(kOkX, kOkY);
    EXPECT_TRUE(Shown("name_taken"));
    EXPECT_FALSE(Shown("name_needed"));
    EXPECT_TRUE(Shown("new_player_dlg"));
    Type("Bob");
    EXPECT_FALSE(Shown("name_taken"));
    Click(kOkX, kOkY);
    EXPECT_EQ(ProfileNames(), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_FALSE(Shown("new_player_dlg"));
    EXPECT_FALSE(Shown("cancel_btn"));
}

// The name prompt's buttons stand in the middle of its panel: Ok alone on a first run, and Ok and
// Cancel side by side, as far on each side, when the players' list asks for a new player; back
// in the middle for the next first run.
GX50::TRect PictureOf(cObject* button) {
    cGraphics* picture = button ? button->FindGraphics("picture") : nullptr;
    return picture ? picture->GetScreenRect() : GX50::TRect();
}
int Middle(const GX50::TRect& r) { return (r.left + r.right) / 2; }

TEST_F(DemoTitle, TheFirstRunsNamePromptHasItsOkInTheMiddle) {
    Enter("main_menu");
    ASSERT_TRUE(Shown("new_player_dlg"));
    ASSERT_FALSE(Shown("cancel_btn"));
    const GX50::TRect panel = Title("new_player_dlg")->FindGraphics("panel")->GetScreenRect();
    const GX50::TRect ok = PictureOf(Title("ok_btn"));
    EXPECT_NEAR(Middle(ok), Middle(panel), 1) << "Ok " << Describe(ok) << " in " << Describe(panel);
}

TEST_F(DemoTitleWithPlayers, TheListsNamePromptHasOkAndCancelSideBySideInTheMiddle) {
    Enter("main_menu");
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Cancel");
        Click(kPlayersX, kPlayersY);
        Click(kNewX, kNewY);
        ASSERT_TRUE(Shown("new_player_dlg"));
        ASSERT_TRUE(Shown("cancel_btn"));
        const GX50::TRect panel = Title("new_player_dlg")->FindGraphics("panel")->GetScreenRect();
        const GX50::TRect ok = PictureOf(Title("ok_btn")), cancel = PictureOf(Title("cancel_btn"));
        EXPECT_LE(ok.right, cancel.left) << "Ok " << Describe(ok) << ", Cancel " << Describe(cancel);
        EXPECT_NEAR(Middle(ok) + Middle(cancel), 2 * Middle(panel), 2)
            << "Ok " << Describe(ok) << ", Cancel " << Describe(cancel) << " in " << Describe(panel);
        if (byEscape) Key("Escape");
        else Click(kCancelX, kCancelY);
        ASSERT_FALSE(Shown("new_player_dlg"));
        Title("profiles_dlg")->SetVisible(false, 0.0f, false);
    }
    // A new player named: Ok is back in the middle for a prompt without Cancel.
    Click(kPlayersX, kPlayersY);
    Click(kNewX, kNewY);
    Type("Bob");
    Click(kOkX, kOkY);
    ASSERT_EQ(ProfileNames(), (std::vector<std::string>{"Ann", "Bob"}));
    const GX50::TRect panel = Title("new_player_dlg")->FindGraphics("panel")->GetScreenRect();
    EXPECT_NEAR(Middle(PictureOf(Title("ok_btn"))), Middle(panel), 1);
}

// What the new-player dialog shows lies inside it: the rule for names right under the box, and
// the caret of the empty box inside its field.
TEST_F(DemoTitle, TheNameDialogTellsTheRuleUnderTheBoxAndKeepsTheCaretInTheField) {
    Enter("main_menu");
    ASSERT_TRUE(Shown("name_rule"));
    const GX50::TRect dialog = ScreenRect(Title("new_player_dlg")), box = ScreenRect(NameBox());
    const GX50::TRect rule = ScreenRect(Title("name_rule"));
    EXPECT_TRUE(Inside(rule, dialog)) << Describe(rule) << " in " << Describe(dialog);
    EXPECT_GE(rule.top, box.bottom) << Describe(rule) << " under " << Describe(box);
    EXPECT_LE(rule.top - box.bottom, 12) << Describe(rule) << " under " << Describe(box);
    std::string text;
    for (cGraphics* g : Title("name_rule")->GetGraphics())
        if (g->GetTextPart()) text += g->GetTextPart()->GetShownText();
    EXPECT_NE(text.find("Letters and digits only"), std::string::npos) << text;

    // The box drawn empty: where its caret stands.
    app.Draw();
    GX50::TTextGraphic* graphic = NameBox()->GetTextEdit()->GetTextGraphic();
    GX50::TMat3 boxToScreen;
    unsigned size = 0;
    ASSERT_TRUE(graphic->GetLastDraw(boxToScreen, size));
    int height = 0;
    const GX50::TVec2 top = boxToScreen.Transform(graphic->GetCaretPosition(0, size, &height));
    EXPECT_GE(top.x, float(box.left + 4)) << top.x << " in " << Describe(box);
    EXPECT_LE(top.x, float(box.right - 4)) << top.x << " in " << Describe(box);
    EXPECT_GE(top.y, float(box.top)) << top.y << " in " << Describe(box);
    EXPECT_LE(top.y + float(height), float(box.bottom)) << top.y << " in " << Describe(box);
}

// Everything of the players' list lies inside its panel, the picture of a game inside its frame.
TEST_F(DemoTitleWithPlayers, ThePlayersListKeepsItsPartsInsideItsPanel) {
    Enter("main_menu");
    Click(kPlayersX, kPlayersY);
    cObject* dialog = Title("profiles_dlg");
    ASSERT_TRUE(dialog->IsVisibleInHierarchy());
    cGraphics* panel = dialog->FindGraphics("panel");
    ASSERT_NE(panel, nullptr);
    const GX50::TVec2 origin = dialog->GetScreenOrigin();
    const GX50::TRect inside(int(origin.x), int(origin.y), int(origin.x) + 400, int(origin.y) + 300);
    for (cObject* child : dialog->GetChildren()) {
        if (!child->IsVisibleInHierarchy()) continue;
        const GX50::TRect r = ScreenRect(child);
        EXPECT_TRUE(Inside(r, inside)) << child->GetName() << " " << Describe(r) << " in " << Describe(inside);
    }
    cObject* preview = Title("preview_container");
    const GX50::TRect whole = ScreenRect(preview);
    const GX50::TVec2 at = preview->GetScreenOrigin();
    const GX50::TRect frame(int(at.x), int(at.y), int(at.x) + 168, int(at.y) + 128);
    EXPECT_TRUE(Inside(whole, frame)) << Describe(whole) << " in the frame " << Describe(frame);
}

// Nothing of the title shows through a dialog over it: the title drawn with and without its Play
// button gives the same pixels wherever the dialog lies.
TEST_F(DemoTitleWithPlayers, NothingOfTheTitleShowsThroughItsDialogs) {
    Enter("main_menu");
    for (const char* name : {"options_dlg", "profiles_dlg", "new_player_dlg", "extras_dlg", "wallpaper_set_dlg",
                             "music_save_dlg", "wallpaper_failed_dlg"}) {
        SCOPED_TRACE(name);
        cObject* dialog = Title(name);
        dialog->SetVisible(true, 0.0f, false);
        const GX50::TRect area = ScreenRect(dialog);
        auto with = Shoot("main_menu", std::string("title_with_") + name + ".png");
        Title("play_btn")->SetVisible(false, 0.0f, false);
        Title("profiles_open")->SetVisible(false, 0.0f, false);
        auto without = Shoot("main_menu", std::string("title_without_") + name + ".png");
        Title("play_btn")->SetVisible(true, 0.0f, false);
        Title("profiles_open")->SetVisible(true, 0.0f, false);
        dialog->SetVisible(false, 0.0f, false);
        ASSERT_TRUE(with && without);
        int differing = 0;
        for (int y = std::max(area.top, 0); y < std::min(area.bottom, 600); ++y)
            for (int x = std::max(area.left, 0); x < std::min(area.right, 800); ++x)
                if (DisplayTest::PixelOf(*with, unsigned(x), unsigned(y)) != DisplayTest::PixelOf(*without, unsigned(x), unsigned(y)))
                    ++differing;
        EXPECT_EQ(differing, 0) << Describe(area);
    }
}

// The credits roll from below the screen on every visit; once their last line has passed, the
// title comes back by itself, with no empty sky in between.
TEST_F(DemoTitle, TheCreditsRollFromTheStartOnEveryVisitAndEndInTheTitle) {
    auto run = [&](float seconds) {
        // The longest step a frame takes.
        for (float t = 0.0f; t < seconds; t += 0.04f) {
            app.Update(0.04f);
            app.Draw();
        }
    };
    auto rollOnScreen = [&] {
        cObject* content = controller->GetLocationRoot("credits")->FindChild("credits_content", true);
        const GX50::TRect r = ScreenRect(content);
        return r.bottom > 0 && r.top < 600 && r.right > r.left ? Describe(r) : std::string();
    };
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        Enter("credits");
        run(4.0f);
        EXPECT_NE(rollOnScreen(), "");
        // Seconds of empty sky between the last line leaving and the title coming back: the
        // last line leaves first, and the title follows at once.
        float empty = 0.0f;
        for (float t = 0.0f; t < 24.0f && controller->GetCurrentLocationName() == "credits"; t += 0.04f) {
            if (rollOnScreen().empty()) empty += 0.04f;
            run(0.04f);
        }
        EXPECT_EQ(controller->GetCurrentLocationName(), "main_menu");
        EXPECT_GT(empty, 0.0f);
        EXPECT_LT(empty, 0.6f);
    }
    // Left half way by Back, the roll starts again from below on the next visit.
    Enter("credits");
    run(8.0f);
    Enter("main_menu");
    Enter("credits");
    const GX50::TRect r = ScreenRect(controller->GetLocationRoot("credits")->FindChild("credits_content", true));
    EXPECT_GT(r.top, 450) << Describe(r);
}

class DemoTitleWithTwoPlayers : public DemoTitle {
protected:
    std::vector<std::string> StartProfiles() const override { return {"Alice", "Bob"}; }
    cObject* Room(const std::string& location, const std::string& name) {
        return controller->GetLocationRoot(location)->FindChild(name, true);
    }
};

// Every box the title opens takes every click while it shows. A click on any button of the title
// or of a box under it, where the box leaves it uncovered, presses nothing behind the box (no
// track copied and a second box opened, no game quit, no other dialog): the box stays, or, a
// dialog with a close button, closes as its close button closes it.
TEST_F(DemoTitleWithTwoPlayers, EveryBoxOfTheTitleTakesEveryClickBesideIt) {
    const std::string documents = TestEnv::MakeTempDir("title_boxes_documents");
    const struct {
        const char* box;
        std::vector<std::pair<int, int>> opening;  // the clicks that open it
        bool desktopTakes;
    } rows[] = {
        {"options_dlg", {{400, 496}}, true},
        {"profiles_dlg", {{kPlayersX, kPlayersY}}, true},
        {"new_player_dlg", {{kPlayersX, kPlayersY}, {kNewX, kNewY}}, true},
        {"delete_ask", {{kPlayersX, kPlayersY}, {300, 174}, {300, 370}}, true},
        {"extras_dlg", {{220, 544}}, true},
        {"wallpaper_set_dlg", {{220, 544}, {400, 300}}, true},
        {"wallpaper_failed_dlg", {{220, 544}, {400, 300}}, false},
        {"music_save_dlg", {{220, 544}, {610, 300}}, true},
    };
    const char* const dialogs[] = {"options_dlg", "profiles_dlg", "new_player_dlg", "delete_ask", "extras_dlg",
                                   "wallpaper_set_dlg", "wallpaper_failed_dlg", "music_save_dlg"};
    auto Files = [](const std::string& folder) {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        return files;
    };
    auto shownDialogs = [&](const cObject* closed) {
        std::vector<std::string> shown;
        for (const char* name : dialogs) {
            cObject* dialog = Title(name);
            if (Shown(name) && dialog != closed && !(closed && dialog->IsDescendantOf(closed))) shown.push_back(name);
        }
        return shown;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.box);
        TearDown();
        SetUp();
        auto desktop = std::make_unique<WallpaperDesktop>();
        desktop->takes = row.desktopTakes;
        std::filesystem::remove_all(documents);
        std::filesystem::create_directories(documents);
        desktop->SetDocumentsFolder(documents);
        GX50::TDesktop::SetInstance(std::move(desktop));
        Enter("main_menu");
        for (const auto& [x, y] : row.opening) Click(x, y);
        cObject* box = Title(row.box);
        ASSERT_TRUE(Shown(row.box));
        const GX50::TRect covered = ScreenRect(box);
        const std::vector<std::string> before = shownDialogs(nullptr);
        const std::vector<std::string> exported = Files(documents);
        // The dialog a click beside closes: the one on top, when it has a close button.
        ASSERT_FALSE(controller->mModalObjects.empty()) << "the box is no modal object";
        cObject* top = controller->mModalObjects.back();
        const cObject* closer = top->GetCloseButton() ? top : nullptr;
        // Everything of the title that answers a click, where the box leaves it uncovered.
        std::vector<cObject*> behind;
        std::function<void(cObject*)> collect = [&](cObject* object) {
            if (object == box || !object->IsVisibleInHierarchy() || !object->enabled) return;
            const bool answers = object->GetEvent(EventType::OnMouseClick) || object->GetTypeCode() == cObject::kTypeButton;
            const GX50::TRect r = ScreenRect(object);
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            if (answers && !(x >= covered.left && x < covered.right && y >= covered.top && y < covered.bottom))
                behind.push_back(object);
            for (cObject* child : object->GetChildren()) collect(child);
        };
        collect(controller->GetLocationRoot("main_menu"));
        EXPECT_GE(behind.size(), 3u) << "nothing answers a click beside the box";
        for (cObject* object : behind) {
            SCOPED_TRACE("a click on " + object->GetName());
            const GX50::TRect r = ScreenRect(object);
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            cObject* pressed = nullptr;
            onFrame = [&](unsigned frame) {
                if (frame == 4) pressed = controller->mPressedObject;
            };
            Replay(ReplayLine(1, "move", x, y) + ReplayLine(3, "down", x, y) + ReplayLine(5, "up", x, y), 15);
            onFrame = nullptr;
            EXPECT_TRUE(!pressed || pressed == box || pressed->IsDescendantOf(box)) << pressed->GetName() << " took the press";
            EXPECT_EQ(controller->GetCurrentLocationName(), "main_menu");
            EXPECT_FALSE(GX50::TPlatform::IsExiting());
            GX50::TPlatform::StartLoop();
            if (Shown(row.box)) {
                EXPECT_EQ(shownDialogs(nullptr), before);
                continue;
            }
            ASSERT_NE(closer, nullptr) << "the box went, and it has no close button";
            EXPECT_EQ(shownDialogs(nullptr), [&] {
                std::vector<std::string> left;
                for (const std::string& name : before)
                    if (Title(name) != closer && !Title(name)->IsDescendantOf(closer)) left.push_back(name);
                return left;
            }());
            for (const auto& [ox, oy] : row.opening) Click(ox, oy);
            ASSERT_TRUE(Shown(row.box));
        }
        EXPECT_EQ(Files(documents), exported) << "a click beside the box exported a file";
        GX50::TDesktop::SetInstance(nullptr);
    }
    std::filesystem::remove_all(documents);
}

// The players' list shows the selected player's game: Alice left hers in the garden, its
// fountain gone (her progress, as the save holds it); Bob, the current player, is in the hall.
TEST_F(DemoTitleWithTwoPlayers, ThePreviewShowsTheSelectedPlayersGame) {
    GX50::TPrefsDB* db = app.mPrefs.GetDatabase();
    db->SetCurrentUser(0);
    Enter("garden");
    cObject* fountain = Room("garden", "fountain");
    const GX50::TRect spot = ScreenRect(fountain);
    const unsigned fx = unsigned(spot.left + spot.right) / 2, fy = unsigned(spot.top + spot.bottom) / 2;
    auto liveGarden = Shoot("garden", "preview_live_garden.png");
    fountain->SetVisible(false, 0.0f, false);
    controller->Save();
    // Bob's game: the rooms as they are in play, the fountain in its place.
    fountain->SetVisible(true, 0.0f, false);
    db->SetCurrentUser(1);
    Enter("hall");
    auto hall = Shoot("hall", "preview_live_hall.png");
    controller->Save();
    Enter("main_menu");

    auto garden = GX50::TTexture::Get("locations/garden/garden_bg.png");
    ASSERT_TRUE(garden && hall && liveGarden);
    ASSERT_FALSE(DisplayTest::Near(DisplayTest::PixelOf(*hall, 330, 200), DisplayTest::PixelOf(*garden, 330, 200), 6));
    ASSERT_FALSE(DisplayTest::Near(DisplayTest::PixelOf(*liveGarden, fx, fy), DisplayTest::PixelOf(*garden, fx, fy), 6));
    cGraphics* preview = Title("preview_container")->FindGraphics("preview");
    ASSERT_NE(preview, nullptr);
    // Where the preview's picture is (game pixels of the room): like the picture given, or not.
    auto looksLike = [&](GX50::TTexture& room, unsigned x, unsigned y) {
        const std::shared_ptr<GX50::TTexture> shown = preview->GetTexture();
        if (!shown || !preview->IsVisible()) return false;
        return DisplayTest::Near(DisplayTest::PixelOf(*shown, x, y), DisplayTest::PixelOf(room, x, y), 6);
    };
    const unsigned wallX = 330, wallY = 200;

    const struct {
        const char* step;
        int x, y;  // a click: Players, then each slot
        bool alice;
    } steps[] = {{"Players: Bob, the current player", kPlayersX, kPlayersY, false},
                 {"Alice's slot", 300, 174, true},
                 {"Bob's slot", 300, 214, false},
                 {"Alice's slot again", 300, 174, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        Click(step.x, step.y);
        ASSERT_TRUE(Shown("profiles_dlg"));
        EXPECT_EQ(looksLike(*garden, wallX, wallY), step.alice);
        EXPECT_EQ(looksLike(*hall, wallX, wallY), !step.alice);
        // Alice's garden has no fountain; the garden in play has.
        if (step.alice) {
            EXPECT_TRUE(looksLike(*garden, fx, fy));
        }
    }
    // The rooms in play are still Bob's.
    EXPECT_TRUE(fountain->visible);
    EXPECT_EQ(db->GetCurrentUser(), 1);
}

// Close leaves the players' list with the player who was current when it opened, whatever was
// done in it before: nothing, another player's slot clicked, or Delete answered with No. The
// game in play is not started again (its unsaved flag stays), the title names that player, and
// the list opened again marks that player's slot.
TEST_F(DemoTitleWithTwoPlayers, CloseKeepsThePlayerWhoWasCurrentBeforeTheList) {
    GX50::TPrefsDB* db = app.mPrefs.GetDatabase();
    db->SetCurrentUser(1);
    Enter("main_menu");
    controller->SetFlag("bob_played_on", true);
    const int kAliceX = 300, kAliceY = 174, kDeleteX = 300, kDeleteY = 370, kNoX = 300, kNoY = 376;
    const int kCloseX = 500, kCloseY = 320;
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> clicks;  // in the list, before Close
    } cases[] = {{"nothing clicked", {}},
                 {"Alice's slot", {{kAliceX, kAliceY}}},
                 {"Alice's slot, Delete, No", {{kAliceX, kAliceY}, {kDeleteX, kDeleteY}, {kNoX, kNoY}}}};
    auto titleName = [&] {
        cGraphics* name = Title("profiles_open")->FindGraphics("player_name");
        return name && name->GetTextPart() ? name->GetTextPart()->GetShownText() : std::string();
    };
    auto marked = [&](const char* slot) { return Title(slot)->FindGraphics("selection")->IsVisible(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Click(kPlayersX, kPlayersY);
        ASSERT_TRUE(Shown("profiles_dlg"));
        for (const auto& [x, y] : c.clicks) Click(x, y);
        ASSERT_FALSE(Shown("delete_ask"));
        Click(kCloseX, kCloseY);
        EXPECT_FALSE(Shown("profiles_dlg"));
        EXPECT_EQ(db->GetCurrentUser(), 1);
        EXPECT_EQ(app.mPrefs.GetCurrentProfileName(), "Bob");
        EXPECT_EQ(ProfileNames(), (std::vector<std::string>{"Alice", "Bob"}));
        EXPECT_TRUE(controller->GetFlag("bob_played_on"));
        EXPECT_EQ(titleName(), "Bob");
        EXPECT_EQ(controller->GetCurrentLocationName(), "main_menu");
        // Opened again, the list marks Bob.
        Click(kPlayersX, kPlayersY);
        ASSERT_TRUE(Shown("profiles_dlg"));
        EXPECT_TRUE(marked("slot_b"));
        EXPECT_FALSE(marked("slot_a"));
        Title("profiles_dlg")->SetVisible(false, 0.0f, false);
    }
}

// Any room of the demo can be shown for another player: its copy is loaded, drawn and thrown
// away, and the game in play keeps its rooms and their links.
TEST_F(DemoTitleWithTwoPlayers, EveryRoomCanBeCopiedForAPictureAndThrownAway) {
    Enter("main_menu");
    std::vector<std::string> ids;
    for (const auto& [id, record] : controller->mLocations) ids.push_back(id);
    ASSERT_GT(ids.size(), 10u);
    const std::vector<std::string> links = controller->mCurrentLocation->linked_locations;
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        cObject* live = controller->GetLocationRoot(id);
        cObject* copy = controller->LoadLocationCopy(id);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, live);
        copy->SetVisible(true, 0.0f, false);
        copy->Activate();
        copy->Update(0.0f);
        auto shot = GX50::TTexture::Create(800, 600, true, GX50::TTexture::kTypeRenderTarget);
        ASSERT_TRUE(shot);
        GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
        ASSERT_TRUE(renderer->BeginRenderTarget(shot));
        copy->Draw();
        renderer->EndRenderTarget();
        copy->Deactivate();
        cObject::Destroy(copy);
        EXPECT_EQ(controller->GetLocationRoot(id), live);
    }
    EXPECT_EQ(controller->mCurrentLocation->linked_locations, links);
    EXPECT_EQ(controller->GetCurrentLocationName(), "main_menu");
    Replay("", 5);
}

// A player without a save shows no game, not the one chosen before.
TEST_F(DemoTitleWithTwoPlayers, APlayerWithoutASaveShowsNoGame) {
    app.mPrefs.GetDatabase()->SetCurrentUser(1);
    Enter("hall");
    controller->Save();
    Enter("main_menu");
    Click(kPlayersX, kPlayersY);
    cGraphics* preview = Title("preview_container")->FindGraphics("preview");
    EXPECT_TRUE(preview->IsVisible());
    Click(300, 174);  // Alice, who never played
    EXPECT_FALSE(preview->IsVisible());
    Click(300, 214);
    EXPECT_TRUE(preview->IsVisible());
}

// Who is deleted, and whose game the players' list shows after it.
struct DeleteCase {
    const char* what;
    int slotY;              // the slot clicked before Delete
    int otherSlotY;         // the other player's slot
    const char* deleted;
    const char* left;
    bool leftPlaysInGarden; // Alice's game is in the garden, Bob's in the hall
};

void PrintTo(const DeleteCase& c, std::ostream* out) { *out << c.what; }

class DemoTitleDeletingAPlayer : public DemoTitleWithTwoPlayers, public ::testing::WithParamInterface<DeleteCase> {
protected:
    void TearDown() override {
        DemoTitleWithTwoPlayers::TearDown();
        // Deleting the current player applies the next one's options, which may set the display.
        GX50::TPlatform::SetDisplay(DisplayTest::kScreenW, DisplayTest::kScreenH, false);
    }
    // Alice left her game in the garden with its fountain gone; Bob, the current player, is in
    // the hall.
    void PlayBothGames() {
        GX50::TPrefsDB* db = app.mPrefs.GetDatabase();
        db->SetCurrentUser(0);
        Enter("garden");
        cObject* fountain = Room("garden", "fountain");
        const GX50::TRect spot = ScreenRect(fountain);
        fountainX = unsigned(spot.left + spot.right) / 2;
        fountainY = unsigned(spot.top + spot.bottom) / 2;
        fountain->SetVisible(false, 0.0f, false);
        controller->Save();
        fountain->SetVisible(true, 0.0f, false);
        db->SetCurrentUser(1);
        Enter("hall");
        hall = Shoot("hall", "delete_live_hall.png");
        controller->Save();
        Enter("main_menu");
        garden = GX50::TTexture::Get("locations/garden/garden_bg.png");
    }
    // The list's picture of a game, drawn like the room given at game pixel (x, y).
    bool PreviewLooksLike(GX50::TTexture& room, unsigned x, unsigned y) {
        cGraphics* preview = Title("preview_container")->FindGraphics("preview");
        const std::shared_ptr<GX50::TTexture> shown = preview ? preview->GetTexture() : nullptr;
        if (!shown || !preview->IsVisible()) return false;
        return DisplayTest::Near(DisplayTest::PixelOf(*shown, x, y), DisplayTest::PixelOf(room, x, y), 6);
    }
    bool PreviewShowsGarden() {
        return PreviewLooksLike(*garden, kWallX, kWallY) && PreviewLooksLike(*garden, fountainX, fountainY);
    }
    bool PreviewShowsHall() { return PreviewLooksLike(*hall, kWallX, kWallY); }

    static constexpr unsigned kWallX = 330, kWallY = 200;
    static constexpr int kSlotX = 300, kDeleteX = 300, kDeleteY = 370, kNoX = 300, kNoY = 376, kYesX = 500, kYesY = 376,
                         kSelectX = 300, kSelectY = 320;
    std::shared_ptr<GX50::TTexture> garden, hall;
    unsigned fountainX = 0, fountainY = 0;
};

// Delete asks first. While it asks nothing else of the list takes a click; No keeps the player;
// Yes deletes, and the picture then shows the game of the player left, who is marked.
TEST_P(DemoTitleDeletingAPlayer, DeleteAsksFirstAndThePictureFollowsThePlayerLeft) {
    const DeleteCase& c = GetParam();
    SCOPED_TRACE(std::string("deleting ") + c.deleted);
    PlayBothGames();
    ASSERT_TRUE(garden && hall);
    ASSERT_FALSE(DisplayTest::Near(DisplayTest::PixelOf(*hall, kWallX, kWallY), DisplayTest::PixelOf(*garden, kWallX, kWallY), 6));
    const bool deletedPlaysInGarden = !c.leftPlaysInGarden;
    auto showsGameOf = [&](bool inGarden) { return inGarden ? PreviewShowsGarden() && !PreviewShowsHall() : PreviewShowsHall(); };
    const std::vector<std::string> both{"Alice", "Bob"};

    Click(kPlayersX, kPlayersY);
    Click(kSlotX, c.slotY);
    ASSERT_TRUE(Shown("profiles_dlg"));
    EXPECT_TRUE(showsGameOf(deletedPlaysInGarden));

    Click(kDeleteX, kDeleteY);
    ASSERT_TRUE(Shown("delete_ask"));
    EXPECT_EQ(ProfileNames(), both);
    // The question stands inside the list's panel, below its slots and its picture.
    const GX50::TVec2 origin = Title("profiles_dlg")->GetScreenOrigin();
    const GX50::TRect panel(int(origin.x), int(origin.y), int(origin.x) + 400, int(origin.y) + 300);
    for (const char* part : {"delete_yes_btn", "delete_no_btn"}) {
        const GX50::TRect r = ScreenRect(Title(part));
        EXPECT_TRUE(Inside(r, panel)) << part << " " << Describe(r) << " in " << Describe(panel);
        EXPECT_GE(r.top, ScreenRect(Title("preview_container")).bottom) << part;
    }
    // Another slot and Select are out of reach while it asks.
    for (const auto& [x, y] : {std::pair{kSlotX, c.otherSlotY}, std::pair{kSelectX, kSelectY}}) {
        Click(x, y);
        EXPECT_TRUE(Shown("delete_ask")) << x << "," << y;
        EXPECT_TRUE(Shown("profiles_dlg")) << x << "," << y;
    }
    EXPECT_TRUE(showsGameOf(deletedPlaysInGarden));

    Click(kNoX, kNoY);
    EXPECT_FALSE(Shown("delete_ask"));
    EXPECT_TRUE(Shown("profiles_dlg"));
    EXPECT_EQ(ProfileNames(), both);
    EXPECT_EQ(app.mPrefs.GetCurrentProfileName(), "Bob");
    EXPECT_TRUE(showsGameOf(deletedPlaysInGarden));

    Click(kDeleteX, kDeleteY);
    ASSERT_TRUE(Shown("delete_ask"));
    Click(kYesX, kYesY);
    EXPECT_FALSE(Shown("delete_ask"));
    EXPECT_TRUE(Shown("profiles_dlg"));
    EXPECT_EQ(ProfileNames(), std::vector<std::string>{c.left});
    EXPECT_EQ(app.mPrefs.GetCurrentProfileName(), c.left);
    EXPECT_TRUE(showsGameOf(c.leftPlaysInGarden));
    EXPECT_FALSE(Title("delete_btn")->enabled);
    EXPECT_EQ(controller->GetCurrentLocationName(), "main_menu");
}

INSTANTIATE_TEST_SUITE_P(
    Players, DemoTitleDeletingAPlayer,
    ::testing::Values(DeleteCase{"AliceMarked", 174, 214, "Alice", "Bob", false},
                      DeleteCase{"BobTheCurrentPlayerMarked", 214, 174, "Bob", "Alice", true}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.what); });

// The brightness option is seen on the screen: below 50 the title is darker, above it lighter.
TEST_F(DemoTitleWithPlayers, TheBrightnessOptionDarkensBelowFiftyAndLightensAbove) {
    Enter("main_menu");
    std::vector<uint32_t> frame;
    unsigned width = 0, height = 0;
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    const int readBack = renderer->AddEndDrawHook([&] { renderer->ReadPixels(frame, width, height); });
    // The mean of the three channels over the game's picture.
    auto lightness = [&](int brightness) {
        app.mPrefs.SetBrightnessVolume(brightness);
        app.Update(0.016f);
        app.Draw();
        double sum = 0;
        int count = 0;
        for (unsigned y = 0; y < 600 && y < height; y += 4)
            for (unsigned x = 0; x < 800 && x < width; x += 4) {
                const uint32_t c = frame[size_t(y) * width + x];
                sum += ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255);
                ++count;
            }
        return count ? sum / (3.0 * count) : 0.0;
    };
    const double normal = lightness(50), dark = lightness(15), light = lightness(90);
    renderer->RemoveEndDrawHook(readBack);
    app.mPrefs.SetBrightnessVolume(50);
    EXPECT_LT(dark, normal - 15) << dark << " / " << normal;
    EXPECT_GT(light, normal + 15) << light << " / " << normal;
}

} // namespace
