#pragma once
#include "scene/cObject.h"

#include <string>
#include <vector>

class cGraphics;

// A list of messages, each a text and its sender, shown one at a time ("pager", type code
// 17): the page's text in the object's graphic named "text", its sender in "sender" and
// "page/count" in "count" (each used only when it exists). Scripts reach it through
// "ShowMessagePager": "next_page" and "prev_page" turn the pages, any other text is a new
// message that the pager jumps to and announces with "$new_message".
//
// Saved in the object's block: "pager_msg_count", "pager_current_page" and per message
// "pager_msg_text_<i>" and "pager_msg_sender_<i>". Restoring replaces the list with the saved
// one (up to the first index with neither key) and brings the page into the list (0 when it
// is empty).
class cPagerObject : public cObject {
public:
    struct stMessage {
        std::string text;
        std::string sender;
    };

    cPagerObject();

    void OnActivate() override;

    static cObject* Create();

    // The script entry point: an empty text does nothing; "next_page"/"prev_page" move one
    // page within the list and show it even when they cannot move; anything else is appended
    // as a message, becomes the current page and is announced.
    void HandleMessage(const std::string& text, const std::string& sender);
    // Writes the current page into the "text", "sender" and "count" graphics. Texts and
    // senders are string-table ids or plain text; a message without sender shows "unknown".
    // The count reads "0/0" while there are no messages.
    void ShowPage();

    const std::vector<stMessage>& GetMessages() const { return mMessages; }
    int GetCurrentPage() const { return mCurrentPage; }

protected:
    void SaveKindState(cSaveDocument& block) override;
    void LoadKindState(cSaveDocument& block) override;

private:
    std::vector<stMessage> mMessages;
    int mCurrentPage = 0;
};
