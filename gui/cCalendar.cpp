/*
 * Script messages step the calendar's month, day or weekday. Show wraps the three counters into
 * range and writes them to the text graphics, and Refresh fires OnMarker when the result matches
 * the target date. Targets are read from data counted from 1. Save and restore keep the counters.
 * Restoring calls Show rather than Refresh, so no marker fires.
 */
#include "gui/cCalendar.h"

#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObjectFactory.h"
#include "script/EventNames.h"

#include <new>
#include <string>

namespace GUI {

namespace {

const char* const kMonthNames[12] = {"january", "february", "march",     "april",   "may",      "june",
                                     "july",    "august",   "september", "october", "november", "december"};
const char* const kWeekdayNames[7] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
const int kDaysPerMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The value reduced into 0..count-1 (negative values from data wrap too).
int Wrap(int value, int count) { return ((value % count) + count) % count; }

// Targets are counted from 1 in data; 0 stays 0.
int TargetFromData(TiXmlElement* element, const char* key) {
    // Example: target_month="3" gives 2 (March). A missing attribute leaves 0, the same as "1".
    int value = 0;
    XmlAttrInt(element, key, &value);
    return value != 0 ? value - 1 : 0;
}

} // namespace

cCalendar::cCalendar() { SetTypeCode(kTypeCalendar); }

void cCalendar::Load(stXmlDoc* doc, TiXmlElement* element) {
    cObject::Load(doc, element);
    if (!element) return;
    target_month = TargetFromData(element, "target_month");
    target_day = TargetFromData(element, "target_day");
    target_weekday = TargetFromData(element, "target_week");
}

cGraphics* cCalendar::TextGraphics(const char* graphicsName) const {
    cGraphics* g = FindGraphics(graphicsName);
    return g && g->GetKind() == cGraphics::kText ? g : nullptr;
}

void cCalendar::FireEvent(int eventType, bool recursive) {
    if (IsDestroyPending()) return;
    if (eventType == EventType::OnMessage) {
        const cGameController* controller = GetGameController();
        // At most one counter steps per message, checked in the order month, day, week. With no
        // flag set, nothing is redrawn.
        bool stepped = true;
        if (!controller) stepped = false;
        else if (controller->GetFlag("$next_month")) ++month;
        else if (controller->GetFlag("$next_day")) ++day;
        else if (controller->GetFlag("$next_week")) ++weekday;
        else stepped = false;
        if (stepped) Refresh();
    }
    // The base dispatch runs for every event, after any step and its marker.
    cObject::FireEvent(eventType, recursive);
}

void cCalendar::Refresh() {
    // The marker goes straight to the base FireEvent, so it never re-enters the message handling
    // above.
    if (Show()) cObject::FireEvent(EventType::OnMarker, false);
}

bool cCalendar::Show() {
    month = Wrap(month, 12);
    weekday = Wrap(weekday, 7);
    // The day wraps at 31 first. With a day graphic, a day past the month's length then falls back
    // to the 1st. Example: day 29 in February (index 1, 28 days) becomes 0 and shows "1".
    day = Wrap(day, 31);
    if (cGraphics* g = TextGraphics("month")) g->SetText(kMonthNames[month], true, true);
    if (cGraphics* g = TextGraphics("day")) {
        if (day >= kDaysPerMonth[month]) day = 0;
        g->SetText(std::to_string(day + 1), false, true);
    }
    if (cGraphics* g = TextGraphics("week")) g->SetText(kWeekdayNames[weekday], true, true);
    // The wrapped values are compared, so a step that wraps round can land on the target.
    return month == target_month && day == target_day && weekday == target_weekday;
}

void cCalendar::SaveKindState(cSaveDocument& block) {
    block.PutInt("calendar_month", month);
    block.PutInt("calendar_day", day);
    block.PutInt("calendar_week", weekday);
}

void cCalendar::LoadKindState(cSaveDocument& block) {
    // Each GetInt call is placed before the ||, so all three are evaluated. read ends true when
    // any of them succeeded.
    bool read = block.GetInt("calendar_month", &month);
    read = block.GetInt("calendar_day", &day) || read;
    read = block.GetInt("calendar_week", &weekday) || read;
    // A date reached before the save opened what it opens then: shown, it fires nothing again.
    if (read) Show();
}

} // namespace GUI

namespace {

cObject* MakeCalendar() { return new (std::nothrow) GUI::cCalendar; }
// The bool lets the registration call run at namespace scope during static initialisation.
const bool kRegistered = (cObjectFactory::Register("calendar", cObject::kTypeCalendar, &MakeCalendar), true);

} // namespace
