/*
 * Builds a one-month calendar page over a wallpaper picture and saves the result as an image.
 * RenderCalendarWallpaper drives the steps in a fixed order: Load the calendar object, LayOutGrid
 * with the rows the current month needs, FillMonth, then RenderAndSave. Each step looks up its
 * pieces by name through Find and skips any piece the object file lacks. The date helpers are
 * static and take months numbered 1 to 12.
 */
#include "states/stCalendarWallpaper.h"

#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "gui/cStaticText.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>
#include <ctime>

namespace {

// Indexed by grid column; column 0 is Sunday, matching FirstWeekday's numbering.
constexpr const char* kWeekdayLetters = "SMTWTFS";

// Null for a null object or for one without graphics, so callers can chain Find without checks.
cGraphics* FirstGraphics(const cObject* object) {
    return object && !object->GetGraphics().empty() ? object->GetGraphics().front() : nullptr;
}

// A cell shows its text in its static text or in its first text graphics.
void SetCellText(cObject* cell, const std::string& text) {
    if (!cell) return;
    // Text objects are cast to a static text; other cells get their first text graphics, and cells
    // with neither are left as they are.
    if (cell->GetTypeCode() == cObject::kTypeText) {
        static_cast<GUI::cStaticText*>(cell)->SetText(text, false);
        return;
    }
    for (cGraphics* g : cell->GetGraphics())
        if (g->GetKind() == cGraphics::kText) {
            g->SetText(text, false, false);
            return;
        }
}

void Place(cObject* object, float x, float y) {
    if (!object) return;
    object->SetPosition(GX50::TVec2(x, y));
    // The transform is invalidated so that the new position is applied on the next update or draw.
    object->InvalidateTransform();
}

} // namespace

stCalendarWallpaper::stCalendarWallpaper(const std::string& fileName)
    : outputPath("user:" + fileName), wallpaperDataPath("extras/wp/" + fileName) {
    // Backslashes in the given file name become forward slashes.
    std::replace(wallpaperDataPath.begin(), wallpaperDataPath.end(), '\\', '/');
}

stCalendarWallpaper::~stCalendarWallpaper() = default;

// Worked cases: 1900 is not a leap year, 2000 is, and 2024 is.
bool stCalendarWallpaper::IsLeapYear(int year) { return year % 4 == 0 && !(year % 100 == 0 && year % 400 != 0); }

// January and February count as months 13 and 14 of the previous year. For example, 2024-03: k=0,
// y=2024, 2024+506-20+5+31/12 (which is 2), +7001, gives 9518; 9518 % 7 is 5, so the month starts
// on a Friday. For 2024-01: k=1, y=2023, and the sum is 9542; 9542 % 7 is 1, so it starts on a
// Monday.
int stCalendarWallpaper::FirstWeekday(int year, int month) {
    const int k = (14 - month) / 12;
    const int y = year - k;
    return (y + y / 4 - y / 100 + y / 400 + (31 * (month + 12 * k - 2)) / 12 + 7001) % 7;
}

int stCalendarWallpaper::DaysInMonth(int year, int month) {
    switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return IsLeapYear(year) ? 29 : 28;
    default: return 31;
    }
}

int stCalendarWallpaper::RowsNeeded(int year, int month) {
    // This is a ceiling division. A month starting on Friday (5) with 31 days needs (5+31+6)/7 = 6
    // rows.
    return (FirstWeekday(year, month) + DaysInMonth(year, month) + kColumns - 1) / kColumns;
}

void stCalendarWallpaper::Today(int* year, int* month) {
    *year = 1583;
    *month = 1;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return;
    *year = local.tm_year + 1900;
    *month = local.tm_mon + 1;
}

cObject* stCalendarWallpaper::Find(const std::string& name) const {
    if (!calendar) return nullptr;
    // The root itself matches by name before a deep search of its children.
    if (calendar->GetName() == name) return calendar.get();
    return calendar->FindChild(name, true);
}

bool stCalendarWallpaper::Load() {
    // reset drops any calendar loaded before.
    calendar.reset(LoadObjectFile(calendarFile));
    if (!calendar) {
        kvWriteDbg("Calendar wallpaper: %s gives no calendar; the plain picture is used", calendarFile.c_str());
        return false;
    }
    calendar->Activate();
    return true;
}

