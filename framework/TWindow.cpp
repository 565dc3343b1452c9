/*
 * Keeps the window tree linked in both directions: AddChild, RemoveChild and the destructor change
 * the child's mParent and the parent's list together. Update and Draw visit children in list
 * order.
 */
#include "TWindow.h"
#include "TWindowManager.h"

#include <algorithm>

namespace GX50 {

TWindow::~TWindow() {
    // The window leaves its parent first, then clears its children's back links so none points at
    // freed memory, then lets the manager drop it from focus and the stack.
    if (mParent) mParent->RemoveChild(this);
    for (TWindow* child : mChildren) child->mParent = nullptr;
    mChildren.clear();
    TWindowManager::WindowDestroyed(this);
}

bool TWindow::AddChild(TWindow* child) {
    // Refuses a cycle: if A is the parent of B, B->AddChild(A) finds B inside A and returns false.
    if (!child || child->Contains(this)) return false;
    // A child already under this window is taken out and appended again, which moves it to the
    // end.
    if (child->mParent) child->mParent->RemoveChild(child);
    child->mParent = this;
    mChildren.push_back(child);
    return true;
}

void TWindow::RemoveChild(TWindow* child) {
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end()) return;
    mChildren.erase(it);
    child->mParent = nullptr;
}

bool TWindow::Contains(const TWindow* window) const {
    for (; window; window = window->mParent)
        if (window == this) return true;
    return false;
}

bool TWindow::IsShown() const {
    for (const TWindow* w = this; w; w = w->mParent)
        if (!w->mVisible) return false;
    return true;
}

bool TWindow::HandleEvent(const TEvent&) { return false; }

void TWindow::Update(float dt) {
    // A child may remove itself while it updates: walk a copy.
    const std::vector<TWindow*> children = mChildren;
    // Skips children removed during an earlier child's update; a child added during the loop waits
    // for the next update.
    for (TWindow* child : children)
        if (std::find(mChildren.begin(), mChildren.end(), child) != mChildren.end()) child->Update(dt);
}

void TWindow::Draw() {
    // A hidden child skips its whole subtree.
    for (TWindow* child : mChildren)
        if (child->IsVisible()) child->Draw();
}

} // namespace GX50
