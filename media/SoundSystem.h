#pragma once
#include "framework/audio/fmod.h"

// The process-wide sound system: created on first need, updated once a frame.

// Null until InitSoundSystem runs.
extern FMOD::System* gSoundSystem;

// Creates and starts the system: 32 channels, the no-sound output when no audio driver
// exists (or the output chosen with SetSoundSystemOutput). Does nothing when it exists.
void InitSoundSystem();
// InitSoundSystem when the system is missing, then its once-a-frame update.
void UpdateSoundSystem();

// The output the next InitSoundSystem uses instead of choosing by the driver count;
// FMOD_OUTPUTTYPE_AUTODETECT returns to the choice by driver count. Tests pass
// FMOD_OUTPUTTYPE_NOSOUND_NRT and mix through gSoundSystem->getMixer()->MixOffline.
void SetSoundSystemOutput(FMOD_OUTPUTTYPE output);
// Releases the system (every sound and channel handle goes stale and fails quietly); the
// next InitSoundSystem makes a new one. For shutdown and tests.
void ShutdownSoundSystem();
