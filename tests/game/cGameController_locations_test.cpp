// The location registry: the list file's rules, loading roots with their folder, reloading,
// restoring saved records, the list of the track and the links of the location being loaded.
#include "game/LocationFixture.h"

#include "core/cSaveDocument.h"
#include "minigames/cMinigameState.h"

using LocationTest::Locations;

namespace {

class Registry : public Locations {};

TEST_F(Registry, ListFileRules) {
    gc().LoadLocationList("game/locations/registry.xml", false);
    std::vector<std::string> ids;
    for (const auto& [id, record] : gc().mLocations) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<std::string>{"backslash", "hall", "plain"}));

    const stLocationRecord& hall = gc().mLocations.at("hall");
    EXPECT_EQ(hall.source, "scenes/hall.xml");  // the first declaration wins
    EXPECT_EQ(hall.folder, "scenes/");
    EXPECT_EQ(hall.game_state, 27);  // a state name no state has
    EXPECT_EQ(hall.type_state, 27);
    EXPECT_TRUE(hall.is_zoom);
    EXPECT_EQ(hall.hotkey, 0);  // "abc": no digits
    EXPECT_FALSE(hall.bonus);

    EXPECT_EQ(gc().mLocations.at("plain").folder, "");
    EXPECT_EQ(gc().mLocations.at("plain").hotkey, 49);
    EXPECT_EQ(gc().mLocations.at("backslash").folder, "scenes\\sub\\");
    EXPECT_EQ(gc().mStartLocation, "hall");
    EXPECT_EQ(gc().mStartLocationBonus, "hall");
    EXPECT_FALSE(gc().IsLocationChangePending());
}

TEST_F(Registry, UnreadableListRegistersNothingAndKeepsTheStartIds) {
    gc().mStartLocation = "before";
    LogCapture log;
    gc().LoadLocationList("game/locations/no_such_list.xml", false);
    EXPECT_TRUE(gc().mLocations.empty());
    EXPECT_EQ(gc().mStartLocation, "before");
    EXPECT_TRUE(log.Contains("no_such_list.xml"));
}

TEST_F(Registry, BonusListMarksItsRecords) {
    gc().LoadLocationList("game/locations/bonus.xml", true);
    EXPECT_TRUE(gc().mLocations.at("vault").bonus);
    EXPECT_FALSE(gc().mBonusGame);
    EXPECT_EQ(gc().mStartLocationBonus, "vault");
}

TEST_F(Registry, RootLoadsHiddenNamedAfterItsIdWithTheFolderForBareNames) {
    gc().LoadLocationList("game/locations/locations.xml", false);
    gc().PreloadLocation("cellar");
    cObject* root = gc().GetLocationRoot("cellar");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "cellar");
    EXPECT_FALSE(root->visible);
    EXPECT_EQ(gc().mLoadFolder, "");

    // While a location of that folder loads, bare names resolve into it, lower-cased.
    gc().mLoadFolder = gc().mLocations.at("cellar").folder;
    std::string bare = "Door.PNG", nested = "fx/Door.png";
    ResolveResourcePath(&gc(), bare);
    ResolveResourcePath(&gc(), nested);
    EXPECT_EQ(bare, "game/locations/Cellar/door.png");
    EXPECT_EQ(nested, "fx/door.png");
    gc().mLoadFolder.clear();

    gc().PreloadLocation("nowhere");  // unknown: nothing
    EXPECT_EQ(gc().GetLocationRoot("nowhere"), nullptr);
}

TEST_F(Registry, LinksGoToTheLocationBeingLoaded) {
    StartGame();
    const std::vector<std::string> hallLinks = gc().mLocations.at("hall").linked_locations;
    EXPECT_EQ(hallLinks, (std::vector<std::string>{"garden", "attic"}));
    // The garden loads while the hall is current: its doors are the garden's links.
    gc().PreloadLocation("garden");
    EXPECT_EQ(gc().mLocations.at("hall").linked_locations, hallLinks);
    EXPECT_EQ(gc().mLocations.at("garden").linked_locations,
              (std::vector<std::string>{"$prev_location", "cellar"}));
    // Outside a load they go to the current location, each once.
    gc().AddLinkedLocation("cellar");
    gc().AddLinkedLocation("cellar");
    EXPECT_EQ(gc().mLocations.at("hall").linked_locations, (std::vector<std::string>{"garden", "attic", "cellar"}));
}

