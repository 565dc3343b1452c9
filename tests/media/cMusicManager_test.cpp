// The music manager: slots, playlists, the random fallback, pause and the saved state.
#include "media/cMusicManager.h"

#include "core/cSaveDocument.h"
#include "media/cMusicPlaylist.h"
#include "media/cSoundChannel.h"
#include "support/TestEnv.h"

#include "tests/media/SoundTestBed.h"

#include <tinyxml.h>

#include <filesystem>

namespace {

// Fixture for the music tests: on top of SoundTest it loads five music-group sounds, writes two
// playlist files under the game folder and makes one manager. Every manager a test creates is
// pushed into mMusic, and mManager is a plain pointer to the first one.
class MusicTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // Only "theme" and "rain" loop, and only "theme" has a kill_fade of 0.5 s. The tests rely
        // on a, b and c ending on their own so that a playlist moves on to its next track.
        LoadTable(R"(<sound id="a" source="music/a.wav" group="music"/>
                     <sound id="b" source="music/b.wav" group="music"/>
                     <sound id="c" source="music/c.wav" group="music"/>
                     <sound id="theme" source="sfx/long.wav" group="music" loop="true" kill_fade="0.5"/>
                     <sound id="rain" source="sfx/long.wav" group="music" loop="true"/>)");
        // This file mixes element names, an empty id and an unknown id.
        // PlaylistKeepsItsTracksInFileOrder expects exactly a, b, c, so the empty and unknown ids
        // are skipped and the <track> element still counts.
        TestEnv::WriteFile(mGame + "/music/abc.xml", R"(<root>
            <sound sound_id="a"/><track sound_id="b"/><sound sound_id=""/><sound sound_id="nosuch"/>
            <sound sound_id="c"/></root>)");
        // The second playlist, used as the queued list and as the target of the random fallback:
        // the config name "ba" becomes "music/ba.xml".
        TestEnv::WriteFile(mGame + "/music/ba.xml", R"(<root><sound sound_id="b"/><sound sound_id="a"/></root>)");
        mMusic.push_back(new cMusicManager());
        mManager = mMusic.back();
    }
    // The ids of the playlist's tracks as each one starts, over frames.
    std::vector<std::string> PlayedIds(int frames) {
        std::vector<std::string> ids;
        const cSoundChannel* last = nullptr;
        const cMusicPlaylist* lastList = nullptr;
        for (int i = 0; i < frames; ++i) {
            Frame();
            cMusicPlaylist* list = mManager->GetCurrentPlaylist();
            // Frames with no playlist or no tracks are skipped without resetting last, so the same
            // track seen again after a gap is not recorded again.
            if (!list || list->mTracks.empty()) continue;
            const cSoundChannel* now = list->mTracks[size_t(list->mIndex)];
            if (now != last || list != lastList) ids.push_back(now->GetId());
            last = now;
            lastList = list;
        }
        return ids;
    }
    cMusicManager* mManager = nullptr;
};

// PlayPlaylist takes the name, then whether it starts now, then whether it loops; the other tests
// bear this out through the saved loop flag and the immediate stop of the slots.
TEST_F(MusicTest, PlaylistKeepsItsTracksInFileOrder) {
    mManager->PlayPlaylist("music/abc.xml", true, true);
    cMusicPlaylist* list = mManager->GetCurrentPlaylist();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->mTracks.size(), 3u);
    EXPECT_EQ(list->mTracks[1]->GetId(), "b");  // any element name counts
    EXPECT_EQ(list->mName, "music/abc.xml");
    // Only the track being played has an instance; the others are built at load and started in
    // turn.
    EXPECT_TRUE(list->mTracks[0]->HasInstance());
    EXPECT_FALSE(list->mTracks[1]->HasInstance());  // made at load, started in turn
}

TEST_F(MusicTest, LoopingPlaylistStartsOverAfterTheLastTrack) {
    mManager->PlayPlaylist("music/abc.xml", true, true);
    const std::vector<std::string> played = PlayedIds(25);
    ASSERT_GE(played.size(), 7u);
    // Entry i must be a, b, c in a cycle: for example i = 4 gives 'a' + 1 = "b". At least 7
    // entries means the list wrapped at least twice.
    for (size_t i = 0; i < played.size(); ++i) EXPECT_EQ(played[i], std::string(1, char('a' + i % 3))) << i;
}

