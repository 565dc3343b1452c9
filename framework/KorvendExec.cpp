#include "KorvendExec.h"
#include "TEventReplay.h"
#include "TEventTranslator.h"
#include "THeadlessSettings.h"
#include "TPlatform.h"
#include "TRenderer.h"
#include "TTermination.h"
#include "kvWriteDbg.h"

#include <SDL.h>

#include <vector>

using namespace GX50;

namespace {

// Without vsync (or when it is refused) frames are paced to about 60 a second.
constexpr Uint64 kFrameMs = 16;

void HandleDeviceEvents(const SDL_Event& e) {
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer) return;
    if (e.type == SDL_RENDER_DEVICE_RESET) renderer->OnDeviceReset();
    else if (e.type == SDL_RENDER_TARGETS_RESET) renderer->OnTargetsReset();
}

} // namespace

bool kvGXInit() { return TPlatform::InitDisplay(); }

bool kvQueueQuitOnTermination(std::vector<TEvent>& events, bool& posted, unsigned frame) {
    // SIGTERM or SIGINT ends the game as a quit does, before anything else of the frame.
    if (posted || !TTermination::Requested()) return false;
    posted = true;
    kvWriteDbg("main loop: a signal asked the game to end (frame %u)", frame);
    TEvent quit;
    quit.mType = TEvent::kQuit;
    events.insert(events.begin(), quit);
    return true;
}

int KorvendExec(void* /*instance*/, void* /*previousInstance*/, const char* commandLine, int /*showFlag*/,
                KvInitCallback init, KvEventCallback event, KvFrameCallback draw, KvFrameCallback update,
                KvShutdownCallback shutdown, int /*reserved*/) {
    if (!kvGXInit()) return 1;
    const THeadlessSettings& settings = THeadlessSettings::Get();
    TRenderer* renderer = TRenderer::GetInstance();
    TPlatform::StartLoop();

    TEventReplay replay;
    if (!settings.replayFile.empty()) replay.Load(settings.replayFile);

    if (init && !init(commandLine ? commandLine : "")) {
        kvWriteDbgLine("main loop: the init callback failed; shutting down");
        if (shutdown) shutdown();
        return 1;
    }
    TPlatform::ShowWindow();

    // The run may end before the frame asked for the screenshot: every frame is kept until that
    // one is written, and the last one kept is written at the end instead.
    const bool shotWanted = !settings.screenshot.empty();
    const bool shotAtExit = shotWanted && settings.screenshotFrame == 0;
    renderer->SetKeepLastFrame(shotWanted);
    bool shotTaken = false;

    std::vector<TEvent> pending;
    unsigned frame = 0;
    bool running = true;
    bool quitPosted = false;
    while (running) {
        const Uint64 frameStart = SDL_GetTicks64();
        ++frame;
        TPlatform::BeginFrame(frame);
        if (shotWanted && frame == settings.screenshotFrame) renderer->RequestScreenshot(settings.screenshot);

        pending.clear();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            HandleDeviceEvents(e);
            TEvent translated;
            if (TEventTranslator::Translate(e, translated)) pending.push_back(std::move(translated));
        }
        kvQueueQuitOnTermination(pending, quitPosted, frame);
        replay.TakeEvents(frame, pending);
        for (const TEvent& ev : pending) {
            if (ev.mType == TEvent::kActivate) TPlatform::SetForeground(ev.mValue == 1);
            if (event && !event(ev)) {
                running = false;
                break;
            }
        }
        if (!running) break;

        if (update) update();
        if (draw) draw();
        if (shotWanted && !shotAtExit && !shotTaken && frame >= settings.screenshotFrame &&
            !renderer->ScreenshotPending()) {
            shotTaken = true;
            renderer->SetKeepLastFrame(false);
        }

        if (TPlatform::IsExiting()) break;
        if (settings.frameLimit && frame >= settings.frameLimit) break;
        if (!settings.headless) {
            const Uint64 spent = SDL_GetTicks64() - frameStart;
            if (spent < kFrameMs) SDL_Delay(Uint32(kFrameMs - spent));
        }
    }

    if (shotWanted && !shotTaken) {
        // A request the run ended before drawing is dropped: the last frame drawn stands for it.
        renderer->RequestScreenshot("");
        if (!shotAtExit && renderer->HasLastFrame())
            kvWriteDbg("main loop: the run ended before frame %u; the screenshot is of the last frame",
                       settings.screenshotFrame);
        renderer->WriteLastFrame(settings.screenshot);
    }
    renderer->SetKeepLastFrame(false);
    if (shutdown) shutdown();
    return TPlatform::GetExitCode();
}