// A copy of a location for a picture: a root of its own, from the location's folder, leaving
// the registry, the links and the location in play alone.
TEST_F(Registry, ALocationCopyIsLoadedApartFromTheGame) {
    StartGame();
    const std::vector<std::string> hallLinks = gc().mLocations.at("hall").linked_locations;
    cObject* hall = gc().GetLocationRoot("hall");
    const std::string folder = gc().mLoadFolder;
    cObject* copy = gc().LoadLocationCopy("garden");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "garden");
    EXPECT_FALSE(copy->visible);
    EXPECT_NE(copy, gc().GetLocationRoot("garden"));
    EXPECT_EQ(gc().mLocations.at("hall").linked_locations, hallLinks);
    EXPECT_TRUE(gc().mLocations.at("garden").linked_locations.empty());
    EXPECT_EQ(gc().GetLocationRoot("hall"), hall);
    EXPECT_EQ(gc().mLoadFolder, folder);
    cObject::Destroy(copy);

    // The location's own root stays as it is.
    gc().PreloadLocation("cellar");
    cObject* cellar = gc().GetLocationRoot("cellar");
    cObject* cellarCopy = gc().LoadLocationCopy("cellar");
    ASSERT_NE(cellarCopy, nullptr);
    EXPECT_EQ(gc().GetLocationRoot("cellar"), cellar);
    EXPECT_EQ(cellarCopy->GetChildren().size(), cellar->GetChildren().size());
    cObject::Destroy(cellarCopy);

    EXPECT_EQ(gc().LoadLocationCopy("nowhere"), nullptr);
    EXPECT_EQ(gc().LoadLocationCopy("attic"), nullptr);  // its file is missing
}

TEST_F(Registry, ReloadResetsTheLocationAndItsInterfacePanel) {
    gc().LoadLocationList("game/locations/locations.xml", false);
    gc().mGuiRoot = LoadObjectFile("game/locations/gui.xml");
    ASSERT_NE(gc().mGuiRoot, nullptr);
    gc().mGameConfig = new stXmlDoc;
    XmlLoadDocument(gc().mGameConfig, "game/locations/game_config.xml");
    gc().mGuiRoot->FindChild("hall_panel", true)->hint_priority = 7;

    gc().ChangeLocation("garden", 0.0f, 0.0f, 0);
    Frames(2);
    ASSERT_EQ(Current(), "garden");
    gc().mLocations.at("garden").game_state = 5;
    gc().ReloadLocation("garden");
    const stLocationRecord& garden = gc().mLocations.at("garden");
    EXPECT_EQ(garden.root, nullptr);
    EXPECT_FALSE(garden.started);
    EXPECT_TRUE(garden.linked_locations.empty());
    EXPECT_EQ(garden.game_state, garden.type_state);

    gc().ReloadLocation("hall");  // not loaded: registered (already), nothing else
    gc().PreloadLocation("hall");
    gc().ReloadLocation("hall");
    cObject* panel = gc().mGuiRoot->FindChild("hall_panel", true);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->hint_priority, 100);  // built afresh from the interface file

    gc().ChangeLocation("hall", 0.0f, 0.0f, 0);
    Frames(2);
    EXPECT_TRUE(gc().mLocations.at("hall").started);
    delete gc().mGuiRoot;
}

TEST_F(Registry, ReloadOfAnUnregisteredIdUsesTheListOfTheTrack) {
    gc().mLocationsFile = "game/locations/locations.xml";
    gc().mLocationsFileBonus = "game/locations/bonus.xml";
    gc().ReloadLocation("vault");  // main track: not in its list
    EXPECT_EQ(gc().mLocations.count("vault"), 0u);
    gc().mBonusGame = true;
    gc().ReloadLocation("vault");
    ASSERT_EQ(gc().mLocations.count("vault"), 1u);
    EXPECT_TRUE(gc().mLocations.at("vault").bonus);
    gc().mBonusGame = false;
    gc().ReloadLocation("garden");
    EXPECT_EQ(gc().mLocations.count("garden"), 1u);

    // Without configured lists "locations.xml" of the game folder is read.
    gc().mLocationsFile.clear();
    LogCapture log;
    gc().ReloadLocation("cellar");
    EXPECT_TRUE(log.Contains("locations.xml"));
    EXPECT_EQ(gc().mLocations.count("cellar"), 0u);
}

