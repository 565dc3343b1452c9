#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "TText.h"

namespace GX50 {

// A one-line text entry: typed text (TEvent::kTextInput) is inserted at the caret;
// Backspace, Delete, Left, Right, Home and End edit and move it. The text is UTF-8;
// lengths and the caret count code points.
//
// Refused characters: control characters, the ignore list, and (without UTF-8 mode)
// characters above U+00FF; the rest of a typed text still goes in. Typing stops at the
// maximum length. SetText puts any text in as it is, cut to the maximum length.
//
// The window manager draws the caret at the end of each frame where the text graphic was
// last drawn, while the edit has the focus, is shown and editable. An edit whose owner draws
// its text among other pictures draws the caret itself (TWindowManager::DrawCaretOf) right
// after the text, so that what is drawn later covers it.
class TTextEdit : public TText {
public:
    TTextEdit();

    void SetText(const std::string& text) override;

    // 0 (the default): no limit.
    void SetMaxLength(size_t codePoints);
    size_t GetMaxLength() const { return mMaxLength; }
    // Characters (UTF-8) that typing never puts in.
    void SetIgnoreChars(const std::string& chars);
    void SetEditable(bool editable) { mEditable = editable; }
    bool IsEditable() const { return mEditable; }
    void SetUTF8Mode(bool on) { mUtf8Mode = on; }
    bool GetUTF8Mode() const { return mUtf8Mode; }

    // Inserts typed text at the caret (as a kTextInput event does). Returns the number of
    // code points inserted; nothing while not editable.
    size_t InsertText(const std::string& utf8);
    size_t GetCaret() const { return mCaret; }
    void SetCaret(size_t index);
    size_t GetLength() const { return mChars.size(); }

    // True: the owner draws the caret (TWindowManager::DrawCaretOf), the end of the frame does not.
    void SetCaretDrawnByOwner(bool byOwner) { mCaretDrawnByOwner = byOwner; }
    bool IsCaretDrawnByOwner() const { return mCaretDrawnByOwner; }

    bool HandleEvent(const TEvent& event) override;
    bool AcceptsFocus() const override { return true; }

private:
    bool Accepts(char32_t c) const;
    void Commit();  // mChars -> mText and the text graphic

    std::u32string mChars;
    size_t mCaret = 0;
    size_t mMaxLength = 0;
    std::u32string mIgnore;
    bool mEditable = true;
    bool mUtf8Mode = false;
    bool mCaretDrawnByOwner = false;
};

} // namespace GX50
