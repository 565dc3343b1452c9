/*
 * Keeps the text as a buffer of code points, mChars, with a caret index into it. Each change to
 * the characters ends in Commit, which encodes mChars as UTF-8 into mText and gives it to the text
 * graphic with markup off. InsertText filters typed input through Accepts and the length cap.
 * HandleEvent maps keys to caret moves and deletions. Both restart the window manager's caret
 * blink.
 */
#include "TTextEdit.h"
#include "TEvent.h"
#include "TWindowManager.h"
#include "kv_utf8.h"

#include <algorithm>

namespace GX50 {

TTextEdit::TTextEdit() = default;

void TTextEdit::Commit() {
    mText = kv_utf8::from_utf32(mChars);
    if (mGraphic) {
        mGraphic->SetMarkup(false);  // typed "<br>" is text, not a line break
        mGraphic->SetText(mText);
    }
}

void TTextEdit::SetText(const std::string& text) {
    mChars = kv_utf8::to_utf32(text);
    // This path bypasses Accepts, so refused characters can enter here. Only the length cap
    // applies, and the caret goes to the end.
    if (mMaxLength && mChars.size() > mMaxLength) mChars.resize(mMaxLength);
    mCaret = mChars.size();
    Commit();
}

void TTextEdit::SetMaxLength(size_t codePoints) {
    mMaxLength = codePoints;
    if (mMaxLength && mChars.size() > mMaxLength) {
        mChars.resize(mMaxLength);
        // Truncation may leave the caret past the new end.
        mCaret = std::min(mCaret, mChars.size());
        Commit();
    }
}

void TTextEdit::SetIgnoreChars(const std::string& chars) { mIgnore = kv_utf8::to_utf32(chars); }

void TTextEdit::SetCaret(size_t index) { mCaret = std::min(index, mChars.size()); }

bool TTextEdit::Accepts(char32_t c) const {
    // Refuses C0 controls, DEL, C1 controls and U+FFFD, the character that decoding produces for
    // ill-formed input.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == kv_utf8::kReplacement) return false;
    if (!mUtf8Mode && c > 0xFF) return false;
    return mIgnore.find(c) == std::u32string::npos;
}

size_t TTextEdit::InsertText(const std::string& utf8) {
    if (!mEditable) return 0;
    size_t inserted = 0;
    for (char32_t c : kv_utf8::to_utf32(utf8)) {
        // Reaching the cap ends the whole insertion; a refused character is skipped and the rest
        // still go in.
        if (mMaxLength && mChars.size() >= mMaxLength) break;
        if (!Accepts(c)) continue;
        mChars.insert(mChars.begin() + long(mCaret), c);
        ++mCaret;
        ++inserted;
    }
    if (inserted) {
        Commit();
        TWindowManager::GetInstance()->RestartCaretBlink();
    }
    return inserted;
}

bool TTextEdit::HandleEvent(const TEvent& event) {
    if (event.mType == TEvent::kTextInput) {
        InsertText(event.mText);
        // Text input counts as handled even when every character was refused.
        return true;
    }
    if (event.mType != TEvent::kKeyDown) return false;
    const size_t before = mChars.size();
    switch (event.mKey) {
    case TEvent::kBackspace:
        // The pre-decrement erases the character before the caret and leaves the caret where it
        // stood.
        if (mEditable && mCaret > 0) mChars.erase(--mCaret, 1);
        break;
    case TEvent::kDelete:
        if (mEditable && mCaret < mChars.size()) mChars.erase(mCaret, 1);
        break;
    case TEvent::kLeft:
        if (mCaret > 0) --mCaret;
        break;
    case TEvent::kRight:
        if (mCaret < mChars.size()) ++mCaret;
        break;
    case TEvent::kHome: mCaret = 0; break;
    case TEvent::kEnd: mCaret = mChars.size(); break;
    default: return false;
    }
    // Caret moves alone do not re-layout the text, but the blink still restarts.
    if (mChars.size() != before) Commit();
    TWindowManager::GetInstance()->RestartCaretBlink();
    return true;
}

} // namespace GX50
