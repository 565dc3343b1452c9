/*
 * Runs the game's modal-window stack, keyboard focus and text caret through one function-local
 * instance. Pushing and popping keep the focus inside the stack, and window destructors report
 * through WindowDestroyed so no stale pointer remains. Events go down the stack from the top,
 * updates and draws go up from the bottom. The caret comes from a hook on the current renderer
 * that reads where the focused edit's text graphic was last drawn.
 */
#include "TWindowManager.h"
#include "TEvent.h"
#include "TModalWindow.h"
#include "TOsCursor.h"
#include "TPlatform.h"
#include "TRenderer.h"
#include "TScript.h"
#include "TTextEdit.h"
#include "TTextGraphic.h"
#include "TVertexSet.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace GX50 {

namespace {
// Windows deleted during static destruction must not reach a manager that is gone.
bool gManagerAlive = false;
} // namespace

TWindowManager* TWindowManager::GetInstance() {
    static TWindowManager instance;
    // The flag turns on only once the instance exists, so windows deleted before first use are
    // ignored by WindowDestroyed.
    gManagerAlive = true;
    return &instance;
}

TWindowManager::~TWindowManager() {
    // The hook is removed only while the renderer it was added to is still the current one.
    if (mHookRenderer && TRenderer::GetInstance() == mHookRenderer) mHookRenderer->RemoveEndDrawHook(mHookId);
    // Clearing before the flag goes off lets windows deleted while popping still reach
    // WindowDestroyed.
    Clear();
    gManagerAlive = false;
}

bool TWindowManager::PushModal(TModalWindow* window) {
    if (!window || std::find(mStack.begin(), mStack.end(), window) != mStack.end()) return false;
    mStack.push_back(window);
    // The default focus is used only when it lies inside this window; SetFocus may still refuse
    // it.
    if (TWindow* focus = window->GetDefaultFocus(); focus && window->Contains(focus)) SetFocus(focus);
    return true;
}

bool TWindowManager::PopModal(const std::string& name) {
    TModalWindow* window = FindModal(name);
    return window && PopModal(window);
}

bool TWindowManager::PopModal(TModalWindow* window) {
    auto it = std::find(mStack.begin(), mStack.end(), window);
    if (!window || it == mStack.end()) return false;
    mStack.erase(it);
    // The focus moves only when it was inside the popped window: to the new top's default focus,
    // or to none when that is refused.
    if (mFocus && window->Contains(mFocus)) {
        TModalWindow* top = GetTopModal();
        TWindow* next = top ? top->GetDefaultFocus() : nullptr;
        if (!SetFocus(next)) SetFocus(nullptr);
    }
    // Deleted after the erase and the focus change, so the window is already off the stack and
    // gets OnFocusChanged(false) while still alive.
    delete window;
    UpdateTextInput();
    return true;
}

bool TWindowManager::PopModal() {
    TModalWindow* top = GetTopModal();
    return top && PopModal(top);
}

TModalWindow* TWindowManager::GetTopModal() const { return mStack.empty() ? nullptr : mStack.back(); }

TModalWindow* TWindowManager::FindModal(const std::string& name) const {
    // Searches from the top, so of two windows with one name the one pushed later is found.
    for (auto it = mStack.rbegin(); it != mStack.rend(); ++it)
        if ((*it)->GetWindowName() == name) return *it;
    return nullptr;
}

void TWindowManager::Clear() {
    while (!mStack.empty()) PopModal();
    SetFocus(nullptr);
}

bool TWindowManager::SetFocus(TWindow* window) {
    // Null is always accepted and clears the focus.
    if (window && !window->AcceptsFocus()) return false;
    if (window == mFocus) return true;
    TWindow* old = mFocus;
    mFocus = window;
    // mFocus is set before either callback, so both see the new focus; the old window is told
    // first.
    if (old) old->OnFocusChanged(false);
    if (mFocus) mFocus->OnFocusChanged(true);
    RestartCaretBlink();
    return true;
}

void TWindowManager::WindowDestroyed(TWindow* window) {
    if (!gManagerAlive) return;
    TWindowManager* manager = GetInstance();
    if (manager->mFocus == window) manager->mFocus = nullptr;
    auto& stack = manager->mStack;
    // A modal window deleted by someone else leaves the stack (not deleted again).
    stack.erase(std::remove_if(stack.begin(), stack.end(), [&](TModalWindow* m) { return static_cast<TWindow*>(m) == window; }),
                stack.end());
    // Each remaining modal window gets ForgetWindow with the deleted window.
    for (TModalWindow* m : stack) m->ForgetWindow(window);
}

TTextEdit* TWindowManager::GetActiveTextEdit() const {
    TTextEdit* edit = dynamic_cast<TTextEdit*>(mFocus);
    if (!edit || !edit->IsEditable() || !edit->IsShown()) return nullptr;
    // The edit's outermost ancestor must itself be on the stack; an edit in a tree that was never
    // pushed gives null.
    const TWindow* root = edit;
    while (root->GetParent()) root = root->GetParent();
    // Only an edit inside a window of the stack is on screen.
    for (TModalWindow* m : mStack)
        if (m == root) return edit;
    return nullptr;
}

bool TWindowManager::HandleEvent(const TEvent& event) {
    const bool keyboard = event.mType == TEvent::kKeyDown || event.mType == TEvent::kKeyUp ||
                          event.mType == TEvent::kTextInput;
    if (keyboard) {
        // Key and text events with no shown focus, or a focus outside the stack, are refused and
        // never offered to the stack.
        if (!mFocus || !mFocus->IsShown()) return false;
        const TWindow* root = mFocus;
        while (root->GetParent()) root = root->GetParent();
        if (std::find(mStack.begin(), mStack.end(), root) == mStack.end()) return false;
        return mFocus->HandleEvent(event);
    }
    // A window may pop itself while it handles the event: walk a copy.
    const std::vector<TModalWindow*> windows = mStack;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        // Skips windows popped by an earlier handler and hidden ones; the topmost window gets the
        // first chance.
        if (std::find(mStack.begin(), mStack.end(), *it) == mStack.end() || !(*it)->IsVisible()) continue;
        if ((*it)->HandleEvent(event)) return true;
    }
    return false;
}

