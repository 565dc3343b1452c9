#pragma once

namespace GX50 {

// The interface through which the framework tells an engine object about events of the
// platform. Its one notice today: textures were lost with the display device and recreated
// empty (TPlatform::AdoptTextureRefreshListener registers a task for it). The platform does
// not own its listeners; a task unregisters itself (OrphanTextureRefreshListener) before it
// dies.
class TTask {
public:
    TTask() = default;
    virtual ~TTask();

    // True when the task can take notices now; the platform skips a task that is not ready.
    // Tasks are always ready unless a class decides otherwise.
    virtual bool Ready();
    // Textures were recreated: rebuild the contents the task put into them. The result is
    // informational (true: done); the platform ignores it.
    virtual bool OnTextureRefresh();

protected:
    TTask(const TTask&) = default;
    TTask& operator=(const TTask&) = default;
};

} // namespace GX50
