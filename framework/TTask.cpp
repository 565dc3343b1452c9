/*
 * Defaults for tasks: always ready, and a texture refresh that does nothing and reports success.
 */
#include "TTask.h"

namespace GX50 {

TTask::~TTask() = default;

bool TTask::Ready() {
    return true;
}

bool TTask::OnTextureRefresh() {
    return true;
}

} // namespace GX50
