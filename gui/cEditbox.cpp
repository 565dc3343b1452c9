#include "gui/cEditbox.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "framework/TEvent.h"
#include "framework/TModalWindow.h"
#include "framework/TTextEdit.h"
#include "framework/TWindowManager.h"
#include "gui/cStaticText.h"
#include "media/cInputManager.h"
#include "scene/cObjectFactory.h"
#include "script/EventNames.h"

#include <algorithm>

using GX50::TWindowManager;

namespace GUI {

namespace {

[[maybe_unused]] const bool kRegistered =
    (cObjectFactory::Register("editbox", cObject::kTypeEditbox, &cEditbox::Create), true);

bool IsAlphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

const cInputManager* Input() { return gApplication ? gApplication->mInputManager : nullptr; }

int ReturnState(const cInputManager* input) {
    return input ? input->mKeyStates[cInputManager::GetKeyIndex(GX50::TEvent::kEnter)] : cInputManager::kUp;
}

// Return is down, or went down and the key states have not caught up yet (they are updated
// at the end of the frame; a tap within a frame is up again by then), or went up again before
// the frame that sees it pressed.
bool ReturnDown(const cInputManager* input) {
    if (!input) return false;
    const int state = ReturnState(input);
    const int index = cInputManager::GetKeyIndex(GX50::TEvent::kEnter);
    return input->mRawKeys[index] != 0 || input->IsKeyPressUnseen(index) || state == cInputManager::kPressed ||
           state == cInputManager::kHeld;
}

// A box answered the current press of Return with a script.
bool gReturnPressTaken = false;

} // namespace

bool cEditbox::ReturnPressTaken() {
    // Seen up: whatever comes next is a new press.
    if (ReturnState(Input()) == cInputManager::kUp) gReturnPressTaken = false;
    return gReturnPressTaken;
}

cEditbox::cEditbox() : mTextEdit(std::make_unique<GX50::TTextEdit>()) {
    SetTypeCode(kTypeEditbox);
    mTextEdit->SetUTF8Mode(true);
    // Drawn with the box, so that a dialog drawn over the box covers the caret too.
    mTextEdit->SetCaretDrawnByOwner(true);
}

cEditbox::~cEditbox() {
    if (GX50::TModalWindow* window = GetModalWindow()) TWindowManager::GetInstance()->PopModal(window);
    mTextEdit.reset();
}

cObject* cEditbox::Create() { return new cEditbox; }

GX50::TModalWindow* cEditbox::GetModalWindow() const {
    // The window manager deletes the window when it pops it; the text edit then has no parent.
    return dynamic_cast<GX50::TModalWindow*>(mTextEdit->GetParent());
}

void cEditbox::Load(stXmlDoc* doc, TiXmlElement* element) {
    cObject::Load(doc, element);
    if (!element) return;
    stTextBox box;
    box.Read(element);
    mWidth = box.width;
    mHeight = box.height;
    GX50::TColor color(0.0f, 0.0f, 0.0f, 1.0f);
    XmlChildColor(element, "color", &color);
    mTextEdit->Create("", unsigned(box.width), unsigned(box.height), box.flags, box.font, box.size, color);

    if (TiXmlNode* edit = XmlFindPath(element, "edit")) {
        XmlAttrBool(edit, "only_alpha_chars", &only_alpha_chars);
        std::string ignore;
        if (XmlAttrString(edit, "ignore_chars", &ignore) && !ignore.empty() && !only_alpha_chars)
            mTextEdit->SetIgnoreChars(ignore);
        int maxLength = 0;
        if (XmlAttrInt(edit, "max_length", &maxLength)) mTextEdit->SetMaxLength(size_t(std::max(maxLength, 0)));
    }
}

const std::string& cEditbox::GetText() {
    mText = mTextEdit->GetText();
    return mText;
}

void cEditbox::SetText(const std::string& text) { mTextEdit->SetText(text); }

void cEditbox::FireEvent(int eventType, bool recursive) {
    TWindowManager* windows = TWindowManager::GetInstance();
    switch (eventType) {
    case EventType::OnShow: {
        GX50::TModalWindow* window = GetModalWindow();
        if (!window) {
            window = new GX50::TModalWindow;
            window->SetWindowName(name);
            window->AddChild(mTextEdit.get());
            window->SetDefaultFocus(mTextEdit.get());
            if (!windows->PushModal(window)) delete window;  // the text edit leaves it
        } else {
            window->SetVisible(true);
        }
        mTextEdit->SetText("");
        windows->SetFocus(mTextEdit.get());
        // The keyboard comes during a press of Return: that press is not this box's.
        mKeyboardBeforeReturn = !ReturnDown(Input());
        break;
    }
    case EventType::OnHide:
        if (GX50::TModalWindow* window = GetModalWindow()) window->SetVisible(false);
        mKeyboardBeforeReturn = false;
        break;
    case EventType::OnEnabled:
        mTextEdit->SetEditable(true);
        windows->SetFocus(mTextEdit.get());
        mKeyboardBeforeReturn = !ReturnDown(Input());
        break;
    case EventType::OnDisabled:
        mTextEdit->SetEditable(false);
        mKeyboardBeforeReturn = false;
        break;
    default:
        break;
    }
    cObject::FireEvent(eventType, recursive);
}

void cEditbox::Update(float dt) {
    cObject::Update(dt);
    const cInputManager* input = Input();
    ReturnPressTaken();  // forgets a press that is over
    // Whoever gave this box the keyboard (itself when shown, or the window manager when a
    // window above went), a press already down when it came is not the box's to answer.
    const bool keyboard = visible && enabled && TWindowManager::GetInstance()->GetActiveTextEdit() == mTextEdit.get();
    if (!keyboard) mKeyboardBeforeReturn = false;
    else if (!ReturnDown(input)) mKeyboardBeforeReturn = true;
    if (!visible || !enabled) return;
    if (only_alpha_chars) {
        std::string text = mTextEdit->GetText();
        const auto end = std::remove_if(text.begin(), text.end(), [](char c) { return !IsAlphanumeric(c); });
        // Removing every byte of a multi-byte character takes the whole character out.
        if (end != text.end()) {
            text.erase(end, text.end());
            mTextEdit->SetText(text);
        }
    }
    // Return is the box's only when it had the keyboard as the key went down; it is answered
    // after the filter, so that a text of left-out characters counts as none.
    if (ReturnState(input) == cInputManager::kPressed && keyboard && mKeyboardBeforeReturn) {
        const int answer = mTextEdit->GetLength() > 0 ? EventType::OnSuccess : EventType::OnFail;
        // Only a script makes it an answer; a box without one leaves the press to the shortcut.
        if (GetEvent(answer)) gReturnPressTaken = true;
        mKeyboardBeforeReturn = false;
        FireEvent(answer, false);
    }
}

void cEditbox::DrawContent(float alpha) {
    GX50::TTextGraphic* text = mTextEdit->GetTextGraphic();
    if (!text) return;
    // Also an empty text: drawing it places the caret where the box is in this frame.
    cStaticText::DrawTextOf(*this, *text, mWidth, mHeight, alpha, GX50::TVec2());
    TWindowManager::GetInstance()->DrawCaretOf(mTextEdit.get(), alpha);
}

} // namespace GUI
