#include "minigames/cMinigameRingBalls.h"

#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "scene/cController.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>
#include <optional>
#include <string>
#include <tinyxml.h>

namespace {

// One key for the saved-board mark: a hosted minigame is loaded before it gets its name, and
// every minigame has a save document of its own.
constexpr const char* kSavedKey = "ring_balls_saved";
// The start layout's balls go back this fast.
constexpr float kResetTime = 0.001f;

std::string SlotKey(const char* prefix, size_t circle, size_t slot) {
    return prefix + std::to_string(circle) + "_" + std::to_string(slot);
}

// An index attribute; nothing when it is missing or empty.
std::optional<int> ReadIndex(TiXmlElement* element, const char* key) {
    const char* text = element->Attribute(key);
    if (!text || !*text) return std::nullopt;
    int value = 0;
    XmlAttrInt(element, key, &value);
    return value;
}

bool ResetMinigameCallback(int, cObject*) {
    if (auto* rings = dynamic_cast<cMinigameRingBalls*>(cMinigameState::GetRunning())) rings->ResetRings();
    return true;
}

} // namespace

cMinigameRingBalls::cMinigameRingBalls() {
    mName = "minigame_round_balls";
    RegisterLocalCallback("ClickLeft", &cMinigameRingBalls::ClickLeft);
    RegisterLocalCallback("ClickRight", &cMinigameRingBalls::ClickRight);
    RegisterLocalCallback("CheckForComplete", &cMinigameRingBalls::CheckForComplete);
    RegisterGlobalCallback("ResetMinigame", &ResetMinigameCallback);
}

cMinigameRingBalls::~cMinigameRingBalls() = default;

void cMinigameRingBalls::Enter() {
    if (mActive) return;
    cMinigameState::Enter();
    if (mBoardEntered) return;
    mBoardEntered = true;
    stXmlDoc* config = mGameController ? mGameController->mGameConfig : nullptr;
    if (!config || !config->loaded) return;
    LoadBoard();
    for (stRingCircle& circle : mCircles) circle.slotCount = unsigned(circle.slots.size());
    mStartCircles = mCircles;
    if (mLoadedFromSave) ApplySavedBalls();
}

void cMinigameRingBalls::LoadBoard() {
    stXmlDoc* config = mGameController->mGameConfig;
    const std::string path = "root/" + mName;
    TiXmlNode* block = XmlFindPath(config->document, path.c_str());
    if (!block) return;
    XmlAttrFloat(block, "speed", &mSpeed);

    for (TiXmlElement* element = block->FirstChildElement("circle"); element;
         element = element->NextSiblingElement("circle")) {
        std::string needed, left, right;
        XmlAttrString(element, "needed", &needed);
        if (needed.empty()) continue;
        XmlAttrString(element, "left_btn", &left);
        XmlAttrString(element, "right_btn", &right);
        stRingCircle circle;
        circle.leftButton = cObjectHandle(FindBoardObject(left));
        circle.rightButton = cObjectHandle(FindBoardObject(right));
        for (char c : needed) {
            stRingSlot slot;
            slot.neededType = c >= '0' && c <= '9' ? c - '0' : 0;
            circle.slots.push_back(slot);
        }
        mCircles.push_back(std::move(circle));
    }

    // A slot outside the rings read would be written out of bounds: such a ball is skipped.
    auto slotOf = [&](size_t circle, int index, const char* key) -> stRingSlot* {
        if (circle < mCircles.size() && index >= 0 && size_t(index) < mCircles[circle].slots.size())
            return &mCircles[circle].slots[size_t(index)];
        kvWriteDbg("%s: \"%s\": \"%s\" %d is no slot of circle %zu; the ball is skipped", XmlDocName(config),
                   path.c_str(), key, index, circle);
        return nullptr;
    };
    for (TiXmlElement* element = block->FirstChildElement("ball"); element;
         element = element->NextSiblingElement("ball")) {
        const std::optional<int> circle = ReadIndex(element, "cur_circle");
        if (!circle) continue;
        int position = 0, type = 0;
        std::string name;
        XmlAttrInt(element, "pos_in_circle", &position);
        XmlAttrInt(element, "type", &type);
        XmlAttrString(element, "name", &name);
        if (*circle < 0 || size_t(*circle) >= mCircles.size()) {
            kvWriteDbg("%s: \"%s\": \"cur_circle\" %d is no circle; the ball is skipped", XmlDocName(config),
                       path.c_str(), *circle);
            continue;
        }
        if (stRingSlot* slot = slotOf(size_t(*circle), position, "pos_in_circle")) {
            slot->ball = cObjectHandle(FindBoardObject(name));
            slot->type = type;
        }
    }
    for (TiXmlElement* element = block->FirstChildElement("ball_double"); element;
         element = element->NextSiblingElement("ball_double")) {
        const std::optional<int> first = ReadIndex(element, "pos_in_circle1");
        if (!first || mCircles.empty()) continue;
        int second = 0, type = 0;
        std::string name;
        XmlAttrInt(element, "pos_in_circle2", &second);
        XmlAttrInt(element, "type", &type);
        XmlAttrString(element, "name", &name);
        stRingSlot* a = slotOf(0, *first, "pos_in_circle1");
        stRingSlot* b = slotOf(mCircles.size() - 1, second, "pos_in_circle2");
        if (!a || !b) continue;
        const cObjectHandle ball(FindBoardObject(name));
        for (stRingSlot* slot : {a, b}) {
            slot->ball = ball;
            slot->type = type;
            slot->shared = true;
        }
        ++mCircles.front().sharedCount;
        ++mCircles.back().sharedCount;
    }
}

