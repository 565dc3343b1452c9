// Events whose scripts fire events: content that fires its own event again, or two objects that
// fire each other, stops at the nesting limit with one log line instead of overflowing the stack;
// finite nesting and recursion over children run in full.
#include "ObjectTestSupport.h"

#include "script/EventNames.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using ObjectTest::RecordingObject;

namespace {

int Count(const std::string& entry) {
    const auto& log = RecordingObject::Log();
    return int(std::count(log.begin(), log.end(), entry));
}

int LinesWith(const LogCapture& log, const std::string& fragment) {
    return int(std::count_if(log.Lines().begin(), log.Lines().end(),
                             [&](const std::string& line) { return line.find(fragment) != std::string::npos; }));
}

const std::string kClick = std::to_string(EventType::OnMouseClick);

TEST(ObjectEvents, EventsThatFireThemselvesWithoutEndStopAtTheLimitWithOneLogLine) {
    const struct {
        const char* name;
        const char* objects;
        const char* first;   // the object fired from outside
        const char* logged;  // the object the log line names
    } cases[] = {
        {"itself", R"(<object name="loop" type="recorder">
            <event type="OnMouseClick"><action type="SendEvent" object="loop" event="OnMouseClick"/></event>
          </object>)",
         "loop", "\"loop\""},
        {"each other", R"(<object name="ping" type="recorder">
            <event type="OnMouseClick"><action type="SendEvent" object="pong" event="OnMouseClick"/></event>
          </object>
          <object name="pong" type="recorder">
            <event type="OnMouseClick"><action type="SendEvent" object="ping" event="OnMouseClick"/></event>
          </object>)",
         "ping", "\"p"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectTest::Env env;
        auto root = ObjectTest::Parse(std::string(R"(<root><object name="r">)") + c.objects + "</object></root>");
        cObject* first = root->FindChild(c.first, true);
        ASSERT_NE(first, nullptr);
        LogCapture log;
        first->FireEvent(EventType::OnMouseClick, false);

        // Every event that ran its script, and the one refused past the limit.
        EXPECT_EQ(int(RecordingObject::Log().size()), cObject::kMaxEventNesting + 1);
        EXPECT_EQ(LinesWith(log, "nested deeper than"), 1);
        EXPECT_TRUE(log.Contains(c.logged, "\"OnMouseClick\""));

        // The next event from outside runs as usual and is stopped (and logged) again.
        RecordingObject::Log().clear();
        log.Clear();
        first->FireEvent(EventType::OnMouseClick, false);
        EXPECT_EQ(int(RecordingObject::Log().size()), cObject::kMaxEventNesting + 1);
        EXPECT_EQ(LinesWith(log, "nested deeper than"), 1);
    }
}

TEST(ObjectEvents, FiniteNestingAndDeepRecursionOverChildrenRunInFull) {
    ObjectTest::Env env;
    // A chain of events, each firing the next: as deep as the limit allows.
    std::string chain = R"(<root><object name="r">)";
    for (int i = 0; i < cObject::kMaxEventNesting; ++i) {
        chain += "<object name=\"c" + std::to_string(i) + "\" type=\"recorder\">";
        if (i + 1 < cObject::kMaxEventNesting)
            chain += "<event type=\"OnMouseClick\"><action type=\"SendEvent\" object=\"c" + std::to_string(i + 1) +
                     "\" event=\"OnMouseClick\"/></event>";
        chain += "</object>";
    }
    chain += "</object></root>";
    auto root = ObjectTest::Parse(chain);
    LogCapture log;
    root->FindChild("c0", true)->FireEvent(EventType::OnMouseClick, false);
    EXPECT_EQ(Count("c" + std::to_string(cObject::kMaxEventNesting - 1) + ":" + kClick), 1);
    EXPECT_FALSE(log.Contains("nested deeper than"));

    // Children far deeper than the limit, each with a script: a recursive event reaches them all.
    const int depth = cObject::kMaxEventNesting * 3;
    std::string tree = R"(<root><object name="r">)";
    for (int i = 0; i < depth; ++i)
        tree += "<object name=\"d" + std::to_string(i) +
                "\" type=\"recorder\"><event type=\"OnMouseClick\"><action type=\"SetFlag\" flag=\"x\"/></event>";
    for (int i = 0; i < depth; ++i) tree += "</object>";
    tree += "</object></root>";
    auto deep = ObjectTest::Parse(tree);
    RecordingObject::Log().clear();
    deep->FireEvent(EventType::OnMouseClick, true);
    EXPECT_EQ(Count("d" + std::to_string(depth - 1) + ":" + kClick), 1);
    EXPECT_FALSE(log.Contains("nested deeper than"));
}

} // namespace
