// The pager: turning pages, new messages announced, the count, the unknown sender, and the
// message list through a save.
#include "gui/cPagerObject.h"

#include "core/cSaveDocument.h"
#include "framework/DisplayFixture.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "gui/KindsTestSupport.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "script/ExecuteActions.h"

#include <gtest/gtest.h>

#include <string>

using KindsTest::Journal;

namespace {

// Three text graphics that the pager fills, and an OnMessage handler that adds one to "announced"
// only while "$new_message" is raised.
const char* const kPager = R"(<object type="pager" name="notes">
    <graphics name="text" type="text" text="kept" width="200" height="40"/>
    <graphics name="sender" type="text" text="nobody" width="200" height="20"/>
    <graphics name="count" type="text" width="60" height="20"/>
    <event type="OnMessage"><if condition="$new_message"><action type="SetVar" expr="announced += 1"/></if></event>
    </object>)";

class Pager : public KindsTest::Kinds {
protected:
    // The string table is loaded so that an id such as "hello" can be shown as its English text.
    void SetUp() override {
        ASSERT_TRUE(DisplayTest::Up());
        ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("scene/text/strings.xml", "english"));
    }
    // The room holds the pager and "plain", an object that is not a pager, for the script test.
    cPagerObject* Enter(const std::string& pager = kPager) {
        EnterLocation("<object name=\"room\">" + pager + "<object name=\"plain\"/></object>");
        return Find<cPagerObject>("notes");
    }
    std::string Shown(const char* graphics) {
        cGraphics* g = Find("notes")->FindGraphics(graphics);
        // "(none)" stands for a missing graphics or one without a text part.
        return g && g->GetTextPart() ? g->GetTextPart()->GetShownText() : "(none)";
    }
    void Run(const std::string& xml) {
        // The action list is wrapped in a single element and run from the root as if for a mouse
        // click.
        RuntimeTest::Actions actions("<a>" + xml + "</a>");
        ExecuteActions(Root(), actions.list, EventType::OnMouseClick);
    }
};

TEST_F(Pager, AnEmptyPagerCountsZeroOfZeroAndKeepsItsTexts) {
    cPagerObject* pager = Enter();
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(pager->GetTypeCode(), cObject::kTypePager);
    EXPECT_EQ(Shown("count"), "0/0");
    EXPECT_EQ(Shown("text"), "kept");
    EXPECT_EQ(Shown("sender"), "nobody");
    // With no messages the page commands have nothing to turn to, and an empty text with a sender
    // adds no message.
    pager->HandleMessage("next_page", "");
    pager->HandleMessage("prev_page", "");
    pager->HandleMessage("", "someone");
    EXPECT_EQ(pager->GetCurrentPage(), 0);
    EXPECT_TRUE(pager->GetMessages().empty());
    EXPECT_EQ(Shown("count"), "0/0");
}

TEST_F(Pager, ANewMessageIsShownAnnouncedAndCounted) {
    cPagerObject* pager = Enter();
    pager->HandleMessage("hello", "Ann");
    EXPECT_EQ(Shown("text"), "Hello");  // a string-table id
    EXPECT_EQ(Shown("sender"), "Ann");
    EXPECT_EQ(Shown("count"), "1/1");
    // An empty sender is shown as "unknown", and text that is not a string-table id is shown as it
    // is.
    pager->HandleMessage("plain words", "");
    EXPECT_EQ(Shown("text"), "plain words");
    EXPECT_EQ(Shown("sender"), "unknown");
    EXPECT_EQ(Shown("count"), "2/2");
    // Each new message is announced once, while "$new_message" is raised.
    EXPECT_EQ(gc().GetIntVar("announced"), 2);
    EXPECT_FALSE(gc().GetFlag("$new_message"));
    // Only the exact commands turn pages; a longer text is a message.
    pager->HandleMessage("next_pages", "");
    EXPECT_EQ(pager->GetMessages().size(), 3u);
    EXPECT_EQ(gc().GetIntVar("announced"), 3);
}

TEST_F(Pager, PagesTurnWithinTheListAndAlwaysRefresh) {
    cPagerObject* pager = Enter();
    // After three new messages the last one, page 2, is current, so the first "next_page" stays at
    // 2 and "prev_page" stops at 0.
    for (const char* text : {"one", "two", "three"}) pager->HandleMessage(text, "x");
    const struct {
        const char* command;
        int page;
    } steps[] = {{"next_page", 2}, {"prev_page", 1}, {"prev_page", 0}, {"prev_page", 0}, {"next_page", 1},
                 {"next_page", 2}, {"next_page", 2}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        // Overwritten by hand: the command must write the page again even when it stays.
        Find("notes")->FindGraphics("count")->SetText("stale", false, true);
        pager->HandleMessage(step.command, "");
        EXPECT_EQ(pager->GetCurrentPage(), step.page);
        EXPECT_EQ(Shown("count"), std::to_string(step.page + 1) + "/3");
    }
    EXPECT_EQ(gc().GetIntVar("announced"), 3);  // turning announces nothing
}

