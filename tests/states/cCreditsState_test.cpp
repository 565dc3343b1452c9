// The credits screen: blocks, sections and members built from the content file under the
// location's "credits_content", stacked by the indents on one centre line.
#include "gui/WidgetFixture.h"

#include "app/StateTable.h"
#include "framework/TPathResolver.h"
#include "framework/TTexture.h"
#include "game/CreditsContent.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "states/cCreditsState.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

// Settings: a text template 200 x 20, a picture 50 x 40, backs of 30 x 10.
std::string Content(const std::string& indents, const std::string& blocks) {
    // Builds a content file whose settings are fixed and whose indents and blocks are passed in;
    // an empty indents string leaves every indent out.
    return R"(<root><settings>
        <graphics_text type="text" size="14" width="200" height="20"/>
        <graphics source="photo.png"/>
        <back_section source="back.png"/><back_member source="back.png"/>)" +
           indents + "</settings>" + blocks + "</root>";
}

// Block, section, member and first-member indents of 30, 20, 5 and 10.
const char* const kIndents = R"(<block_indent value="30"/><section_indent value="20"/>
    <member_indent value="5"/><first_member_indent value="10"/>)";

// Block A has a text section s1 and a non-text section s2 that starts with a picture; block B
// holds a single member.
const char* const kBlocks = R"(
    <block name="A">
      <section name="s1" template_id="0">
        <member name="m1"/><member name="g1" graphics_id="1"/><member name="m2"/>
      </section>
      <section name="s2" non_text="1">
        <member name="g2" graphics_id="1"/><member name="m3"/>
      </section>
    </block>
    <block name="B"><section name="s3"><member name="m4"/></section></block>)";

class Credits : public WidgetTest::Widgets {
protected:
    // Each test gets its own temporary game folder holding photo.png (50 x 40) and back.png (30 x
    // 10), and the path resolver points at it.
    void SetUp() override {
        WidgetTest::Widgets::SetUp();
        game = TestEnv::MakeTempDir("credits_game");
        Picture("photo.png", 50, 40);
        Picture("back.png", 30, 10);
        GX50::TPathResolver::SetGameFolder(game);
    }
    // Frees the loaded content and points the resolver back at the test data folder, so later
    // tests find their files there.
    void TearDown() override {
        FreeCreditsContent();
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
    }
    // A blank texture of the given size is saved through the user folder and then moved into the
    // game folder under the name that the content refers to.
    void Picture(const std::string& name, unsigned width, unsigned height) {
        auto texture = GX50::TTexture::Create(width, height, false);
        ASSERT_TRUE(texture);
        ASSERT_TRUE(texture->Save("user:credits_picture.png"));
        std::filesystem::rename(TestEnv::UserDir() + "/credits_picture.png", game + "/" + name);
    }
    // The content loaded and built under a "credits_content" at (400, 0).
    cObject* Build(const std::string& content) {
        TestEnv::WriteFile(game + "/credits.xml", content);
        EXPECT_TRUE(LoadCreditsContent("credits.xml"));
        cObject* root = EnterScene(R"(<object name="credits"><object name="credits_content">
            <transform><position x="400" y="0"/></transform></object></object>)");
        cObject* container = root->FindChild("credits_content", true);
        cCreditsState::BuildCredits(container, *GetCreditsContent());
        return container;
    }
    // The y of the named object's position as the build set it.
    static float Y(cObject* container, const char* name) { return container->FindChild(name, true)->GetPosition().y; }

    std::string game;
};

