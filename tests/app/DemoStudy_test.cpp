// The demo's study (demo/locations/study), a hidden-object room: its replay (demo/replay_study.txt)
// solves it headless by clicks, as a player would, and walks back to the hall.
#include "DemoFixture.h"

#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "framework/TTextGraphic.h"
#include "game/cHint.h"
#include "gui/cStaticText.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "scenes/cHogState.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

class DemoStudy : public DemoGameInEnglish {
protected:
    cHogState* Hog() { return dynamic_cast<cHogState*>(app.mStates[StateId::kHog]); }
    // The texts of the list's lines ("" for a hidden line).
    std::vector<std::string> ListTexts() {
        std::vector<std::string> texts;
        for (size_t i = 0; Hog() && i < Hog()->GetSlotCount(); ++i) {
            GUI::cStaticText* slot = Hog()->GetSlot(i);
            texts.push_back(slot->visible ? slot->GetTextGraphic()->GetText() : "");
        }
        return texts;
    }
};

TEST_F(DemoStudy, TheReplaySolvesTheStudyAndGoesBackToTheHall) {
    std::vector<std::string> beforeMedal, withMedal;
    size_t strokesBeforeMedal = 0;
    onFrame = [&](unsigned frame) {
        if (frame == 205) {
            beforeMedal = ListTexts();
            strokesBeforeMedal = Hog()->GetStrokes().size();
        }
        if (frame == 230) withMedal = ListTexts();
    };
    const std::string script = ReadDemoFile("replay_study.txt");
    ASSERT_FALSE(script.empty());
    const std::vector<std::string> where = Replay(script, 420);
    EXPECT_EQ(where[20], "hall");
    EXPECT_EQ(where[79], "study");
    // Before the casket opens: four lines found and struck through, the last line kept for the
    // medal. Afterwards the medal stands alone in it.
    EXPECT_EQ(beforeMedal, (std::vector<std::string>{"Book", "Candle", "Two keys", "Hammer", "", ""}));
    EXPECT_EQ(strokesBeforeMedal, 4u);
    EXPECT_EQ(withMedal, (std::vector<std::string>{"", "", "", "", "", "Medal"}));
    EXPECT_TRUE(controller->GetFlag("nail_hammered"));
    EXPECT_TRUE(controller->GetFlag("complete_study"));
    EXPECT_TRUE(controller->GetFlag("study_solved"));
    EXPECT_EQ(where[300], "study");
    EXPECT_EQ(where.back(), "hall");
    cObject* study = controller->GetLocationRoot("study");
    ASSERT_NE(study, nullptr);
    for (const char* name : {"book", "candle", "key_1", "key_2", "hammer", "medal"})
        EXPECT_TRUE(study->FindChild(name, true)->picked) << name;
    cObject* hall = controller->GetLocationRoot("hall");
    ASSERT_NE(hall, nullptr);
    EXPECT_TRUE(hall->FindChild("study_medal", true)->visible);
    EXPECT_TRUE(controller->mAllowInput);
}

// The hammer taken on the cursor and clicked anywhere but on the nail (the hint button here)
// goes back to its place, still to be found; taken again, it drives the nail.
TEST_F(DemoStudy, TheHammerClickedBesideTheNailGoesBackAndStillDrivesIt) {
    Replay("5 move 700 500\n8 down 700 500\n10 up 700 500\n"
           "80 move 128 414\n83 down 128 414\n85 up 128 414\n"
           "100 move 430 485\n103 down 430 485\n105 up 430 485\n"
           "120 move 764 564\n123 down 764 564\n125 up 764 564\n",
           180);
    cObject* hammer = controller->GetLocationRoot("study")->FindChild("hammer", true);
    ASSERT_NE(hammer, nullptr);
    EXPECT_FALSE(hammer->picked);
    EXPECT_TRUE(hammer->visible);
    EXPECT_FALSE(controller->GetFlag("hog_locked"));
    Replay("5 move 430 485\n8 down 430 485\n10 up 430 485\n"
           "30 move 612 120\n33 down 612 120\n35 up 612 120\n",
           60);
    EXPECT_TRUE(controller->GetFlag("nail_hammered"));
    EXPECT_TRUE(hammer->picked);
}

// Once solved, the casket stays spent: the hint leaves it alone, a click on it brings back no
// medal, and the medal taken stays taken on the next visit too.
TEST_F(DemoStudy, TheCasketOpensOnceAndItsMedalStaysTaken) {
    const std::string script = ReadDemoFile("replay_study.txt");
    ASSERT_FALSE(script.empty());
    // The replay up to its last click, the door back to the hall: the study is solved.
    Replay(script, 330);
    ASSERT_EQ(controller->GetCurrentLocationName(), "study");
    ASSERT_TRUE(controller->GetFlag("study_solved"));
    cObject* study = controller->GetLocationRoot("study");
    cObject* casket = study->FindChild("casket", true);
    cObject* medal = study->FindChild("medal", true);
    ASSERT_TRUE(medal->picked);
    ASSERT_FALSE(medal->visible);

    cHint* hint = controller->mHint;
    ASSERT_NE(hint, nullptr);
    Replay(ReplayLine(1, "move", 764, 564) + ReplayLine(4, "down", 764, 564) + ReplayLine(6, "up", 764, 564), 30);
    EXPECT_NE(hint->mTarget, casket);

    Replay(ReplayLine(1, "move", 344, 325) + ReplayLine(4, "down", 344, 325) + ReplayLine(6, "up", 344, 325), 60);
    EXPECT_FALSE(medal->visible);
    Enter("hall");
    Enter("study");
    EXPECT_FALSE(medal->visible);
    EXPECT_TRUE(medal->picked);
}

