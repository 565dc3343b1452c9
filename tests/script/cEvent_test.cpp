/*
 * Checks how cEvent builds its script from an event element, and what its copies and merges hold.
 * LoadEvent runs the loader on XML parsed by ScriptFixture, and the tests then read mType,
 * mActions and mBlocks directly. Loading sorts action children and if children into two lists,
 * each in document order. An unrecognised event type leaves all three empty.
 */
#include "script/cEvent.h"

#include "ScriptFixture.h"
#include "script/cScriptBlock.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<cEvent> LoadEvent(ScriptFixture& f, const std::string& xml) {
    auto event = std::make_unique<cEvent>();
    event->Load(f.Parse(xml));
    return event;
}

TEST(cEvent, ActionsAndBlocksGoToSeparateListsWhateverTheirOrder) {
    ScriptFixture f;
    // The note element is skipped, and the empty condition-y if still counts as a block, giving
    // two blocks against three actions.
    auto event = LoadEvent(f, R"(<event type="OnMouseClick">
        <action type="ShowObject" object="a1"/>
        <if condition="x"><action type="ShowObject" object="b1"/></if>
        <action type="ShowObject" object="a2"/>
        <note/>
        <if condition="y"/>
        <action type="SetFlag" flag="f"/>
      </event>)");
    EXPECT_EQ(event->mType, EventType::OnMouseClick);
    ASSERT_EQ(event->mActions.size(), 3u);
    EXPECT_EQ(event->mActions[0]->object, "a1");
    EXPECT_EQ(event->mActions[1]->object, "a2");
    EXPECT_EQ(event->mActions[2]->type, ActionType::SetFlag);
    ASSERT_EQ(event->mBlocks.size(), 2u);
    ASSERT_EQ(event->mBlocks[0]->mActions.size(), 1u);
    EXPECT_EQ(event->mBlocks[0]->mActions[0]->object, "b1");
}

TEST(cEvent, UnknownOrMissingTypeLoadsNothing) {
    ScriptFixture f;
    // The first text differs from a known type only in letter case, so type names are matched
    // case-sensitively; in all three texts the child action and if are dropped as well.
    for (const char* xml : {R"(<event type="onmouseclick"><action type="Break"/><if/></event>)",
                            R"(<event type="OnNothing"><action type="Break"/></event>)",
                            R"(<event><action type="Break"/><if/></event>)"}) {
        auto event = LoadEvent(f, xml);
        EXPECT_EQ(event->mType, EventType::kNone) << xml;
        EXPECT_TRUE(event->mActions.empty()) << xml;
        EXPECT_TRUE(event->mBlocks.empty()) << xml;
    }
}

TEST(cEvent, ActionWithoutTypeIsATypelessRecord) {
    ScriptFixture f;
    // An action with no type attribute is still kept, as a kNone record, while an unrecognised
    // type name becomes a CallFunction whose function is that name.
    auto event = LoadEvent(f, R"(<event type="OnShow"><action object="x"/><action type="MyHandler"/></event>)");
    ASSERT_EQ(event->mActions.size(), 2u);
    EXPECT_EQ(event->mActions[0]->type, ActionType::kNone);
    EXPECT_EQ(event->mActions[1]->type, ActionType::CallFunction);
    EXPECT_EQ(event->mActions[1]->function, "MyHandler");
}

TEST(cEvent, CloneIsIndependent) {
    ScriptFixture f;
    auto event = LoadEvent(f, R"(<event type="OnShow">
        <action type="ShowObject" object="a"/>
        <if condition="x"><action type="ShowObject" object="b"/><elif condition="y"/></if>
      </event>)");
    auto copy = event->Clone();
    ASSERT_EQ(copy->mType, EventType::OnShow);
    ASSERT_EQ(copy->mActions.size(), 1u);
    EXPECT_NE(copy->mActions[0], event->mActions[0]);
    ASSERT_EQ(copy->mBlocks.size(), 1u);
    EXPECT_EQ(copy->mBlocks[0]->mElifBlocks.size(), 1u);

    // Changing and then freeing the original must not reach the copy, so its actions, blocks,
    // elifs and terms are all copied rather than shared.
    event->mActions[0]->object = "changed";
    event.reset();  // frees the original's records
    EXPECT_EQ(copy->mActions[0]->object, "a");
    EXPECT_EQ(copy->mBlocks[0]->mActions[0]->object, "b");
    EXPECT_EQ(copy->mBlocks[0]->mTerms.size(), 1u);
}

TEST(cEvent, AppendTakesOverTheSecondEventsScript) {
    ScriptFixture f;
    auto first = LoadEvent(f, R"(<event type="OnShow"><action type="ShowObject" object="1"/><if/></event>)");
    auto second = LoadEvent(f, R"(<event type="OnShow"><action type="ShowObject" object="2"/><if/><if/></event>)");
    // The second event's actions land after the first's in their own order, and both of the second
    // event's lists are emptied.
    first->Append(*second);
    ASSERT_EQ(first->mActions.size(), 2u);
    EXPECT_EQ(first->mActions[0]->object, "1");
    EXPECT_EQ(first->mActions[1]->object, "2");
    EXPECT_EQ(first->mBlocks.size(), 3u);
    EXPECT_TRUE(second->mActions.empty());
    EXPECT_TRUE(second->mBlocks.empty());
}

} // namespace