TEST_F(Credits, ObjectsStackByTheIndentsOnOneCentreLine) {
    cObject* container = Build(Content(kIndents, kBlocks));
    ASSERT_EQ(container->GetChildren().size(), 2u);
    EXPECT_EQ(container->GetChild(0)->GetName(), "A_object");
    // A text first member starts at the first-member indent, a picture one at 0.
    EXPECT_EQ(Y(container, "m1_object"), 10.0f);
    // Traced: m1 sits at the first-member indent, 10. g1 follows m1's text height of 20 plus the
    // member indent of 5, giving 35. m2 follows the picture height of 40 plus 5, giving 80.
    EXPECT_EQ(Y(container, "g1_object"), 10.0f + 20.0f + 5.0f);
    EXPECT_EQ(Y(container, "m2_object"), 35.0f + 40.0f + 5.0f);
    EXPECT_EQ(Y(container, "g2_object"), 0.0f);
    EXPECT_EQ(Y(container, "m3_object"), 45.0f);
    // Sections and blocks follow the height of the one before and the indent.
    EXPECT_EQ(Y(container, "s1_object"), 0.0f);
    // s1 ends at m2's 80 + 20 = 100, and the section indent of 20 puts s2 at 120. s2 ends at m3's
    // 45 + 20 = 65, and the block indent of 30 puts B at 120 + 65 + 30 = 215.
    EXPECT_EQ(Y(container, "s2_object"), 100.0f + 20.0f);
    EXPECT_EQ(Y(container, "B_object"), 120.0f + 65.0f + 30.0f);

    // A text member shows its string and carries the back picture after it; a non-text section
    // holds nothing of its own.
    cObject* m1 = container->FindChild("m1_object", true);
    ASSERT_EQ(m1->GetGraphics().size(), 2u);
    EXPECT_EQ(m1->GetGraphics()[0]->GetKind(), cGraphics::kText);
    EXPECT_EQ(m1->GetGraphics()[1]->GetSource(), "back.png");
    EXPECT_TRUE(container->FindChild("s2_object", true)->GetGraphics().empty());
    // Built objects take no clicks and are not saved.
    EXPECT_FALSE(m1->enabled);
    EXPECT_FALSE(m1->saving_enabled);

    // Whatever their widths, the built objects' bounds are centred within 1 pixel of the
    // container's x of 400.
    for (const char* name : {"m1_object", "g1_object", "s1_object", "A_object", "B_object", "m4_object"}) {
        cObject* object = container->FindChild(name, true);
        object->RefreshBounds();
        const GX50::TRect r = object->GetBoundingRect(true);
        EXPECT_NEAR((r.left + r.right) / 2.0, 400.0, 1.0) << name << " " << r.left << " " << r.right;
    }
}

// Building again into the same container still leaves two blocks.
TEST_F(Credits, ASecondEntryBuildsNothingAgainAndMissingIndentsGiveNoSpacing) {
    cObject* container = Build(Content("", kBlocks));
    cCreditsState::BuildCredits(container, *GetCreditsContent());
    EXPECT_EQ(container->GetChildren().size(), 2u);
    // With no indents: m1 is at 0, g1 at 20, and m2 at 20 + 40 = 60. Section s1 is 80 high and s2
    // is 60, so B starts at 140.
    EXPECT_EQ(Y(container, "m1_object"), 0.0f);
    EXPECT_EQ(Y(container, "g1_object"), 20.0f);
    EXPECT_EQ(Y(container, "m2_object"), 60.0f);
    EXPECT_EQ(Y(container, "B_object"), 80.0f + 60.0f);
}

// Ids outside the template lists leave that member out; the others are built.
TEST_F(Credits, MembersNamingMissingTemplatesAreLeftOut) {
    // Captures log output, so the reasons given for leaving members out can be checked.
    LogCapture log;
    cObject* container = Build(Content(kIndents, R"(<block name="A"><section name="s" template_id="7">
        <member name="bad_picture" graphics_id="2"/><member name="bad_text" template_id="3"/>
        <member name="negative" graphics_id="-1"/><member name="good"/></section></block>)"));
    // Graphics id 2, text template 3 and graphics id -1 are all outside the lists, so those three
    // members are not built.
    for (const char* name : {"bad_picture_object", "bad_text_object", "negative_object"})
        EXPECT_EQ(container->FindChild(name, true), nullptr) << name;
    // The remaining member still starts at the first-member indent.
    EXPECT_EQ(Y(container, "good_object"), 10.0f);
    // The section named text template 7, which is outside the list, so it carries no graphics of
    // its own, and the log names the section and the id.
    EXPECT_TRUE(container->FindChild("s_object", true)->GetGraphics().empty());
    EXPECT_TRUE(log.Contains("bad_picture", "left out"));
    EXPECT_TRUE(log.Contains("\"s\" names text template 7"));
}

TEST_F(Credits, TheStateBuildsOnEntryAndTakesClicks) {
    TestEnv::WriteFile(game + "/credits.xml", Content(kIndents, kBlocks));
    ASSERT_TRUE(LoadCreditsContent("credits.xml"));
    cObject* root = EnterScene(R"(<object name="credits"><object name="credits_content"/></object>)");
    cCreditsState state;
    EXPECT_EQ(state.GetId(), StateId::kCredits);
    EXPECT_FALSE(state.IsInGame());
    // Entering the state builds the credits into the scene's "credits_content" container.
    state.Enter();
    EXPECT_EQ(root->FindChild("credits_content", true)->GetChildren().size(), 2u);
    EXPECT_TRUE(state.CallLocal("MouseClick", 0, nullptr, nullptr));
    state.Leave();
    EXPECT_FALSE(state.IsActive());
    // A missing content file leaves the credits empty.
    EXPECT_FALSE(LoadCreditsContent("none.xml"));
    ASSERT_NE(GetCreditsContent(), nullptr);
    EXPECT_TRUE(GetCreditsContent()->blocks.empty());
}

} // namespace
