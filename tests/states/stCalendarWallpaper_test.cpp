// The calendar wallpaper: the month's arithmetic, the grid laid out below the month caption and
// the weekday header, the days numbered, and the page drawn over a wallpaper picture.
#include "MainMenuFixture.h"

#include "app/RunApplication.h"
#include "framework/TDesktopRecorder.h"
#include "framework/TPathResolver.h"
#include "framework/TTexture.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scene/cTextKindPart.h"
#include "states/ExtrasGallery.h"
#include "states/stCalendarWallpaper.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(CalendarMonth, FirstWeekdaysAndMonthLengths) {
    const struct {
        int year, month, firstWeekday, days;
    } cases[] = {
        {2016, 2, 1, 29},  // Monday
        {1900, 2, 4, 28},  // 1900 is no leap year
        {2000, 2, 2, 29},  // 2000 is one
        {2016, 10, 6, 31}, // Saturday: six rows
        {1900, 1, 1, 31},  {2026, 12, 2, 31}, {2023, 4, 6, 30}, {2024, 9, 0, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(stCalendarWallpaper::FirstWeekday(c.year, c.month), c.firstWeekday);
        EXPECT_EQ(stCalendarWallpaper::DaysInMonth(c.year, c.month), c.days);
    }
    EXPECT_EQ(stCalendarWallpaper::RowsNeeded(2016, 10), 6);
    EXPECT_EQ(stCalendarWallpaper::RowsNeeded(2016, 2), 5);
    EXPECT_EQ(stCalendarWallpaper::RowsNeeded(2015, 2), 4);  // starts on a Sunday
}

// A calendar file: a month caption 50 high, weekday cells 20 high, day cells of 40 x 30.
std::string CalendarXml(int cells, bool withHeaderAndCaptions = true) {
    std::string xml = R"(<root><object name="calendar"><object name="back"><graphics name="picture"/></object>
        <object name="container">)";
    if (withHeaderAndCaptions) {
        xml += R"(<object name="months">)";
        for (int m = 1; m <= 12; ++m)
            xml += "<object name=\"m" + std::to_string(m) +
                   R"(" visible="false"><graphics name="t" type="text" text="month" size="30" width="100" height="50"/></object>)";
        xml += R"(</object><object name="days">)";
        for (int d = 0; d < 7; ++d)
            xml += "<object name=\"d" + std::to_string(d) + R"("><graphics name="t" type="text" text="" size="14" width="40" height="20"/></object>)";
        xml += R"(</object><object name="year"><graphics name="t" type="text" text="" size="20" width="100" height="30"/></object>)";
    }
    xml += R"(<object name="grid">)";
    for (int i = 0; i < cells; ++i)
        xml += "<object name=\"c" + std::to_string(i) +
               R"("><graphics name="t" type="text" text="x" size="26" width="40" height="30"><color r="255" g="255" b="255"/></graphics></object>)";
    xml += "</object></object></object></root>";
    return xml;
}

class Calendar : public MainMenuTest::Menu {
protected:
    void SetUp() override {
        MainMenuTest::Menu::SetUp();
        game = TestEnv::MakeTempDir("calendar_game");
        GX50::TPathResolver::SetGameFolder(game);
    }
    void TearDown() override {
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
        MainMenuTest::Menu::TearDown();
    }
    // The calendar loaded from a file of that text.
    void LoadCalendar(stCalendarWallpaper& record, const std::string& xml) {
        TestEnv::WriteFile(game + "/extras/calendar/calendar.xml", xml);
        ASSERT_TRUE(record.Load());
    }
    static std::string Text(cObject* cell) {
        for (cGraphics* g : cell->GetGraphics())
            if (g->GetKind() == cGraphics::kText) return g->GetTextPart()->GetShownText();
        return "?";
    }
    static GX50::TVec2 At(cObject* object) { return object->GetPosition(); }

    std::string game;
};

