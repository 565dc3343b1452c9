// The demo's words, as a player meets them by clicking, dragging, typing and resting the mouse:
// every action says what came of it, the old man's words follow the game, every board's words
// name what to click or drag, every button and thing says what it is while the mouse rests on
// it, the replay screens say what opens a card, and Return in the visitors' book answers.
#include "DemoFixture.h"

#include "framework/TDisplayModeList.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "framework/TTextGraphic.h"
#include "framework/TWindowManager.h"
#include "gui/cEditbox.h"
#include "gui/cStaticText.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "game/cCutscene.h"
#include "states/cCutsceneState.h"
#include "states/cShopState.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Text(const GX50::TRect& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "]";
}

// Shown on screen, and not fading in or out any more.
bool Seen(cObject* object) { return object && object->visible && object->IsVisibleInHierarchy() && object->GetOpacity() > 0.9f; }

// The words an object shows now: its own text and its shown text graphics, and those of its
// shown children, joined by spaces.
std::string ShownWords(cObject* object) {
    if (!object || !object->visible) return "";
    std::string words;
    auto add = [&](const std::string& text) {
        if (!text.empty()) words += (words.empty() ? "" : " ") + text;
    };
    if (auto* label = dynamic_cast<GUI::cStaticText*>(object))
        if (label->GetTextGraphic()) add(label->GetTextGraphic()->GetText());
    for (cGraphics* g : object->GetGraphics())
        if (g->IsVisible() && g->GetTextPart()) add(g->GetTextPart()->GetShownText());
    for (cObject* child : object->GetChildren()) add(ShownWords(child));
    return words;
}

bool Says(const std::string& words, const std::string& part) { return words.find(part) != std::string::npos; }

class DemoWords : public DemoGameInEnglish {
protected:
    cObject* Gui(const std::string& name) { return controller->FindGuiObject(name); }
    cObject* Room(const std::string& location, const std::string& name) {
        cObject* root = controller->GetLocationRoot(location);
        return root ? root->FindChild(name, true) : nullptr;
    }
    cObject* Shop(const std::string& name) {
        cObject* screen = cShopState::Get() ? cShopState::Get()->GetScreen() : nullptr;
        return screen ? screen->FindChild(name, true) : nullptr;
    }
    void Click(int x, int y, unsigned frames) {
        unsigned f = 1;
        Replay(ReplayClick(f, x, y, 3, 0), frames);
    }
    void Click(cObject* object, unsigned frames) {
        ASSERT_NE(object, nullptr);
        const GX50::TRect r = ScreenRect(object);
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2, frames);
    }
    // In location, entered unless the player is there already.
    void Be(const std::string& location) {
        if (controller->GetCurrentLocationName() != location) Enter(location);
    }
};

// What the player does, and the words that must show afterwards, saying what came of it.
struct stResult {
    const char* what;
    std::function<void()> act;
    std::function<cObject*()> word;
    const char* says;
};

