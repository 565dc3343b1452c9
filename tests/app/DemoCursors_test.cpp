// The demo's cursor set: every cursor the demo's files name is in it and loads, and the hall
// shows the rooms' cursors while the mouse rests on what names them.
#include "DemoFixture.h"

#include "framework/TFile.h"
#include "framework/TOsCursor.h"
#include "media/cInputManagerImpl.h"

#include <filesystem>
#include <map>
#include <set>

namespace {

class DemoCursors : public DemoGame {
protected:
    void SetUp() override {
        DemoGame::SetUp();
        cursors.SetHost(&app);
        app.mInputManager = &cursors;
    }
    void TearDown() override {
        app.mInputManager = &input;
        cursors.SetHost(nullptr);
        DemoGame::TearDown();
    }
    cHardwareInputManager cursors;
};

// Every value of an attribute that names a cursor ("cursor", "hand_cursor", ...) in the demo's
// XML files, with a file it stands in.
std::map<std::string, std::string> CursorNamesUsed(const std::string& demo) {
    std::map<std::string, std::string> names;
    const std::string key = "cursor=\"";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(demo)) {
        if (entry.path().extension() != ".xml") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + 1)) {
            const size_t start = at + key.size(), end = s.find('"', start);
            if (end != std::string::npos && end > start) names.emplace(s.substr(start, end - start), entry.path().string());
        }
    }
    return names;
}

TEST_F(DemoCursors, EveryCursorTheDemoNamesIsInItsSetAndLoads) {
    cursors.LoadCursors("gui/cursors/cursors.xml");
    const auto& set = cursors.GetCustomCursors();
    ASSERT_FALSE(cursors.GetDefaultCursorName().empty());
    EXPECT_TRUE(set.count(cursors.GetDefaultCursorName())) << cursors.GetDefaultCursorName();
    const auto used = CursorNamesUsed(GameFolder());
    for (const char* name : {"hand", "go_front", "go_back"}) EXPECT_TRUE(used.count(name)) << name;
    for (const auto& [name, file] : used) {
        const auto it = set.find(name);
        ASSERT_NE(it, set.end()) << "\"" << name << "\" of " << file;
        EXPECT_TRUE(it->second.image) << name;
        // The hint's arrow over a target shows the picture named after the target's cursor.
        if (name != cursors.GetDefaultCursorName()) {
            EXPECT_TRUE(GX50::TFile::Exists("images/" + name + ".png")) << name;
        }
    }
    // Still pictures, and at least one animated cursor among them.
    bool animated = false;
    for (const auto& [name, record] : set) {
        EXPECT_EQ(record.image->GetFrameCount(), 1u) << name;
        for (const auto& frame : record.frames) animated = animated || frame->GetFrameCount() > 1;
    }
    EXPECT_TRUE(animated);
}

TEST_F(DemoCursors, TheHallShowsTheCursorOfWhatTheMouseRestsOn) {
    cursors.LoadCursors("gui/cursors/cursors.xml");
    cursors.SetCustomCursors(true);
    // The garden door, then the bare floor, then the key.
    GX50::TEventReplay replay;
    replay.Parse("5 move 680 300\n60 move 620 585\n100 move 590 552\n", "cursors");
    std::vector<std::string> shown;
    for (unsigned frame = 1; frame <= 130; ++frame) {
        std::vector<GX50::TEvent> events;
        replay.TakeEvents(frame, events);
        for (const GX50::TEvent& e : events) cursors.HandleEvent(e);
        app.Update(0.016f);
        app.Draw();
        if (frame == 50 || frame == 90 || frame == 130) shown.push_back(cursors.GetCurrentCursorName());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"go_front", "arrow", "hand"}));
    ASSERT_NE(cursors.GetCurrentRecord(), nullptr);
    EXPECT_EQ(cursors.GetAppliedOsCursor(), cursors.GetCurrentRecord()->image);
}

} // namespace
