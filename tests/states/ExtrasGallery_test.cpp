// The extras pages of the main menu: page flips, a wallpaper copied into the player's Documents
// folder and put on the (recorded) desktop, and a music track copied beside it.
#include "MainMenuFixture.h"

#include "app/RunApplication.h"
#include "framework/TDesktopLinux.h"
#include "framework/TDesktopRecorder.h"
#include "framework/TPathResolver.h"
#include "framework/TStringTable.h"
#include "framework/TTexture.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "states/ExtrasGallery.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A picture of one colour written as a JPEG file of the game folder.
void WritePicture(const std::string& path, unsigned width, unsigned height, uint32_t argb) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    auto texture = GX50::TTexture::Create(width, height, false);
    ASSERT_TRUE(texture);
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    ASSERT_TRUE(texture->Lock(GX50::TTexture::kLockWrite, &pixels, &pitch));
    for (unsigned i = 0; i < pitch * height; ++i) pixels[i] = argb;
    texture->Unlock();
    // Engine code writes only into the user folder; the picture moves from there.
    ASSERT_TRUE(texture->Save("user:extras_picture.jpg"));
    std::filesystem::rename(TestEnv::UserDir() + "/extras_picture.jpg", path);
}

class Extras : public MainMenuTest::Menu {
protected:
    void SetUp() override {
        MainMenuTest::Menu::SetUp();
        game = TestEnv::MakeTempDir("extras_game");
        documents = TestEnv::MakeTempDir("extras_documents");
        WritePicture(game + "/assets/extras/wp/1.jpg", 32, 24, 0xFF2040C0);
        WritePicture(game + "/assets/extras/wp/2.jpg", 32, 24, 0xFF20C040);
        WritePicture(game + "/assets/extras/wp/2_wide.jpg", 32, 18, 0xFFC04020);
        TestEnv::WriteFile(game + "/assets/extras/music/track_1.mp3", "first track");
        TestEnv::WriteFile(game + "/assets/extras/music/track_2.mp3", "second track");
        TestEnv::WriteFile(game + "/extras_strings.xml", R"(<strings>
            <string id="DOCUMENTS" english="My Documents"/>
            <string id="WALLPAPER_SET" english="Saved in %s"/>
            <string id="WALLPAPER_FAILED" english="Not set; the picture is at %s"/>
            <string id="MUSIC_SAVE" english="Copied to %s"/>
          </strings>)");
        GX50::TPathResolver::SetGameFolder(game);
        auto owned = std::make_unique<GX50::TDesktopRecorder>();
        desktop = owned.get();
        desktop->SetDocumentsFolder(documents);
        GX50::TDesktop::SetInstance(std::move(owned));
        savedName = GX50::TPlatform::GetConfig(GX50::TPlatform::kGameName);
        GX50::TPlatform::SetConfig(GX50::TPlatform::kGameName, "Manor");
    }
    void TearDown() override {
        GX50::TPlatform::SetConfig(GX50::TPlatform::kGameName, savedName);
        GX50::TDesktop::SetInstance(nullptr);
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
        MainMenuTest::Menu::TearDown();
    }

    bool Call(const char* name, cObject* target = nullptr) { return menu->CallGlobal(name, 0, target, nullptr); }

    // Which pages of the object are visible, as "01.." characters.
    std::string Shown(const char* name) {
        std::string shown;
        for (cGraphics* g : Find(name)->GetGraphics()) shown += g->IsVisible() ? '1' : '0';
        return shown;
    }
    void ShowOnly(const char* name, int page) {
        const auto& pages = Find(name)->GetGraphics();
        for (size_t i = 0; i < pages.size(); ++i) pages[i]->SetVisible(int(i) == page, 0.0f);
    }

