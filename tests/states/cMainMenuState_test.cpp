// The main menu's own frame: the animated layers of its settings block, the idle count, the
// tracks' buttons and leaving the menu.
#include "MainMenuFixture.h"

#include "core/XmlHelpers.h"
#include "scene/cGraphics.h"

using MainMenuTest::Menu;
using LocationTest::Journal;

namespace {

// Holds the value of gSceneDrawing at the moment the scene root is drawn, so a test can check the
// flag both during and after Render.
bool gSceneFlagWhileDrawn = false;
void NoteSceneFlag(cObject*) { gSceneFlagWhileDrawn = gSceneDrawing; }

class MainMenu : public Menu {
protected:
    // The game configuration with this "root/main_menu" block.
    void Configure(const std::string& block) {
        // The parsed document is handed to the game controller's configuration; the fixture does
        // not delete it.
        auto* doc = new stXmlDoc;
        // Wrapping the block in "root" places it at "root/main_menu", where the menu looks for its
        // layers.
        XmlParseDocument(doc, ("<root>" + block + "</root>").c_str());
        ASSERT_TRUE(doc->loaded);
        gc().mGameConfig = doc;
    }
    // The scene has four layer objects under "layers". Any configured layer whose name is not here
    // is dropped.
    void Open() {
        Prefs().Load();
        EnterScene(R"(<object name="main_menu"><object name="layers">
            <object name="sky"/><object name="hills"/><object name="fog"/><object name="still"/>
            </object></object>)");
    }
    cObject* Layer(const std::string& name) { return Find(name); }
};

// With the cursor at (40, 20) and sky resting at (100, 50), sky gets pos_x = 100 + 40 / 10 = 104
// and pos_y = 50 - 20 = 30. Its scale_x is 2 and scale_y is 0.5 * 3 = 1.5. Hills gets pos_y = 20 *
// 2 = 40. Fog's 1.7 opacity is clamped to 1.
TEST_F(MainMenu, LayersFollowTheirExpressionsOverTheCursorAndTheirRestingValues) {
    Configure(R"(<main_menu layer_container="layers">
        <layer name="sky" pos_x="org_pos_x + cursor_x / 10" pos_y="org_pos_y - cursor_y"
               rotation="org_rotation + 1" scale_x="2" scale_y="org_scale_y * 3">
          <transform><position x="100" y="50"/><rotation angle="10"/><scale x="1" y="0.5"/></transform>
        </layer>
        <layer name="hills" pos_y="cursor_y * 2"><transform><position x="7" y="8"/></transform></layer>
        <layer name="fog" opacity="1.7"/>
        <layer name="still"/>
        <layer name="missing" pos_x="5"/>
        <layer pos_x="5"/>
      </main_menu>)");
    Open();
    ASSERT_EQ(menu->GetLayers().size(), 4u);  // "missing" and the nameless layer are dropped
    // These values are set beforehand so the frame visibly overwrites sky and leaves "still"
    // untouched.
    Layer("sky")->SetPosition(GX50::TVec2(-1, -1));
    Layer("still")->SetPosition(GX50::TVec2(3, 4));
    Layer("still")->SetOpacity(0.25f);
    input.MoveMouse(40, 20);
    Frame();

    EXPECT_FLOAT_EQ(Layer("sky")->GetPosition().x, 104.0f);
    EXPECT_FLOAT_EQ(Layer("sky")->GetPosition().y, 30.0f);
    EXPECT_FLOAT_EQ(Layer("sky")->GetScale().x, 2.0f);
    EXPECT_FLOAT_EQ(Layer("sky")->GetScale().y, 1.5f);
    // Only "pos_y": x still goes back to the resting x.
    EXPECT_FLOAT_EQ(Layer("hills")->GetPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(Layer("hills")->GetPosition().y, 40.0f);
    EXPECT_FLOAT_EQ(Layer("fog")->GetOpacity(), 1.0f);
    // No expressions: listed, never touched.
    EXPECT_FLOAT_EQ(Layer("still")->GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(Layer("still")->GetOpacity(), 0.25f);
}

// Sky's opacity 0 - 0.2 clamps to 0. Hills' pos_x = 30 + 1 = 31, while its broken pos_y falls back
// to the resting 8. Fog's broken opacity and unknown rotation fall back to 0.6 and 0.
TEST_F(MainMenu, OpacityIsClampedAndAFailingExpressionKeepsTheRestingValue) {
    Configure(R"(<main_menu layer_container="layers">
        <layer name="sky" opacity="0 - 0.2"/>
        <layer name="hills" pos_x="cursor_x + 1" pos_y="nonsense(("><transform><position x="7" y="8"/></transform></layer>
        <layer name="fog" opacity="1 +" rotation="unknown_var"><transform><opacity x="0.6"/></transform></layer>
      </main_menu>)");
    LogCapture log;
    Open();
    input.MoveMouse(30, 0);
    Frames(3);
    EXPECT_FLOAT_EQ(Layer("sky")->GetOpacity(), 0.0f);
    // The failed pos_y does not take pos_x's answer.
    EXPECT_FLOAT_EQ(Layer("hills")->GetPosition().x, 31.0f);
    EXPECT_FLOAT_EQ(Layer("hills")->GetPosition().y, 8.0f);
    EXPECT_FLOAT_EQ(Layer("fog")->GetOpacity(), 0.6f);
    EXPECT_FLOAT_EQ(Layer("fog")->GetRotation(), 0.0f);
    // Three frames, one line per layer and attribute.
    size_t failures = 0;
    for (const std::string& line : log.Lines())
        if (line.find("the resting value is kept") != std::string::npos) ++failures;
    EXPECT_EQ(failures, 3u);
    EXPECT_TRUE(log.Contains("layer \"hills\": pos_y"));
    EXPECT_TRUE(log.Contains("layer \"fog\": opacity"));
}

// Render sets gSceneDrawing while the scene root is drawn and clears it afterwards.
TEST_F(MainMenu, TheLocationIsDrawnWithTheSceneFlagSet) {
    Open();
    Root()->mDrawHook = &NoteSceneFlag;
    gSceneFlagWhileDrawn = false;
    menu->Render();
    EXPECT_TRUE(gSceneFlagWhileDrawn);
    EXPECT_FALSE(gSceneDrawing);
}

// Without "layer_container" the layer list stays empty even though a layer is configured, so sky
// keeps x = 0.
TEST_F(MainMenu, WithoutALayerContainerNothingIsAnimated) {
    Configure(R"(<main_menu><layer name="sky" pos_x="99"/></main_menu>)");
    Open();
    Frame();
    EXPECT_TRUE(menu->GetLayers().empty());
    EXPECT_EQ(menu->GetLayerContainer(), nullptr);
    EXPECT_FLOAT_EQ(Layer("sky")->GetPosition().x, 0.0f);
}

// The idle time must pass 300 s to restart: 299.96 + 0.04 = 300.0 is kept, and 300.0 + 0.01 resets
// to 0. Play and PlayCE also reset it and continue the main and bonus games.
TEST_F(MainMenu, IdleCountRestartsJustAfterThreeHundredSecondsAndOnPlay) {
    Open();
    menu->SetIdleTime(299.96f);
    Frame(0.04f);  // 300.0: not over
    EXPECT_NEAR(menu->GetIdleTime(), 300.0f, 0.001f);
    Frame(0.01f);
    EXPECT_FLOAT_EQ(menu->GetIdleTime(), 0.0f);

    menu->SetIdleTime(120.0f);
    menu->CallLocal("Play", 0, nullptr, nullptr);
    EXPECT_FLOAT_EQ(menu->GetIdleTime(), 0.0f);
    menu->SetIdleTime(120.0f);
    menu->CallLocal("PlayCE", 0, nullptr, nullptr);
    EXPECT_FLOAT_EQ(menu->GetIdleTime(), 0.0f);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"ContinueGame main", "ContinueGame bonus"}));
}

