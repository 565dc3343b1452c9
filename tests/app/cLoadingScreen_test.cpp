// The loading screen: dots filling with the progress, tips in a shuffle bag, the percentage
// through the string table's format, "$loading_complete", and scenes with nothing to show.
#include "app/cLoadingScreen.h"

#include "app/cApplication.h"
#include "framework/DisplayFixture.h"
#include "framework/THeadlessSettings.h"
#include "framework/TPathResolver.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scene/cTextKindPart.h"
#include "script/EventNames.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// Counts the OnMessage events the "loading" object receives while the controller's
// "$loading_complete" flag is set. SetUp resets it for each case.
int gCompleteMessages = 0;
void CountComplete(const cObject* object, int eventType) {
    // Without a controller nothing is counted.
    cGameController* controller = GetGameController();
    if (eventType == EventType::OnMessage && object->name == "loading" && controller &&
        controller->GetFlag("$loading_complete"))
        ++gCompleteMessages;
}

// Each case gets a display, its own temporary game folder, an empty string table, and the
// fixture's controller attached to the application.
class LoadingScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DisplayTest::Up());
        folder = TestEnv::MakeTempDir("loading");
        GX50::TPathResolver::SetGameFolder(folder);
        // Each case starts from an empty string table, whatever ran before it.
        GX50::TPlatform::GetStringTable()->Load("strings.xml");
        app.mGameController = &controller;
        // A fixed seed makes the tip shuffle come out the same in every run.
        app.mRandom.Seed(7);
        gCompleteMessages = 0;
    }
    // Detaches the observer and the controller, then points the game folder back at the test data
    // and reloads its string table for the cases that follow.
    void TearDown() override {
        cObject::SetEventObserver(nullptr);
        app.mGameController = nullptr;
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
        GX50::TPlatform::GetStringTable()->Load("strings.xml");
    }

    // A scene of that many dots and tips, with a percentage label.
    stLoadingScreenSettings Scene(int dots, int tips, float tipsPerSecond) {
        // The scene's layout is loading > dots (graphics d0..), tips (objects t0..), and percent
        // with an empty text graphic that SetProgress fills in.
        std::string xml = "<root><object name=\"loading\"><object name=\"dots\">";
        for (int i = 0; i < dots; ++i) xml += "<graphics name=\"d" + std::to_string(i) + "\"/>";
        xml += "</object><object name=\"tips\">";
        for (int i = 0; i < tips; ++i) xml += "<object name=\"t" + std::to_string(i) + "\"/>";
        xml += "</object><object name=\"percent\"><graphics name=\"text\" type=\"text\" text=\"\" size=\"12\"/></object>";
        xml += "</object></root>";
        TestEnv::WriteFile(folder + "/scene.xml", xml);
        stLoadingScreenSettings settings;
        settings.scene = "scene.xml";
        settings.dotted_progress = "dots";
        settings.gameplay_tips = "tips";
        settings.tips_per_second = tipsPerSecond;
        settings.percent_progress = "percent";
        return settings;
    }
    void Strings(const std::string& entries) {
        TestEnv::WriteFile(folder + "/strings.xml", "<strings>" + entries + "</strings>");
        ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("strings.xml", "english"));
    }
    // Reads the text shown by the percent label's text graphic.
    static std::string Percentage(const cLoadingScreen& screen) {
        return screen.GetScene()->FindChild("percent", true)->FindGraphics("text")->GetTextPart()->GetShownText();
    }
    // The tip shown now (the one child at full opacity); -1 when not exactly one is.
    static int ShownTip(const cLoadingScreen& screen) {
        const auto& tips = screen.GetScene()->FindChild("tips", true)->GetChildren();
        int shown = -1, count = 0;
        for (size_t i = 0; i < tips.size(); ++i)
            if (tips[i]->GetOpacity() == 1.0f) shown = int(i), ++count;
        return count == 1 ? shown : -1;
    }

    cApplication app;
    cGameController controller;
    std::string folder;
};

