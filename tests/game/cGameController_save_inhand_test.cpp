// The thing in hand and the save: the flag named after an item or an ability is true only while
// it is on the cursor, and nothing is on the cursor at a load. However the flags are written
// while something is held, the save reads as if nothing were, and a load (also of an older save
// that holds such a flag) leaves no such flag set; every other flag is kept.
#include "SaveFixture.h"

#include "core/cSaveDocument.h"
#include "scene/RuntimeTestSupport.h"
#include "script/ExecuteActions.h"
#include "states/cAchievementsState.h"
#include "states/cCollectionPuzzle.h"
#include "states/cCollectionsState.h"
#include "states/cMenuGameLink.h"
#include "states/cShopState.h"
#include "support/TestEnv.h"

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// What can be in hand, and how the player takes it.
enum class Thing { kStripItem, kPlainItem, kAbility };
// Every way the flags are written.
enum class Way {
    kSave,
    kSaveFlags,
    kSaveFlagsAction,
    kProfileScreens,
    kPuzzleSave,
    kPuzzleReturn,
    kShopOpener,
    kAwardsOpener,
    kCollectionsOpener,
};

const char* NameOf(Thing thing) {
    switch (thing) {
    case Thing::kStripItem: return "inv_key";
    case Thing::kPlainItem: return "hammer";
    case Thing::kAbility: return "ability_lens";
    }
    return "";
}

const char* WayName(Way way) {
    switch (way) {
    case Way::kSave: return "Save";
    case Way::kSaveFlags: return "SaveFlags";
    case Way::kSaveFlagsAction: return "SaveFlagsAction";
    case Way::kProfileScreens: return "ProfileScreens";
    case Way::kPuzzleSave: return "SavePuzzles";
    case Way::kPuzzleReturn: return "PuzzleReturnOnExit";
    case Way::kShopOpener: return "ShowShop";
    case Way::kAwardsOpener: return "ShowAchievements";
    case Way::kCollectionsOpener: return "ShowCollections";
    }
    return "";
}

void PrintTo(Thing thing, std::ostream* os) { *os << NameOf(thing); }
void PrintTo(Way way, std::ostream* os) { *os << WayName(way); }

// Every name of the game's items and abilities files.
const char* const kInHandNames[] = {"inv_key", "hammer", "ability_lens"};

class InHand : public SaveTest::Save {
protected:
    InHand() : Save("game/held/config.xml") {
        PlaceOverlays();
        Enter("hall");
    }

    // The real overlay screens and the collection puzzle, over the fixture's play state.
    void PlaceOverlays() {
        Place(new cAchievementsState);
        Place(new cCollectionsState);
        Place(new cShopState);
        puzzle = Place(new cCollectionPuzzle);
    }

    cObject* Gui(const std::string& name) { return gc().mGuiRoot ? gc().mGuiRoot->FindChild(name, true) : nullptr; }
    bool Call(const std::string& name, cObject* target) {
        return env.app.mCurrentState && env.app.mCurrentState->CallGlobal(name, 0, target, nullptr);
    }
    std::string Held() { return gc().mActiveItem ? gc().mActiveItem->GetName() : std::string(); }

    // The thing taken as the player takes it: an item from its slot of the strip, the ability
    // from its button of the panel.
    void TakeInHand(Thing thing) {
        const std::string name = NameOf(thing);
        if (thing == Thing::kAbility) {
            gc().mAbilities.Unlock(name);
            ASSERT_TRUE(Call("GetItemFromAbilitiesPanel", Gui(name)));
        } else {
            gc().AddInventoryItem(name, 1, "", false, false, nullptr);
            cObject* slot = gc().mInventory.GetSlotOfItem(gc().mInventory.FindHeldItemByName(name));
            ASSERT_NE(slot, nullptr);
            gc().TakeItemFromSlot(slot);
        }
        ASSERT_EQ(Held(), name);
        ASSERT_TRUE(gc().GetFlag(name));
    }

    // Writes the flags that way, then the file as the next write would (the ways that write the
    // flags alone leave them in memory).
    void WriteFlags(Way way) {
        switch (way) {
        case Way::kSave: gc().Save(); break;
        case Way::kSaveFlags: gc().SaveFlags(); break;
        case Way::kSaveFlagsAction: {
            RuntimeTest::Actions list(R"(<e><action type="SaveFlags"/></e>)");
            ExecuteActions(Root(), list.list, EventType::OnMouseClick);
            break;
        }
        case Way::kProfileScreens: EngineMenuGameLink().SaveFlags(); break;
        case Way::kPuzzleSave: ASSERT_TRUE(puzzle->CallLocal("SavePuzzles", 0, nullptr, nullptr)); break;
        case Way::kPuzzleReturn: puzzle->ReturnOnExit(); break;
        case Way::kShopOpener: ASSERT_TRUE(Call("ShowShop", nullptr)); break;
        case Way::kAwardsOpener: ASSERT_TRUE(Call("ShowAchievements", nullptr)); break;
        case Way::kCollectionsOpener: ASSERT_TRUE(Call("ShowCollections", nullptr)); break;
        }
        SetMarker("save", 1);
        ASSERT_TRUE(env.app.mPrefs.Save());
    }

