/*
 * Keeps one process-wide sound system, created lazily, which falls back to silent output when no
 * audio driver exists.
 */
#include "media/SoundSystem.h"

#include "framework/kvWriteDbg.h"

FMOD::System* gSoundSystem = nullptr;

namespace {
FMOD_OUTPUTTYPE gForcedOutput = FMOD_OUTPUTTYPE_AUTODETECT;
}

void InitSoundSystem() {
    if (gSoundSystem) return;
    // When creation fails the global stays null, and UpdateSoundSystem retries every frame.
    FMOD_System_Create(&gSoundSystem);
    if (!gSoundSystem) return;
    unsigned int version = 0;
    gSoundSystem->getVersion(&version);
    kvWriteDbg("Sound Engine Version %#08x", version);
    if (gForcedOutput != FMOD_OUTPUTTYPE_AUTODETECT) {
        gSoundSystem->setOutput(gForcedOutput);
    } else {
        int drivers = 0;
        gSoundSystem->getNumDrivers(&drivers);
        // Without a sound device everything still runs, silently, with time passing as heard.
        if (drivers == 0) gSoundSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND);
    }
    gSoundSystem->init(32, FMOD_INIT_NORMAL, nullptr);
}

void UpdateSoundSystem() {
    if (!gSoundSystem) InitSoundSystem();
    if (gSoundSystem) gSoundSystem->update();
}

void SetSoundSystemOutput(FMOD_OUTPUTTYPE output) { gForcedOutput = output; }

void ShutdownSoundSystem() {
    if (!gSoundSystem) return;
    gSoundSystem->release();
    // Cleared so the next init creates a new system.
    gSoundSystem = nullptr;
}