// Each action that changes the game, or refuses to, says so in words where it happens.
TEST_F(DemoWords, EveryActionSaysWhatCameOfIt) {
    const std::string lever = R"(
        5 move 390 530
        8 down 390 530
        10 up 390 530
        100 move 240 250
        103 down 240 250
        106 move 340 250
        109 move 445 250
        112 move 441 320
        115 move 441 380
        118 up 441 380
    )";
    // The same drag at a player's speed, let go on the lever at the end of its track.
    const std::string leverToItsEnd = R"(
        5 move 390 530
        8 down 390 530
        10 up 390 530
        100 move 240 250
        103 down 240 250
        105 move 300 250
        107 move 380 250
        109 move 440 250
        111 move 440 300
        113 move 440 360
        130 up 440 360
    )";
    // The garden's wheel grabbed above its centre (490, 360) and turned half a round.
    const std::string wheel = R"(
        5 move 490 330
        8 down 490 330
        11 move 511 339
        14 move 520 360
        17 move 511 381
        20 move 490 390
        23 up 490 390
    )";
    const stResult rows[] = {
        {"the lantern in the shop, with too few coins",
         [&] {
             Enter("cellar");
             Click(Gui("shop_button"), 60);
             Click(Shop("lantern"), 30);
         },
         [&] { return Shop("too_few_words"); }, "too few"},
        {"the chest in the hall, locked",
         [&] {
             Enter("hall");
             Click(Room("hall", "chest"), 30);
         },
         [&] { return Room("hall", "chest_locked_tip"); }, "key"},
        {"the small chest in the cellar, locked",
         [&] {
             Enter("cellar");
             Click(Room("cellar", "cellar_chest"), 30);
         },
         [&] { return Room("cellar", "calendar_tip"); }, "locked"},
        {"the bars of the garden's gate, before the wheel is turned",
         [&] {
             Enter("garden");
             Click(620, 360, 30);
         },
         [&] { return Room("garden", "gate_words"); }, "wheel"},
        {"the garden's wheel turned to its mark",
         [&] {
             Enter("garden");
             Replay(wheel, 60);
         },
         [&] { return Room("garden", "gate_words"); }, "bars lift"},
        {"the garden's wheel clicked, not turned",
         [&] {
             Enter("garden");
             Click(Room("garden", "gate_wheel"), 30);
         },
         [&] { return Room("garden", "gate_words"); }, "Drag the wheel round"},
        {"the painting rubbed clean", [&] { Replay(ReadDemoFile("replay_erasing.txt"), 420); },
         [&] { return Room("painting", "painting_won"); }, "clean"},
        {"the lever dragged past the end of its track, let go beyond it", [&] { Replay(lever, 150); },
         [&] { return Room("cellar", "lever_tip"); }, "springs open"},
        {"the lever dragged to the end of its track, let go on it there", [&] { Replay(leverToItsEnd, 150); },
         [&] { return Room("cellar", "lever_tip"); }, "springs open"},
        {"the lever clicked again at the end of its track",
         [&] {
             Replay(lever, 400);
             Click(Room("cellar", "lever"), 30);
         },
         [&] { return Room("cellar", "lever_tip"); }, "already"},
        {"the lever dragged again at the end of its track",
         [&] {
             Replay(lever, 400);
             const GX50::TRect knob = ScreenRect(Room("cellar", "lever"));
             const int x = (knob.left + knob.right) / 2, y = (knob.top + knob.bottom) / 2;
             Replay(ReplayLine(1, "move", x, y) + ReplayLine(4, "down", x, y) + ReplayLine(8, "move", x, y - 40) +
                        ReplayLine(12, "move", x, y - 80) + ReplayLine(16, "up", x, y - 80),
                    30);
         },
         [&] { return Room("cellar", "lever_tip"); }, "already"},
        {"the study's last find, the medal", [&] { Replay(ReadDemoFile("replay_study.txt"), 330); },
         [&] { return Room("study", "study_done_words"); }, "medal"},
        {"the shed's last find, the lantern", [&] { Replay(ReadDemoFile("replay_shed.txt"), 380); },
         [&] { return Room("shed", "shed_done_words"); }, "lantern"},
        {"two things of the pairs room that are no pair",
         [&] {
             Enter("pairs_room");
             Click(Room("pairs_room", "cup_1"), 30);
             Click(Room("pairs_room", "candle_1"), 40);
         },
         [&] { return Room("pairs_room", "pairs_miss_words"); }, "not a pair"},
        {"the cellar's lantern, before the hall's chest is open",
         [&] {
             Enter("cellar");
             Click(Room("cellar", "lantern"), 30);
         },
         [&] { return Room("cellar", "lantern_word"); }, "chest"},
        {"the study's casket, before the list is done",
         [&] {
             Enter("study");
             Click(Room("study", "casket"), 30);
         },
         [&] { return Room("study", "casket_shut_word"); }, "locked"},
        {"the study's loose nail, without the hammer",
         [&] {
             Enter("study");
             Click(Room("study", "nail"), 30);
         },
         [&] { return Room("study", "nail_word"); }, "hammer"},
        {"the shed's crate, without the hammer",
         [&] {
             Enter("shed");
             Click(Room("shed", "crate_lid"), 30);
         },
         [&] { return Room("shed", "crate_word"); }, "hammer"},
        {"the spyglass used on the workshop's round window",
         [&] {
             // The workshop's replay up to the spyglass taken from its slot onto the window.
             const std::string script = ReadDemoFile("replay_workshop.txt");
             Replay(script.substr(0, script.find("\n520 ") + 1), 500);
         },
         [&] { return Room("workshop", "star_words"); }, "star"},
    };
    for (const stResult& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        row.act();
        cObject* word = row.word();
        if (!word) {
            ADD_FAILURE() << "no such word";
            continue;
        }
        EXPECT_TRUE(Seen(word)) << "no word shows";
        EXPECT_TRUE(Says(ShownWords(word), row.says)) << "\"" << ShownWords(word) << "\"";
    }
}

// The old man behind the grate says what the game has come to: before the lantern is lit he asks
// for its light, afterwards he thanks for it.
TEST_F(DemoWords, TheOldMansWordsFollowTheGame) {
    const struct {
        bool lanternLit;
        const char* secondLine;
    } rows[] = {{false, "The lantern wants a light, and so do I."}, {true, "A light at last"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lanternLit ? "the lantern lit" : "the lantern dark");
        TearDown();
        SetUp();
        Enter("cellar");
        if (row.lanternLit) {
            controller->SetFlag("chest_opened", true);  // as the main quest leaves it
            Click(Room("cellar", "lantern"), 60);
            ASSERT_TRUE(controller->GetFlag("demo_finished"));
            Click(600, 360, 40);  // the closing panel shuts
            ASSERT_FALSE(Room("cellar", "end_panel")->visible);
        }
        std::string second;
        onFrame = [&](unsigned frame) {
            if (frame == 240) second = ShownWords(Room("cellar", "grate_words"));
        };
        Click(Room("cellar", "grate"), 260);
        onFrame = nullptr;
        EXPECT_TRUE(Says(second, row.secondLine)) << "\"" << second << "\"";
        if (row.lanternLit) {
            EXPECT_FALSE(Says(second, "wants a light")) << "\"" << second << "\"";
        }
    }
}

