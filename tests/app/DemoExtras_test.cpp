// The demo's extras page (demo/locations/main_menu): a wallpaper the desktop refuses is
// reported as failed, with the place of the exported copy, never as set.
#include "DemoFixture.h"

#include "app/RunApplication.h"
#include "framework/TDesktopRecorder.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"

#include <filesystem>
#include <memory>

namespace {

// A desktop that keeps its wallpaper: the picture is exported, the change refused.
class RefusingDesktop : public GX50::TDesktopRecorder {
protected:
    bool ApplyWallpaper(const std::string& path) override {
        GX50::TDesktopRecorder::ApplyWallpaper(path);
        return false;
    }
};

class DemoExtras : public DemoGameInEnglish {
protected:
    void SetUp() override {
        DemoGameInEnglish::SetUp();
        auto owned = std::make_unique<RefusingDesktop>();
        owned->SetDocumentsFolder(documents = TestEnv::MakeTempDir("demo_extras_documents"));
        GX50::TDesktop::SetInstance(std::move(owned));
    }
    void TearDown() override {
        GX50::TDesktop::SetInstance(nullptr);
        DemoGameInEnglish::TearDown();
    }
    std::string documents;
};

TEST_F(DemoExtras, AWallpaperTheDesktopRefusesShowsTheFailureAndWhereTheCopyIs) {
    Enter("main_menu");
    cObject* root = controller->GetLocationRoot("main_menu");
    ASSERT_NE(root, nullptr);
    unsigned f = 5;
    std::string script = ReplayClick(f, 220, 544, 2, 30);  // Extras
    script += ReplayClick(f, 400, 300, 2, 30);              // its wallpaper button
    Replay(script, f);
    cObject* failed = root->FindChild("wallpaper_failed_dlg", true);
    cObject* set = root->FindChild("wallpaper_set_dlg", true);
    ASSERT_TRUE(failed && set);
    EXPECT_FALSE(controller->GetFlag("$wallpaper_set"));
    EXPECT_FALSE(set->visible);
    EXPECT_TRUE(failed->visible);
    const std::string copy = documents + "/" + GameFolderName() + "/Wallpapers/d1.jpg";
    EXPECT_TRUE(std::filesystem::exists(copy));
    const std::string text = failed->FindGraphics("text")->GetTextPart()->GetShownText();
    EXPECT_NE(text.find("did not take the wallpaper"), std::string::npos) << text;
    EXPECT_NE(text.find(copy), std::string::npos) << text;
}

} // namespace
