// The demo's extras page (demo/locations/main_menu): a wallpaper the desktop refuses is
// reported as failed, with the place of the exported copy, never as set.
#include "DemoFixture.h"
#include "WallpaperDesktop.h"

#include "app/RunApplication.h"
#include "core/cPrefs.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"

#include <filesystem>
#include <memory>

namespace {

class DemoExtras : public DemoGameInEnglish {
protected:
    // A player exists, so that the title asks for no name first.
    void PrepareController() override {
        RemovePrefs();
        cPrefs prefs;
        prefs.Load();
        prefs.CreateProfile("Ann");
        prefs.Save();
        app.mPrefs.Load();
    }
    static void RemovePrefs() {
        for (const char* suffix : {"", ".prev", ".bak", ".corrupt"})
            std::filesystem::remove(TestEnv::UserDir() + "/prefsdb.dat" + suffix);
    }
    void SetUp() override {
        DemoGameInEnglish::SetUp();
        auto owned = std::make_unique<WallpaperDesktop>();
        desktop = owned.get();
        owned->SetDocumentsFolder(documents = TestEnv::MakeTempDir("demo_extras_documents"));
        GX50::TDesktop::SetInstance(std::move(owned));
    }
    void TearDown() override {
        GX50::TDesktop::SetInstance(nullptr);
        DemoGameInEnglish::TearDown();
        RemovePrefs();
    }
    std::string documents;
    WallpaperDesktop* desktop = nullptr;
};

// A wallpaper the desktop refuses is reported as failed, never as set; either box names where
// the copy went, and both name the folder the same way.
TEST_F(DemoExtras, TheWallpapersBoxSaysWhetherTheDesktopTookItAndWhereTheCopyIs) {
    const std::string folder = "Documents/" + GameFolderName() + "/Wallpapers";
    const struct {
        bool takes;
        const char* shown;
        const char* hidden;
        const char* says;
    } rows[] = {{true, "wallpaper_set_dlg", "wallpaper_failed_dlg", "on your desktop"},
                {false, "wallpaper_failed_dlg", "wallpaper_set_dlg", "did not take the wallpaper"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.takes ? "the desktop takes it" : "the desktop keeps its own");
        desktop->takes = row.takes;
        Enter("main_menu");
        cObject* root = controller->GetLocationRoot("main_menu");
        ASSERT_NE(root, nullptr);
        unsigned f = 5;
        std::string script = ReplayClick(f, 220, 544, 2, 30);  // Extras
        script += ReplayClick(f, 400, 300, 2, 30);              // its wallpaper button
        Replay(script, f);
        cObject* shown = root->FindChild(row.shown, true);
        cObject* hidden = root->FindChild(row.hidden, true);
        ASSERT_TRUE(shown && hidden);
        EXPECT_EQ(controller->GetFlag("$wallpaper_set"), row.takes);
        EXPECT_TRUE(shown->visible);
        EXPECT_FALSE(hidden->visible);
        EXPECT_TRUE(std::filesystem::exists(documents + "/" + GameFolderName() + "/Wallpapers/d1.jpg"));
        const std::string text = shown->FindGraphics("text")->GetTextPart()->GetShownText();
        EXPECT_NE(text.find(row.says), std::string::npos) << text;
        EXPECT_NE(text.find(folder), std::string::npos) << text;
        EXPECT_EQ(text.find(documents), std::string::npos) << text;
        // Its Ok closes it.
        const GX50::TRect ok = ScreenRect(shown->FindDescendantByType("ok", cObject::kTypeButton));
        f = 1;
        script = ReplayClick(f, (ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2, 2, 20);
        Replay(script, f);
        EXPECT_FALSE(shown->visible);
        TearDown();
        SetUp();
    }
}

} // namespace
