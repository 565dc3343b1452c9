#pragma once
// Shared set-up of the cutscene tests: a game folder of their own (cutscene files written by
// each test, a sound table with a voice on the silent offline mixer), an application with a
// game controller, an input manager whose key and button states the tests set, and a current
// location whose root counts its updates.
#include "GameFlowFixture.h"

#include "framework/TAssetManager.h"
#include "framework/TPathResolver.h"
#include "game/cCutscene.h"
#include "media/SoundSystem.h"
#include "scene/RuntimeTestSupport.h"
#include "media/cSoundManager.h"
#include "support/TestEnv.h"


namespace CutsceneTest {

inline int& RootUpdates() {
    static int count = 0;
    return count;
}

inline void CountUpdate(cObject*, float) { ++RootUpdates(); }

class Cutscenes : public GameFlowTest::GameFlow {
protected:
    Cutscenes() {
        static int counter = 0;
        game = TestEnv::MakeTempDir("cutscene" + std::to_string(counter++));
        TestEnv::WriteWav(game + "/assets/sfx/voice.wav", 1.0, 0.25f);
        TestEnv::WriteFile(game + "/sounds/sounds.xml", R"(<root>
  <sound id="voice" source="sfx/voice.wav" group="vo"/>
  <sound id="voice2" source="sfx/voice.wav" group="vo"/>
  <sound id="tune" source="sfx/voice.wav" group="music" loop="true"/>
  <sound id="wind" source="sfx/voice.wav" group="ambient" loop="true"/>
</root>)");
        GX50::TPathResolver::SetGameFolder(game);
        SetSoundSystemOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
        InitSoundSystem();
        gSoundEnabled = true;
        sounds = new cSoundManager();
        env.app.mSoundManager = sounds;
        sounds->LoadSounds("sounds/sounds.xml");
        env.app.mInputManager = &input;
        root = EnterLocation("hall", R"(<object name="hall"><object name="door"/></object>)");
        root->mUpdateHook = &CountUpdate;
        RootUpdates() = 0;
    }
    ~Cutscenes() override {
        // Holders of channels go before the manager.
        gc().mLocations.clear();
        gc().mCurrentLocation = nullptr;
        env.app.DeleteStates();
        delete sounds;
        env.app.mSoundManager = nullptr;
        env.app.mInputManager = nullptr;
        gSoundEnabled = true;
        GX50::TAssetManager::GetInstance()->Clear();
        ShutdownSoundSystem();
        SetSoundSystemOutput(FMOD_OUTPUTTYPE_AUTODETECT);
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
    }

    // Writes a cutscene file below the test's game folder; returns its name.
    std::string Write(const std::string& name, const std::string& xml) {
        TestEnv::WriteFile(game + "/" + name, xml);
        return name;
    }
    std::unique_ptr<cCutscene> Make(const std::string& xml) {
        return std::make_unique<cCutscene>(Write("cut.xml", xml));
    }
    void Key(int code, int state) { input.mKeyStates[cInputManager::GetKeyIndex(code)] = state; }
    void ClearInput() {
        for (int& k : input.mKeyStates) k = cInputManager::kUp;
        for (int& b : input.mMouseButtonStates) b = cInputManager::kUp;
    }

    std::string game;
    cSoundManager* sounds = nullptr;
    RuntimeTest::StubInput input;
    cObject* root = nullptr;
};

} // namespace CutsceneTest
