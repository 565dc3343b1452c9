// Activation: glints left at the origin move to the middle of the object's own picture.
#include "ObjectTestSupport.h"

#include "scene/cGraphics.h"

#include <gtest/gtest.h>

using namespace ObjectTest;

namespace {

TEST(ObjectActivate, GlintsOfAnObjectShowingNothingStayAtTheOrigin) {
    Env env;
    // Nothing to measure: the object's rectangle is the empty marker, not a size.
    auto root = Parse(R"(<root><object><graphics glint="true"/></object></root>)");
    ASSERT_EQ(root->GetGraphics().size(), 1u);
    cGraphics* glint = root->GetGraphics()[0];
    ASSERT_TRUE(glint->IsGlint());
    ASSERT_TRUE(root->GetBoundingRect(false).IsEmpty());
    root->Activate();
    EXPECT_EQ(glint->GetPosition(), GX50::TVec2(0.0f, 0.0f));
}

} // namespace
