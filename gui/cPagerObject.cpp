/*
 * Keeps a list of text-and-sender messages with a current page index and writes the current page
 * into the object's graphics. HandleMessage turns pages or appends a message and then calls
 * ShowPage, and OnActivate calls ShowPage as well, so a newly activated pager shows its state.
 * SaveKindState and LoadKindState write and read the list and the page under numbered keys.
 * Loading clamps the page, so ShowPage's index stays inside the list.
 */
#include "gui/cPagerObject.h"

#include "core/cSaveDocument.h"
#include "framework/kvStrFormat.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObjectFactory.h"

#include <algorithm>
#include <new>

namespace {

const bool kRegistered = (cObjectFactory::Register("pager", cObject::kTypePager, &cPagerObject::Create), true);

// For example, Key("pager_msg_text_", 3) gives "pager_msg_text_3". Saving and loading build keys
// the same way, so the two must stay in step.
std::string Key(const char* prefix, size_t index) { return prefix + std::to_string(index); }

} // namespace

cPagerObject::cPagerObject() { SetTypeCode(kTypePager); }

cObject* cPagerObject::Create() { return new (std::nothrow) cPagerObject; }

void cPagerObject::OnActivate() {
    ShowPage();
    cObject::OnActivate();
}

void cPagerObject::HandleMessage(const std::string& text, const std::string& sender) {
    if (text.empty()) return;
    // For an empty list, last is -1, so "next_page" never moves and the page stays 0.
    const int last = int(mMessages.size()) - 1;
    if (text == "next_page") {
        if (mCurrentPage < last) ++mCurrentPage;
        ShowPage();
        return;
    }
    if (text == "prev_page") {
        if (mCurrentPage >= 1) --mCurrentPage;
        ShowPage();
        return;
    }
    mMessages.push_back(stMessage{text, sender});
    // The new message becomes current, so a pager showing an earlier page jumps to the end.
    mCurrentPage = int(mMessages.size()) - 1;
    ShowPage();
    if (cGameController* controller = GetGameController()) controller->SendMessage(this, "$new_message", false);
}

void cPagerObject::ShowPage() {
    const size_t count = mMessages.size();
    cGraphics* text = FindGraphics("text");
    // This check keeps an empty list (page 0, count 0) from indexing mMessages. The "text" and
    // "sender" graphics then keep whatever they showed before.
    if (text && mCurrentPage >= 0 && size_t(mCurrentPage) < count) {
        const stMessage& page = mMessages[size_t(mCurrentPage)];
        text->SetText(page.text, true, true);
        if (cGraphics* sender = FindGraphics("sender"))
            sender->SetText(page.sender.empty() ? std::string("unknown") : page.sender, true, true);
    }
    if (cGraphics* counter = FindGraphics("count")) {
        // With no messages the counter reads "0/0", not "1/0". Otherwise page index 2 of 5
        // messages reads "3/5".
        const int shown = count ? mCurrentPage + 1 : 0;
        counter->SetText(GX50::StrFormat("%d/%d", shown, int(count)).std_string(), false, true);
    }
}

void cPagerObject::SaveKindState(cSaveDocument& block) {
    block.PutInt("pager_msg_count", int(mMessages.size()));
    block.PutInt("pager_current_page", mCurrentPage);
    for (size_t i = 0; i < mMessages.size(); ++i) {
        block.PutString(Key("pager_msg_text_", i), mMessages[i].text);
        block.PutString(Key("pager_msg_sender_", i), mMessages[i].sender);
    }
}

void cPagerObject::LoadKindState(cSaveDocument& block) {
    int count = 0;
    if (block.GetInt("pager_msg_count", &count)) {
        mMessages.clear();
        // A damaged count must not make records the block does not hold: reading stops at
        // the first index with neither key.
        for (int i = 0; i < count; ++i) {
            stMessage message;
            const bool text = block.GetString(Key("pager_msg_text_", size_t(i)), &message.text);
            const bool sender = block.GetString(Key("pager_msg_sender_", size_t(i)), &message.sender);
            // A record with only one of its two keys is still kept, and its missing field stays
            // empty.
            if (!text && !sender) break;
            mMessages.push_back(std::move(message));
        }
        if (int(mMessages.size()) != count)
            kvWriteDbg("pager \"%s\": the save counts %d messages and holds %d", name.c_str(), count,
                       int(mMessages.size()));
    }
    block.GetInt("pager_current_page", &mCurrentPage);
    // A page outside the list would read past it.
    const int page = mMessages.empty() ? 0 : std::clamp(mCurrentPage, 0, int(mMessages.size()) - 1);
    if (page != mCurrentPage)
        kvWriteDbg("pager \"%s\": saved page %d is outside its %d messages; page %d is shown", name.c_str(),
                   mCurrentPage, int(mMessages.size()), page);
    mCurrentPage = page;
}
