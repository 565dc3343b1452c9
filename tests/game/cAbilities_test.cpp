// The abilities: the list read from the abilities file and its lookups, unlocking through
// "AddToInventory", the panel that mirrors the unlocked states, and the panel's callbacks that
// put an ability on the cursor.
#include "InterfaceFixture.h"

#include "game/cAbilities.h"
#include "core/cSaveDocument.h"
#include "scene/RuntimeTestSupport.h"
#include "script/ExecuteActions.h"
#include "support/TestEnv.h"

#include <string>
#include <vector>

using InterfaceTest::Interface;
using LocationTest::Journal;

namespace {

class Abilities : public Interface {
protected:
    cAbilities& abilities() { return gc().mAbilities; }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const cAbilities::stAbility& a : abilities().GetAbilities()) names.push_back(a.name);
        return names;
    }
    std::vector<bool> Unlocked() {
        std::vector<bool> unlocked;
        for (const cAbilities::stAbility& a : abilities().GetAbilities()) unlocked.push_back(a.unlocked);
        return unlocked;
    }
    void Run(const std::string& actions) {
        RuntimeTest::Actions list("<e>" + actions + "</e>");
        ExecuteActions(Root(), list.list, EventType::OnMouseClick);
    }
    static std::vector<std::string> PanelEvents() { return EventsOf({"inv_lens", "inv_spark"}); }
};

TEST(AbilitiesLoad, AFileWithoutTheListChangesNothingAndAMissingTextIsOnlyLogged) {
    TestEnv::WriteFile(TestEnv::UserDir() + "/abilities_a.xml",
                       R"(<root><abilities><item name="no_text"/><item/><item name="Lens"/></abilities></root>)");
    TestEnv::WriteFile(TestEnv::UserDir() + "/abilities_b.xml", R"(<root><items><item name="other"/></items></root>)");
    cAbilities abilities;
    LogCapture log;
    abilities.Load("user:abilities_a.xml");
    EXPECT_TRUE(log.Contains("Abilities: strings.xml doesn't contain tooltip text for item no_text"));
    ASSERT_EQ(abilities.GetAbilities().size(), 2u);
    EXPECT_EQ(abilities.GetAbilities()[1].name, "Lens");
    for (const char* file : {"user:abilities_b.xml", "user:abilities_missing.xml"}) {
        log.Clear();
        abilities.Load(file);
        EXPECT_EQ(abilities.GetAbilities().size(), 2u) << file;
        EXPECT_TRUE(log.Contains(file)) << file;
    }
}