void cMinigameRingBalls::ApplySavedBalls() {
    // A table that does not fit the board leaves the rest of the board as built.
    const size_t circles = std::min(mSavedBalls.size(), mCircles.size());
    for (size_t i = 0; i < circles; ++i) {
        const size_t slots = std::min<size_t>(mSavedBalls[i].size(), mCircles[i].slotCount);
        for (size_t j = 0; j < slots; ++j) {
            const stSavedRingSlot& saved = mSavedBalls[i][j];
            if (cObject* ball = FindBoardObject(saved.ballName)) {
                mCircles[i].slots[j].ball = cObjectHandle(ball);
                mCircles[i].slots[j].type = saved.ballType;
            }
            if (cObject* start = FindBoardObject(saved.startBallName)) {
                mStartCircles[i].slots[j].ball = cObjectHandle(start);
                mStartCircles[i].slots[j].type = saved.startType;
            }
        }
    }
}

bool cMinigameRingBalls::ClickLeft(int, cObject* target) {
    // A solved board keeps its solution: its buttons turn nothing.
    if (mComplete) return true;
    for (size_t i = 0; i < mCircles.size(); ++i)
        if (target && mCircles[i].leftButton.Get() == target) {
            Turn(i, true);
            return true;
        }
    return false;
}

bool cMinigameRingBalls::ClickRight(int, cObject* target) {
    if (mComplete) return true;
    for (size_t i = 0; i < mCircles.size(); ++i)
        if (target && mCircles[i].rightButton.Get() == target) {
            Turn(i, false);
            return true;
        }
    return false;
}

void cMinigameRingBalls::Turn(size_t index, bool left) {
    stRingCircle& circle = mCircles[index];
    std::vector<stRingSlot>& slots = circle.slots;
    const size_t n = slots.size();
    if (n == 0) return;
    const std::vector<stRingSlot> before = slots;
    // Slot k takes the ball of its neighbour: k + 1 turning left, k - 1 turning right.
    auto from = [&](size_t k) { return left ? (k + 1) % n : (k + n - 1) % n; };
    for (size_t k = 0; k < n; ++k) {
        slots[k].ball = before[from(k)].ball;
        slots[k].type = before[from(k)].type;
    }
    // A slot that held no ball gives no place to move to. The slot's place is where its
    // previous ball comes to rest: that ball may still be on its way there, for the clicks are
    // not held back while balls move. Every place is taken before any ball sets off.
    std::vector<GX50::TVec2> places(n);
    for (size_t k = 0; k < n; ++k)
        if (const cObject* previous = before[k].ball.Get()) places[k] = RestingValue(previous, cController::kPosition);
    const float time = GetTurnTime();
    for (size_t k = 0; k < n; ++k) {
        cObject* ball = slots[k].ball.Get();
        const cObject* previous = before[k].ball.Get();
        if (ball && previous && ball != previous)
            ball->AnimateChannel(cController::kPosition, time, false, false, false, places[k]);
    }

    // The other rings' slots that held a ball which has just left an intersection now hold the
    // ball that arrived there. They are matched against the rings as they were before this
    // turn, so that a slot updated here is never taken for the one that held the leaving ball.
    std::vector<stRingCircle> others = mCircles;
    int updated = 0;
    for (size_t k = 0; k < n && updated < circle.sharedCount; ++k) {
        if (!slots[k].shared) continue;
        const cObject* leaving = before[k].ball.Get();
        if (!leaving) continue;
        for (size_t c = 0; c < mCircles.size() && updated < circle.sharedCount; ++c) {
            if (c == index) continue;
            for (size_t m = 0; m < mCircles[c].slots.size(); ++m) {
                const stRingSlot& old = others[c].slots[m];
                if (!old.shared || old.ball.Get() != leaving) continue;
                mCircles[c].slots[m].ball = slots[k].ball;
                mCircles[c].slots[m].type = slots[k].type;
                ++updated;
                break;
            }
        }
    }
}

