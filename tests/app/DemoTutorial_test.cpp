// The demo's tutorial and multi-click penalty in the hall: its replay (demo/replay_tutorial.txt)
// closes both tutorial messages by clicking their targets, then clicks the bare wall quickly
// (the penalty starts) and slowly (nothing happens).
#include "DemoFixture.h"

#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "game/cMultiClick.h"
#include "game/cTutorial.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

class DemoTutorial : public DemoGameInEnglish {
protected:
    void SetUp() override {
        DemoGameInEnglish::SetUp();
        // The demo's 800 x 600 picture, which the tutorial darkens and its mask spans.
        app.mVideoWidth = app.mWidescreenWidth = 800;
        app.mVideoHeight = app.mWidescreenHeight = 600;
        // As a game start does: the normal difficulty switches the penalty on. The game's
        // difficulty asks for the tutorial (the hall is entered in the first frame).
        controller->ApplyDifficulty();
        controller->SetFlag("show_tutorial_request", true);
    }
    static int MaskAlpha(int x, int y) {
        cTutorial& tutorial = GetTutorial();
        uint32_t* pixels = nullptr;
        unsigned pitch = 0;
        if (!tutorial.mask || !tutorial.mask->Lock(GX50::TTexture::kLockRead, &pixels, &pitch)) return -1;
        // Screen (x, y) of the 800 x 600 game in the 512 x 256 mask.
        const int a = int(pixels[unsigned(y * 256 / 600) * pitch + unsigned(x * 512 / 800)] >> 24);
        tutorial.mask->Unlock();
        return a;
    }
};

TEST_F(DemoTutorial, TheReplayFollowsTheTutorialAndClicksIntoThePenalty) {
    cTutorial& tutorial = GetTutorial();
    struct Seen {
        bool active = false;
        std::string target;
        bool panel = false;
        int mask = -2;
        int chestHole = -2, keyHole = -2, wall = -2;
        bool penalty = false;
        bool lampNote = false;
    };
    std::map<unsigned, Seen> seen;
    onFrame = [&](unsigned frame) {
        if (frame != 18 && frame != 35 && frame != 80 && frame != 97 && frame != 141 && frame != 290 && frame != 430)
            return;
        Seen s;
        s.active = tutorial.active;
        s.target = tutorial.current.target;
        s.panel = tutorial.message_object && tutorial.message_object->visible;
        s.mask = tutorial.mask ? 1 : 0;
        s.chestHole = MaskAlpha(130, 450);
        s.keyHole = MaskAlpha(590, 552);
        s.wall = MaskAlpha(400, 100);
        s.penalty = controller->mMultiClick->mActive;
        s.lampNote = controller->GetFlag("lamp_note");
        seen[frame] = s;
    };
    const std::string script = ReadDemoFile("replay_tutorial.txt");
    ASSERT_FALSE(script.empty());
    const std::vector<std::string> where = Replay(script, 440);
    EXPECT_EQ(where.back(), "hall");
    ASSERT_NE(tutorial.message_object, nullptr);
    EXPECT_TRUE(controller->GetFlag("tutorial_enabled"));

    // The lamp's message, darkened by the highlight alone; the click on the wall is refused.
    EXPECT_TRUE(seen[18].active);
    EXPECT_EQ(seen[18].target, "lamp");
    EXPECT_TRUE(seen[18].panel);
    EXPECT_EQ(seen[18].mask, 0);
    EXPECT_TRUE(seen[35].panel);
    EXPECT_FALSE(seen[35].penalty);
    EXPECT_FALSE(seen[35].lampNote);

    // The lamp closed it (and lit); the chest's message with the key as a further target cuts
    // two holes into the dark.
    EXPECT_TRUE(seen[80].active);
    EXPECT_EQ(seen[80].target, "chest");
    EXPECT_TRUE(seen[80].panel);
    EXPECT_EQ(seen[80].mask, 1);
    EXPECT_EQ(seen[80].chestHole, 0);
    EXPECT_EQ(seen[80].keyHole, 0);
    EXPECT_EQ(seen[80].wall, 255);
    EXPECT_TRUE(seen[80].lampNote);
    EXPECT_TRUE(controller->GetFlag("tutorial_chest"));

    // The chest closed the second one; quick clicks on the wall start the penalty, which ends.
    EXPECT_FALSE(seen[97].active);
    EXPECT_FALSE(seen[97].panel);
    EXPECT_TRUE(seen[141].penalty);
    EXPECT_FALSE(seen[290].penalty);
    // Slow clicks never start it.
    EXPECT_FALSE(seen[430].penalty);
    EXPECT_FALSE(controller->mMultiClick->mActive);
}

} // namespace
