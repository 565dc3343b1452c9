// The sliding-block puzzle: the board built from the settings, block names that count for the
// whole run, the win once the mouse is released, the board's reset, and a reset that builds
// no second set.
#include "MinigameFixture.h"

#include "gui/cDraggedObject.h"
#include "minigames/cMinigameDevilsLock.h"

#include <string>

namespace {

using namespace MinigameTest;

class DevilsLock : public Minigames {
protected:
    DevilsLock() : Minigames("minigames/devilslock.xml") {
        BuildRoom();
        lock = new cMinigameDevilsLock;
        log = std::make_unique<LogCapture>();
        Switch(lock);
    }
    void BuildRoom() {
        cObject* board = AddChild(Room(), "board");
        board->SetArea(GX50::TRect(100, 100, 260, 260), false);
        cObject* exit = AddChild(Room(), "exit");
        exit->SetArea(GX50::TRect(260, 140, 300, 180), false);
        cObject* main = AddChild(Room(), "main_part");
        main->SetArea(GX50::TRect(0, 0, 80, 40), true);
        Room()->Activate();
    }
    cObject* Board() { return Room()->FindChild("board", true); }
    cObject* Main() { return Room()->FindChild("main_part", true); }
    std::vector<std::string> BoardNames() {
        std::vector<std::string> names;
        for (cObject* child : Board()->GetChildren()) names.push_back(child->name);
        return names;
    }
    static int Number(const std::string& name) { return std::stoi(name.substr(4)); }

    cMinigameDevilsLock* lock = nullptr;
    std::unique_ptr<LogCapture> log;
};

TEST_F(DevilsLock, TheBoardIsBuiltFromTheSettings) {
    const auto& blocks = lock->GetBlocks();
    ASSERT_EQ(blocks.size(), 6u);  // the main block and five sliding blocks
    EXPECT_EQ(blocks[0]->object.Get(), Main());
    EXPECT_EQ(blocks[0]->length, 2);
    EXPECT_FALSE(Main()->saving_enabled);
    EXPECT_EQ(Main()->GetPosition(), GX50::TVec2(100, 140));
    EXPECT_EQ(lock->GetExitArea(), GX50::TRect(260, 140, 300, 180));

    // A vertical block of two at row 0, column 2, sliding along y only.
    auto* vertical = dynamic_cast<cDraggedObject*>(blocks[1]->object.Get());
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(vertical->GetParent(), Board());
    EXPECT_EQ(vertical->GetPosition(), GX50::TVec2(180, 100));
    EXPECT_EQ(blocks[1]->startPosition, GX50::TVec2(180, 100));
    EXPECT_EQ(vertical->GetDirections().x, 0.0f);
    EXPECT_EQ(vertical->GetDirections().y, 1.0f);
    EXPECT_EQ(vertical->GetRawArea(), GX50::TRect(0, 0, 40, 80));
    EXPECT_FALSE(vertical->saving_enabled);
    auto* horizontal = dynamic_cast<cDraggedObject*>(blocks[2]->object.Get());
    ASSERT_NE(horizontal, nullptr);
    EXPECT_EQ(horizontal->GetDirections().y, 0.0f);
    EXPECT_EQ(blocks[2]->length, 3);
    EXPECT_EQ(horizontal->GetRawArea().Width(), 120);
    // A length without a template is skipped with a log line.
    EXPECT_TRUE(log->Contains("length 4", "skipped"));
}

TEST_F(DevilsLock, BlockNamesKeepCountingAcrossResetsAndAResetBuildsNoSecondSet) {
    std::vector<std::string> first = BoardNames();
    ASSERT_EQ(first.size(), 5u);
    const int start = Number(first[0]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(first[size_t(i)], "tile" + std::to_string(start + i));

    lock->Reset();
    EXPECT_TRUE(Board()->GetChildren().empty());
    EXPECT_TRUE(lock->GetBlocks().empty());
    lock->Enter();
    std::vector<std::string> second = BoardNames();
    ASSERT_EQ(second.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(second[size_t(i)], "tile" + std::to_string(start + 5 + i));

    // Entering again without a reset builds nothing more.
    lock->Leave();
    lock->Enter();
    EXPECT_EQ(Board()->GetChildren().size(), 5u);
}

TEST_F(DevilsLock, TheWinComesOnlyOnceTheMouseIsReleased) {
    lock->StartMinigame();
    lock->Update(0.016f);
    EXPECT_FALSE(lock->IsComplete());

    // One pixel column of the main block inside the exit.
    Main()->SetPosition(GX50::TVec2(181, 140));
    cObject held;
    controller->mPressedObject = &held;
    lock->Update(0.016f);
    EXPECT_FALSE(lock->IsComplete());
    controller->mPressedObject = nullptr;
    lock->Update(0.016f);
    EXPECT_TRUE(lock->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_devilslock_complete"));

    // Touching edges do not count.
    lock->Reset();
    lock->Enter();
    lock->StartMinigame();
    Main()->SetPosition(GX50::TVec2(180, 140));
    lock->Update(0.016f);
    EXPECT_FALSE(lock->IsComplete());
}

TEST_F(DevilsLock, ResetMinigamePutsTheBlocksBackOnlyDuringPlay) {
    cObject* block = lock->GetBlocks()[2]->object.Get();
    const GX50::TVec2 start = block->GetPosition();
    block->SetPosition(start + GX50::TVec2(40, 0));
    EXPECT_TRUE(lock->CallGlobal("ResetMinigame", 0, nullptr, nullptr));
    EXPECT_EQ(block->GetPosition(), start + GX50::TVec2(40, 0));  // not started

    lock->StartMinigame();
    Main()->SetPosition(GX50::TVec2(140, 140));
    EXPECT_TRUE(lock->CallGlobal("ResetMinigame", 0, nullptr, nullptr));
    EXPECT_EQ(block->GetPosition(), start);
    EXPECT_EQ(Main()->GetPosition(), GX50::TVec2(100, 140));

    lock->CompleteMinigame(10, nullptr);
    block->SetPosition(start + GX50::TVec2(40, 0));
    lock->CallGlobal("ResetMinigame", 0, nullptr, nullptr);
    EXPECT_EQ(block->GetPosition(), start + GX50::TVec2(40, 0));  // complete
}

TEST_F(DevilsLock, AResetAfterTheLocationWasReloadedTouchesNothingGone) {
    lock->StartMinigame();
    // The location is unloaded with the blocks in it, and loaded again.
    stLocationRecord& record = controller->mLocations["room"];
    record.root = std::make_unique<cObject>();
    record.root->name = "room";
    record.root->Activate();
    BuildRoom();
    for (const auto& block : lock->GetBlocks()) EXPECT_EQ(block->object.Get(), nullptr);
    lock->Reset();
    lock->Enter();
    EXPECT_EQ(Board()->GetChildren().size(), 5u);
    EXPECT_EQ(lock->GetMainBlock(), Main());
}

} // namespace
