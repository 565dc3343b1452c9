/*
 * Checks how cScriptBlock loads an if element into its branch lists, and how SelectActions turns
 * them into a flat list of actions to run. Conditions read flags of the fixture's controller when
 * SelectActions runs, so a case can set flags after loading and then select. A block's own actions
 * come before those of its nested blocks. A false condition passes to the first true elif, then to
 * the else. Clone copies the branches but not the last selection, and loading cuts nesting past a
 * fixed depth.
 */
#include "script/cScriptBlock.h"

#include "ScriptFixture.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace {

std::unique_ptr<cScriptBlock> LoadBlock(ScriptFixture& f, const std::string& xml) {
    auto block = std::make_unique<cScriptBlock>();
    block->Load(f.Parse(xml));
    return block;
}

// The object names of the selected actions, in order.
std::vector<std::string> Names(const cActionList& actions) {
    std::vector<std::string> names;
    for (const cAction* a : actions) names.push_back(a->object);
    return names;
}

using Words = std::vector<std::string>;

TEST(cScriptBlock, LoadsBranches) {
    ScriptFixture f;
    // Branches are read whatever their order among the children: the else before the elif is still
    // the else, the second else is dropped, and t2, after the nested if, still joins mActions.
    auto block = LoadBlock(f, R"(<if condition="a">
        <action type="ShowObject" object="t1"/>
        <else><action type="ShowObject" object="e1"/><action type="ShowObject" object="e2"/></else>
        <elif condition="b"><action type="ShowObject" object="b1"/></elif>
        <if condition="c"/>
        <else><action type="ShowObject" object="ignored"/></else>
        <action type="ShowObject" object="t2"/>
      </if>)");
    EXPECT_EQ(Names(block->mActions), (Words{"t1", "t2"}));
    EXPECT_EQ(Names(block->mElseActions), (Words{"e1", "e2"}));  // only the first "else"
    EXPECT_TRUE(block->mHasElse);
    EXPECT_EQ(block->mBlocks.size(), 1u);
    ASSERT_EQ(block->mElifBlocks.size(), 1u);
    EXPECT_EQ(Names(block->mElifBlocks[0]->mActions), (Words{"b1"}));
    EXPECT_EQ(block->mTerms.size(), 1u);
}

TEST(cScriptBlock, OwnActionsComeBeforeNestedOnes) {
    ScriptFixture f;
    f.mController.SetFlag("outer", true);
    f.mController.SetFlag("inner", true);
    auto block = LoadBlock(f, R"(<if condition="outer">
        <action type="ShowObject" object="A1"/>
        <if condition="inner"><action type="ShowObject" object="N1"/></if>
        <action type="ShowObject" object="A2"/>
      </if>)");
    // N1 comes last although it sits between A1 and A2 in the XML, because nested blocks are
    // visited after the block's own list.
    EXPECT_EQ(Names(block->SelectActions(nullptr)), (Words{"A1", "A2", "N1"}));

    // The selection is rebuilt by every call.
    f.mController.SetFlag("inner", false);
    EXPECT_EQ(Names(block->SelectActions(nullptr)), (Words{"A1", "A2"}));
}

TEST(cScriptBlock, ChoosesTheBranch) {
    ScriptFixture f;
    const std::string xml = R"(<if condition="a">
        <action type="ShowObject" object="then"/>
        <if condition="n"><action type="ShowObject" object="nested"/>
          <else><action type="ShowObject" object="nested_else"/></else></if>
        <elif condition="b"><action type="ShowObject" object="elif_b"/></elif>
        <elif condition="c"><action type="ShowObject" object="elif_c"/>
          <if condition="d"><action type="ShowObject" object="elif_c_nested"/></if></elif>
        <else><action type="ShowObject" object="else"/></else>
      </if>)";
    struct Case {
        bool a, b, c, d, n;
        Words expected;
    };
    // Fields run a, b, c, d, n. With a true, the nested block chooses between nested and
    // nested_else by n. With a false, b wins over c, and d matters only inside the c branch. The
    // else branch ignores n because the then branch's nested block is never evaluated.
    const Case cases[] = {
        {true, true, true, true, true, {"then", "nested"}},
        {true, false, false, false, false, {"then", "nested_else"}},  // a nested block picks its own else
        {false, true, true, true, true, {"elif_b"}},                  // the first true elif wins
        {false, false, true, true, false, {"elif_c", "elif_c_nested"}},
        {false, false, true, false, false, {"elif_c"}},
        {false, false, false, true, true, {"else"}},                  // nested blocks are not visited
    };
    for (const Case& c : cases) {
        f.mController.SetFlag("a", c.a);
        f.mController.SetFlag("b", c.b);
        f.mController.SetFlag("c", c.c);
        f.mController.SetFlag("d", c.d);
        f.mController.SetFlag("n", c.n);
        // A fresh block for each case, so no selection carries over from the one before.
        auto block = LoadBlock(f, xml);
        EXPECT_EQ(Names(block->SelectActions(nullptr)), c.expected)
            << c.a << c.b << c.c << c.d << c.n;
    }
}