// The words of every board and room, and of the things that take a tool, name what to click or
// drag.
TEST_F(DemoWords, EveryInstructionNamesWhatToClickOrDrag) {
    const struct {
        const char* location;
        const char* word;
        const char* before;  // a thing clicked first, or null
    } rows[] = {
        {"stones", "stones_caption", nullptr},     {"dstones", "dstones_caption", nullptr},
        {"rings", "rings_caption", nullptr},       {"ring_vault", "ring_vault_caption", nullptr},
        {"pawns", "pawns_caption", nullptr},       {"planar", "planar_caption", nullptr},
        {"staged", "staged_caption", nullptr},     {"jigsaw", "jigsaw_caption", nullptr},
        {"arms", "arms_caption", nullptr},         {"puzzle", "puzzle_caption", nullptr},
        {"m3_cellar", "m3_goal", nullptr},         {"lock", "lock_caption", nullptr},
        {"painting", "painting_caption", nullptr}, {"study", "study_caption", nullptr},
        {"study", "hammer_word", "hammer"},
        {"shed", "shed_caption", nullptr},         {"shed", "shed_hammer_word", "shed_hammer"},
        {"pairs_room", "pairs_info", nullptr},     {"games", "games_caption", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.location) + ": " + row.word);
        Enter(row.location);
        if (row.before) Click(Room(row.location, row.before), 30);
        cObject* word = Room(row.location, row.word) ? Room(row.location, row.word) : Gui(row.word);
        if (!word) {
            ADD_FAILURE() << "no such word";
            continue;
        }
        EXPECT_TRUE(Seen(word));
        const std::string words = ShownWords(word);
        EXPECT_TRUE(Says(words, "lick") || Says(words, "rag")) << "\"" << words << "\" names no click and no drag";
    }
    // The hammer's words say what it is for.
    EXPECT_TRUE(Says(ShownWords(Room("study", "hammer_word")), "nail"));
    EXPECT_TRUE(Says(ShownWords(Room("shed", "shed_hammer_word")), "crate"));
}

