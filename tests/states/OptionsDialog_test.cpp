// The options dialog's callbacks: live volumes, storing on close, restoring on cancel, the
// display-mode and cursor switches, and the switches of "streaming_config.xml".
#include "MainMenuFixture.h"

#include "gui/cSlider.h"
#include "states/OptionsDialog.h"

using MainMenuTest::Menu;
using LocationTest::Journal;

namespace {

// "$wide_window_disabled" messages that reached the options dialog, besides the journal.
int gWideWindowMessages = 0;
// Event observer used by the widescreen test. It first passes each event to the location tests'
// journal, so Fired() still works. It then counts only OnMessage events on "options_dlg" that
// arrive while the controller exists and has "$wide_window_disabled" set.
void CountWideWindowMessages(const cObject* object, int type) {
    LocationTest::Record(object, type);
    const cGameController* controller = GetGameController();
    if (type == EventType::OnMessage && object->name == "options_dlg" && controller &&
        controller->GetFlag("$wide_window_disabled"))
        ++gWideWindowMessages;
}

// Builds slider markup with positions from 0 to 100 and four pictures: track, two fills and knob.
// A position is therefore a percentage, so a group volume of 0.3 shows as position 30.
std::string SliderXml(const std::string& name) {
    return R"(<object type="slider" name=")" + name + R"(" min_position="0" max_position="100">)"
           R"(<graphics source=")" + WidgetTest::Pic("track.png") + R"("/><graphics source=")" +
           WidgetTest::Pic("fill.png") + R"("/><graphics source=")" + WidgetTest::Pic("fill.png") +
           R"("/><graphics source=")" + WidgetTest::Pic("knob.png") + R"("/></object>)";
}

class Options : public Menu {
protected:
    // Each test starts with a fresh profile "Ann" on disk, loaded into the application's
    // preferences, and with the options-dialog scene entered.
    void SetUp() override {
        Menu::SetUp();
        // The dialog record is global state: it holds the open flag and the values taken at
        // opening. It is reset here and in TearDown so one test's opening cannot carry into the
        // next.
        OptionsDialogRecord() = stOptionsDialogRecord();
        // Writing the profile to disk before loading gives Stored() and OnDisk() the same starting
        // options, with every volume at 50 as the tests expect.
        WriteProfiles({"Ann"});
        Prefs().Load();
        EnterScene(R"(<object name="main_menu"><object name="options_dlg">)" +
                   SliderXml("sound_vol") + SliderXml("music_vol") + SliderXml("vo_vol") +
                   SliderXml("brightness_vol") +
                   R"(<object name="fullscreen_btn"/><object name="window_btn"/>
                      <object name="widescreen_on_btn"/><object name="widescreen_off_btn"/>
                      <object name="cursors_on_btn"/><object name="cursors_off_btn"/>
                      <object name="plain"/></object></object>)");
        // Pushes the profile's stored volumes into the sound manager, so the groups start at 0.5.
        // The cancel test restores music to that value.
        env.app.ApplySoundVolumes();
    }
    void TearDown() override {
        OptionsDialogRecord() = stOptionsDialogRecord();
        Menu::TearDown();
    }
    // Runs a global callback on the menu state as a script would, with the object it acts on as
    // target. Returns whether the callback was found and run.
    bool Call(const std::string& name, cObject* target = nullptr) {
        return menu->CallGlobal(name, 0, target, nullptr);
    }
    GUI::cSlider* Slider(const std::string& name) { return Get<GUI::cSlider>(name); }
    // The current profile's options in memory, which are changed without a save.
    stOptions Stored() {
        stOptions options;
        Prefs().GetOptions(&options);
        return options;
    }
    // A separate cPrefs read from the file, so it shows only what some callback actually saved.
    stOptions OnDisk() {
        cPrefs disk;
        disk.Load();
        stOptions options;
        disk.GetOptions(&options);
        return options;
    }
};