// With four dots, 0.6 × 4 = 2.4: dots 0 and 1 are full, dot 2 is visible at 0.4 opacity, and dot 3
// stays hidden.
TEST_F(LoadingScreen, DotsFillOneAfterAnotherTheCurrentOneFadingIn) {
    cLoadingScreen screen(Scene(4, 0, 0.0f));
    screen.SetProgress(0.6f);
    const auto& dots = screen.GetScene()->FindChild("dots", true)->GetGraphics();
    ASSERT_EQ(dots.size(), 4u);
    EXPECT_TRUE(dots[0]->IsVisible());
    EXPECT_FLOAT_EQ(dots[0]->GetOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(dots[1]->GetOpacity(), 1.0f);
    EXPECT_TRUE(dots[2]->IsVisible());
    EXPECT_NEAR(dots[2]->GetOpacity(), 0.4f, 1e-5f);
    EXPECT_FALSE(dots[3]->IsVisible());
    // Full at the end.
    screen.SetProgress(1.0f);
    for (cGraphics* dot : dots) EXPECT_TRUE(dot->IsVisible() && dot->GetOpacity() == 1.0f);
}

TEST_F(LoadingScreen, EmptyDotsAndTipsAreSkipped) {
    // No dot: no step of 1/0 to fill them by; no tip: nothing to draw one from.
    cLoadingScreen screen(Scene(0, 0, 2.0f));
    for (float p : {0.1f, 0.5f, 1.0f}) screen.SetProgress(p);
    // Even with no dots or tips the label is updated, ending at "100 %".
    EXPECT_EQ(Percentage(screen), "100 %");
    // With no tips there is nothing to draw, so NextTip gives -1.
    EXPECT_EQ(screen.NextTip(0), -1);
}

TEST_F(LoadingScreen, EveryTipIsShownOnceBeforeAnyRepeatsAtTheTipRate) {
    // A clock of whole seconds: frame n reads (n - 1) x 1000 ms.
    ::setenv("KV_FIXED_FRAME_MS", "1000", 1);
    GX50::THeadlessSettings::Reload();
    // Frame 1 reads 0 ms, when the first tip is picked.
    GX50::TPlatform::BeginFrame(1);
    cLoadingScreen screen(Scene(0, 5, 0.25f));  // a tip every 4000 ms
    screen.SetProgress(0.1f);
    std::vector<int> shown{ShownTip(screen)};
    ASSERT_GE(shown[0], 0);
    // 4000 ms later the tip stays; a tip stays until more than the period has passed.
    GX50::TPlatform::BeginFrame(5);
    screen.SetProgress(0.2f);
    EXPECT_EQ(ShownTip(screen), shown[0]);
    // Frames 6, 11, 16 and so on are 5000 ms apart, more than the 4000 ms period, so each call
    // shows the next tip, up to ten in all.
    for (unsigned frame = 6; shown.size() < 10; frame += 5) {
        GX50::TPlatform::BeginFrame(frame);
        screen.SetProgress(0.3f);
        shown.push_back(ShownTip(screen));
    }
    ::unsetenv("KV_FIXED_FRAME_MS");
    GX50::THeadlessSettings::Reload();
    // Two rounds of the bag: each holds every tip once.
    EXPECT_EQ(std::set<int>(shown.begin(), shown.begin() + 5).size(), 5u);
    EXPECT_EQ(std::set<int>(shown.begin() + 5, shown.end()).size(), 5u);
    EXPECT_EQ(*std::min_element(shown.begin(), shown.end()), 0);
    EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), 4);
}

// With a rate of 0 or below the tip never changes, however many progress updates follow.
TEST_F(LoadingScreen, ARateOfZeroOrLessKeepsTheFirstTip) {
    for (float rate : {0.0f, -1.0f}) {
        cLoadingScreen screen(Scene(0, 3, rate));
        screen.SetProgress(0.1f);
        const int first = ShownTip(screen);
        ASSERT_GE(first, 0) << rate;
        for (int i = 0; i < 20; ++i) screen.SetProgress(0.1f + 0.04f * float(i));
        EXPECT_EQ(ShownTip(screen), first) << rate;
    }
}