    // An extras page with three concept arts, two wallpapers, four music children (two a track)
    // and the two confirmation dialogs.
    void EnterExtras() {
        EnterScene(R"(<object name="extras">
            <object name="concept_arts">
              <graphics name="a" visible="false"/><graphics name="b" visible="false"/><graphics name="c" visible="false"/>
            </object>
            <object name="wallpaper_page">
              <object name="wallpapers"><graphics name="w1" visible="false"/><graphics name="w2" visible="false"/></object>
              <object name="wp_next"/>
            </object>
            <object name="music">
              <object name="t1" visible="false"/><object name="t1_on" visible="false"/>
              <object name="t2" visible="false"/><object name="t2_on" visible="false"/>
            </object>
            <object name="wallpaper_set_dlg" visible="false">
              <graphics name="text" type="text" text="" size="12" width="300" height="20"/>
            </object>
            <object name="wallpaper_failed_dlg" visible="false">
              <graphics name="text" type="text" text="" size="12" width="300" height="20"/>
            </object>
            <object name="music_save_dlg" visible="false">
              <graphics name="text" type="text" text="" size="12" width="300" height="20"/>
            </object>
          </object>)");
    }

    // The desktop changes asked for.
    std::vector<std::string> WallpaperCalls() const {
        std::vector<std::string> calls;
        for (const std::string& call : desktop->GetCalls())
            if (call.rfind("SetWallpaper ", 0) == 0) calls.push_back(call);
        return calls;
    }

    std::string WallpaperFolder() const { return documents + "/Manor/Wallpapers"; }

    std::string game;
    std::string documents;
    std::string savedName;
    GX50::TDesktopRecorder* desktop = nullptr;
};

TEST_F(Extras, PagesFlipWithWrapAround) {
    EnterExtras();
    const struct {
        const char* callback;
        int shownBefore;  // -1: none
        const char* after;
    } cases[] = {
        {"NextConceptArt", -1, "100"}, {"PrevConceptArt", -1, "001"}, {"NextConceptArt", 0, "010"},
        {"NextConceptArt", 2, "100"},  {"PrevConceptArt", 0, "001"},  {"PrevConceptArt", 2, "010"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.callback) + " from " + std::to_string(c.shownBefore));
        ShowOnly("concept_arts", c.shownBefore);
        EXPECT_TRUE(Call(c.callback));
        EXPECT_EQ(Shown("concept_arts"), c.after);
    }
    // Wallpapers are found from the calling button; the callbacks belong to every state.
    cGameState* play = env.app.mStates[StateId::kPlay];
    ASSERT_TRUE(play);
    EXPECT_TRUE(play->CallGlobal("PrevWallpaper", 0, Find("wp_next"), nullptr));
    EXPECT_EQ(Shown("wallpapers"), "01");
    EXPECT_TRUE(play->CallGlobal("NextWallpaper", 0, Find("wp_next"), nullptr));
    EXPECT_EQ(Shown("wallpapers"), "10");
    // The hidden pages fade out.
    EXPECT_GT(Find("wallpapers")->GetGraphics()[1]->GetFadeMaxTime(), 0.0f);
}

TEST_F(Extras, MissingPageObjectsChangeNothing) {
    EnterScene(R"(<object name="page"><object name="nothing"/></object>)");
    for (const char* name : {"NextConceptArt", "PrevConceptArt", "NextWallpaper", "PrevWallpaper", "SetWallpaper", "SaveMusic"})
        EXPECT_TRUE(Call(name)) << name;
    EXPECT_TRUE(desktop->GetCalls().empty());
    EXPECT_FALSE(std::filesystem::exists(documents + "/Manor"));
    EXPECT_FALSE(Flag("$wallpaper_set"));
    EXPECT_FALSE(Flag("$music_save"));
}