// Opening reads volumes from the sound groups: music at 0.3 becomes position 30. Each volume
// callback reads its target slider's position and divides by 100, so 80 becomes 0.8.
TEST_F(Options, OpeningFillsTheSlidersAndSlidersMoveTheGroupsLive) {
    sound.SetGroupVolume("music", 0.3f);
    ASSERT_TRUE(Call("OpenOptionsDialog"));
    EXPECT_EQ(Slider("music_vol")->GetPosition(), 30);
    EXPECT_EQ(Slider("sound_vol")->GetPosition(), 50);
    EXPECT_EQ(Slider("brightness_vol")->GetPosition(), 50);
    EXPECT_TRUE(OptionsDialogRecord().open);

    Slider("music_vol")->SetPosition(80, false);
    Call("OptionsMusicVolume", Slider("music_vol"));
    EXPECT_FLOAT_EQ(sound.GetGroupVolume("music"), 0.8f);
    Slider("sound_vol")->SetPosition(20, false);
    // The sound slider drives two groups at once, "sound" and "ambient".
    Call("OptionsSoundVolume", Slider("sound_vol"));
    EXPECT_FLOAT_EQ(sound.GetGroupVolume("sound"), 0.2f);
    EXPECT_FLOAT_EQ(sound.GetGroupVolume("ambient"), 0.2f);
    Slider("vo_vol")->SetPosition(10, false);
    Call("OptionsVOVolume", Slider("vo_vol"));
    EXPECT_FLOAT_EQ(sound.GetGroupVolume("vo"), 0.1f);
    // Live only: the profile keeps its volumes until the dialog closes.
    EXPECT_EQ(Stored().music_volume, 50);
    // A target that is no slider changes nothing.
    Call("OptionsMusicVolume", Find("plain"));
    // A non-slider target is ignored by both the volume and the brightness callbacks.
    Call("OptionsBrightnessVolume", Find("plain"));
    EXPECT_FLOAT_EQ(sound.GetGroupVolume("music"), 0.8f);
    EXPECT_EQ(Stored().brightness_volume, 50);
    // Brightness is an option at once.
    Slider("brightness_vol")->SetPosition(70, false);
    Call("OptionsBrightnessVolume", Slider("brightness_vol"));
    EXPECT_EQ(Stored().brightness_volume, 70);
}

// Before any opening, closing neither reads the sliders nor saves, so 80 never reaches the
// profile. After an opening, closing reads the slider positions directly, without the per-slider
// callbacks, stores them and writes them to disk.
TEST_F(Options, ClosingStoresTheVolumesAndSavesOnlyAfterAnOpening) {
    Slider("music_vol")->SetPosition(80, false);
    Call("CloseOptionsDialog");
    EXPECT_EQ(Stored().music_volume, 50);
    EXPECT_EQ(OnDisk().music_volume, 50);

    Call("OpenOptionsDialog");
    Slider("music_vol")->SetPosition(80, false);
    Slider("sound_vol")->SetPosition(40, false);
    Slider("vo_vol")->SetPosition(60, false);
    Call("CloseOptionsDialog");
    EXPECT_FALSE(OptionsDialogRecord().open);
    const stOptions disk = OnDisk();
    EXPECT_EQ(disk.music_volume, 80);
    EXPECT_EQ(disk.sfx_volume, 40);
    EXPECT_EQ(disk.vo_volume, 60);
}

