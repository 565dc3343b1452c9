// The puzzle calendar: steps by script messages, the month's length, and the target date.
#include "gui/WidgetFixture.h"
#include "gui/cCalendar.h"
#include "core/cSaveDocument.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "script/EventNames.h"

#include <algorithm>

using GUI::cCalendar;
using LocationTest::Journal;

namespace {

class Calendar : public WidgetTest::Widgets {
protected:
    cCalendar* Load(const std::string& attributes, bool withDay = true) {
        std::string texts = R"(<graphics type="text" name="month" text="" width="100" height="20"/>)"
                            R"(<graphics type="text" name="week" text="" width="100" height="20"/>)";
        if (withDay) texts += R"(<graphics type="text" name="day" text="" width="100" height="20"/>)";
        EnterScene(R"(<object name="scene"><object type="calendar" name="cal" )" + attributes + ">" + texts +
                   "</object></object>");
        return Get<cCalendar>("cal");
    }
    void Step(cCalendar* calendar, const char* message, int times = 1) {
        for (int i = 0; i < times; ++i) gc().SendMessage(calendar, message, false);
    }
    static std::string Shown(cCalendar* calendar, const char* graphicsName) {
        return calendar->FindGraphics(graphicsName)->GetTextPart()->GetShownText();
    }
    // The scene's saved state read back into a scene loaded afresh with the same attributes.
    cCalendar* SaveAndReload(const std::string& attributes) {
        cSaveDocument saved;
        Root()->SaveState(saved);
        cCalendar* fresh = Load(attributes);
        cSaveDocument read;
        read.SetCurrentObject(saved.GetRoot());
        Root()->LoadState(read);
        return fresh;
    }
    static int Markers() {
        return int(std::count(Journal().begin(), Journal().end(), "cal:OnMarker"));
    }
};

TEST_F(Calendar, MessagesStepMonthDayAndWeekdayAndShowThem) {
    cCalendar* calendar = Load("");
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->GetTypeCode(), 8);
    Step(calendar, "$next_day", 2);
    Step(calendar, "$next_week", 3);
    Step(calendar, "$next_month");
    EXPECT_EQ(calendar->month, 1);
    EXPECT_EQ(calendar->day, 2);
    EXPECT_EQ(calendar->weekday, 3);
    EXPECT_EQ(Shown(calendar, "month"), "february");
    EXPECT_EQ(Shown(calendar, "day"), "3");
    EXPECT_EQ(Shown(calendar, "week"), "thursday");
    // Other messages do not step it; the object's own scripts still hear them.
    Step(calendar, "$other");
    EXPECT_EQ(calendar->month, 1);
    EXPECT_EQ(calendar->day, 2);
    // Twelve months and seven weekdays come round again.
    Step(calendar, "$next_month", 12);
    Step(calendar, "$next_week", 7);
    EXPECT_EQ(calendar->month, 1);
    EXPECT_EQ(calendar->weekday, 3);
}

TEST_F(Calendar, ADayBeyondTheMonthStartsItAgainOnlyWithADayGraphic) {
    cCalendar* calendar = Load("");
    Step(calendar, "$next_day", 30);  // 31 January
    EXPECT_EQ(Shown(calendar, "day"), "31");
    Step(calendar, "$next_month");   // no 31 February: the first
    EXPECT_EQ(calendar->day, 0);
    EXPECT_EQ(Shown(calendar, "day"), "1");

    cCalendar* bare = Load("", false);
    Step(bare, "$next_day", 30);
    Step(bare, "$next_month");
    EXPECT_EQ(bare->day, 30);
    Step(bare, "$next_day");
    EXPECT_EQ(bare->day, 0);  // modulo 31 only
}

TEST_F(Calendar, TargetsCountFromOneAndTheTargetDateFiresOnMarkerOnEachLanding) {
    struct Case { const char* attributes; int month, day, weekday; };
    const Case cases[] = {
        {R"(target_month="3" target_day="2" target_week="5")", 2, 1, 4},
        {R"(target_month="0" target_day="1")", 0, 0, 0},
    };
    for (const Case& c : cases) {
        cCalendar* calendar = Load(c.attributes);
        EXPECT_EQ(calendar->target_month, c.month) << c.attributes;
        EXPECT_EQ(calendar->target_day, c.day) << c.attributes;
        EXPECT_EQ(calendar->target_weekday, c.weekday) << c.attributes;
    }

    cCalendar* calendar = Load(R"(target_month="2" target_day="2" target_week="1")");
    Journal().clear();
    Step(calendar, "$next_month");  // February, day 0: one day to go
    EXPECT_EQ(Markers(), 0);
    Step(calendar, "$next_day");
    EXPECT_EQ(Markers(), 1);
    Step(calendar, "$next_week", 7);  // away and back on the seventh step
    EXPECT_EQ(Markers(), 2);
}

// The date it shows is progress: a game continued from disk shows it again, and a date that
// reached the target before the save opens nothing twice.
TEST_F(Calendar, TheDateShownComesBackFromASaveWithoutFiringOnMarker) {
    const std::string target = R"(target_month="3" target_day="5")";
    cCalendar* calendar = Load(target);
    Step(calendar, "$next_month", 2);
    Journal().clear();
    Step(calendar, "$next_day", 4);
    ASSERT_EQ(Markers(), 1);

    Journal().clear();
    calendar = SaveAndReload(target);
    EXPECT_EQ(calendar->month, 2);
    EXPECT_EQ(calendar->day, 4);
    EXPECT_EQ(calendar->weekday, 0);
    EXPECT_EQ(Shown(calendar, "month"), "march");
    EXPECT_EQ(Shown(calendar, "day"), "5");
    EXPECT_EQ(Shown(calendar, "week"), "monday");
    EXPECT_EQ(Markers(), 0);

    // Saved numbers are outside data: out of range, they come back into it as a step would.
    calendar->month = 25;
    calendar->day = -1;
    calendar->weekday = 9;
    calendar = SaveAndReload(target);
    EXPECT_EQ(calendar->month, 1);
    EXPECT_EQ(calendar->day, 0);  // 30 is past February's end
    EXPECT_EQ(calendar->weekday, 2);
    EXPECT_EQ(Shown(calendar, "month"), "february");
}

} // namespace