TEST(cScriptBlock, WithoutConditionOnlyItsElseRuns) {
    ScriptFixture f;
    auto block = LoadBlock(f, R"(<if><action type="ShowObject" object="then"/>
        <else><action type="ShowObject" object="else"/></else></if>)");
    EXPECT_TRUE(block->mTerms.empty());
    // An empty term list evaluates to false, so a block with no condition runs only its else, and
    // one without an else selects nothing.
    EXPECT_FALSE(block->EvaluateCondition(nullptr));
    EXPECT_EQ(Names(block->SelectActions(nullptr)), (Words{"else"}));

    auto bare = LoadBlock(f, R"(<if><action type="ShowObject" object="then"/></if>)");
    EXPECT_TRUE(bare->SelectActions(nullptr).empty());
}

TEST(cScriptBlock, CloneIsDeepAndStartsWithAnEmptySelection) {
    ScriptFixture f;
    f.mController.SetFlag("a", true);
    auto block = LoadBlock(f, R"(<if condition="a"><action type="ShowObject" object="x"/>
        <if condition="a"><action type="ShowObject" object="y"/></if>
        <elif condition="b"/><else><action type="ShowObject" object="z"/></else></if>)");
    block->SelectActions(nullptr);
    auto copy = block->Clone();
    EXPECT_TRUE(copy->mSelection.empty());
    EXPECT_TRUE(copy->mHasElse);
    EXPECT_EQ(copy->mTerms.size(), 1u);
    EXPECT_EQ(copy->mElifBlocks.size(), 1u);
    block.reset();
    // The original is freed, so these selections come from the copy's own records. With a false
    // and b never set, the elif fails and the else gives z.
    EXPECT_EQ(Names(copy->SelectActions(nullptr)), (Words{"x", "y"}));
    f.mController.SetFlag("a", false);
    EXPECT_EQ(Names(copy->SelectActions(nullptr)), (Words{"z"}));
}

// "if" blocks nested deeper than the parser's limit can only come from a tree built in
// memory; the loader cuts them off instead of overflowing the stack.
TEST(cScriptBlock, NestingBeyondTheLimitIsCutAndLogged) {
    TiXmlDocument doc("blocks.xml");
    std::vector<TiXmlNode*> chain{doc.LinkEndChild(new TiXmlElement("if"))};
    // The chain is 30000 levels deep, far past the 256 levels the loader accepts.
    for (int i = 1; i < 30000; ++i) chain.push_back(chain.back()->LinkEndChild(new TiXmlElement("if")));
    LogCapture log;
    cScriptBlock block;
    block.Load(doc.FirstChildElement());
    // The message carries the document's name, so the log points to the file the element came
    // from.
    EXPECT_TRUE(log.Contains("blocks.xml", "\"if\" blocks nested deeper than 256 levels"));
    int depth = 1;
    // Counting starts at 1 for the root and adds one for each level reached through the first
    // nested block.
    for (const cScriptBlock* b = &block; !b->mBlocks.empty(); b = b->mBlocks[0].get()) ++depth;
    EXPECT_EQ(depth, 257);  // the block past the limit is there, empty
    // TinyXML frees its tree recursively too: take the chain apart from the bottom first.
    for (size_t i = chain.size() - 1; i > 0; --i) chain[i - 1]->RemoveChild(chain[i]);
}
} // namespace
