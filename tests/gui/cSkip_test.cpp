// The click-anywhere skip button.
#include "gui/WidgetFixture.h"
#include "gui/cSkip.h"

using WidgetTest::Pic;

namespace {

class Skip : public WidgetTest::Widgets {
protected:
    void SetUp() override {
        Widgets::SetUp();
        // The skip stands at (700, 550). Each click it receives runs its OnMouseClick, adding one
        // to "skips", so the counter is the number of clicks.
        EnterScene(R"(<object name="scene"><object type="skip" name="skip">)"
                   R"(<transform><position x="700" y="550"/></transform>)"
                   R"(<graphics source=")" + Pic("normal.png") + R"("/>)"
                   R"(<event type="OnMouseClick"><action type="SetVar" expr="skips += 1"/></event>)"
                   R"(</object></object>)");
        skip = Find("skip");
    }
    int Skips() { return gc().GetIntVar("skips"); }
    void ClickAt(int x, int y) {
        Press(x, y);
        Release(x, y);
    }
    cObject* skip = nullptr;
};

TEST_F(Skip, ReleaseAnywhereClicksOnceAlsoOnTheButtonItself) {
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->GetTypeCode(), 13);
    ClickAt(100, 100);
    EXPECT_EQ(Skips(), 1);
    // A release over the button itself reaches it both through the dispatch and as a release
    // anywhere, yet the counter rises by only one.
    ClickAt(710, 560);  // the dispatch clicks it too: still one click for one release
    EXPECT_EQ(Skips(), 2);
    ClickAt(10, 10);
    EXPECT_EQ(Skips(), 3);
}

TEST_F(Skip, HiddenDisabledOrLockedSkipIgnoresReleasesElsewhere) {
    struct Case {
        const char* what;
        bool visible, enabled, input;
    };
    // Each case blocks the skip one way: hidden, disabled, or with input locked for the game.
    const Case cases[] = {{"hidden", false, true, true}, {"disabled", true, false, true}, {"locked", true, true, false}};
    for (const Case& c : cases) {
        skip->SetVisible(c.visible, 0.0f, false);
        skip->SetEnabled(c.enabled, false);
        gc().mAllowInput = c.input;
        const int before = Skips();
        ClickAt(100, 100);
        EXPECT_EQ(Skips(), before) << c.what;
        // Restores a visible, enabled skip and allowed input, so the next case tests only its own
        // blocker.
        skip->SetVisible(true, 0.0f, false);
        skip->SetEnabled(true, false);
        gc().mAllowInput = true;
    }
}

} // namespace