TEST_F(Extras, AWideDesktopGetsTheWidePictureCopiedUnderTheWallpapersNumber) {
    ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("extras_strings.xml", "english"));
    EnterExtras();
    const struct {
        int desktopWidth;
        const char* source;
    } cases[] = {{1920, "2_wide.jpg"}, {1024, "2.jpg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        env.app.mDesktopWidth = c.desktopWidth;
        env.app.mDesktopHeight = c.desktopWidth == 1920 ? 1080 : 768;
        gc().SetFlag("$wallpaper_set", false);
        desktop->ClearCalls();
        ShowOnly("wallpapers", 1);
        EXPECT_TRUE(Call("SetWallpaper"));
        const std::string copy = WallpaperFolder() + "/d2.jpg";
        EXPECT_EQ(TestEnv::ReadFile(copy), TestEnv::ReadFile(game + "/assets/extras/wp/" + c.source));
        EXPECT_TRUE(Flag("$wallpaper_set"));
        EXPECT_EQ(WallpaperCalls(), (std::vector<std::string>{"SetWallpaper " + copy}));
    }
    EXPECT_EQ(Find("wallpaper_set_dlg")->FindGraphics("text")->GetTextPart()->GetShownText(),
              "Saved in My Documents/Manor/Wallpapers");
}

// A wallpaper that cannot be read, or a copy that cannot be written, is not announced and the
// desktop is left alone.
TEST_F(Extras, AFailedCopyOrAMissingPictureChangesNothing) {
    EnterExtras();
    std::filesystem::remove(game + "/assets/extras/wp/1.jpg");
    ShowOnly("wallpapers", 0);
    EXPECT_TRUE(Call("SetWallpaper"));
    EXPECT_FALSE(Flag("$wallpaper_set"));
    EXPECT_FALSE(std::filesystem::exists(WallpaperFolder()));

    // The destination is a folder: the copy fails.
    std::filesystem::create_directories(WallpaperFolder() + "/d2.jpg/inside");
    ShowOnly("wallpapers", 1);
    LogCapture log;
    EXPECT_TRUE(Call("SetWallpaper"));
    EXPECT_FALSE(Flag("$wallpaper_set"));
    EXPECT_TRUE(WallpaperCalls().empty());
    EXPECT_EQ(Find("wallpaper_set_dlg")->FindGraphics("text")->GetTextPart()->GetShownText(), "");
    EXPECT_TRUE(log.Contains("SetWallpaper", "could not be copied"));
}

// The Linux desktop of the machine, with the Documents folder of the test; the wallpaper goes
// through whatever "gsettings" the PATH finds.
class LinuxDesktopInDocuments : public GX50::TDesktopLinux {
public:
    explicit LinuxDesktopInDocuments(std::string documents) : mDocuments(std::move(documents)) {}
    std::string GetDocumentsFolder() override { return mDocuments; }

private:
    std::string mDocuments;
};