TEST_F(MusicTest, TheApplicationFrameAdvancesTheAmbientManager) {
    // The ambient loops live in a second manager: the frame must update it as it updates the music.
    mApp->mAmbientManager = mManager;
    mManager->PlayPlaylist("music/abc.xml", true, false);
    std::vector<std::string> played;
    for (int i = 0; i < 20; ++i) {
        mApp->Update(0.04f);
        Mix(0.04f);
        cMusicPlaylist* list = mManager->GetCurrentPlaylist();
        if (!list || list->mTracks.empty()) continue;
        const std::string id = list->mTracks[size_t(list->mIndex)]->GetId();
        if (played.empty() || played.back() != id) played.push_back(id);
    }
    EXPECT_EQ(played, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(mManager->GetCurrentPlaylist(), nullptr);
    // Cleared before TearDown deletes the manager, so the app keeps no pointer to it.
    mApp->mAmbientManager = nullptr;
}

TEST_F(MusicTest, PlaylistEndsThenTheRandomFallbackStartsOne) {
    mManager->PlayPlaylist("music/abc.xml", true, false);
    EXPECT_EQ(PlayedIds(20), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(mManager->GetCurrentPlaylist(), nullptr);

    // The config holds a playlist with no name and a non-playlist element. The expected {"ba",
    // "ba"} shows that only named <playlist> entries count and that duplicates are kept.
    TiXmlDocument config;
    config.Parse(R"(<root><playlists><playlist name="ba"/><playlist/><other name="x"/>
                    <playlist name="ba"/></playlists></root>)");
    mManager->LoadPlaylistNames(&config);
    EXPECT_EQ(mManager->GetPlaylistNames(), (std::vector<std::string>{"ba", "ba"}));
    // One frame with no playlist running is enough for the fallback to start one, and the fallback
    // list does not loop.
    Frame();
    ASSERT_TRUE(mManager->GetCurrentPlaylist());
    EXPECT_EQ(mManager->GetCurrentPlaylist()->mName, "music/ba.xml");
    EXPECT_FALSE(mManager->GetCurrentPlaylist()->mLoop);

    // Stopped: no fallback until a playlist is asked for again.
    mManager->StopAllTracks();
    Frames(5);
    EXPECT_EQ(mManager->GetCurrentPlaylist(), nullptr);
    mManager->PlayPlaylist("music/abc.xml", true, false);
    // Asking for a playlist again clears the stopped state that StopAllTracks set.
    EXPECT_FALSE(mManager->IsStopped());
}

TEST_F(MusicTest, RandomFallbackPicksWithTheSeededGenerator) {
    TestEnv::WriteFile(mGame + "/music/c.xml", R"(<root><sound sound_id="c"/></root>)");
    TiXmlDocument config;
    config.Parse(R"(<root><playlists><playlist name="ba"/><playlist name="c"/></playlists></root>)");
    mManager->LoadPlaylistNames(&config);
    std::vector<std::string> picks;
    for (int round = 0; round < 10; ++round) {
        // Up to 20 frames per round give the fallback time to start a list.
        for (int i = 0; i < 20 && !mManager->GetCurrentPlaylist(); ++i) Frame();
        ASSERT_TRUE(mManager->GetCurrentPlaylist());
        picks.push_back(mManager->GetCurrentPlaylist()->mName);
        mManager->PlayTrack("a", 0, false);  // ends the playlist; the fallback waits for "a"
        EXPECT_EQ(mManager->GetCurrentPlaylist(), nullptr);
    }
    // The expectation assumes one Rand32 draw per pick from a generator seeded with 1. An even
    // value picks the first configured name ("ba") and an odd value picks the second ("c").
    GX50::TRandom same(1);
    std::vector<std::string> expected;
    for (int round = 0; round < 10; ++round)
        expected.push_back(same.Rand32() % 2 == 0 ? "music/ba.xml" : "music/c.xml");
    EXPECT_EQ(picks, expected);
}

TEST_F(MusicTest, SamePlaylistGoesOnAndCancelsTheQueuedOne) {
    mManager->PlayPlaylist("music/abc.xml", true, true);
    cMusicPlaylist* current = mManager->GetCurrentPlaylist();
    // A non-immediate request queues the list as pending and marks the current one to finish after
    // its current track.
    mManager->PlayPlaylist("music/ba.xml", false, false);
    EXPECT_TRUE(mManager->GetPendingPlaylist());
    EXPECT_TRUE(current->mFinishAfterCurrent);
    // Naming the running list again keeps the same object, drops the pending list and clears
    // mFinishAfterCurrent, even though this call is not immediate.
    mManager->PlayPlaylist("music/abc.xml", false, true);
    EXPECT_EQ(mManager->GetCurrentPlaylist(), current);
    EXPECT_EQ(mManager->GetPendingPlaylist(), nullptr);
    EXPECT_FALSE(current->mFinishAfterCurrent);
}

TEST_F(MusicTest, QueuedPlaylistStartsFromItsFirstTrackWhenTheCurrentTrackEnds) {
    mManager->PlayPlaylist("music/abc.xml", true, true);
    // One frame so that track "a" of abc is playing before ba is queued.
    Frame();
    mManager->PlayPlaylist("music/ba.xml", false, false);
    // abc's "a" ends, then ba starts from its first track "b", then "a". ba does not loop, so no
    // playlist is left afterwards.
    EXPECT_EQ(PlayedIds(12), (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(mManager->GetCurrentPlaylist(), nullptr);
}

TEST_F(MusicTest, SlotTracks) {
    mManager->PlayTrack("theme", 1, false);
    cSoundChannel* theme = mManager->GetSlot(1);
    ASSERT_TRUE(theme);
    Frame();
    // The same id in the same slot leaves the channel as it is, even with stopOthers set.
    mManager->PlayTrack("theme", 1, true);  // already playing there: nothing
    EXPECT_EQ(mManager->GetSlot(1), theme);

    mManager->PlayTrack("rain", 2, false);
    // Slot 4 lies outside the slots used here (0 to 3).
    mManager->PlayTrack("a", 4, false);  // no such slot: nothing
    mManager->PlayPlaylist("music/abc.xml", true, false);  // immediate: every slot goes
    EXPECT_EQ(mManager->GetSlot(1), nullptr);
    EXPECT_EQ(mManager->GetSlot(2), nullptr);
    EXPECT_TRUE(theme->IsStoppedFlag());  // fading out over its kill_fade

    // Slot 0 ends the playlists; with stopOthers every slot.
    mManager->PlayTrack("rain", 3, false);
    mManager->PlayTrack("theme", 0, false);
    EXPECT_EQ(mManager->GetCurrentPlaylist(), nullptr);
    EXPECT_TRUE(mManager->GetSlot(3));
    mManager->PlayTrack("rain", 0, true);
    EXPECT_EQ(mManager->GetSlot(3), nullptr);
    EXPECT_EQ(mManager->GetSlot(0)->GetId(), "rain");

    // Finished slot tracks are let go.
    mManager->PlayTrack("a", 2, false);
    // Six frames let "a" end, so slot 2 is emptied while the looping "rain" in slot 0 stays.
    Frames(6);
    EXPECT_EQ(mManager->GetSlot(2), nullptr);
    EXPECT_TRUE(mManager->GetSlot(0));
}

TEST_F(MusicTest, NegativeSlotIsRefusedForPlayAndMeansEverySlotForVolume) {
    mManager->PlayTrack("theme", 1, false);
    mManager->PlayTrack("rain", 3, false);
    Frame();
    LogCapture log;
    // A negative slot is logged and starts nothing anywhere.
    mManager->PlayTrack("a", -1, false);
    EXPECT_TRUE(log.Contains("slot -1"));
    for (int slot : {0, 2}) EXPECT_EQ(mManager->GetSlot(slot), nullptr);

    struct Case {
        int slot;
        float theme, rain;
    };
    // Each row sets the volume for c.slot and then checks both slots. Slot -1 sets 0.5 on both;
    // slot 3 changes only "rain" to 0.25; slot 7 brings both down to 0.1; slot 0, which is empty,
    // leaves both at 0.1.
    const Case cases[] = {{-1, 0.5f, 0.5f}, {3, 0.5f, 0.25f}, {7, 0.1f, 0.1f}, {0, 0.1f, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        mManager->SetVolume(c.slot, c.slot == 3 ? 0.25f : (c.slot == -1 ? 0.5f : 0.1f), 0.0f);
        EXPECT_FLOAT_EQ(FmodVolume(mManager->GetSlot(1)), c.theme);
        EXPECT_FLOAT_EQ(FmodVolume(mManager->GetSlot(3)), c.rain);
    }
    log.Clear();
    mManager->SetVolume(-1, 1.0f, 0.0f);
    // Unlike PlayTrack, SetVolume treats -1 as valid and logs nothing.
    EXPECT_TRUE(log.Lines().empty());

    // With a playlist every track takes the volume, whatever the slot.
    mManager->PlayPlaylist("music/abc.xml", true, true);
    mManager->SetVolume(2, 0.3f, 0.0f);
    EXPECT_FLOAT_EQ(FmodVolume(mManager->GetCurrentPlaylist()->mTracks[0]), 0.3f);
}

TEST_F(MusicTest, PauseAndResumeSlotsAndPlaylists) {
    mManager->PlayTrack("theme", 1, false);
    Frame();
    cSoundChannel* theme = mManager->GetSlot(1);
    // Pausing takes the slot tracks out of GetSlot while their fade runs.
    mManager->SetPaused(true);
    EXPECT_EQ(mManager->GetSlot(1), nullptr);
    Frames(12);  // kill_fade 0.5 s
    EXPECT_TRUE(FmodPaused(theme));
    mManager->PlayTrack("rain", 1, false);  // started during the pause, dropped at the resume
    mManager->SetPaused(false);
    // Resuming puts the set-aside "theme" back in slot 1 and unpauses it.
    EXPECT_EQ(mManager->GetSlot(1), theme);
    EXPECT_FALSE(FmodPaused(theme));
    EXPECT_FALSE(mManager->IsPaused());

    mManager->PlayPlaylist("music/abc.xml", true, true);
    cMusicPlaylist* list = mManager->GetCurrentPlaylist();
    mManager->SetPaused(true);
    // A paused playlist moves from current to saved and is flagged mPaused.
    EXPECT_EQ(mManager->GetCurrentPlaylist(), nullptr);
    EXPECT_EQ(mManager->GetSavedPlaylist(), list);
    EXPECT_TRUE(list->mPaused);
    Frames(3);
    EXPECT_TRUE(FmodPaused(list->mTracks[0]));
    mManager->SetPaused(false);
    EXPECT_EQ(mManager->GetCurrentPlaylist(), list);
    EXPECT_FALSE(list->mPaused);
    EXPECT_FALSE(FmodPaused(list->mTracks[0]));
}

// Points the document's current object at its root, so the later GetString and GetBool calls read
// the root-level keys that Save wrote.
cSaveDocument::Value* Saved(cSaveDocument& document) {
    document.SetCurrentObject(document.GetRoot());
    return document.GetRoot();
}

TEST_F(MusicTest, SaveAndLoadRoundTrip) {
    mManager->PlayTrack("theme", 1, false);
    mManager->PlayTrack("rain", 3, false);
    cSaveDocument slotsSaved;
    mManager->Save(&slotsSaved);
    Saved(slotsSaved);
    std::string id;
    EXPECT_TRUE(slotsSaved.GetString("music_track_1", &id));
    EXPECT_EQ(id, "theme");
    // An empty slot writes no key, and with only slot tracks playing no "playlist" key is written
    // either.
    EXPECT_FALSE(slotsSaved.GetString("music_track_0", &id));
    EXPECT_EQ(slotsSaved.FindValue("playlist"), nullptr);

    mManager->PlayPlaylist("music/abc.xml", true, true);
    // The queued list is what Save records, with its own loop flag false and not abc's.
    mManager->PlayPlaylist("music/ba.xml", false, false);
    cSaveDocument listSaved;
    mManager->Save(&listSaved);
    Saved(listSaved);
    std::string name;
    bool loop = true, paused = true;
    EXPECT_TRUE(listSaved.GetString("playlist", &name));
    EXPECT_EQ(name, "music/ba.xml");  // the pending one
    EXPECT_TRUE(listSaved.GetBool("playlist_loop", &loop));
    EXPECT_FALSE(loop);
    EXPECT_TRUE(listSaved.GetBool("playlist_paused", &paused));
    EXPECT_FALSE(paused);

    cMusicManager* other = new cMusicManager();
    mMusic.push_back(other);
    other->Load(&slotsSaved);
    EXPECT_EQ(other->GetSlot(1)->GetId(), "theme");
    EXPECT_EQ(other->GetSlot(3)->GetId(), "rain");
    other->Load(&listSaved);
    ASSERT_TRUE(other->GetCurrentPlaylist());
    EXPECT_EQ(other->GetCurrentPlaylist()->mName, "music/ba.xml");
    // Loading a saved playlist starts it immediately, which stops the slot tracks loaded just
    // before.
    EXPECT_EQ(other->GetSlot(1), nullptr);  // an immediate playlist stops the slots
}

TEST_F(MusicTest, SavingWhilePausedKeepsTheMusicPausedAndLoadsItPaused) {
    mManager->PlayPlaylist("music/abc.xml", true, true);
    Frame();
    mManager->SetPaused(true);
    cMusicPlaylist* list = mManager->GetSavedPlaylist();
    cSaveDocument saved;
    mManager->Save(&saved);
    // Save does not change the pause: the manager stays paused and the list stays set aside.
    EXPECT_TRUE(mManager->IsPaused());
    EXPECT_EQ(mManager->GetCurrentPlaylist(), nullptr);
    EXPECT_TRUE(list->mPaused);
    Saved(saved);
    bool paused = false, loop = false;
    EXPECT_TRUE(saved.GetBool("playlist_paused", &paused));
    EXPECT_TRUE(paused);
    EXPECT_TRUE(saved.GetBool("playlist_loop", &loop));
    EXPECT_TRUE(loop);

    cMusicManager* other = new cMusicManager();
    mMusic.push_back(other);
    other->Load(&saved);
    EXPECT_TRUE(other->IsPaused());
    ASSERT_TRUE(other->GetSavedPlaylist());
    EXPECT_EQ(other->GetSavedPlaylist()->mName, "music/abc.xml");
    EXPECT_TRUE(other->GetSavedPlaylist()->mLoop);

    // Paused slots are saved as what the pause put aside.
    mManager->SetPaused(false);
    mManager->PlayTrack("theme", 2, false);
    mManager->SetPaused(true);  // the playlist is paused, the slot plays on
    mManager->SetPaused(false);
    // Slot 0 with stopOthers, then the pause sets it aside, so GetSlot(0) is empty but Save still
    // writes music_track_0.
    mManager->PlayTrack("theme", 0, true);
    mManager->SetPaused(true);
    cSaveDocument slots;
    mManager->Save(&slots);
    EXPECT_EQ(mManager->GetSlot(0), nullptr);
    Saved(slots);
    std::string id;
    EXPECT_TRUE(slots.GetString("music_track_0", &id));
    EXPECT_EQ(id, "theme");
}

TEST_F(MusicTest, SavedPlaylistNameLeavingTheGameFolderIsRefused) {
    // The playlist file really exists one folder above the game folder, so a refusal cannot come
    // from a missing file.
    const std::string outside = std::filesystem::path(mGame).parent_path().string() + "/outside_list.xml";
    TestEnv::WriteFile(outside, R"(<root><sound sound_id="a"/></root>)");
    cSaveDocument saved;
    saved.PutString("playlist", "../outside_list.xml");
    saved.PutString("music_track_1", "theme");
    Saved(saved);
    LogCapture log;
    mManager->Load(&saved);
    // Exactly one log line: the refused name. The slot entry "theme" loads without any message.
    EXPECT_TRUE(log.Contains("../outside_list.xml", "refused"));
    EXPECT_EQ(log.Lines().size(), 1u);
    ASSERT_TRUE(mManager->GetCurrentPlaylist());
    // The refused playlist is still created, but with no tracks.
    EXPECT_TRUE(mManager->GetCurrentPlaylist()->mTracks.empty());
    std::filesystem::remove(outside);
}

TEST_F(MusicTest, ManagerGoesMidFadeAndWhilePaused) {
    mManager->PlayTrack("theme", 1, false);
    mManager->PlayPlaylist("music/abc.xml", false, true);
    Frames(2);
    mManager->SetPaused(true);
    cMusicManager* other = new cMusicManager();
    mMusic.push_back(other);
    other->PlayTrack("rain", 0, false);
    other->PlayTrack("theme", 0, false);  // "rain" fading out
    Frames(1);
    // Pausing while "rain" fades out in slot 0, then leaving both managers paused for teardown.
    other->SetPaused(true);
    // TearDown deletes both music managers, then the sound manager (AddressSanitizer build).
}

} // namespace