bool cMinigameRingBalls::IsSolved() const {
    for (const stRingCircle& circle : mCircles)
        for (const stRingSlot& slot : circle.slots)
            if (slot.type != slot.neededType) return false;
    return true;
}

bool cMinigameRingBalls::CheckForComplete(int, cObject*) {
    if (!IsSolved()) return false;
    CompleteMinigame(EventType::OnComplete, nullptr);
    return true;
}

void cMinigameRingBalls::ResetRings() {
    // Each slot's place is where the ball lying there now comes to rest (it may still be
    // turning); every place is taken before any start ball sets off.
    struct stMove {
        cObject* ball;
        GX50::TVec2 place;
    };
    std::vector<stMove> moves;
    const size_t circles = std::min(mCircles.size(), mStartCircles.size());
    for (size_t i = 0; i < circles; ++i) {
        const size_t slots = std::min(mCircles[i].slots.size(), mStartCircles[i].slots.size());
        for (size_t j = 0; j < slots; ++j) {
            cObject* start = mStartCircles[i].slots[j].ball.Get();
            const cObject* now = mCircles[i].slots[j].ball.Get();
            // A slot that never held a ball has nothing to move.
            if (start && now) moves.push_back({start, RestingValue(now, cController::kPosition)});
        }
    }
    for (const stMove& move : moves)
        move.ball->AnimateChannel(cController::kPosition, kResetTime, false, false, false, move.place);
    mCircles = mStartCircles;
}

void cMinigameRingBalls::Save(cSaveDocument& document) {
    cMinigameState::Save(document);
    document.PutBool(kSavedKey, true);
    document.PutUInt("CircleNum", unsigned(mCircles.size()));
    for (size_t i = 0; i < mCircles.size(); ++i) {
        const stRingCircle& circle = mCircles[i];
        document.PutInt("CircleSize" + std::to_string(i), int(circle.slotCount));
        for (size_t j = 0; j < circle.slots.size() && j < circle.slotCount; ++j) {
            const cObject* ball = circle.slots[j].ball.Get();
            const stRingSlot* start =
                i < mStartCircles.size() && j < mStartCircles[i].slots.size() ? &mStartCircles[i].slots[j] : nullptr;
            const cObject* startBall = start ? start->ball.Get() : nullptr;
            document.PutString(SlotKey("CircleBall", i, j), ball ? ball->name : std::string());
            document.PutInt(SlotKey("CircleBallType", i, j), circle.slots[j].type);
            document.PutString(SlotKey("CircleStartedBall", i, j), startBall ? startBall->name : std::string());
            document.PutInt(SlotKey("CircleStartedBallType", i, j), start ? start->type : 0);
        }
    }
}

void cMinigameRingBalls::Load(cSaveDocument& document) {
    bool saved = false;
    document.GetBool(kSavedKey, &saved);
    cMinigameState::Load(document);
    if (!saved) return;
    mLoadedFromSave = true;
    mSavedBalls.clear();
    unsigned circles = 0;
    document.GetUInt("CircleNum", &circles);
    if (circles > unsigned(kMaxSaved)) {
        kvWriteDbg("%s: saved \"CircleNum\" %u is more than %d; cut", mName.c_str(), circles, kMaxSaved);
        circles = unsigned(kMaxSaved);
    }
    // The whole table is bounded too: many rings of many slots read nothing useful either.
    int room = kMaxSaved;
    for (unsigned i = 0; i < circles; ++i) {
        int size = 0;
        const std::string sizeKey = "CircleSize" + std::to_string(i);
        document.GetInt(sizeKey, &size);
        if (size < 0 || size > room) {
            kvWriteDbg("%s: saved \"%s\" %d is out of 0..%d; cut", mName.c_str(), sizeKey.c_str(), size, room);
            size = std::clamp(size, 0, room);
        }
        room -= size;
        std::vector<stSavedRingSlot> slots(static_cast<size_t>(size));
        for (size_t j = 0; j < slots.size(); ++j) {
            document.GetString(SlotKey("CircleBall", i, j), &slots[j].ballName);
            document.GetInt(SlotKey("CircleBallType", i, j), &slots[j].ballType);
            document.GetString(SlotKey("CircleStartedBall", i, j), &slots[j].startBallName);
            document.GetInt(SlotKey("CircleStartedBallType", i, j), &slots[j].startType);
        }
        mSavedBalls.push_back(std::move(slots));
    }
}

void cMinigameRingBalls::Reset() {
    mCircles.clear();
    mStartCircles.clear();
    mSavedBalls.clear();
    mLoadedFromSave = false;
    mSpeed = kDefaultSpeed;
    mBoardEntered = false;
    ResetBase();
}
