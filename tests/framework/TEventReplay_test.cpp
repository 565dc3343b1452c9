/*
 * Tests for TEventReplay, which parses lines of "frame event arguments" into events and hands them
 * over by frame. One bad line should be logged once and skipped while its neighbours stay. Events
 * should be sorted by frame but keep their written order within a frame. Key names should map to
 * engine key codes, and an unreadable file should replay nothing.
 */
#include "framework/TEventReplay.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using GX50::TEvent;
using GX50::TEventReplay;

namespace {

TEST(EventReplay, MalformedLinesAreLoggedAndSkipped) {
    const char* bad[] = {
        "0 move 1 2",        // frames count from 1
        "x move 1 2",        // not a number
        "3",                 // no event
        "3 jump",            // unknown event
        "3 move 1",          // too few arguments
        "3 move a b",        // not numbers
        "3 keydown",         // no key
        "3 keydown NoSuchKey",
        "3 keydown A q",     // bad modifier
        "3 activate 2",
        "3 quit now",
        "3 text",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        LogCapture log;
        TEventReplay replay;
        replay.Parse(std::string("1 move 5 5\n") + line + "\n2 up 5 5\n", "events.txt");
        EXPECT_EQ(replay.GetCount(), 2u);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("events.txt: line 2: ", "skipped"));
    }
}

TEST(EventReplay, FramesOutOfOrderAreSortedAndOneFramesEventsKeepTheirOrder) {
    TEventReplay replay;
    replay.Parse("5 keydown B\n2 keydown A\n5 keyup B\n2 keyup A\n", "events.txt");
    std::vector<TEvent> out;
    replay.TakeEvents(1, out);
    EXPECT_TRUE(out.empty());
    // Frame 4 hands over both frame-2 events, down before up as written; out is appended to, as
    // its later size of 4 shows.
    replay.TakeEvents(4, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].mType, TEvent::kKeyDown);
    EXPECT_EQ(out[1].mType, TEvent::kKeyUp);
    // A skipped frame number still hands over everything due.
    replay.TakeEvents(9, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[2].mKey, 'B');
    EXPECT_EQ(out[3].mType, TEvent::kKeyUp);
    EXPECT_TRUE(replay.IsDone());
}

TEST(EventReplay, KeyNames) {
    struct Case {
        const char* name;
        int key;
    };
    // Letters are upper-cased; F1 is kFnBase, so F15 is kFnBase + 14 and F16 is refused; "#36"
    // gives key 36 directly.
    const Case cases[] = {
        {"a", 'A'}, {"Z", 'Z'}, {"7", '7'}, {"-", '-'}, {"Escape", TEvent::kEscape}, {"enter", TEvent::kEnter},
        {"Space", ' '}, {"F1", TEvent::kFnBase}, {"F15", TEvent::kFnBase + 14}, {"PageDown", TEvent::kPageDown},
        {"Insert", TEvent::kInsert}, {"#36", 36},
    };
    for (const Case& c : cases) {
        int key = 0;
        EXPECT_TRUE(TEventReplay::KeyFromName(c.name, key)) << c.name;
        EXPECT_EQ(key, c.key) << c.name;
    }
    int key = 0;
    EXPECT_FALSE(TEventReplay::KeyFromName("F16", key));
    EXPECT_FALSE(TEventReplay::KeyFromName("", key));
}

TEST(EventReplay, AnUnreadableFileIsLoggedAndReplaysNothing) {
    LogCapture log;
    TEventReplay replay;
    // A failed load returns false and leaves no events.
    EXPECT_FALSE(replay.Load(TestEnv::UserDir() + "/no_such_replay.txt"));
    EXPECT_TRUE(log.Contains("no_such_replay.txt", "cannot be read"));
    EXPECT_EQ(replay.GetCount(), 0u);
}

} // namespace
