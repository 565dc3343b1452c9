#pragma once
#include <memory>
#include <string>

class cObject;

// A calendar page of one month drawn over a wallpaper picture. The page's look is the object
// file "extras/calendar/calendar.xml"; the engine fills in the weekday letters, the day numbers,
// the month and the year, scales the page to the picture (the file is laid out for 1920 x 1080)
// and renders the two into an image in the user folder. Built for one wallpaper and dropped
// after it; every piece the file lacks is skipped.
struct stCalendarWallpaper {
    std::string calendarName = "calendar";
    std::string gridName = "grid";
    std::string daysName = "days";
    std::string monthsName = "months";
    std::string yearName = "year";
    std::string backName = "back";
    // "user:" and the wallpaper copy's file name.
    std::string outputPath;
    std::string containerName = "container";
    // "extras/wp/" and the copy's file name.
    std::string wallpaperDataPath;
    std::string calendarFile = "extras/calendar/calendar.xml";
    std::unique_ptr<cObject> calendar;

    static constexpr int kColumns = 7;
    static constexpr float kLayoutWidth = 1920.0f;
    static constexpr float kLayoutHeight = 1080.0f;

    explicit stCalendarWallpaper(const std::string& fileName);
    ~stCalendarWallpaper();
    stCalendarWallpaper(const stCalendarWallpaper&) = delete;
    stCalendarWallpaper& operator=(const stCalendarWallpaper&) = delete;

    // The weekday of the month's first day, 0 = Sunday.
    static int FirstWeekday(int year, int month);
    static int DaysInMonth(int year, int month);
    static bool IsLeapYear(int year);
    // The rows a month needs: its days from its first weekday on, 7 a row.
    static int RowsNeeded(int year, int month);
    // Today's local year and month.
    static void Today(int* year, int* month);

    // Loads and activates the calendar object; false (logged) when the file gives none.
    bool Load();
    // Places the weekday header and rows of day cells (at least 5, up to the cells the grid
    // has) below the month caption; every laid-out cell is emptied.
    void LayOutGrid(int rows);
    // Numbers the day cells, shows the month's caption and the year.
    void FillMonth(int year, int month);
    // Draws the calendar over the picture source into an image at outputPath. False (logged)
    // when the picture does not load or the image cannot be made or written.
    bool RenderAndSave(const std::string& source);

    cObject* Find(const std::string& name) const;
};

// The whole calendar wallpaper for wallpaper number, drawn over source: the flag "$wp_id_<n>"
// is raised while the calendar is made, so that its data can react to the chosen wallpaper.
// True with rendered set to the image's engine name ("user:<fileName>"); false when no image
// was made (the plain picture is to be used then).
bool RenderCalendarWallpaper(int number, const std::string& source, const std::string& fileName, std::string* rendered);