TEST_F(Options, CancelRestoresVolumesCursorsAndDisplayModeOfTheOpening) {
    // Windowed mode with custom cursors is set before opening, so the opening snapshot holds these
    // values and cancel has something to return to.
    stOptions windowed = Stored();
    windowed.fullscreen_mode = false;
    windowed.custom_cursors = true;
    Prefs().SetOptions(windowed);
    env.app.SetDisplayMode(false, env.app.mWidescreen, false);
    input.mCustomCursors = true;
    Call("OpenOptionsDialog");

    Slider("music_vol")->SetPosition(90, false);
    Call("OptionsMusicVolume", Slider("music_vol"));
    Call("OptionsCustomCursorsOff");
    EXPECT_FALSE(input.mCustomCursors);
    EXPECT_FALSE(Stored().custom_cursors);
    Call("OptionsWindow");  // the window button switches to fullscreen
    EXPECT_TRUE(GX50::TPlatform::IsFullscreen());
    EXPECT_TRUE(Stored().fullscreen_mode);

    // Clears the input record so the check below sees only cancel's calls: exactly one "restore".
    input.calls.clear();
    // Cancel brings back the opening's music volume (0.5), the cursors and windowed mode, in both
    // the live objects and the stored options.
    Call("CancelOptionsChanges");
    EXPECT_FALSE(OptionsDialogRecord().open);
    EXPECT_FLOAT_EQ(sound.GetGroupVolume("music"), 0.5f);
    EXPECT_TRUE(input.mCustomCursors);
    EXPECT_EQ(input.calls, std::vector<std::string>{"restore"});
    EXPECT_FALSE(GX50::TPlatform::IsFullscreen());
    EXPECT_FALSE(Stored().fullscreen_mode);
    EXPECT_TRUE(Stored().custom_cursors);
}

// Closing clears the open record, so a later cancel has no snapshot. The live music volume and the
// stored brightness keep the player's new values.
TEST_F(Options, CancelWithoutAnOpeningKeepsThePlayersOptions) {
    Call("OpenOptionsDialog");
    Call("CloseOptionsDialog");
    Slider("music_vol")->SetPosition(90, false);
    Call("OptionsMusicVolume", Slider("music_vol"));
    Slider("brightness_vol")->SetPosition(90, false);
    Call("OptionsBrightnessVolume", Slider("brightness_vol"));
    Call("CancelOptionsChanges");
    EXPECT_FLOAT_EQ(sound.GetGroupVolume("music"), 0.9f);
    EXPECT_EQ(Stored().brightness_volume, 90);
}

// The desktop is 1024x768. A 1280x800 wide window does not fit, so leaving fullscreen fires OnFail
// and stays fullscreen. Back at 800x600 it fits and the switch goes through.
TEST_F(Options, FullscreenButtonFailsWhenTheWindowModesDoNotFit) {
    Prefs().SetFullscreenMode(true);
    env.app.mConfig.widescreenWindowMode = {1280, 800, 32};
    Journal().clear();
    Call("OptionsFullscreen", Find("fullscreen_btn"));
    EXPECT_TRUE(Fired("fullscreen_btn:OnFail"));
    EXPECT_TRUE(Stored().fullscreen_mode);

    env.app.mConfig.widescreenWindowMode = {800, 600, 32};
    Journal().clear();
    Call("OptionsFullscreen", Find("fullscreen_btn"));
    EXPECT_FALSE(Fired("fullscreen_btn:OnFail"));
    EXPECT_FALSE(Stored().fullscreen_mode);
    EXPECT_FALSE(GX50::TPlatform::IsFullscreen());
}

// Each disabled streaming switch disables its own controls: fullscreen the four display buttons,
// sound volume "sound_vol" and "vo_vol", custom cursors the two cursor buttons. Music and
// brightness stay usable.
TEST_F(Options, StreamingSwitchesDisableTheirControlsButKeepThemShown) {
    env.app.mFullScreenEnabled = false;
    env.app.mSoundVolumeEnabled = false;
    env.app.mUseCustomCursorEnabled = false;
    Journal().clear();
    Call("OpenOptionsDialog");
    for (const char* name : {"fullscreen_btn", "window_btn", "widescreen_on_btn", "widescreen_off_btn", "cursors_on_btn",
                             "cursors_off_btn", "sound_vol", "vo_vol"})
        EXPECT_FALSE(Find(name)->enabled) << name;
    // Disabling a button fires its OnDisabled event.
    EXPECT_TRUE(Fired("fullscreen_btn:OnDisabled"));
    EXPECT_TRUE(Find("music_vol")->enabled);
    EXPECT_TRUE(Find("brightness_vol")->enabled);
    // Shown as the options say: fullscreen on, widescreen on, custom cursors on.
    EXPECT_TRUE(Find("fullscreen_btn")->visible);
    EXPECT_FALSE(Find("window_btn")->visible);
    EXPECT_TRUE(Find("widescreen_off_btn")->visible);
    EXPECT_FALSE(Find("widescreen_on_btn")->visible);
    EXPECT_TRUE(Find("cursors_off_btn")->visible);
    EXPECT_FALSE(Find("cursors_on_btn")->visible);
}

