#pragma once
#include "scene/cObject.h"

namespace GUI {

// A puzzle calendar: a month, a day of the month and a weekday that scripts step by one with
// the script messages "$next_month", "$next_day" and "$next_week". The text graphics named
// "month", "day" and "week" show them (each only when present and a text graphic), and
// "OnMarker" fires each time a step lands on the target date. February always has 28 days;
// without a "day" graphic the day is only reduced modulo 31. The date shown is saved with the
// object and comes back without "OnMarker".
class cCalendar : public cObject {
public:
    cCalendar();

    void Load(stXmlDoc* doc, TiXmlElement* element) override;
    void FireEvent(int eventType, bool recursive) override;

    // Brings the fields into range, shows them and reports the target date.
    void Refresh();

    // All counted from 0 (January, the first, Monday).
    int month = 0;
    int day = 0;
    int weekday = 0;
    int target_month = 0;
    int target_day = 0;
    int target_weekday = 0;

protected:
    void SaveKindState(cSaveDocument& block) override;
    void LoadKindState(cSaveDocument& block) override;

private:
    // Brings the fields into range and shows them; true when they make the target date.
    bool Show();
    // The graphic of that name when it is a text graphic.
    cGraphics* TextGraphics(const char* graphicsName) const;
};

} // namespace GUI