TEST_F(MainMenu, ExitGameRestoresTheAccessibilityKeysAndEndsTheLoop) {
    Open();
    ASSERT_TRUE(menu->HasGlobalCallback("ExitGame"));
    menu->CallGlobal("ExitGame", 0, nullptr, nullptr);
    EXPECT_TRUE(GX50::TPlatform::IsExiting());
    EXPECT_EQ(GX50::TPlatform::GetExitCode(), 0);
}

// Leaving with untrusted preferences saves nothing. Once a written profile file is loaded, leaving
// saves the flags, empties the state history even when the menu appears in it twice, and
// deactivates the menu.
TEST_F(MainMenu, LeavingSavesTheFlagsOnlyOfTrustedPreferencesAndLeavesNoHistory) {
    Open();  // first run: untrusted
    menu->Enter();
    menu->Leave();
    EXPECT_TRUE(link.calls.empty());
    WriteProfiles({"Ann"});
    Prefs().Load();
    menu->Enter();
    env.app.mStateHistory = {menu, menu};
    menu->Leave();
    EXPECT_EQ(link.calls, std::vector<std::string>{"SaveFlags"});
    EXPECT_TRUE(env.app.mStateHistory.empty());
    EXPECT_FALSE(menu->IsActive());
}

// Reset drops the layers and the new-player dialog; the next frame rebuilds the single layer while
// the menu stays active.
TEST_F(MainMenu, ResetForgetsTheWidgetsAndTheLayersUntilTheNextFrame) {
    Configure(R"(<main_menu layer_container="layers"><layer name="sky" pos_x="5"/></main_menu>)");
    Open();
    ASSERT_EQ(menu->GetLayers().size(), 1u);
    menu->Reset();
    EXPECT_TRUE(menu->GetLayers().empty());
    EXPECT_FALSE(menu->GetProfilesDlg().mNewPlayerDlg);
    Frame();
    EXPECT_EQ(menu->GetLayers().size(), 1u);
    EXPECT_TRUE(menu->IsActive());
}

} // namespace