void TWindowManager::Update(float dt) {
    // A zero or negative dt leaves the blink where it is.
    if (dt > 0.0f) mCaretTime += dt;
    const std::vector<TModalWindow*> windows = mStack;
    for (TModalWindow* window : windows)
        if (std::find(mStack.begin(), mStack.end(), window) != mStack.end() && window->IsVisible()) window->Update(dt);
    UpdateTextInput();
    TOsCursor::UpdateAnimation(TPlatform::GetTime());
    // Called each update so a renderer made or replaced since then gets its hook.
    InstallCaretHook();
}

void TWindowManager::DrawStack() {
    InstallCaretHook();
    for (TModalWindow* window : mStack)
        if (window->IsVisible()) window->Draw();
}

TScript* TWindowManager::GetScript() {
    if (!mScript) mScript = std::make_unique<TScript>();
    return mScript.get();
}

void TWindowManager::UpdateTextInput() {
    const bool want = GetActiveTextEdit() != nullptr;
    // The first call always reaches SDL; after that SDL is called only when the wanted state
    // changes.
    if (mTextInputKnown && want == mTextInputOn) return;
    // Without a video system there is no keyboard to take text from.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (want) SDL_StartTextInput();
    else SDL_StopTextInput();
    mTextInputOn = want;
    mTextInputKnown = true;
}

void TWindowManager::InstallCaretHook() {
    TRenderer* renderer = TRenderer::GetInstance();
    // One hook per renderer; a new renderer gets a new hook and its id replaces the old one.
    if (!renderer || renderer == mHookRenderer) return;
    mHookRenderer = renderer;
    mHookId = renderer->AddEndDrawHook([this] { DrawCaret(); });
}

// At mCaretTime 1.3 the remainder 0.3 shows the caret; at 1.7 the remainder 0.7 hides it.
bool TWindowManager::IsCaretVisible() const { return std::fmod(mCaretTime, 1.0f) < 0.5f; }

void TWindowManager::DrawCaret() {
    TTextEdit* edit = GetActiveTextEdit();
    TTextGraphic* graphic = edit ? edit->GetTextGraphic() : nullptr;
    if (!graphic || edit->IsCaretDrawnByOwner()) return;
    const bool drawnThisFrame = graphic->WasDrawnSinceClear();
    // Cleared every frame so the next frame's check sees only draws of that frame.
    graphic->ClearDrawnFlag();
    // A text that was not drawn this frame is not on screen (an empty one is never drawn:
    // its caret stays where the text was last drawn).
    if (!IsCaretVisible() || (!edit->GetText().empty() && !drawnThisFrame)) return;
    DrawCaretQuad(*edit, 1.0f);
}

void TWindowManager::DrawCaretOf(TTextEdit* edit, float alpha) {
    if (!edit || edit != GetActiveTextEdit() || !IsCaretVisible()) return;
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer) return;
    // The last draw's placement is in target pixels already.
    const TMat4 world = renderer->GetWorldMatrix();
    // The identity world matrix keeps the pixel-space corners from being transformed again; the
    // caller's matrix is put back after.
    renderer->SetWorldMatrix(TMat4());
    DrawCaretQuad(*edit, alpha);
    renderer->SetWorldMatrix(world);
}

void TWindowManager::DrawCaretQuad(TTextEdit& edit, float alpha) {
    TTextGraphic* graphic = edit.GetTextGraphic();
    TMat3 boxToScreen;
    unsigned size = 0;
    TRenderer* renderer = TRenderer::GetInstance();
    if (!graphic || !renderer || !graphic->GetLastDraw(boxToScreen, size)) return;

    int height = 0;
    const TVec2 top = graphic->GetCaretPosition(edit.GetCaret(), size, &height);
    // Size 30 gives floor(2.5) = 2 pixels; size 8 gives 0, raised to 1.
    const float width = std::max(1.0f, std::floor(float(size) / 12.0f));
    // Corners go round from the top left in text-box coordinates and are mapped to the screen for
    // a four-vertex triangle fan.
    const TVec2 corners[4] = {
        boxToScreen.Transform(top),
        boxToScreen.Transform(TVec2(top.x + width, top.y)),
        boxToScreen.Transform(TVec2(top.x + width, top.y + float(height))),
        boxToScreen.Transform(TVec2(top.x, top.y + float(height))),
    };
    TColor color = graphic->GetColor();
    // Opaque whatever the text colour's alpha; only the alpha argument fades it.
    color.a = 1.0f;
    TVertex vertices[4];
    TRenderer::CreateVertsFromRect(vertices, corners, TVec2(0, 0), TVec2(1, 1), color, alpha);

    TBasicEffect* effect = renderer->GetDefault2dEffect();
    // The default effect's texture and blend mode are saved, set for an untextured quad, and
    // restored so later draws are unchanged.
    const std::shared_ptr<TTexture> texture = effect->GetTexture();
    const int blend = effect->GetBlendMode();
    effect->SetTexture(nullptr);
    effect->SetBlendMode(TEffect::kBlendNormal);
    TVertexSet set(vertices, 4);
    renderer->DrawVertices(TRenderer::kTriangleFan, set, 4);
    effect->SetTexture(texture);
    effect->SetBlendMode(blend);
}

} // namespace GX50
