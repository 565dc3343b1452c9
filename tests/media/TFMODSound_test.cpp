// The sound asset: where its file is searched for, sharing, options and refused names.
#include "framework/TAssetManager.h"
#include "media/SoundSystem.h"
#include "media/TFMODSound.h"
#include "support/TestEnv.h"
#include "tests/media/SoundTestBed.h"

#include <filesystem>

using GX50::TFMODSound;

namespace {

using TFMODSoundTest = SoundTest;


// Each separator style is tried with the bare name before the .ogg name. A name written with
// either slash gives the same four paths, all under ./assets.
TEST(SoundPathCandidates, TriesForwardThenBackSlashesEachWithoutThenWithOgg) {
    const std::vector<std::string> expected = {"./assets/sfx/door", "./assets/sfx/door.ogg", ".\\assets\\sfx\\door",
                                               ".\\assets\\sfx\\door.ogg"};
    EXPECT_EQ(SoundPathCandidates("sfx/door"), expected);
    EXPECT_EQ(SoundPathCandidates("sfx\\door"), expected);
}

TEST_F(TFMODSoundTest, TakesTheFileWithoutExtensionBeforeTheOggOne) {
    // Both files hold WAV data; their levels tell which one was opened.
    ASSERT_TRUE(SoundTestBed::WriteWav(mGame + "/assets/sfx/door", 0.2, 0.25f));
    ASSERT_TRUE(SoundTestBed::WriteWav(mGame + "/assets/sfx/door.ogg", 0.2, 0.75f));
    ASSERT_TRUE(SoundTestBed::WriteWav(mGame + "/assets/sfx/bell.ogg", 0.2, 0.75f));

    // The two door files differ only in level. A peak near 0.25 therefore shows that the file
    // without an extension was opened; a peak near 0.75 would mean the .ogg file.
    auto door = TFMODSound::Get("sfx/door", false);
    ASSERT_TRUE(door && door->GetSound());
    auto instance = door->Play(false);
    ASSERT_TRUE(instance);
    // Play(false) leaves the channel paused. It is unpaused here so that the mix has something to
    // measure.
    instance->GetChannel().setPaused(false);
    Frame();
    EXPECT_NEAR(LastPeak(), 0.25f, 0.1f);  // the resampler rings a little at the start

    auto bell = TFMODSound::Get("sfx\\bell", false);  // only the ".ogg" name exists
    ASSERT_TRUE(bell && bell->GetSound());
    EXPECT_TRUE(bell->IsLoaded());
}

TEST_F(TFMODSoundTest, MissingFileIsLoggedOnceAndPlaysAsFinished) {
    LogCapture log;
    auto first = TFMODSound::Get("sfx/none", false);
    // Two requests with different second arguments return one shared asset and produce only one
    // log line.
    auto second = TFMODSound::Get("sfx/none", true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(first->GetSound());
    // A missing file still counts as loaded, with no FMOD sound behind it.
    EXPECT_EQ(first->GetLoadState(), GX50::TAsset::kLoaded);
    int lines = 0;
    for (const std::string& line : log.Lines()) lines += line.find("Can't find sound sfx/none") != std::string::npos;
    EXPECT_EQ(lines, 1);

    // Play still returns an instance, but its channel reports that it is not playing.
    auto instance = first->Play(true);
    ASSERT_TRUE(instance);
    bool playing = true;
    instance->GetChannel().isPlaying(&playing);
    EXPECT_FALSE(playing);
}

TEST_F(TFMODSoundTest, NameOptionsApplyToTheFirstRequestOnly) {
    // An empty name gives no asset. Options after "?" are stripped from the name and applied only
    // when the asset is first created, so the later group=5 request gets the same asset with group
    // 2 kept.
    EXPECT_EQ(TFMODSound::Get("", false), nullptr);
    auto sound = TFMODSound::Get("sfx/short.wav?group=2&inmemory", false);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->GetName(), "sfx/short.wav");
    EXPECT_EQ(sound->GetGroup(), 2);
    EXPECT_TRUE(sound->IsInMemory());
    EXPECT_TRUE(sound->IsKindOf("TFMODSound"));
    EXPECT_EQ(FindSoundAsset("sfx/short.wav"), sound);
    EXPECT_EQ(TFMODSound::Get("sfx/short.wav?group=5", false), sound);
    EXPECT_EQ(sound->GetGroup(), 2);
}

TEST_F(TFMODSoundTest, SourceLeavingTheGameFolderIsRefused) {
    // A real sound beside the game folder: reachable by "..", and still never opened.
    const std::string outside = std::filesystem::path(mGame).parent_path().string() + "/outside_sound.wav";
    ASSERT_TRUE(SoundTestBed::WriteWav(outside, 0.1, 0.5f));
    LogCapture log;
    // Resolved under the game folder as assets/../../outside_sound.wav, this path lands on the
    // file written beside the game folder.
    auto sound = TFMODSound::Get("../../outside_sound.wav", false);
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->GetSound());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Can't find sound ../../outside_sound.wav", "refused"));
    std::filesystem::remove(outside);
}

TEST_F(TFMODSoundTest, StartsPausedAndKeepsItsSoundAliveWhilePlaying) {
    auto sound = TFMODSound::Get("sfx/short.wav", false);
    auto instance = sound->Play(false);
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->GetSound(), sound);
    EXPECT_EQ(instance->GetChannel(), sound->GetLastChannel());
    bool paused = false;
    instance->GetChannel().getPaused(&paused);
    EXPECT_TRUE(paused);
    // The asset manager is cleared and the test's pointer is dropped, yet the instance still
    // reaches a live FMOD sound. The instance keeps its sound asset alive.
    GX50::TAssetManager::GetInstance()->Clear();
    sound.reset();
    EXPECT_TRUE(instance->GetSound()->GetSound());
}

} // namespace
