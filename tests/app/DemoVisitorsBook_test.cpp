// The cellar's visitors' book takes typing however the player comes to it: a start that
// continues the game in the cellar (the quit event, then a new start and Play), Main menu then
// Play, or up to the hall and back. The player types a name, clicks the book's line, and types
// on: the book shows all of it.
#include "DemoProgramWays.h"

#include "framework/TEvent.h"
#include "framework/TPlatform.h"
#include "game/cGameController.h"
#include "gui/cEditbox.h"
#include "scene/cObject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

enum class Back { kANewStart, kMainMenuThenPlay, kTheHallAndBack };

class DemoVisitorsBook : public DemoProgramWays, public ::testing::WithParamInterface<Back> {
protected:
    // The hall's trapdoor leads down, the cellar's way up leads back.
    static constexpr stPoint kDown{390, 530};
    static constexpr stPoint kUp{220, 90};

    void Type(const std::string& text) {
        GX50::TEvent e;
        e.mType = GX50::TEvent::kTextInput;
        e.mText = text;
        AppEvent(e);
        Frames(3);
    }
    void ComeBack(Back way) {
        switch (way) {
        case Back::kANewStart:
            Send(GX50::TEvent::kQuit, 0, 0);
            ASSERT_TRUE(GX50::TPlatform::IsExiting());
            Shutdown();
            Start();
            Play();
            break;
        case Back::kMainMenuThenPlay:
            ToTitle();
            Play();
            break;
        case Back::kTheHallAndBack:
            ASSERT_NO_FATAL_FAILURE(Through(kUp, "hall"));
            ASSERT_NO_FATAL_FAILURE(Through(kDown, "cellar"));
            break;
        }
        ASSERT_EQ(Controller()->GetCurrentLocationName(), "cellar");
    }
};

TEST_P(DemoVisitorsBook, TheBookTakesTypingInTheCellarHoweverThePlayerCameBack) {
    Start();
    Play();
    ASSERT_NO_FATAL_FAILURE(Through(kDown, "cellar"));
    // The award announced on the first entry has gone (it stands over the way up).
    Frames(300);
    ASSERT_NO_FATAL_FAILURE(ComeBack(GetParam()));
    auto* book = dynamic_cast<GUI::cEditbox*>(Find("cellar", "name_box"));
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(book->visible && book->IsVisibleInHierarchy());
    Type("Ann");
    Click(312, 195);  // the book's line
    Frames(3);
    Type("Eve");
    EXPECT_EQ(book->GetText(), "AnnEve");
}

INSTANTIATE_TEST_SUITE_P(Ways, DemoVisitorsBook,
                         ::testing::Values(Back::kANewStart, Back::kMainMenuThenPlay, Back::kTheHallAndBack),
                         [](const ::testing::TestParamInfo<Back>& info) {
                             switch (info.param) {
                             case Back::kANewStart: return std::string("ANewStart");
                             case Back::kMainMenuThenPlay: return std::string("MainMenuThenPlay");
                             case Back::kTheHallAndBack: return std::string("TheHallAndBack");
                             }
                             return std::string("?");
                         });

} // namespace