// The hammer's words say that it is in hand only while it is. Taken and put down again unused, in
// every way a player does it, the words go with it (by the next frame: the click is dispatched
// after the words' frame ran) and the room's words on what to do come back; taken again, the
// hammer is said to be in hand again. Both rooms that have a hammer; the words are looked at on
// every frame.
TEST_F(DemoWords, TheHammersWordsSayItIsInHandOnlyWhileItIs) {
    const struct {
        const char *location, *hammer, *word, *caption, *other;
        int emptyX, emptyY;  // a place where nothing is
    } rooms[] = {{"study", "hammer", "hammer_word", "study_caption", "book", 500, 240},
                 {"shed", "shed_hammer", "shed_hammer_word", "shed_caption", "rake", 450, 200}};
    enum { kAgainOnItsPlace, kBeside, kOnAnotherThing, kRightClick, kTheMenu, kWays };
    const char* const ways[kWays] = {"a second click on its place 90 ms after the first, as in a double click",
                                     "a click beside it", "a click on another thing to find", "a right click",
                                     "the in-game menu's button, then Resume"};
    auto centre = [](cObject* object) {
        const GX50::TRect r = ScreenRect(object);
        return std::pair<int, int>{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    // A left click from frame f on: the mouse there, the button down and up.
    auto clickAt = [](unsigned f, std::pair<int, int> at) {
        return ReplayLine(f, "move", at.first, at.second) + ReplayLine(f + 3, "down", at.first, at.second) +
               ReplayLine(f + 5, "up", at.first, at.second);
    };
    for (const auto& room : rooms) {
        for (int way = 0; way < kWays; ++way) {
            SCOPED_TRACE(std::string(room.location) + ": " + ways[way]);
            TearDown();
            SetUp();
            Enter(room.location);
            cObject* hammer = Room(room.location, room.hammer);
            cObject* word = Room(room.location, room.word);
            ASSERT_TRUE(hammer && word && Room(room.location, room.other));
            auto inHand = [&] { return !hammer->visible && controller->mInventory.FindItem("hammer") != nullptr; };
            auto saysInHand = [&] { return word->visible && Says(ShownWords(word), "in hand"); };
            unsigned saidWrongly = 0, longestWrong = 0, saidRightly = 0;
            onFrame = [&](unsigned) {
                if (controller->GetCurrentLocationName() != room.location) return;
                saidWrongly = saysInHand() && !inHand() ? saidWrongly + 1 : 0;
                longestWrong = std::max(longestWrong, saidWrongly);
                if (saysInHand() && inHand()) ++saidRightly;
            };
            const std::pair<int, int> at = centre(hammer);
            std::string script = clickAt(1, at);
            switch (way) {
            case kAgainOnItsPlace:  // six frames of 16 ms after the first
                script += ReplayLine(10, "down", at.first, at.second) + ReplayLine(12, "up", at.first, at.second);
                break;
            case kBeside: script += clickAt(30, {room.emptyX, room.emptyY}); break;
            case kOnAnotherThing: script += clickAt(30, centre(Room(room.location, room.other))); break;
            case kRightClick:
                script += ReplayLine(30, "rdown", at.first + 40, at.second - 40) + ReplayLine(32, "rup", at.first + 40, at.second - 40);
                break;
            case kTheMenu: script += clickAt(30, centre(Gui("menu_btn"))); break;
            }
            Replay(script, 100);
            EXPECT_GT(saidRightly, 0u) << "the hammer taken is not said to be in hand";
            if (way == kTheMenu) {
                cObject* resume = controller->mIngameMenu ? controller->mIngameMenu->FindChild("resume_btn", true) : nullptr;
                ASSERT_TRUE(resume && resume->IsVisibleInHierarchy()) << "the in-game menu did not open";
                Click(resume, 30);
            }
            ASSERT_FALSE(inHand()) << "the hammer was not put down";
            EXPECT_LE(longestWrong, 1u) << "said to be in hand for " << longestWrong << " frames after it was put down";
            EXPECT_FALSE(saysInHand());
            cObject* caption = Room(room.location, room.caption);
            EXPECT_TRUE(Seen(caption)) << "what to do does not come back";
            // Taken again, it is said to be in hand again.
            saidRightly = 0;
            Click(hammer, 30);
            EXPECT_GT(saidRightly, 0u) << "taken again, the hammer is not said to be in hand";
            onFrame = nullptr;
        }
    }
}

// What the hammer strikes (the study's loose nail, the shed's crate) wants it in hand: clicked
// while the hammer, put down beside it, still flies back to its place, it answers as it does
// with nothing held, and the hammer taken again still does its work (in the study it is one of
// the things to find: struck without it, the nail would leave it unfindable).
TEST_F(DemoWords, WhatTheHammerStrikesWantsItInHandNotFlyingBack) {
    const struct {
        const char *location, *hammer, *target, *flag, *word;
    } rooms[] = {{"study", "hammer", "nail", "nail_hammered", "nail_word"},
                 {"shed", "shed_hammer", "crate_lid", "crate_opened", "crate_word"}};
    for (const auto& room : rooms) {
        SCOPED_TRACE(room.location);
        TearDown();
        SetUp();
        Enter(room.location);
        cObject* hammer = Room(room.location, room.hammer);
        cObject* target = Room(room.location, room.target);
        ASSERT_TRUE(hammer && target);
        const GX50::TRect h = ScreenRect(hammer), t = ScreenRect(target);
        const int hx = (h.left + h.right) / 2, hy = (h.top + h.bottom) / 2;
        const int tx = (t.left + t.right) / 2, ty = (t.top + t.bottom) / 2;
        // Taken, put down a little beside the target, and the target clicked a few frames later.
        Replay(ReplayLine(1, "move", hx, hy) + ReplayLine(3, "down", hx, hy) + ReplayLine(5, "up", hx, hy) +
                   ReplayLine(30, "move", tx + 60, ty + 60) + ReplayLine(32, "down", tx + 60, ty + 60) +
                   ReplayLine(34, "up", tx + 60, ty + 60) + ReplayLine(36, "move", tx, ty) + ReplayLine(37, "down", tx, ty) +
                   ReplayLine(39, "up", tx, ty),
               60);
        EXPECT_FALSE(controller->GetFlag(room.flag)) << "struck without the hammer in hand";
        cObject* word = Room(room.location, room.word);
        ASSERT_NE(word, nullptr);
        EXPECT_TRUE(word->visible && Says(ShownWords(word), "hammer")) << "\"" << ShownWords(word) << "\"";
        EXPECT_TRUE(hammer->visible) << "the hammer is not back in its place";
        Click(hammer, 30);
        Click(target, 60);
        EXPECT_TRUE(controller->GetFlag(room.flag)) << "the hammer taken again does not strike";
        EXPECT_TRUE(hammer->picked || !hammer->visible);
    }
}

// The instruction of a board names what makes it solved as well, in words the board shows: the
// pawns' and the planar pawns' "hands" are the lines between the pawns.
TEST_F(DemoWords, EveryInstructionNamesItsGoalInWordsTheBoardShows) {
    const struct {
        const char* board;
        const char* word;
        const char* goal;
    } rows[] = {{"rings", "rings_caption", "every ball lies on its colour"},
                {"ring_vault", "ring_vault_caption", "every ball lies on its colour"},
                {"pawns", "pawns_caption", "lines between the pawns"},
                {"planar", "planar_caption", "lines between the pawns"},
                {"jigsaw", "jigsaw_caption", "upright in its own cell"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.board);
        Enter("games");
        Enter(row.board);
        const std::string words = ShownWords(Room(row.board, row.word));
        EXPECT_TRUE(Says(words, row.goal)) << "\"" << words << "\"";
    }
}

// Every way back of a room, a board or a screen says where it leads while the mouse rests on it,
// beside it (or, a way the engine names, as the doors do), and the word goes once the way is
// taken: coming back, it is not there. (The study's and the shed's are looked at on the wide
// desktop.)
TEST_F(DemoWords, EveryWayBackSaysWhereItLeadsWhileTheMouseRestsOnIt) {
    const struct {
        const char* from;
        const char* location;
        const char* arrow;
        const char* says;
        const char* tip;   // the room's own word, or null: the engine's name beside the mouse
        const char* flag;  // set first (a replay), or null
    } rows[] = {
        {"games", "stones", "back", "To the games room", "back_tip", nullptr},
        {"games", "dstones", "back", "To the games room", "back_tip", nullptr},
        {"games", "rings", "back", "To the games room", "back_tip", nullptr},
        {"games", "ring_vault", "back", "To the games room", "back_tip", nullptr},
        {"games", "pawns", "back", "To the games room", "back_tip", nullptr},
        {"games", "planar", "back", "To the games room", "back_tip", nullptr},
        {"games", "staged", "back", "To the games room", "back_tip", nullptr},
        {"games", "jigsaw", "back", "To the games room", "back_tip", nullptr},
        {"hall", "arms", "back", "To the hall", "arms_back_tip", nullptr},
        {"hall", "arms", "back", "To the puzzles to play again", "arms_back_tip", "arms_replay"},
        {"garden", "lock", "back", "To the garden", "back_tip", nullptr},
        {"garden", "puzzle", "back", "To the garden", "back_tip", nullptr},
        {"cellar", "painting", "cellar", "To the cellar", "back_tip", nullptr},
        {"cellar", "m3_cellar", "cellar", "To the cellar", "back_tip", nullptr},
        {"hall", "games", "back", "To the hall", "back_tip", nullptr},
        {"wing", "pairs_room", "back", "To the east wing", "pairs_back_tip", nullptr},
        {"wing", "pairs_room", "back", "To the rooms to play again", "pairs_back_tip", "pairs_room_replay"},
        {"wing", "ho_screen", "back", "To the east wing", "back_tip", nullptr},
        {"wing", "mg_screen", "back", "To the east wing", "back_tip", nullptr},
        {"hall", "garden", "hall", "To the hall", nullptr, nullptr},
        {"hall", "cellar", "hall", "To the hall", nullptr, nullptr},
        {"hall", "wing", "hall", "To the hall", nullptr, nullptr},
        {"wing", "workshop", "wing", "To the east wing", nullptr, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.location) + (row.flag ? std::string(", ") + row.flag : std::string()));
        // The mouse away from where the ways back stand.
        Replay(ReplayLine(1, "move", 400, 300), 5);
        Enter(row.from);
        if (row.flag) controller->SetFlag(row.flag, true);
        Enter(row.location);
        cObject* arrow = Room(row.location, row.arrow);
        cObject* word = row.tip ? Room(row.location, row.tip) : Gui("location_label");
        if (!arrow || !word) {
            ADD_FAILURE() << "no way back, or no word for it";
            continue;
        }
        EXPECT_FALSE(Seen(word) && Says(ShownWords(word), row.says)) << "said before the mouse came";
        const GX50::TRect at = ScreenRect(arrow);
        const int x = (at.left + at.right) / 2, y = (at.top + at.bottom) / 2;
        Replay(ReplayLine(1, "move", x, y), 30);
        EXPECT_TRUE(Seen(word));
        EXPECT_TRUE(Says(ShownWords(word), row.says)) << "\"" << ShownWords(word) << "\"";
        if (row.tip) {
            EXPECT_FALSE(ScreenRect(word).Overlaps(at)) << Text(ScreenRect(word)) << " covers the way " << Text(at);
        }
        Click(x, y, 60);
        EXPECT_NE(controller->GetCurrentLocationName(), row.location) << "the way was not taken";
        Replay(ReplayLine(1, "move", 400, 300), 5);
        Enter(row.location);
        EXPECT_FALSE(Seen(word) && Says(ShownWords(word), row.says)) << "still said on coming back";
        if (row.flag) controller->SetFlag(row.flag, false);
    }
}

// The intro's lines wait for a click: from its first line, words in the top bar say so, and its
// two buttons each say what they do. The words are drawn: the frame without them differs there.
TEST_F(DemoWords, TheIntroSaysThatAClickGoesOnAndWhatItsButtonsDo) {
    std::string advance, next, skip;
    bool nextShown = false, skipShown = false;
    int drawn = 0;
    // The top bar's pixels of a frame drawn as the player sees it.
    auto topBar = [&] {
        std::vector<uint32_t> out;
        auto shot = GX50::TTexture::Create(800, 600, true, GX50::TTexture::kTypeRenderTarget);
        GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
        if (!shot) return out;
        renderer->FillRect(GX50::TURect(0, 0, 800, 600), GX50::TColor(0, 0, 0, 0), shot);
        if (!renderer->BeginRenderTarget(shot)) return out;
        const GX50::TMat4 world = renderer->GetWorldMatrix();
        renderer->SetWorldMatrix(app.mDisplayMatrix);
        app.mCurrentState->Render();
        renderer->SetWorldMatrix(world);
        renderer->EndRenderTarget();
        uint32_t* pixels = nullptr;
        unsigned pitch = 0;
        if (!shot->Lock(GX50::TTexture::kLockRead, &pixels, &pitch)) return out;
        for (unsigned y = 0; y < 90; ++y)
            for (unsigned x = 0; x < 800; ++x) out.push_back(pixels[size_t(y) * pitch + x]);
        shot->Unlock();
        return out;
    };
    onFrame = [&](unsigned frame) {
        auto* state = dynamic_cast<cCutsceneState*>(app.mStates[StateId::kCutscene]);
        cCutscene* cutscene = state ? state->GetCutscene() : nullptr;
        // The first line shows; the mouse has not been over a bar.
        if (!cutscene || frame != 100) return;
        if (cObject* button = cutscene->GetNextButton()) {
            nextShown = button->visible;
            next = ShownWords(button);
            if (cGraphics* words = button->FindGraphics("advance")) {
                advance = words->GetTextPart() ? words->GetTextPart()->GetShownText() : std::string();
                const std::vector<uint32_t> with = topBar();
                words->SetVisible(false, 0.0f);
                const std::vector<uint32_t> without = topBar();
                words->SetVisible(true, 0.0f);
                for (size_t i = 0; i < with.size() && i < without.size(); ++i)
                    drawn += !DisplayTest::Near(with[i], without[i], 24);
            }
        }
        if (cObject* button = cutscene->GetSkipAllButton()) {
            skipShown = button->visible;
            skip = ShownWords(button);
        }
    };
    Replay("5 move 140 90\n8 down 140 90\n10 up 140 90\n", 110);
    onFrame = nullptr;
    EXPECT_TRUE(Says(advance, "Click")) << "\"" << advance << "\"";
    EXPECT_TRUE(Says(advance, "Escape")) << "\"" << advance << "\"";
    EXPECT_GT(drawn, 100) << "the words on how the lines go on are not drawn";
    EXPECT_TRUE(nextShown);
    EXPECT_TRUE(Says(next, "Next")) << "\"" << next << "\"";
    EXPECT_TRUE(skipShown);
    EXPECT_TRUE(Says(skip, "Skip")) << "\"" << skip << "\"";
}

// The player meets the buttons and things of a row while the mouse rests on them: each then says
// what it is or where it leads, inside the picture with a margin, clear of what it names; the
// mouse gone, the word goes too. On the wide desktop as well, where the picture stands between
// black bars.
struct stHover {
    const char* what;
    std::function<void()> open;        // where the thing shows
    std::function<cObject*()> thing;   // what the mouse rests on
    std::function<cObject*()> word;    // what says it
    const char* says;
    // The name of where a door leads stands where the engine puts it, beside the cursor
    // (DemoLayout's edge cases); the others stand where their file puts them.
    bool besideTheCursor = false;
    // Played on the wide desktop only, where it matters most: the row waits long.
    bool wideOnly = false;
};

class DemoWordsOnAWideDesktop : public DemoWords {
protected:
    void SetUp() override {
        DemoWords::SetUp();
        // As the demo's configuration sets the picture: 800 x 600, no widescreen picture of its own.
        app.mConfig.widescreenDefault = false;
        OnADesktopOf(1280, 720);
    }
    void TearDown() override {
        GX50::TPlatform::SetDisplay(DisplayTest::kScreenW, DisplayTest::kScreenH, false);
        input.SetHost(nullptr);
        DemoWords::TearDown();
    }
    // The mouse at a point of the picture, in display pixels as the window system gives them.
    void RestOnInDisplay(cObject* object) {
        ASSERT_NE(object, nullptr);
        const GX50::TRect r = ScreenRect(object);
        const float x = float(r.left + r.right) / 2.0f, y = float(r.top + r.bottom) / 2.0f;
        Replay(ReplayLine(1, "move", int(x * app.mDisplayMatrix[0] + app.mDisplayMatrix[12]),
                          int(y * app.mDisplayMatrix[5] + app.mDisplayMatrix[13])),
               30);
    }
    void ClickInDisplay(cObject* object) {
        ASSERT_NE(object, nullptr);
        const GX50::TRect r = ScreenRect(object);
        const float gx = float(r.left + r.right) / 2.0f, gy = float(r.top + r.bottom) / 2.0f;
        unsigned f = 1;
        Replay(ReplayClick(f, int(gx * app.mDisplayMatrix[0] + app.mDisplayMatrix[12]),
                           int(gy * app.mDisplayMatrix[5] + app.mDisplayMatrix[13]), 3, 0),
               60);
    }
};

TEST_F(DemoWordsOnAWideDesktop, EveryButtonAndThingSaysWhatItIsWhileTheMouseRestsOnIt) {
    const stHover rows[] = {
        {"the hint", [&] { Be("hall"); }, [&] { return Gui("hint"); }, [&] { return Gui("hint_tip"); }, "Hint"},
        {"the map button", [&] { Be("hall"); }, [&] { return Gui("map_btn"); }, [&] { return Gui("map_tip"); }, "Map"},
        {"the guide", [&] { Be("hall"); }, [&] { return Gui("guide_btn"); }, [&] { return Gui("guide_tip"); }, "Guide"},
        {"the diary", [&] { Be("hall"); }, [&] { return Gui("book"); }, [&] { return Gui("book_tip"); }, "Diary"},
        {"the in-game menu", [&] { Be("hall"); }, [&] { return Gui("menu_btn"); }, [&] { return Gui("menu_tip"); },
         "Menu"},
        {"the map's marker of the garden",
         [&] {
             Be("hall");
             ClickInDisplay(Gui("map_btn"));
         },
         [&] { return Gui("map")->FindChild("garden", false); }, [&] { return Gui("map_tip_words"); },
         "Go to the garden"},
        {"the map's marker of where the player is",
         [&] {
             Be("hall");
             ClickInDisplay(Gui("map_btn"));
         },
         [&] { return Gui("map")->FindChild("hall", false); }, [&] { return Gui("map_tip_words"); }, "You are here"},
        {"the cellar's low door", [&] { Be("cellar"); }, [&] { return Room("cellar", "m3_cellar"); },
         [&] { return Room("cellar", "m3_door_tip"); }, "To the gem board"},
        {"the study's door back to the hall", [&] { Be("study"); }, [&] { return Room("study", "door_back"); },
         [&] { return Room("study", "door_back_tip"); }, "To the hall"},
        {"the shed's way back to the garden", [&] { Be("shed"); }, [&] { return Room("shed", "shed_back"); },
         [&] { return Room("shed", "shed_back_tip"); }, "To the garden"},
        {"the east wing's door to the replay of rooms", [&] { Be("wing"); }, [&] { return Room("wing", "ho_screen"); },
         [&] { return Gui("location_label"); }, "To the rooms to play again", true},
        {"the east wing's door to the replay of puzzles", [&] { Be("wing"); }, [&] { return Room("wing", "mg_screen"); },
         [&] { return Gui("location_label"); }, "To the puzzles to play again", true},
        {"a board's skip, charged (it answers the mouse once full, after eight seconds)",
         [&] {
             Be("stones");
             Replay("", 540);
         },
         [&] { return Gui("minigame_skip"); }, [&] { return Gui("skip_tip"); }, "Skip", false, true},
        {"the shop's first award",
         [&] {
             Be("hall");
             ClickInDisplay(Gui("shop_button"));
         },
         [&] { return Shop("award_chest"); }, [&] { return Shop("awards_label"); }, "Chest opener"},
    };
    for (const bool fullscreen : {false, true}) {
        SCOPED_TRACE(fullscreen ? "fullscreen on the wide desktop" : "in a window");
        app.SetDisplayMode(fullscreen, true, false);
        ASSERT_EQ(app.mDisplayMatrix[12] > 0.0f, fullscreen);
        Enter("hall");
        for (const stHover& row : rows) {
            if (row.wideOnly && !fullscreen) continue;
            SCOPED_TRACE(row.what);
            row.open();
            cObject* word = row.word();
            if (!word) {
                ADD_FAILURE() << "no such word";
                continue;
            }
            RestOnInDisplay(row.thing());
            const std::string words = Seen(word) ? ShownWords(word) : std::string();
            EXPECT_TRUE(Says(words, row.says)) << "\"" << words << "\"";
            if (!row.besideTheCursor) {
                const GX50::TRect shown = ScreenRect(word), named = ScreenRect(row.thing());
                EXPECT_FALSE(shown.Overlaps(named)) << Text(shown) << " covers what it names " << Text(named);
                // As far from the picture's edge as the layout table keeps every word.
                EXPECT_TRUE(shown.left >= 8 && shown.top >= 8 && shown.right <= 792 && shown.bottom <= 592) << Text(shown);
            }
            Replay(ReplayLine(1, "move", int(400 * app.mDisplayMatrix[0] + app.mDisplayMatrix[12]),
                              int(590 * app.mDisplayMatrix[5] + app.mDisplayMatrix[13])),
                   40);
            EXPECT_FALSE(Says(Seen(word) ? ShownWords(word) : std::string(), row.says)) << "the word stays";
            // The map and the shop close again at their close buttons.
            if (Gui("map")->IsVisibleInHierarchy()) ClickInDisplay(Gui("map_close"));
            if (Shop("close") && Shop("close")->IsVisibleInHierarchy()) ClickInDisplay(Shop("close"));
            ASSERT_FALSE(Gui("map")->IsVisibleInHierarchy());
        }
        TearDown();
        SetUp();
    }
}

// The shop sells from the ware's name and price as from its picture.
TEST_F(DemoWords, TheShopSellsFromTheNameAndThePriceOfItsWare) {
    for (const char* part : {"lantern", "lantern_name", "lantern_price"}) {
        SCOPED_TRACE(part);
        TearDown();
        SetUp();
        Enter("cellar");
        Click(Room("cellar", "coin"), 60);
        Click(Gui("shop_button"), 60);
        ASSERT_EQ(cShopState::Get()->GetMoney(), 5);
        Click(Shop(part), 40);
        EXPECT_EQ(cShopState::Get()->GetMoney(), 0);
        EXPECT_NE(controller->mInventory.FindItem("inv_lantern"), nullptr);
    }
}

// A locked card of a replay screen says what opens it; once open, it says what a click does.
TEST_F(DemoWords, EachReplayCardSaysWhatOpensItAndWhatItPlays) {
    const struct {
        const char* screen;
        const char* card;
        const char* locked;  // the words while locked name the room or board
        const char* open;
    } rows[] = {{"ho_screen", "complete_pairs_room", "parlour", "play it again"},
                {"mg_screen", "minigame_coat_of_arms_complete", "coat-of-arms wall", "play it again"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.screen);
        TearDown();
        SetUp();
        Enter(row.screen);
        cObject* card = Room(row.screen, row.card);
        ASSERT_NE(card, nullptr);
        ASSERT_FALSE(card->enabled);
        cObject* locked = Room(row.screen, std::string(row.card) + "_locked_words");
        cObject* open = Room(row.screen, std::string(row.card) + "_open_words");
        if (!locked || !open) {
            ADD_FAILURE() << "no words beside the card";
            continue;
        }
        EXPECT_TRUE(Seen(locked));
        EXPECT_FALSE(Seen(open));
        EXPECT_TRUE(Says(ShownWords(locked), row.locked)) << ShownWords(locked);
        EXPECT_TRUE(Says(ShownWords(locked), "solve")) << ShownWords(locked);
        EXPECT_FALSE(ScreenRect(locked).Overlaps(ScreenRect(card)));
        // Solved (the flag the room or board raises), the card opens on the next visit.
        controller->SetFlag(row.card, true);
        Enter("wing");
        Enter(row.screen);
        ASSERT_TRUE(card->enabled);
        EXPECT_FALSE(Seen(locked));
        EXPECT_TRUE(Seen(open));
        EXPECT_TRUE(Says(ShownWords(open), row.open)) << ShownWords(open);
        EXPECT_FALSE(ScreenRect(open).Overlaps(ScreenRect(card)));
    }
    // Solved before the screen is first visited: the card is open on that first visit.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.screen) + ", first visited once solved");
        TearDown();
        SetUp();
        controller->SetFlag(row.card, true);
        Enter("wing");
        Enter(row.screen);
        cObject* card = Room(row.screen, row.card);
        cObject* locked = Room(row.screen, std::string(row.card) + "_locked_words");
        cObject* open = Room(row.screen, std::string(row.card) + "_open_words");
        ASSERT_TRUE(card && locked && open);
        EXPECT_TRUE(card->enabled);
        EXPECT_FALSE(Seen(locked));
        EXPECT_TRUE(Seen(open));
        EXPECT_TRUE(Says(ShownWords(open), row.open)) << ShownWords(open);
        // Its picture shows in colour, not greyed as while locked.
        cGraphics* grey = card->FindGraphics("locked");
        EXPECT_TRUE(!grey || !grey->IsVisible());
    }
}