TEST_F(LoadingScreen, LoadingCompleteGoesToTheSceneAtEveryCallFromOne) {
    cObject::SetEventObserver(&CountComplete);
    cLoadingScreen screen(Scene(2, 1, 1.0f));
    screen.SetProgress(0.98f);
    // 0.98 is not complete, so no message is sent.
    EXPECT_EQ(gCompleteMessages, 0);
    screen.SetProgress(1.0f);
    screen.SetProgress(1.0f);
    // Each call at 1.0 sends the message, giving two. The flag is off again afterwards, so it is
    // set only while a message is delivered.
    EXPECT_EQ(gCompleteMessages, 2);
    EXPECT_FALSE(controller.GetFlag("$loading_complete"));
}

TEST_F(LoadingScreen, PercentageUsesTheStringTableFormatWithOneWholeNumber) {
    struct Case {
        const char* entry;  // "" for a table without the text
        float progress;
        const char* shown;
    };
    // Each case writes and loads its own table before building a screen. The progress is shown as
    // one whole number: 0.97 gives 97, and 0.5 gives 50 through the table's format.
    const Case cases[] = {
        {"", 0.97f, "97 %"},
        {"<string id=\"percent_load_format\" english=\"Loading %d%%\"/>", 0.5f, "Loading 50%"},
        // A format from data that asks for more than the one number renders what it has.
        {"<string id=\"percent_load_format\" english=\"%s%s\"/>", 0.15f, "15"},
        {"<string id=\"percent_load_format\" english=\"%n%d\"/>", 0.98f, "98"},
    };
    for (const Case& c : cases) {
        Strings(c.entry);
        cLoadingScreen screen(Scene(0, 0, 0.0f));
        screen.SetProgress(c.progress);
        EXPECT_EQ(Percentage(screen), c.shown) << c.entry;
    }
}

// A scene file that cannot be loaded is logged by name and leaves GetScene null. The screen still
// registers as cLoadingScreen::Get() and keeps the progress.
TEST_F(LoadingScreen, WithoutASceneOnlyTheProgressIsKept) {
    LogCapture log;
    stLoadingScreenSettings settings;
    settings.scene = "missing.xml";
    cLoadingScreen screen(settings);
    EXPECT_EQ(screen.GetScene(), nullptr);
    EXPECT_TRUE(log.Contains("missing.xml"));
    EXPECT_EQ(cLoadingScreen::Get(), &screen);
    screen.SetProgress(0.5f);
    EXPECT_FLOAT_EQ(screen.GetProgress(), 0.5f);
    screen.Draw();  // no pictures: draws nothing, safely
}

// Every setting is an attribute of the loading element, except the bar position, which comes from
// its bar_position child's x and y.
TEST_F(LoadingScreen, SettingsComeFromTheLoadingBlock) {
    stXmlDoc doc;
    XmlParseDocument(&doc, R"(<root><loading back="b.png" progress_bar="p.png" scene="s.xml" dotted_progress="d"
        gameplay_tips="t" tips_per_second="0.5" percent_progress="pc"><bar_position x="10" y="20"/></loading></root>)");
    stLoadingScreenSettings settings;
    settings.Read(XmlFindPath(doc.document, "root/loading"));
    XmlFreeDocument(&doc);
    EXPECT_EQ(settings.back, "b.png");
    EXPECT_EQ(settings.progress_bar, "p.png");
    EXPECT_EQ(settings.scene, "s.xml");
    EXPECT_EQ(settings.dotted_progress, "d");
    EXPECT_EQ(settings.gameplay_tips, "t");
    EXPECT_FLOAT_EQ(settings.tips_per_second, 0.5f);
    EXPECT_EQ(settings.percent_progress, "pc");
    EXPECT_FLOAT_EQ(settings.bar_position.x, 10.0f);
    EXPECT_FLOAT_EQ(settings.bar_position.y, 20.0f);
}

} // namespace