// The count of the objects left stands beside the list only while the list has too few lines
// for them. The study's list has a line for each of its objects, so the count never shows
// there: it does not show "6" and vanish at the first find.
TEST_F(DemoStudy, TheListHasALineForEveryObjectAndNoCountComesAndGoes) {
    unsigned counted = 0, inStudy = 0;
    onFrame = [&](unsigned) {
        if (controller->GetCurrentLocationName() != "study") return;
        ++inStudy;
        if (controller->FindGuiObject("ho_objects_cnt")->IsVisibleInHierarchy()) ++counted;
    };
    Replay(ReadDemoFile("replay_study.txt"), 330);
    EXPECT_GT(inStudy, 200u);
    EXPECT_EQ(counted, 0u);
    ASSERT_NE(Hog(), nullptr);
    cObject* study = controller->GetLocationRoot("study");
    unsigned objects = 0;
    for (const char* name : {"book", "candle", "key_1", "key_2", "hammer", "medal"})
        if (study->FindChild(name, true)->pickable) ++objects;
    EXPECT_GE(Hog()->GetSlotCount(), objects);
}

// The door back to the hall shows from the first moment in the study, clear of the interface,
// and a click on it leaves the unsolved study.
TEST_F(DemoStudy, TheDoorBackShowsFromTheStartAndLeadsToTheHall) {
    unsigned f = 5;
    std::string script = ReplayClick(f, 700, 500, 3, 90);
    ASSERT_EQ(Replay(script, f).back(), "study");
    cObject* back = controller->GetLocationRoot("study")->FindChild("door_back", true);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->IsVisibleInHierarchy());
    EXPECT_FLOAT_EQ(back->GetDrawAlpha(), 1.0f);
    const GX50::TRect door = ScreenRect(back);
    for (const char* name : {"map_btn", "hint", "ho_list", "guide_btn", "book", "menu_btn"}) {
        cObject* gui = controller->FindGuiObject(name);
        if (!gui || !gui->IsVisibleInHierarchy()) continue;
        EXPECT_FALSE(door.Overlaps(ScreenRect(gui))) << name;
    }
    EXPECT_FALSE(controller->GetFlag("study_solved"));
    f = 5;
    const int x = (door.left + door.right) / 2, y = (door.top + door.bottom) / 2;
    script = ReplayClick(f, x, y, 3, 90);
    EXPECT_EQ(Replay(script, f).back(), "hall");
}

// Once everything on the list is struck through, a word says what is left: the casket. It comes
// with the last find, whichever that is (a key, or the hammer driving in the nail), and goes
// when the casket opens.
struct stStudyStep {
    const char* name;
    int x, y;
};
const stStudyStep kBook{"book", 128, 414}, kCandle{"candle", 665, 335}, kKey1{"key_1", 240, 480},
    kKey2{"key_2", 560, 190}, kHammer{"hammer", 430, 485}, kNail{"nail", 612, 120};

void PrintTo(const std::vector<stStudyStep>& order, std::ostream* os) {
    for (const stStudyStep& step : order) *os << step.name << " ";
}

class DemoStudyOrder : public DemoStudy, public ::testing::WithParamInterface<std::vector<stStudyStep>> {};

TEST_P(DemoStudyOrder, AWordSaysTheCasketIsLeftOnceTheListIsDone) {
    const std::vector<stStudyStep>& order = GetParam();
    // A click's script first: it moves f on to the frame the replay runs to.
    auto click = [&](int x, int y, unsigned frames) {
        unsigned f = 1;
        const std::string script = ReplayClick(f, x, y, 3, frames);
        return Replay(script, f).back();
    };
    ASSERT_EQ(click(700, 500, 90), "study");
    cObject* word = controller->GetLocationRoot("study")->FindChild("casket_word", true);
    ASSERT_NE(word, nullptr);
    auto said = [&] {
        cGraphics* text = word->FindGraphics("text");
        const bool seen = word->visible && word->IsVisibleInHierarchy() && word->GetOpacity() > 0.5f;
        return seen && text && text->GetTextPart() ? text->GetTextPart()->GetShownText() : std::string();
    };
    for (const stStudyStep& step : order) {
        EXPECT_EQ(said(), "") << "before " << step.name;
        click(step.x, step.y, 30);
    }
    Replay("", 40);
    EXPECT_NE(said().find("casket"), std::string::npos) << said();
    click(345, 330, 40);
    EXPECT_TRUE(controller->GetFlag("casket_opened"));
    EXPECT_EQ(said(), "");
}

INSTANTIATE_TEST_SUITE_P(LastFind, DemoStudyOrder,
                         ::testing::Values(std::vector<stStudyStep>{kBook, kCandle, kKey1, kKey2, kHammer, kNail},
                                           std::vector<stStudyStep>{kHammer, kNail, kBook, kKey2, kCandle, kKey1}),
                         [](const ::testing::TestParamInfo<std::vector<stStudyStep>>& info) {
                             return std::string(info.param.back().name == std::string("nail") ? "TheNail" : "AKey");
                         });

} // namespace