TEST_F(Options, WidescreenSwitchesStoreTheOptionAndTellWhenTheWindowCannotWiden) {
    cObject::SetEventObserver(&CountWideWindowMessages);
    gWideWindowMessages = 0;
    // Windowed, with the wide window the same 800x600 as the normal one. Turning widescreen on
    // here sends one message to the dialog, and turning it off sends none.
    env.app.SetDisplayMode(false, false, false);
    // Windowed, with a wide window of the normal window's size.
    EXPECT_TRUE(Call("OptionsWidescreenOn"));
    EXPECT_TRUE(Stored().widescreen_mode);
    EXPECT_TRUE(env.app.mWidescreen);
    EXPECT_FALSE(GX50::TPlatform::IsFullscreen());
    EXPECT_EQ(gWideWindowMessages, 1);
    EXPECT_TRUE(Call("OptionsWidescreenOff"));
    EXPECT_FALSE(Stored().widescreen_mode);
    EXPECT_FALSE(env.app.mWidescreen);
    EXPECT_FALSE(GX50::TPlatform::IsFullscreen());
    EXPECT_EQ(gWideWindowMessages, 1);
    // A wide window that is wider, or a full screen: nothing to tell.
    env.app.mConfig.widescreenWindowMode = {1000, 600, 32};
    Call("OptionsWidescreenOn");
    EXPECT_TRUE(env.app.mWidescreen);
    Call("OptionsWidescreenOff");
    env.app.mConfig.widescreenWindowMode = {800, 600, 32};
    env.app.SetDisplayMode(true, false, false);
    Call("OptionsWidescreenOn");
    EXPECT_TRUE(GX50::TPlatform::IsFullscreen());
    EXPECT_TRUE(env.app.mWidescreen);
    EXPECT_EQ(gWideWindowMessages, 1);
}

TEST_F(Options, ShowIngameMenuShowsTheMenuAtOnceButNotItsHiddenParts) {
    // With no in-game menu the callback still reports success and does nothing.
    EXPECT_TRUE(Call("ShowIngameMenu"));  // no menu: nothing
    auto* ingame = ObjectTest::Parse(R"(<root><object name="ingame_menu" visible="false">
        <object name="confirm" visible="false"/></object></root>)").release();
    gc().mIngameMenu = ingame;
    ingame->Activate();
    Journal().clear();
    // The menu becomes visible at full opacity at once and fires OnShow. The hidden "confirm"
    // child stays hidden.
    EXPECT_TRUE(Call("ShowIngameMenu"));
    EXPECT_TRUE(ingame->visible);
    EXPECT_FLOAT_EQ(ingame->GetOpacity(), 1.0f);
    EXPECT_TRUE(Fired("ingame_menu:OnShow"));
    EXPECT_FALSE(ingame->FindChild("confirm", false)->visible);
}

// A state that defines only an id and a name still has every options callback. This shows they
// come from the cGameState base, not from the main-menu state.
TEST_F(Options, EveryStateHasTheOptionsCallbacks) {
    struct cBareState : cGameState {
        int GetId() const override { return StateId::kPlay; }
        std::string GetName() const override { return "bare"; }
    } other;
    for (const char* name : {"OpenOptionsDialog", "CloseOptionsDialog", "CancelOptionsChanges", "OptionsSoundVolume",
                             "OptionsMusicVolume", "OptionsVOVolume", "OptionsBrightnessVolume",
                             "OptionsCustomCursorsOff", "OptionsCustomCursorsOn", "OptionsWindow", "OptionsFullscreen",
                             "OptionsWidescreenOff", "OptionsWidescreenOn", "ShowIngameMenu"})
        EXPECT_TRUE(other.HasGlobalCallback(name)) << name;
}

} // namespace
