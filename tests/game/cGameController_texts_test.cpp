// Refreshing text constants when a saved game continues: every text graphic that replaces
// constants, in the locations and the interface, shows the current name and variables.
#include "app/cApplication.h"
#include "framework/DisplayFixture.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "game/cGameController.h"
#include "scene/ObjectTestSupport.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"

#include <gtest/gtest.h>

namespace {

// Reads the text the object's first graphic actually displays; the object must have at least one
// graphic, and the first must carry a text part.
std::string Shown(cObject* object) { return object->GetGraphics().front()->GetTextPart()->GetShownText(); }

TEST(ControllerTexts, RefreshReachesLocationsAndTheInterface) {
    ASSERT_TRUE(DisplayTest::Up());
    ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("scene/text/strings.xml", "english"));
    ObjectTest::Env env;
    cGameController& gc = *env.controller;
    // Set before the locations are parsed, so the text already shows score 1 when first checked.
    gc.SetIntVar("score", 1);
    env.app.mPrefs.Load();
    ASSERT_TRUE(env.app.mPrefs.CreateProfile("Ann"));

    const char* const kText = R"(<graphics type="text" text="greet" replace_constants="true" width="200" height="20"/>)";
    const char* const kFixed = R"(<graphics type="text" text="greet" width="200" height="20"/>)";
    // Only "deep" in "one" and the interface root replace constants; "two" uses the same string
    // without that attribute.
    gc.mLocations["one"].root = ObjectTest::Parse(std::string("<root><object name='one'><object name='deep'>") + kText +
                                                  "</object></object></root>");
    gc.mLocations["two"].root =
        ObjectTest::Parse(std::string("<root><object name='two'>") + kFixed + "</object></root>");
    // operator[] creates an entry whose root is null; the refresh below passes over it.
    gc.mLocations["three"];  // not loaded
    // release() hands the parsed tree to mGuiRoot, a raw pointer.
    gc.mGuiRoot = ObjectTest::Parse(std::string("<root><object name='gui'>") + kText + "</object></root>").release();

    cObject* deep = gc.mLocations["one"].root->FindChild("deep", true);
    EXPECT_EQ(Shown(deep), "Hi Ann, score 1");
    env.app.mPrefs.SetProfileName("Bo");
    gc.SetIntVar("score", 2);
    // The refresh reaches "deep", two levels into a location, as well as the interface root
    // itself.
    gc.RefreshTextConstants();
    EXPECT_EQ(Shown(deep), "Hi Bo, score 2");
    EXPECT_EQ(Shown(gc.mGuiRoot), "Hi Bo, score 2");
    // Without replace_constants the raw $USERNAME$ and _$score placeholders remain.
    EXPECT_EQ(Shown(gc.mLocations["two"].root.get()), "Hi $USERNAME$, score _$score");
}

} // namespace
