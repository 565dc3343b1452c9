#pragma once
#include "TWindow.h"

namespace GX50 {

// A window of the window manager's modal stack (TWindowManager::PushModal), holding the
// windows of one dialog. Once pushed it belongs to the window manager, which deletes it
// when it is popped.
class TModalWindow : public TWindow {
public:
    // The window that gets the focus when this one is pushed (not owned; null for none).
    void SetDefaultFocus(TWindow* window) { mDefaultFocus = window; }
    TWindow* GetDefaultFocus() const { return mDefaultFocus; }

    // The window manager forgets a deleted default focus through this.
    void ForgetWindow(const TWindow* window) {
        if (mDefaultFocus == window) mDefaultFocus = nullptr;
    }

private:
    TWindow* mDefaultFocus = nullptr;
};

} // namespace GX50
