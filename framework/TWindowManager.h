#pragma once
#include <memory>
#include <string>
#include <vector>

namespace GX50 {

struct TEvent;
class TModalWindow;
class TRenderer;
class TScript;
class TTextEdit;
class TWindow;

// The framework's window system: a stack of modal windows, the keyboard focus, the one
// Lua interpreter of the game (GetScript), and the text-entry caret.
//
// Events: key and text events go to the focused window while it is shown; every event is
// offered to the visible modal windows from the top down until one uses it.
// Text input (SDL_StartTextInput) is on exactly while an editable text edit that is shown
// has the focus; Update switches it.
// The caret: DrawStack runs before the frame's clear, so the caret is drawn by an
// end-of-frame hook of the renderer instead, over the focused text edit's text where its
// text graphic was drawn in that frame (or, for an empty text, where it was drawn last).
class TWindowManager {
public:
    static TWindowManager* GetInstance();

    // Pushes a window (ownership passes to the manager) and gives the focus to its default
    // focus when it has one. A window already on the stack or null is refused.
    bool PushModal(TModalWindow* window);
    // Removes and deletes the topmost window of that name. False when there is none.
    bool PopModal(const std::string& name);
    // The same for that very window (false when it is not on the stack) and for the top one.
    bool PopModal(TModalWindow* window);
    bool PopModal();
    TModalWindow* GetTopModal() const;
    TModalWindow* FindModal(const std::string& name) const;
    size_t GetModalCount() const { return mStack.size(); }
    // Pops and deletes every window (shutdown, tests).
    void Clear();

    // The window that gets key and text events (null: none). A window that does not take
    // the focus (TWindow::AcceptsFocus) is refused and the focus stays.
    bool SetFocus(TWindow* window);
    TWindow* GetFocus() const { return mFocus; }

    // True when some window used the event.
    bool HandleEvent(const TEvent& event);
    // Updates the windows of the stack, the caret's blinking, text input and the shown OS
    // cursor's animation.
    void Update(float dt);
    // Draws the visible modal windows from the bottom up.
    void DrawStack();

    // The game's Lua interpreter, made on first use; lives until exit.
    TScript* GetScript();

    // The caret shows (after a change it shows at once) half of each second.
    void RestartCaretBlink() { mCaretTime = 0.0f; }
    bool IsCaretVisible() const;
    // The focused text edit that is shown and editable, else null.
    TTextEdit* GetActiveTextEdit() const;
    // Draws the caret now (the end-of-frame hook); public for tests. Skips an edit whose
    // owner draws its caret.
    void DrawCaret();
    // For an owner that draws the edit's text among its own pictures: draws the caret now,
    // over the text graphic as it was just drawn, when edit is the active text edit and the
    // caret is in its shown half-second; alpha multiplies its opacity.
    void DrawCaretOf(TTextEdit* edit, float alpha);

    // Called by every window's destructor.
    static void WindowDestroyed(TWindow* window);

private:
    TWindowManager() = default;
    ~TWindowManager();
    void InstallCaretHook();
    // The caret of edit at the placement of its text graphic's last draw.
    void DrawCaretQuad(TTextEdit& edit, float alpha);
    void UpdateTextInput();

    std::vector<TModalWindow*> mStack;  // owned, bottom first
    TWindow* mFocus = nullptr;
    std::unique_ptr<TScript> mScript;
    float mCaretTime = 0.0f;
    bool mTextInputOn = false;
    bool mTextInputKnown = false;
    TRenderer* mHookRenderer = nullptr;
    int mHookId = 0;
};

} // namespace GX50