void stCalendarWallpaper::LayOutGrid(int rows) {
    cObject* grid = Find(gridName);
    // Cell size comes from the first cell's first graphics. Without it nothing is placed or
    // cleared.
    if (!grid || grid->GetChildren().empty()) return;
    const cGraphics* first = FirstGraphics(grid->GetChildren().front());
    if (!first) return;
    const float cellWidth = float(first->GetWidth());
    const float cellHeight = float(first->GetHeight());
    cObject* months = Find(monthsName);
    const cGraphics* monthGraphics = months ? FirstGraphics(months->GetChild(0)) : nullptr;
    const float monthHeight = monthGraphics ? float(monthGraphics->GetHeight()) : 0.0f;
    cObject* days = Find(daysName);
    const cGraphics* headerGraphics = days ? FirstGraphics(days->GetChild(0)) : nullptr;
    const float headerHeight = headerGraphics ? float(headerGraphics->GetHeight()) : 0.0f;

    const int cells = int(grid->GetChildren().size());
    // With a 42-cell grid, a request for 4 rows becomes 5 and a request for 6 stays 6. Cells past
    // rows*7 are emptied but keep their old positions.
    rows = std::min(std::max(rows, 5), (cells + kColumns - 1) / kColumns);
    for (int c = 0; c < kColumns; ++c) {
        cObject* header = days ? days->GetChild(unsigned(c)) : nullptr;
        SetCellText(header, std::string(1, kWeekdayLetters[c]));
        Place(header, float(c) * cellWidth, monthHeight);
    }
    for (int i = 0; i < cells; ++i) {
        cObject* cell = grid->GetChild(unsigned(i));
        SetCellText(cell, std::string());
        if (i < rows * kColumns)
            Place(cell, float(i % kColumns) * cellWidth, monthHeight + headerHeight + float(i / kColumns) * cellHeight);
    }
}

void stCalendarWallpaper::FillMonth(int year, int month) {
    // Day d goes to cell first+d-1. For example, March 2024 puts day 1 in cell 5.
    if (month < 1 || month > 12) return;
    const int first = FirstWeekday(year, month);
    const int count = DaysInMonth(year, month);
    cObject* grid = Find(gridName);
    const int cells = grid ? int(grid->GetChildren().size()) : 0;
    for (int day = 1; day <= count; ++day) {
        const int cell = first + day - 1;
        if (cell >= cells) {
            kvWriteDbg("Calendar wallpaper: the grid has %d cells; days from %d on are not shown", cells, day);
            break;
        }
        SetCellText(grid->GetChild(unsigned(cell)), std::to_string(day));
    }
    const cGraphics* cellGraphics = grid && cells > 0 ? FirstGraphics(grid->GetChild(0)) : nullptr;
    cObject* months = Find(monthsName);
    if (cObject* caption = months ? months->GetChild(unsigned(month - 1)) : nullptr) {
        for (cGraphics* g : caption->GetGraphics())
            if (g->GetKind() == cGraphics::kText) {
                // The caption's text box is widened to seven cell widths, the span of a week.
                if (cellGraphics) g->SetTextRect(cellGraphics->GetWidth() * kColumns, g->GetHeight());
                break;
            }
        caption->SetVisible(true, 0.0f, false);
    }
    if (cGraphics* yearGraphics = FirstGraphics(Find(yearName))) yearGraphics->SetText(std::to_string(year), false, false);
}

bool stCalendarWallpaper::RenderAndSave(const std::string& source) {
    if (!calendar) return false;
    // The message event and the first update run before the picture is read, so the calendar's
    // data can react.
    calendar->FireEvent(EventType::OnMessage, true);
    calendar->Update(0.0f);
    std::shared_ptr<GX50::TTexture> picture = GX50::TTexture::Get(source);
    if (!picture || picture->GetWidth() == 0 || picture->GetHeight() == 0) {
        kvWriteDbg("Calendar wallpaper: the picture %s does not load; the plain picture is used", source.c_str());
        return false;
    }
    const int width = int(picture->GetWidth());
    const int height = int(picture->GetHeight());
    if (cGraphics* back = FirstGraphics(Find(backName))) {
        const int rect[4] = {0, 0, width, height};
        back->SetTexture(picture, rect);
    }
    if (cObject* container = Find(containerName)) {
        // Scales the page to the picture, for example 1280x720 gives 1280/1920 and 720/1080, about
        // 0.667 on each axis. The second Update applies this before drawing.
        container->SetScale(GX50::TVec2(float(width) / kLayoutWidth, float(height) / kLayoutHeight));
        container->InvalidateTransform();
    }
    calendar->Update(0.0f);

    std::shared_ptr<GX50::TTexture> target = GX50::TTexture::Create(unsigned(width), unsigned(height), true,
                                                                    GX50::TTexture::kTypeRenderTarget);
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    if (!target || !renderer || !renderer->BeginRenderTarget(target)) {
        kvWriteDbg("Calendar wallpaper: no %dx%d image could be made; the plain picture is used", width, height);
        return false;
    }
    // Draws only between BeginRenderTarget and EndRenderTarget, so the page lands in the target
    // texture, which is then saved.
    calendar->Draw();
    renderer->EndRenderTarget();
    return target->Save(outputPath, 1.0f);
}

bool RenderCalendarWallpaper(int number, const std::string& source, const std::string& fileName, std::string* rendered) {
    cGameController* controller = GetGameController();
    const std::string flag = "$wp_id_" + std::to_string(number);
    if (controller) controller->SetFlag(flag, true);
    bool made = false;
    {
        stCalendarWallpaper record(fileName);
        if (record.Load()) {
            int year = 0, month = 0;
            stCalendarWallpaper::Today(&year, &month);
            record.LayOutGrid(stCalendarWallpaper::RowsNeeded(year, month));
            record.FillMonth(year, month);
            made = record.RenderAndSave(source);
            if (made) *rendered = record.outputPath;
        }
    }
    if (controller) controller->SetFlag(flag, false);
    return made;
}