TEST_F(Calendar, TheGridSitsBelowTheCaptionAndTheHeaderAndTakesTheDays) {
    stCalendarWallpaper record("d1.jpg");
    LoadCalendar(record, CalendarXml(42));
    EXPECT_EQ(record.outputPath, "user:d1.jpg");
    record.LayOutGrid(stCalendarWallpaper::RowsNeeded(2016, 2));
    record.FillMonth(2016, 2);
    cObject* grid = record.Find("grid");
    cObject* days = record.Find("days");
    EXPECT_EQ(Text(days->GetChild(0)), "S");
    EXPECT_EQ(Text(days->GetChild(3)), "W");
    EXPECT_EQ(At(days->GetChild(3)), GX50::TVec2(120, 50));
    EXPECT_EQ(At(grid->GetChild(0)), GX50::TVec2(0, 70));
    EXPECT_EQ(At(grid->GetChild(8)), GX50::TVec2(40, 100));
    EXPECT_EQ(At(grid->GetChild(34)), GX50::TVec2(240, 190));
    EXPECT_EQ(Text(grid->GetChild(0)), "");
    EXPECT_EQ(Text(grid->GetChild(1)), "1");
    EXPECT_EQ(Text(grid->GetChild(29)), "29");
    EXPECT_EQ(Text(grid->GetChild(30)), "");
    EXPECT_EQ(Text(grid->GetChild(41)), "");  // the sixth row, not needed, is emptied too
    cObject* february = record.Find("months")->GetChild(1);
    EXPECT_TRUE(february->visible);
    EXPECT_FALSE(record.Find("months")->GetChild(0)->visible);
    EXPECT_EQ(february->GetGraphics()[0]->GetWidth(), 7 * 40);
    EXPECT_EQ(Text(record.Find("year")), "2016");
}

// A 31-day month that starts on a Saturday needs six rows: a grid of 42 cells shows them all, one
// of 35 cells loses the days it has no cell for (logged).
TEST_F(Calendar, AMonthOfSixRowsFillsAGridThatHasThem) {
    {
        stCalendarWallpaper record("d1.jpg");
        LoadCalendar(record, CalendarXml(42));
        record.LayOutGrid(stCalendarWallpaper::RowsNeeded(2016, 10));
        record.FillMonth(2016, 10);
        cObject* grid = record.Find("grid");
        EXPECT_EQ(Text(grid->GetChild(36)), "31");
        EXPECT_EQ(At(grid->GetChild(36)), GX50::TVec2(40, 70 + 5 * 30));
    }
    stCalendarWallpaper record("d1.jpg");
    LoadCalendar(record, CalendarXml(35));
    LogCapture log;
    record.LayOutGrid(stCalendarWallpaper::RowsNeeded(2016, 10));
    record.FillMonth(2016, 10);
    EXPECT_EQ(Text(record.Find("grid")->GetChild(34)), "29");
    EXPECT_TRUE(log.Contains("35 cells", "days from 30 on are not shown"));
}

// A calendar file that lacks its header, captions, year and back, or whose grid is short,
// still lays out and fills what it has.
TEST_F(Calendar, MissingPiecesAreSkipped) {
    stCalendarWallpaper record("d1.jpg");
    LoadCalendar(record, CalendarXml(3, false));
    record.LayOutGrid(5);
    record.FillMonth(2016, 2);
    EXPECT_EQ(Text(record.Find("grid")->GetChild(1)), "1");
    EXPECT_EQ(At(record.Find("grid")->GetChild(2)), GX50::TVec2(80, 0));

    stCalendarWallpaper bare("d1.jpg");
    LoadCalendar(bare, R"(<root><object name="calendar"><object name="grid"><object name="c0"/></object></object></root>)");
    bare.LayOutGrid(5);
    bare.FillMonth(2016, 13);
    bare.FillMonth(2016, 2);
    SUCCEED();
}

// The page is scaled from its 1920 x 1080 layout to the picture and drawn over it: where a day
// number sits the image differs from the picture.
TEST_F(Calendar, ThePageIsScaledToThePictureAndDrawnOverIt) {
    auto picture = GX50::TTexture::Create(1280, 720, false);
    ASSERT_TRUE(picture);
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    ASSERT_TRUE(picture->Lock(GX50::TTexture::kLockWrite, &pixels, &pitch));
    for (unsigned i = 0; i < pitch * 720; ++i) pixels[i] = 0xFF203050;
    picture->Unlock();
    ASSERT_TRUE(picture->Save("user:calendar_picture.png"));

    stCalendarWallpaper record("d4.jpg");
    LoadCalendar(record, CalendarXml(42));
    record.LayOutGrid(5);
    record.FillMonth(2016, 2);
    ASSERT_TRUE(record.RenderAndSave("user:calendar_picture.png"));
    const GX50::TVec2 scale = record.Find("container")->GetScale();
    EXPECT_FLOAT_EQ(scale.x, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(scale.y, 2.0f / 3.0f);
    auto image = GX50::TTexture::Get("user:d4.jpg");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 1280u);
    // Day 1 sits in cell 1: (40, 70) to (80, 100) in the layout, two thirds of that here.
    int changed = 0, plain = 0;
    for (unsigned y = 47; y < 66; ++y)
        for (unsigned x = 27; x < 53; ++x) {
            const uint32_t p = DisplayTest::PixelOf(*image, x, y);
            changed += ((p >> 16) & 0xFF) > 0x80 ? 1 : 0;
        }
    for (unsigned y = 500; y < 520; ++y)
        for (unsigned x = 900; x < 920; ++x) plain += DisplayTest::Near(DisplayTest::PixelOf(*image, x, y), 0xFF203050, 12) ? 1 : 0;
    EXPECT_GT(changed, 5);
    EXPECT_EQ(plain, 400);
}

