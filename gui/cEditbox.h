#pragma once
#include "scene/cObject.h"

#include <memory>
#include <string>

namespace GX50 {
class TModalWindow;
class TTextEdit;
}

namespace GUI {

// A one-line text entry ("type" "editbox", object type code 6), used for player names. Typing,
// the caret and the focus are the framework's: the widget owns a GX50::TTextEdit and, while
// shown, keeps it in a modal window of the framework's window manager so that keys reach it.
// The typed text is drawn like a static text's.
//
// Shown (first time): the modal window is made (named after the object), pushed, and the
// text edit takes the focus; shown again: the window is made visible. Every showing starts
// with an empty text. Hidden: the window goes invisible, still on the stack. Disabled: the
// text stays, typing is refused. Destroyed: the window is popped.
//
// With only_alpha_chars (the default) every character but the 62 ASCII letters and digits is
// taken out of the text at the next update; otherwise the "ignore_chars" list is refused.
//
// Return pressed while the box is shown, enabled and has the keyboard fires "OnSuccess" when it
// holds a text and "OnFail" when it is empty, so that its scripts can answer; the text stays.
// One press has one answer: only a box that had the keyboard when the key went down gives one,
// so a box given the keyboard while Return is down (shown by another box's answer, say) lets
// that press go. A box with a script for the answer it gave has taken the press, and the game
// controller's Return shortcut leaves that press's release alone (ReturnPressTaken).
class cEditbox : public cObject {
public:
    cEditbox();
    ~cEditbox() override;

    static cObject* Create();

    void Load(stXmlDoc* doc, TiXmlElement* element) override;
    void Update(float dt) override;
    void FireEvent(int eventType, bool recursive) override;

    // The text typed so far (UTF-8); the reference stays valid until the next call.
    const std::string& GetText();
    void SetText(const std::string& text);

    GX50::TTextEdit* GetTextEdit() const { return mTextEdit.get(); }
    // The window the text edit is in; null before the first showing or once the window
    // manager let go of it.
    GX50::TModalWindow* GetModalWindow() const;

    bool only_alpha_chars = true;

    // A box answered the press of Return that is down, or was let go in this frame, with a
    // script. Forgotten once Return is seen up.
    static bool ReturnPressTaken();

protected:
    void DrawContent(float alpha) override;

private:
    std::unique_ptr<GX50::TTextEdit> mTextEdit;
    std::string mText;
    int mWidth = 1;
    int mHeight = 1;
    // The box has had the keyboard since a moment Return was up: a press it may answer.
    bool mKeyboardBeforeReturn = false;
};

} // namespace GUI
