// The demo's calendars show only what their scripts change: a weekday only where something
// sends the calendar "$next_week" (the cellar's calendar steps its month and day alone, so it
// shows no weekday), and the cellar's puzzle still opens its chest on the fifth of March.
#include "DemoFixture.h"
#include "DemoLocationFiles.h"

#include "core/XmlHelpers.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A calendar as a location's file has it.
struct stCalendarInData {
    std::string location;
    std::string name;
    bool showsWeekday = false;  // it has graphics "week"
};

void CollectCalendars(const std::string& location, TiXmlNode* node, std::vector<stCalendarInData>* out,
                      std::vector<std::string>* weekSteps, int depth) {
    if (depth > 256) return;
    for (TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* type = e->Attribute("type");
        if (e->ValueStr() == "object" && type && std::string(type) == "calendar") {
            stCalendarInData calendar{location, e->Attribute("name") ? e->Attribute("name") : "", false};
            for (TiXmlElement* g = e->FirstChildElement("graphics"); g; g = g->NextSiblingElement("graphics"))
                if (g->Attribute("name") && std::string(g->Attribute("name")) == "week") calendar.showsWeekday = true;
            out->push_back(calendar);
        }
        // Who is sent "$next_week".
        const char* message = e->Attribute("message");
        if (e->ValueStr() == "action" && message && std::string(message) == "$next_week" && e->Attribute("object"))
            weekSteps->push_back(location + "/" + e->Attribute("object"));
        CollectCalendars(location, e, out, weekSteps, depth + 1);
    }
}

class DemoCalendar : public DemoGameInEnglish {};

TEST_F(DemoCalendar, ACalendarShowsAWeekdayOnlyWhereSomethingStepsIt) {
    std::vector<stCalendarInData> calendars;
    std::vector<std::string> weekSteps;
    ASSERT_TRUE(ForEachDemoLocationFile([&](const std::string& id, TiXmlDocument* document) {
        CollectCalendars(id, document, &calendars, &weekSteps, 0);
    }));
    ASSERT_FALSE(calendars.empty()) << "no calendar in the demo";
    for (const stCalendarInData& c : calendars) {
        const bool stepped = std::find(weekSteps.begin(), weekSteps.end(), c.location + "/" + c.name) != weekSteps.end();
        EXPECT_TRUE(!c.showsWeekday || stepped) << c.location << "/" << c.name << " shows a weekday nothing changes";
    }
}

// From the first of January to the fifth of March by its buttons, as a player steps it: no date
// names a weekday, and the fifth of March opens the small chest.
TEST_F(DemoCalendar, TheCellarsCalendarNamesNoWeekdayAndOpensTheChestOnTheFifthOfMarch) {
    ASSERT_NO_FATAL_FAILURE(Enter("cellar"));
    cObject* calendar = controller->GetLocationRoot("cellar")->FindChild("calendar", true);
    ASSERT_NE(calendar, nullptr);
    const char* const weekdays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    auto shown = [&] {
        std::string words;
        for (cGraphics* g : calendar->GetGraphics())
            if (g->GetTextPart() && g->IsVisible()) words += g->GetTextPart()->GetShownText() + " ";
        return words;
    };
    auto noWeekday = [&](const std::string& date) {
        const std::string words = shown();
        for (const char* day : weekdays) EXPECT_EQ(words.find(day), std::string::npos) << date << ": " << words;
    };
    Replay("", 30);
    noWeekday("January 1");
    for (const char* button : {"next_month", "next_month", "next_day", "next_day", "next_day", "next_day"}) {
        EXPECT_FALSE(controller->GetFlag("cellar_chest_opened"));
        const GX50::TRect r = ScreenRect(calendar->FindChild(button, false));
        unsigned f = 2;
        Replay(ReplayClick(f, (r.left + r.right) / 2, (r.top + r.bottom) / 2, 3, 0), 30);
        noWeekday(shown());
    }
    const std::string date = shown();
    EXPECT_NE(date.find("March"), std::string::npos) << date;
    EXPECT_NE(date.find("5"), std::string::npos) << date;
    EXPECT_TRUE(controller->GetFlag("cellar_chest_opened"));
}

} // namespace