// Return in the visitors' book answers: signed with a name, or asking for one; the book keeps
// only letters and digits, and forgets the name once the player leaves the cellar.
TEST_F(DemoWords, ReturnInTheVisitorsBookAnswers) {
    const struct {
        const char* typed;
        const char* kept;
        const char* answer;
    } rows[] = {{"Ada Lovelace!", "AdaLovelace", "Signed"}, {"", "", "Type a name"}, {" .-", "", "Type a name"}};
    GX50::TWindowManager* windows = GX50::TWindowManager::GetInstance();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("typed \"") + row.typed + "\"");
        TearDown();
        SetUp();
        Enter("cellar");
        auto* box = dynamic_cast<GUI::cEditbox*>(Room("cellar", "name_box"));
        ASSERT_NE(box, nullptr);
        cObject* label = Room("cellar", "note_label");
        const std::string before = ShownWords(label);
        if (*row.typed) {
            GX50::TEvent typed;
            typed.mType = GX50::TEvent::kTextInput;
            typed.mText = row.typed;
            windows->HandleEvent(typed);
        }
        Replay("", 2);
        EXPECT_EQ(box->GetText(), row.kept);
        Replay("1 keydown Enter\n3 keyup Enter\n", 20);
        EXPECT_TRUE(Says(ShownWords(label), row.answer)) << "\"" << ShownWords(label) << "\"";
        EXPECT_EQ(box->GetText(), row.kept);
        // Up to the hall and back (once the cellar's award has stopped announcing itself over
        // the trapdoor): an empty book that asks to be signed again.
        Replay("", 300);
        Click(Room("cellar", "hall"), 100);
        ASSERT_EQ(controller->GetCurrentLocationName(), "hall");
        Click(Room("hall", "cellar"), 120);
        ASSERT_EQ(controller->GetCurrentLocationName(), "cellar");
        EXPECT_EQ(box->GetText(), "");
        EXPECT_EQ(ShownWords(label), before);
        windows->Clear();
    }
}

} // namespace