// The confirmation is for a picture the desktop took. A stand-in gsettings that fails, one whose
// change is not kept, or none at all, gets the failure message naming the copy instead (its folder
// named as the confirmation names it), and "$wallpaper_set" stays clear, also after an earlier
// wallpaper was set.
TEST_F(Extras, AWallpaperTheDesktopRefusesIsReportedAsFailedWithTheCopysPlace) {
    ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("extras_strings.xml", "english"));
    EnterExtras();
    GX50::TDesktop::SetInstance(std::make_unique<LinuxDesktopInDocuments>(documents));
    const std::string bin = TestEnv::MakeTempDir("extras_bin");
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", bin.c_str(), 1);
    // A desktop that keeps the picture reads it back; one whose settings daemon drops the change
    // still lets "gsettings set" exit with 0.
    const std::string keeps = "#!/bin/sh\n"
                              "if [ \"$1\" = set ] && [ \"$3\" = picture-uri ]; then echo \"'$4'\" > '" + bin + "/kept'; fi\n"
                              "if [ \"$1\" = get ]; then read -r v < '" + bin + "/kept'; echo \"$v\"; fi\n"
                              "exit 0\n";
    const struct {
        const char* name;
        const char* gsettings;  // the stand-in's script; null: none on the PATH
        bool set;
    } cases[] = {
        {"the desktop takes it", keeps.c_str(), true},
        {"gsettings fails", "#!/bin/sh\nexit 1\n", false},
        {"the desktop takes it again", keeps.c_str(), true},
        {"the desktop drops it", "#!/bin/sh\nexit 0\n", false},
        {"no gsettings", nullptr, false},
    };
    const std::string copy = WallpaperFolder() + "/d1.jpg";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(bin + "/gsettings");
        if (c.gsettings) {
            TestEnv::WriteFile(bin + "/gsettings", c.gsettings);
            ::chmod((bin + "/gsettings").c_str(), 0755);
        }
        std::filesystem::remove(copy);
        Find("wallpaper_set_dlg")->FindGraphics("text")->SetText("", false, false);
        Find("wallpaper_failed_dlg")->FindGraphics("text")->SetText("", false, false);
        ShowOnly("wallpapers", 0);
        LogCapture log;
        EXPECT_TRUE(Call("SetWallpaper"));
        EXPECT_EQ(TestEnv::ReadFile(copy), TestEnv::ReadFile(game + "/assets/extras/wp/1.jpg"));
        EXPECT_EQ(Flag("$wallpaper_set"), c.set);
        EXPECT_EQ(Flag("$wallpaper_failed"), !c.set);
        const std::string confirmation = Find("wallpaper_set_dlg")->FindGraphics("text")->GetTextPart()->GetShownText();
        const std::string failure = Find("wallpaper_failed_dlg")->FindGraphics("text")->GetTextPart()->GetShownText();
        EXPECT_EQ(confirmation, c.set ? "Saved in My Documents/Manor/Wallpapers" : "");
        // Both dialogs name the folder the same way.
        EXPECT_EQ(failure, c.set ? "" : "Not set; the picture is at My Documents/Manor/Wallpapers/d1.jpg");
        EXPECT_EQ(log.Contains("Failed to set a wallpaper: " + copy), !c.set);
    }
    ::setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(Extras, TheGameFolderUnderDocumentsIsOneHarmlessName) {
    EnterExtras();
    ShowOnly("wallpapers", 1);
    GX50::TPlatform::SetConfig(GX50::TPlatform::kGameName, "../../outside/x");
    EXPECT_TRUE(Call("SetWallpaper"));
    EXPECT_TRUE(std::filesystem::exists(documents + "/" + GameFolderName() + "/Wallpapers/d2.jpg"));
    EXPECT_EQ(GameFolderName().find('/'), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(documents + "/../outside"));
}

TEST_F(Extras, MusicCopiesTheTrackOfTheFirstVisibleChild) {
    ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("extras_strings.xml", "english"));
    EnterExtras();
    // Nothing chosen: no copy.
    EXPECT_TRUE(Call("SaveMusic"));
    EXPECT_FALSE(Flag("$music_save"));
    EXPECT_FALSE(std::filesystem::exists(documents + "/Manor/Music"));

    const struct {
        int visible;
        int track;
    } cases[] = {{0, 1}, {1, 1}, {3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.visible);
        for (size_t i = 0; i < 4; ++i) Find("music")->GetChild(unsigned(i))->visible = int(i) == c.visible;
        std::filesystem::remove_all(documents + "/Manor/Music");
        EXPECT_TRUE(Call("SaveMusic"));
        const std::string name = "track_" + std::to_string(c.track) + ".mp3";
        EXPECT_EQ(TestEnv::ReadFile(documents + "/Manor/Music/" + name), c.track == 1 ? "first track" : "second track");
        EXPECT_TRUE(Flag("$music_save"));
    }
    EXPECT_EQ(Find("music_save_dlg")->FindGraphics("text")->GetTextPart()->GetShownText(),
              "Copied to My Documents/Manor/Music");
}

} // namespace