TEST_F(Registry, RestoreLoadsOneLocationPerCallAndReadsSavedRecords) {
    gc().LoadLocationList("game/locations/locations.xml", false);
    gc().mLocations.erase("attic");
    EXPECT_FLOAT_EQ(gc().RestoreLocationStates(false, false), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(gc().RestoreLocationStates(false, false), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(gc().RestoreLocationStates(false, false), 1.0f);
    for (const auto& [id, record] : gc().mLocations) EXPECT_NE(record.root, nullptr) << id;

    struct Case {
        const char* location;
        int saved;
        int expected;
    } cases[] = {{"cellar", 12, 12}, {"garden", 27, 27}, {"hall", 99, 27}, {"hall", -3, 27}};
    env.app.mPrefs.Load();
    env.app.mPrefs.CreateProfile("Tester");
    for (const Case& c : cases) {
        cSaveDocument document;
        document.PutBool("stored", true);
        document.PutBool("started", true);
        document.PutInt("game_state", c.saved);
        ASSERT_TRUE(env.app.mPrefs.SaveDocument(c.location, &document));
    }
    LogCapture log;
    EXPECT_FLOAT_EQ(gc().RestoreLocationStates(true, true), 1.0f);
    for (const Case& c : cases) {
        const stLocationRecord& record = gc().mLocations.at(c.location);
        EXPECT_TRUE(record.started) << c.location;
        EXPECT_TRUE(record.visited) << c.location;
    }
    EXPECT_EQ(gc().mLocations.at("cellar").game_state, 12);
    EXPECT_EQ(gc().mLocations.at("garden").game_state, 27);
    EXPECT_EQ(gc().mLocations.at("hall").game_state, 27);  // out of range: kept
    EXPECT_TRUE(log.Contains("location \"hall\"", "-3"));
}

// A location is saved while it is on screen, so its saved root is visible. Read back while the
// player is elsewhere (the title, at start-up or a player's switch), it waits hidden for its
// entry as a loaded one does; the rest of its state is read.
TEST_F(Registry, RestoredLocationsWaitHiddenForTheirEntry) {
    gc().LoadLocationList("game/locations/locations.xml", false);
    gc().mLocations.erase("attic");
    gc().RestoreLocationStates(false, true);
    env.app.mPrefs.Load();
    env.app.mPrefs.CreateProfile("Tester");
    for (const char* location : {"cellar", "garden"}) {
        cSaveDocument document;
        document.PutBool("stored", true);
        document.PutBool("visible", true);
        document.PutInt("id", 42);
        ASSERT_TRUE(env.app.mPrefs.SaveDocument(location, &document));
    }
    // The garden is where the game stands.
    stLocationRecord& garden = gc().mLocations.at("garden");
    gc().mCurrentLocation = &garden;
    gc().RestoreLocationStates(true, true);
    const cObject* cellar = gc().GetLocationRoot("cellar");
    ASSERT_NE(cellar, nullptr);
    EXPECT_FALSE(cellar->visible);
    EXPECT_FLOAT_EQ(cellar->GetOpacity(), 0.0f);
    EXPECT_EQ(cellar->id, 42);
    EXPECT_TRUE(garden.root->visible);
    EXPECT_EQ(garden.root->id, 42);
    gc().mCurrentLocation = nullptr;
}

// A move a save caught under way (a piece's glide, written as the root's run-time controller) is
// read back in a room and goes on; on a board, which lays its pieces out where it holds them
// as it is entered, it ends at once where it was going, so that it carries nothing off after.
TEST_F(Registry, AMoveTheSaveCaughtGoesOnInARoomAndEndsAtOnceOnABoard) {
    env.app.mStates[StateId::kFirstMinigame] = new cMinigameState;
    gc().LoadLocationList("game/locations/locations.xml", false);
    gc().mLocations.erase("attic");
    gc().RestoreLocationStates(false, true);
    env.app.mPrefs.Load();
    env.app.mPrefs.CreateProfile("Tester");
    const struct {
        const char* location;
        int state;
    } saved[] = {{"garden", StateId::kPlay}, {"cellar", StateId::kFirstMinigame}};
    for (const auto& s : saved) {
        cSaveDocument document;
        document.PutBool("stored", true);
        document.PutInt("game_state", s.state);
        document.PutBool("custom_controller", true);
        cSaveDocument glide;
        glide.PutFloat(".cc_position.time", 0.5f);
        glide.PutFloat(".cc_position.x", 100.0f);
        glide.PutFloat(".cc_position.y", 50.0f);
        document.PutValue("custom_controller_data", glide.GetRoot());
        ASSERT_TRUE(env.app.mPrefs.SaveDocument(s.location, &document));
    }
    gc().RestoreLocationStates(true, true);
    const cObject* room = gc().GetLocationRoot("garden");
    const cObject* board = gc().GetLocationRoot("cellar");
    ASSERT_NE(room, nullptr);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(room->GetController(), nullptr);
    EXPECT_EQ(room->GetPosition(), GX50::TVec2(0.0f, 0.0f));
    EXPECT_EQ(room->GetRestingValue(1), GX50::TVec2(100.0f, 50.0f));
    EXPECT_EQ(board->GetController(), nullptr);
    EXPECT_EQ(board->GetPosition(), GX50::TVec2(100.0f, 50.0f));
}

} // namespace
