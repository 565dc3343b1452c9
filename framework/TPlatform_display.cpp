#include "TPlatform.h"

namespace GX50 {

unsigned TPlatform::GetTime() { return 0; }
void TPlatform::Sleep(unsigned) {}
void TPlatform::Exit(int) {}
bool TPlatform::IsExiting() { return false; }
int TPlatform::GetExitCode() { return 0; }
bool TPlatform::IsForeground() { return true; }
bool TPlatform::IsHeadless() { return false; }
bool TPlatform::GetDisplay(unsigned*, unsigned*, bool*, unsigned*, unsigned*) { return false; }
bool TPlatform::SetDisplay(unsigned, unsigned, bool, unsigned, unsigned) { return false; }
bool TPlatform::IsFullscreen() { return false; }
TDisplayModeList TPlatform::GetDisplayModes() { return {}; }
void TPlatform::GetDesktopSize(unsigned*, unsigned*) {}
TRect TPlatform::GetWorkArea() { return {}; }
SDL_Window* TPlatform::GetWindow() { return nullptr; }
void TPlatform::AdoptTextureRefreshListener(TTask*) {}
void TPlatform::OrphanTextureRefreshListener(TTask*) {}
void TPlatform::NotifyTextureRefresh() {}

} // namespace GX50
