#pragma once
#include "TEvent.h"

#include <vector>

// The framework's entry points: kvGXInit brings up SDL, the window (hidden until the loop starts
// or SetDisplay shows it) and the renderer; KorvendExec runs the main loop.
//
// The loop calls init once with the command line; then, each frame: the event callback for each
// pending event (false ends the loop at once), update, then draw; shutdown once at the end. It
// ends after a frame in which TPlatform::Exit was called, or on a false event result, and
// returns the exit code (TPlatform::Exit's, else 0; 1 when kvGXInit failed or init returned
// false). The callbacks do all drawing themselves (TRenderer::BeginDraw ... EndDraw).
//
// Headless settings from the environment (docs/headless.md): KV_HEADLESS, KV_FIXED_FRAME_MS,
// KV_FRAME_LIMIT, KV_REPLAY_FILE, KV_SCREENSHOT, KV_SCREENSHOT_FRAME.

using KvInitCallback = bool (*)(const char* commandLine);
using KvEventCallback = bool (*)(const GX50::TEvent& event);
// Draw and update share this type.
using KvFrameCallback = void (*)();
using KvShutdownCallback = void (*)();

// True when SDL, the window and the renderer are up (also when they already were).
bool kvGXInit();

// instance, previousInstance and showFlag are accepted for the callers' sake and ignored;
// reserved must be 0.
int KorvendExec(void* instance, void* previousInstance, const char* commandLine, int showFlag,
                KvInitCallback init, KvEventCallback event, KvFrameCallback draw,
                KvFrameCallback update, KvShutdownCallback shutdown, int reserved);

// The loop's step for SIGTERM and SIGINT (TTermination): once a signal asked the game to end, a
// quit event goes before the frame's other events, once a run (posted, false at the run's start,
// remembers it), with a log line naming the frame. True when it put the quit there.
bool kvQueueQuitOnTermination(std::vector<GX50::TEvent>& events, bool& posted, unsigned frame);
