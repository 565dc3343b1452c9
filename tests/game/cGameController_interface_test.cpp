// The item on the cursor giving way.
#include "InterfaceFixture.h"

using InterfaceTest::Interface;

namespace {

class InterfaceFrame : public Interface {};

TEST_F(InterfaceFrame, AHeldParticleItemStopsWhenAnotherItemOrNoneReplacesIt) {
    cGraphics* spark = Spark();
    cGraphics* key = inv().AddItem("inv_key", 1, false);
    const struct {
        const char* what;
        cGraphics* next;
        bool flyBack;
    } cases[] = {
        {"another item", key, false},
        {"none", nullptr, false},
        {"none, flying back", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gc().SetActiveItem(nullptr, false);
        spark->Restart();
        gc().SetActiveItem(spark, false);
        ASSERT_EQ(gc().mActiveItem, spark);
        ASSERT_TRUE(spark->IsPlaying());
        gc().SetActiveItem(c.next, c.flyBack);
        EXPECT_EQ(gc().mActiveItem, c.next);
        EXPECT_FALSE(spark->IsPlaying());
    }
    // A held item of another kind is not touched.
    gc().SetActiveItem(key, false);
    gc().SetActiveItem(nullptr, false);
    EXPECT_TRUE(key->IsPlaying());
}

} // namespace
