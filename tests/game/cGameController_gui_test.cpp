/*
 * Tests ResetSpecialHOPanel against a GUI tree loaded from flow_gui.xml. The fixture installs that
 * tree as mGuiRoot and points mSpecialPanelsHos at its "special_panel" child. Configure loads a
 * configuration document into mGameConfig. With a configuration, the panel is rebuilt in its old
 * place among its siblings. Without one, the panel is removed and a single log line is written.
 */
#include "GameFlowFixture.h"

#include "core/XmlHelpers.h"
#include "support/TestEnv.h"

namespace {

class SpecialPanel : public GameFlowTest::GameFlow {
protected:
    SpecialPanel() {
        gui = ObjectTest::LoadFile("game/flow_gui.xml");
        gc().mGuiRoot = gui.get();
        gc().mSpecialPanelsHos = gui->FindChild("special_panel", false);
    }
    // The controller's pointer is cleared before the tree it points into is freed.
    ~SpecialPanel() override {
        gc().mGuiRoot = nullptr;
        gui.reset();
    }
    void Configure(const char* file) {
        gc().mGameConfig = new stXmlDoc;
        XmlLoadDocument(gc().mGameConfig, file);
    }
    std::unique_ptr<cObject> gui;
};

TEST_F(SpecialPanel, ANewGameRebuildsThePanelInItsPlace) {
    Configure("game/flow_config.xml");
    cObject* old = gc().mSpecialPanelsHos;
    old->FindChild("slot_1", false)->visible = false;  // something a game changed
    gc().PushModalObject(old);

    // The rebuilt panel comes back with slot_1 visible and is activated, and the old panel is
    // taken off the modal stack.
    gc().ResetSpecialHOPanel();
    cObject* panel = gc().mSpecialPanelsHos;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetParent(), gui.get());
    EXPECT_EQ(ObjectTest::ChildNames(*gui), (std::vector<std::string>{"map_btn", "special_panel", "inventory"}));
    EXPECT_TRUE(panel->FindChild("slot_1", false)->visible);
    EXPECT_TRUE(panel->IsActivated());
    EXPECT_TRUE(gc().mModalObjects.empty());  // the old panel left the stack with its life
}

TEST_F(SpecialPanel, WithoutTheInterfaceFileThePanelIsGoneWithOneLogLine) {
    LogCapture log;
    gc().ResetSpecialHOPanel();  // no configuration at all
    EXPECT_EQ(gc().mSpecialPanelsHos, nullptr);
    EXPECT_EQ(ObjectTest::ChildNames(*gui), (std::vector<std::string>{"map_btn", "inventory"}));
    EXPECT_EQ(log.Lines().size(), 1u);

    // Without a panel, or with one outside any tree, nothing happens.
    gc().ResetSpecialHOPanel();
    // A panel that has no parent is left in place, and the pointer to it is kept.
    cObject loose;
    gc().mSpecialPanelsHos = &loose;
    gc().ResetSpecialHOPanel();
    EXPECT_EQ(gc().mSpecialPanelsHos, &loose);
    gc().mSpecialPanelsHos = nullptr;
}

} // namespace