TEST_F(Pager, TheScriptActionReachesPagersOnly) {
    Enter();
    // The second action names an object that is not a pager and adds nothing anywhere.
    Run(R"(<action type="ShowMessagePager" object="notes" text="hello" sender="Bo"/>
           <action type="ShowMessagePager" object="plain" text="lost"/>)");
    EXPECT_EQ(Find<cPagerObject>("notes")->GetMessages().size(), 1u);
    EXPECT_EQ(Shown("sender"), "Bo");
}

TEST_F(Pager, EveryMessageAndThePageSurviveASave) {
    cPagerObject* pager = Enter();
    // More than a byte's worth of messages.
    for (int i = 0; i < 300; ++i) pager->HandleMessage("note " + std::to_string(i), i % 2 ? "Ann" : "");
    // The last of 300 messages is page 299; 120 steps back reach page 179.
    for (int i = 0; i < 120; ++i) pager->HandleMessage("prev_page", "");
    ASSERT_EQ(pager->GetCurrentPage(), 179);
    cSaveDocument doc;
    pager->SaveState(doc);

    cPagerObject* fresh = Enter();
    // This message must be replaced by the loaded list, not kept beside it: the size after loading
    // is exactly 300.
    fresh->HandleMessage("already here", "");
    cSaveDocument read;
    read.SetCurrentObject(doc.GetRoot());
    fresh->LoadState(read);
    ASSERT_EQ(fresh->GetMessages().size(), 300u);
    for (size_t i = 0; i < 300; ++i) {
        EXPECT_EQ(fresh->GetMessages()[i].text, "note " + std::to_string(i));
        EXPECT_EQ(fresh->GetMessages()[i].sender, i % 2 ? "Ann" : "");
    }
    EXPECT_EQ(fresh->GetCurrentPage(), 179);
    // Activation writes the loaded page into the texts: page 179 shows "note 179" and "180/300".
    fresh->OnActivate();
    EXPECT_EQ(Shown("text"), "note 179");
    EXPECT_EQ(Shown("count"), "180/300");
}

TEST_F(Pager, ADamagedSaveKeepsThePageInsideTheList) {
    // Each case writes a count and a page into a saved block: -5 becomes 0, 7 becomes page 1, the
    // last of two messages, and a count of 0 leaves no messages and page 0.
    const struct {
        int count, page, expectedPage;
        size_t expectedMessages;
    } cases[] = {
        {2, -5, 0, 2}, {2, 7, 1, 2}, {0, 3, 0, 0},
        // A count far beyond the stored messages reads only what the block can hold.
        {2000000000, 1, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        cPagerObject* pager = Enter();
        cSaveDocument doc;
        pager->SaveState(doc);
        cSaveDocument::Value* block = nullptr;
        {
            cSaveDocument read;
            read.SetCurrentObject(doc.GetRoot());
            // The block pointer outlives this reader because it points into doc, whose later
            // loading shows the edits.
            block = read.FindValue("notes");
        }
        ASSERT_NE(block, nullptr);
        cSaveDocument edit;
        edit.SetCurrentObject(block);
        // The stored count and page are removed and written again with the case's values, and the
        // texts "a" and "b" are stored for messages 0 and 1.
        block->RemoveMember("pager_msg_count");
        block->RemoveMember("pager_current_page");
        edit.PutInt("pager_msg_count", c.count);
        edit.PutInt("pager_current_page", c.page);
        edit.PutString("pager_msg_text_0", "a");
        edit.PutString("pager_msg_text_1", "b");

        cPagerObject* fresh = Enter();
        cSaveDocument read;
        read.SetCurrentObject(doc.GetRoot());
        fresh->LoadState(read);
        EXPECT_EQ(fresh->GetMessages().size(), c.expectedMessages);
        EXPECT_EQ(fresh->GetCurrentPage(), c.expectedPage);
        fresh->OnActivate();
        // With two messages the count reads the page plus one over 2; with none it reads "0/0".
        EXPECT_EQ(Shown("count"), c.expectedMessages ? std::to_string(c.expectedPage + 1) + "/2" : "0/0");
    }
}

} // namespace