TEST_F(Abilities, NamesAreLookedUpExactlyAndTheFirstOfTwinRecordsWins) {
    EXPECT_EQ(Names(), (std::vector<std::string>{"inv_lens", "inv_spark", "inv_lens"}));
    EXPECT_EQ(Unlocked(), (std::vector<bool>{false, false, false}));
    const struct {
        const char* name;
        bool known;
    } cases[] = {{"inv_lens", true}, {"inv_spark", true}, {"INV_LENS", false}, {"inv_len", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(abilities().HasAbility(c.name), c.known) << c.name;
    EXPECT_TRUE(abilities().HasAbilityForGraphics(Spark()));
    EXPECT_FALSE(abilities().HasAbilityForGraphics(inv().AddItem("inv_key", 1, false)));
    EXPECT_FALSE(abilities().HasAbilityForGraphics(nullptr));

    abilities().Unlock("inv_lens");
    EXPECT_EQ(Unlocked(), (std::vector<bool>{true, false, false}));
    abilities().Unlock("inv_nothing");
    EXPECT_EQ(Unlocked(), (std::vector<bool>{true, false, false}));
}

TEST_F(Abilities, AddToInventoryUnlocksAnAbilityAndAddsNoItem) {
    Run(R"(<action type="AddToInventory" item="inv_spark"/>)");
    EXPECT_EQ(Unlocked(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(inv().mHeldItems.empty());
    EXPECT_TRUE(inv().GetSlots().empty());
    EXPECT_TRUE(gc().mItemFlights.empty());
    EXPECT_TRUE(Gui("inv_spark")->enabled);
    // Any other name is an item.
    Run(R"(<action type="AddToInventory" item="inv_key"/>)");
    EXPECT_NE(inv().FindHeldItemByName("inv_key"), nullptr);
}

TEST_F(Abilities, ThePanelFollowsTheUnlockedStatesAndOnlyAChangeFiresAnEvent) {
    cObject* lens = Gui("inv_lens");
    cObject* spark = Gui("inv_spark");
    ASSERT_TRUE(lens->enabled);  // as loaded
    Journal().clear();
    EXPECT_TRUE(Call("RefreshAbilitiesPanel", nullptr));
    EXPECT_FALSE(lens->enabled);
    EXPECT_FALSE(spark->enabled);
    EXPECT_EQ(PanelEvents(), (std::vector<std::string>{"inv_lens:OnDisabled", "inv_spark:OnDisabled"}));

    Journal().clear();
    abilities().Unlock("inv_spark");
    EXPECT_TRUE(spark->enabled);
    EXPECT_EQ(PanelEvents(), (std::vector<std::string>{"inv_spark:OnEnabled"}));
    // Unlocked again: the panel is refreshed, nothing changes.
    Journal().clear();
    abilities().Unlock("inv_spark");
    Call("RefreshAbilitiesPanel", nullptr);
    EXPECT_TRUE(PanelEvents().empty());

    // The lens is listed twice: the first record enables its button, the second disables it.
    Journal().clear();
    abilities().Unlock("inv_lens");
    EXPECT_FALSE(lens->enabled);
    EXPECT_EQ(PanelEvents(), (std::vector<std::string>{"inv_lens:OnEnabled", "inv_lens:OnDisabled"}));

    // Without a panel nothing happens.
    abilities().RefreshPanel(nullptr);
}

TEST_F(Abilities, APanelButtonPutsItsAbilityOnTheCursorAndNoButtonDropsIt) {
    cObject* lens = Gui("inv_lens");
    cGraphics* picture = lens->GetGraphics().front();
    for (const char* callback : {"GetItemFromAbilitiesPanel", "ApplyAbility"}) {
        SCOPED_TRACE(callback);
        EXPECT_TRUE(Call(callback, lens));
        EXPECT_EQ(gc().mActiveItem, picture);
        EXPECT_TRUE(gc().GetFlag("inv_lens"));
        EXPECT_TRUE(Call(callback, nullptr));
        EXPECT_EQ(gc().mActiveItem, nullptr);
        EXPECT_FALSE(gc().GetFlag("inv_lens"));
    }
    // A button without a picture holds nothing.
    gc().SetActiveItem(picture, false);
    Call("ApplyAbility", Gui("abilities_panel"));
    EXPECT_EQ(gc().mActiveItem, nullptr);
}

TEST_F(Abilities, TakingAParticleAbilityTheFirstTimeRestartsItsDiedOutEffect) {
    cGraphics* spark = Spark();
    spark->Stop();
    ASSERT_FALSE(spark->IsPlaying());
    EXPECT_FALSE(Particles(spark).IsTaken());
    EXPECT_TRUE(Call("GetItemFromAbilitiesPanel", Gui("inv_spark")));
    EXPECT_EQ(gc().mActiveItem, spark);
    EXPECT_TRUE(Particles(spark).IsTaken());
    EXPECT_TRUE(spark->IsPlaying());
    // Once taken it is left as it is: put back (which stops it) and taken again, it stays out.
    gc().SetActiveItem(nullptr, false);
    ASSERT_FALSE(spark->IsPlaying());
    Call("ApplyAbility", Gui("inv_spark"));
    EXPECT_EQ(gc().mActiveItem, spark);
    EXPECT_FALSE(spark->IsPlaying());
    // A picture that is no particle system has nothing to mark.
    Call("ApplyAbility", Gui("inv_lens"));
    EXPECT_EQ(gc().mActiveItem, Gui("inv_lens")->GetGraphics().front());
}

// What a game has unlocked is part of its save, as its items are: another player's game, or a
// new one, starts with none, and continuing the game brings them back with the panel.
TEST_F(Abilities, TheUnlockedAbilitiesBelongToTheGamesSave) {
    abilities().Unlock("inv_spark");
    gc().Save();
    cSaveDocument stored;
    ASSERT_TRUE(Stored("game_abilities", stored));
    bool unlocked = false;
    EXPECT_TRUE(stored.GetBool("inv_spark", &unlocked) && unlocked);
    EXPECT_EQ(stored.FindValue("inv_lens"), nullptr);

    env.app.mCurrentState = menu;  // a game starts from the title
    gc().StartGame(true, true, true);
    EXPECT_EQ(Unlocked(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(Gui("inv_spark")->enabled);
    gc().ContinueGame(false);
    EXPECT_EQ(Unlocked(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(Gui("inv_spark")->enabled);
    EXPECT_FALSE(Gui("inv_lens")->enabled);

    // A document from outside: only true members of known names count, each name's first
    // record only, and what the document does not name is locked.
    cSaveDocument damaged;
    ASSERT_TRUE(damaged.ParseText("top", R"({"top":{"inv_lens":true,"inv_spark":1,"ghost":true}})"));
    abilities().LoadUnlocked(damaged);
    EXPECT_EQ(Unlocked(), (std::vector<bool>{true, false, false}));
}

} // namespace