// A picture that does not load gives no image; the wallpaper is copied plain.
TEST_F(Calendar, APictureThatDoesNotLoadFallsBackToThePlainCopy) {
    TestEnv::WriteFile(game + "/extras/calendar/calendar.xml", CalendarXml(42));
    std::filesystem::create_directories(game + "/assets/extras/wp");
    TestEnv::WriteFile(game + "/assets/extras/wp/1.jpg", "not a picture");
    std::string rendered;
    LogCapture log;
    EXPECT_FALSE(RenderCalendarWallpaper(1, "assets/extras/wp/1.jpg", "d1.jpg", &rendered));
    EXPECT_TRUE(rendered.empty());
    EXPECT_TRUE(log.Contains("does not load"));
    EXPECT_FALSE(Flag("$wp_id_1"));

    const std::string documents = TestEnv::MakeTempDir("calendar_documents");
    auto owned = std::make_unique<GX50::TDesktopRecorder>();
    owned->SetDocumentsFolder(documents);
    GX50::TDesktop::SetInstance(std::move(owned));
    EnterScene(R"(<object name="page"><object name="wallpapers"><graphics name="w1"/></object></object>)");
    gc().SetFlag("$wp_calendar", true);
    EXPECT_TRUE(menu->CallGlobal("SetWallpaper", 0, nullptr, nullptr));
    GX50::TDesktop::SetInstance(nullptr);
    EXPECT_TRUE(Flag("$wallpaper_set"));
    const std::string copy = documents + "/" + GameFolderName() + "/Wallpapers/d1.jpg";
    EXPECT_EQ(TestEnv::ReadFile(copy), "not a picture");
    EXPECT_FALSE(std::filesystem::exists(TestEnv::UserDir() + "/d1.jpg"));
}

// With "$wp_calendar" the copy is the rendered page, and the rendered file in the user folder
// is gone afterwards.
TEST_F(Calendar, ACalendarWallpaperCopiesTheRenderedPage) {
    auto picture = GX50::TTexture::Create(192, 108, false);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->Save("user:calendar_wp.jpg"));
    std::filesystem::create_directories(game + "/assets/extras/wp");
    std::filesystem::rename(TestEnv::UserDir() + "/calendar_wp.jpg", game + "/assets/extras/wp/2.jpg");
    TestEnv::WriteFile(game + "/extras/calendar/calendar.xml", CalendarXml(42));
    const std::string documents = TestEnv::MakeTempDir("calendar_documents2");
    auto owned = std::make_unique<GX50::TDesktopRecorder>();
    owned->SetDocumentsFolder(documents);
    GX50::TDesktop::SetInstance(std::move(owned));
    EnterScene(R"(<object name="page"><object name="wallpapers"><graphics name="w1" visible="false"/><graphics name="w2"/></object></object>)");
    gc().SetFlag("$wp_calendar", true);
    EXPECT_TRUE(menu->CallGlobal("SetWallpaper", 0, nullptr, nullptr));
    GX50::TDesktop::SetInstance(nullptr);
    const std::string copy = documents + "/" + GameFolderName() + "/Wallpapers/d2.jpg";
    ASSERT_TRUE(std::filesystem::exists(copy));
    EXPECT_NE(TestEnv::ReadFile(copy), TestEnv::ReadFile(game + "/assets/extras/wp/2.jpg"));
    EXPECT_FALSE(std::filesystem::exists(TestEnv::UserDir() + "/d2.jpg"));
    EXPECT_FALSE(Flag("$wp_id_2"));
}

} // namespace