    // A new run of the program: the profile's flags read, the game continued.
    void LoadInNewRun() {
        ASSERT_NO_FATAL_FAILURE(Restart());
        PlaceOverlays();
        gc().StartGame(true, true, true);
        gc().LoadSave();
        gc().ContinueGame(false);
        Frames(2);
    }

    cCollectionPuzzle* puzzle = nullptr;
};

class InHandByWay : public InHand, public ::testing::WithParamInterface<std::tuple<Thing, Way>> {};

TEST_P(InHandByWay, TheSaveReadsAsWithNothingInHandAndTheLoadLeavesNothingInHand) {
    const auto [thing, way] = GetParam();
    gc().SetFlag("door_open", true);  // an ordinary flag, kept
    ASSERT_NO_FATAL_FAILURE(TakeInHand(thing));
    ASSERT_NO_FATAL_FAILURE(WriteFlags(way));

    cSaveDocument flags;
    ASSERT_TRUE(OnDisk("game_flags", flags));
    for (const char* name : kInHandNames) EXPECT_EQ(flags.FindValue(name), nullptr) << name << " saved";
    bool open = false;
    EXPECT_TRUE(flags.GetBool("door_open", &open) && open);

    ASSERT_NO_FATAL_FAILURE(LoadInNewRun());
    EXPECT_EQ(Held(), "");
    for (const char* name : kInHandNames) EXPECT_FALSE(gc().GetFlag(name)) << name << " set after the load";
    EXPECT_TRUE(gc().GetFlag("door_open"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InHandByWay,
    ::testing::Combine(::testing::Values(Thing::kStripItem, Thing::kPlainItem, Thing::kAbility),
                       ::testing::Values(Way::kSave, Way::kSaveFlags, Way::kSaveFlagsAction, Way::kProfileScreens,
                                         Way::kPuzzleSave, Way::kPuzzleReturn, Way::kShopOpener, Way::kAwardsOpener,
                                         Way::kCollectionsOpener)),
    [](const ::testing::TestParamInfo<std::tuple<Thing, Way>>& info) {
        std::string thing = NameOf(std::get<0>(info.param));
        std::erase(thing, '_');
        return thing + "_" + WayName(std::get<1>(info.param));
    });

// A save written before such flags were left out: its tool flags are not read (each logged);
// the other flags are, as before, with the "$" and "inv_" names that were never saved.
TEST_F(InHand, ALoadedSaveHoldingToolFlagsLeavesThemUnset) {
    gc().Save();
    cSaveDocument old;
    ASSERT_TRUE(old.ParseText("top", R"({"top":{"ability_lens":true,"hammer":true,"inv_key":true,"door_open":true,"lamp_lit":false}})"));
    ASSERT_TRUE(env.app.mPrefs.SaveDocument("game_flags", &old));
    ASSERT_TRUE(env.app.mPrefs.Save());

    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(LoadInNewRun());
    EXPECT_EQ(Held(), "");
    for (const char* name : kInHandNames) EXPECT_FALSE(gc().GetFlag(name)) << name;
    EXPECT_TRUE(gc().GetFlag("door_open"));
    EXPECT_TRUE(log.Contains("game_flags", "\"ability_lens\""));
    EXPECT_TRUE(log.Contains("game_flags", "\"hammer\""));
}

// A load at any time: a tool flag left set while its tool is not held (a script set it) is
// cleared; the flag of what is on the cursor stays true while it is there.
TEST_F(InHand, ALoadClearsToolFlagsButThatOfTheThingStillInHand) {
    gc().Save();
    ASSERT_NO_FATAL_FAILURE(TakeInHand(Thing::kPlainItem));
    gc().SetFlag("ability_lens", true);
    gc().LoadFlags();
    EXPECT_EQ(Held(), "hammer");
    EXPECT_TRUE(gc().GetFlag("hammer"));
    EXPECT_FALSE(gc().GetFlag("ability_lens"));
    // Let go, the flag follows as ever.
    gc().SetActiveItem(nullptr, false);
    EXPECT_FALSE(gc().GetFlag("hammer"));
}

} // namespace
