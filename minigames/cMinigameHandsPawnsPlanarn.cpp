/*
 * Runs the untangling board: a click on a chip exchanges the held pawn with the chip's pawn, the
 * placed pawn glides home while the lines that begin at it jump there, and the lines are laid
 * between chip positions. After every move CheckCircle tests every pair of lines for a crossing
 * and MarkPawns tells each pawn whether any of its lines is crossed. Save writes the pawn object
 * name of each chip; Load only keeps those names, and the first Enter afterwards swaps the pawns
 * into place before SettleBoard lays and tests the whole board. The global callbacks reach the
 * board only through RunningPlanar, so they act only while this minigame runs.
 */
#include "minigames/cMinigameHandsPawnsPlanarn.h"

#include "core/cSaveDocument.h"
#include "framework/kvWriteDbg.h"
#include "scene/cController.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>
#include <string>

namespace {

// The glide of a pawn put down onto its chip.
constexpr float kGlideTime = 0.1f;

// Null while another minigame, or none, is running; the global callbacks below then do nothing but
// return true.
cMinigameHandsPawnsPlanarn* RunningPlanar() {
    return dynamic_cast<cMinigameHandsPawnsPlanarn*>(cMinigameState::GetRunning());
}

bool MouseEnterCallback(int, cObject* target) {
    if (cMinigameHandsPawnsPlanarn* board = RunningPlanar()) board->NotifyPawnOfChip(target, EventType::OnMouseEnter);
    return true;
}

bool MouseLeaveCallback(int, cObject* target) {
    if (cMinigameHandsPawnsPlanarn* board = RunningPlanar()) board->NotifyPawnOfChip(target, EventType::OnMouseLeave);
    return true;
}

// Puts a pawn at a place at once: a glide still running on it would carry it off again.
void PutAtOnce(cObject* pawn, const GX50::TVec2& place) {
    // A zero-time animation of the position channel replaces any glide in progress, so the pawn
    // stays at place.
    pawn->AnimateChannel(cController::kPosition, 0.0f, false, false, false, place);
}

bool ResetMinigameCallback(int, cObject*) {
    if (cMinigameHandsPawnsPlanarn* board = RunningPlanar()) board->ResetArrangement();
    return true;
}

// +1 when w lies left of (or on) the line u-v, -1 right of it, 0 on it.
int Orientation(const GX50::TVec2& u, const GX50::TVec2& v, const GX50::TVec2& w) {
    // Sign of the cross product of u→v and u→w; for u=(0,0), v=(1,0), w=(0,1) it is 1·1−0·0=1, so
    // +1.
    const float cross = (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x);
    return cross > 0.0f ? 1 : cross < 0.0f ? -1 : 0;
}

bool Overlap(float a1, float a2, float b1, float b2) {
    // Whether the intervals [a1,a2] and [b1,b2] share a point, in either end order; [0,2] and
    // [2,5] give max(0,2)=2 ≤ min(2,5)=2, so touching ends overlap.
    return std::max(std::min(a1, a2), std::min(b1, b2)) <= std::min(std::max(a1, a2), std::max(b1, b2));
}

} // namespace

// Global callbacks reach whatever board is running; the local ones are bound to this instance.
cMinigameHandsPawnsPlanarn::cMinigameHandsPawnsPlanarn() {
    mName = "minigame_hands_pawns_planarn";
    RegisterGlobalCallback("MouseEnter", &MouseEnterCallback);
    RegisterGlobalCallback("MouseLeave", &MouseLeaveCallback);
    RegisterGlobalCallback("ResetMinigame", &ResetMinigameCallback);
    RegisterLocalCallback("Drop", &cMinigameHandsPawnsPlanarn::Drop);
    RegisterLocalCallback("DropWithoutCheck", &cMinigameHandsPawnsPlanarn::DropWithoutCheck);
}

cMinigameHandsPawnsPlanarn::~cMinigameHandsPawnsPlanarn() = default;

bool cMinigameHandsPawnsPlanarn::SegmentsCross(const GX50::TVec2& p1, const GX50::TVec2& p2, const GX50::TVec2& q1,
                                               const GX50::TVec2& q2) {
    // The box test comes first because collinear but separate segments give all four orientations
    // 0 and would pass the sign test: (0,0)-(1,0) against (2,0)-(3,0) fails here since max(0,2)=2
    // > min(1,3)=1.
    if (!Overlap(p1.x, p2.x, q1.x, q2.x) || !Overlap(p1.y, p2.y, q1.y, q2.y)) return false;
    // An end on the other segment, or collinear overlap (all four 0), counts as a crossing.
    return Orientation(p1, p2, q1) * Orientation(p1, p2, q2) <= 0 &&
           Orientation(q1, q2, p1) * Orientation(q1, q2, p2) <= 0;
}

// A pawn on no chip, which is the held one, is treated as standing on the first free chip; null
// when every chip is taken.
cObject* cMinigameHandsPawnsPlanarn::ChipObjectOf(int pawnId) const {
    for (const auto& chip : mChips)
        if (chip->pawn && chip->pawn->id == pawnId) return chip->object.Get();
    const stHandsChip* free = FirstFreeChip();
    return free ? free->object.Get() : nullptr;
}

void cMinigameHandsPawnsPlanarn::LayLinesToChips(const stHandsChip* chip) {
    for (const stHandsLine& line : mLines) {
        // A null pawn touches every line, so a null chip or a chip without a pawn lays them all.
        if (!Touches(line, chip ? chip->pawn : nullptr)) continue;
        const cObject* from = ChipObjectOf(line.begin);
        const cObject* to = ChipObjectOf(line.end);
        if (from && to) LayLine(line, to->GetPosition() - from->GetPosition());
    }
}

// Only lines that begin at the pawn move: a line object stands at its begin pawn, and the lines
// ending at it are only stretched and turned.
void cMinigameHandsPawnsPlanarn::MoveLinesOf(const stHandsPawn* pawn, const GX50::TVec2& offset) {
    if (!pawn) return;
    for (const stHandsLine& line : mLines)
        if (line.begin == pawn->id)
            if (cObject* object = line.object.Get()) object->SetPosition(object->GetPosition() + offset);
}

// Any empty chip makes the board unsolved, but crossings are still marked for the lines on the
// board.
void cMinigameHandsPawnsPlanarn::CheckCircle() {
    bool solved = true;
    const stHandsPawn* excluded = nullptr;
    for (const auto& chip : mChips) {
        if (chip->pawn) continue;
        solved = false;
        // The held pawn's lines are where the mouse is, not on the board.
        excluded = mHeldPawn;
        break;
    }
    // Where a pawn stands: its chip plus its own pivot; false when it stands on none.
    auto point = [this](int id, GX50::TVec2* out) {
        for (const auto& chip : mChips) {
            if (!chip->pawn || chip->pawn->id != id) continue;
            const cObject* chipObject = chip->object.Get();
            const cObject* pawnObject = chip->pawn->object.Get();
            if (!chipObject || !pawnObject) return false;
            *out = chipObject->GetPosition() + pawnObject->GetPivot();
            return true;
        }
        return false;
    };
    for (stHandsLine& line : mLines) line.clear = true;
    for (size_t a = 0; a < mLines.size(); ++a) {
        for (size_t b = a + 1; b < mLines.size(); ++b) {
            stHandsLine& first = mLines[a];
            stHandsLine& second = mLines[b];
            // Two lines sharing a pawn always meet at it, so that pair would otherwise always
            // count as crossed.
            if (first.begin == second.begin || first.begin == second.end || first.end == second.begin ||
                first.end == second.end)
                continue;
            if (excluded && (Touches(first, excluded) || Touches(second, excluded))) continue;
            GX50::TVec2 p1, p2, q1, q2;
            // A pair is skipped when any of its ends stands on no chip.
            if (!point(first.begin, &p1) || !point(first.end, &p2) || !point(second.begin, &q1) ||
                !point(second.end, &q2))
                continue;
            if (!SegmentsCross(p1, p2, q1, q2)) continue;
            first.clear = false;
            second.clear = false;
            solved = false;
        }
    }
    for (const stHandsLine& line : mLines)
        if (cObject* object = line.object.Get()) object->FireEvent(line.clear ? EventType::OnSuccess : EventType::OnFail, false);
    // Solved only with no empty chip and no crossed pair.
    if (solved) CompleteMinigame(EventType::OnComplete, nullptr);
}

// A pawn is crossed when any line that touches it is not clear; the event goes to its children as
// well.
void cMinigameHandsPawnsPlanarn::MarkPawns() {
    for (const auto& pawn : mPawns) {
        cObject* object = pawn->object.Get();
        if (!object) continue;
        bool clear = true;
        for (const stHandsLine& line : mLines)
            if (Touches(line, pawn.get()) && !line.clear) clear = false;
        object->FireEvent(clear ? EventType::OnSuccess : EventType::OnFail, true);
    }
}

bool cMinigameHandsPawnsPlanarn::ClickOnChip(int eventType, cObject* target) {
    (void)eventType;
    // Afterwards chip->pawn is the pawn just placed and mHeldPawn the one taken, if any.
    stHandsChip* chip = ExchangeWithChip(target);
    if (!chip) return true;
    // A pawn taken while it still glides ends its glide at once: its lines were moved to its chip
    // when it was put down, and from there they follow it to the mouse.
    if (mHeldPawn)
        if (cObject* held = mHeldPawn->object.Get()) PutAtOnce(held, RestingValue(held, cController::kPosition));
    if (stHandsPawn* placed = chip->pawn) {
        cObject* placedObject = placed->object.Get();
        cObject* chipObject = chip->object.Get();
        GX50::TVec2 offset;
        // The offset is measured before the glide starts, so the lines that begin at the placed
        // pawn land on its chip at once while the pawn itself is still on its way.
        if (placedObject && chipObject) offset = chipObject->GetPosition() - placedObject->GetPosition();
        if (mHeldPawn)
            if (cObject* held = mHeldPawn->object.Get()) held->FireEvent(EventType::OnMouseEnter, true);
        if (placedObject && chipObject)
            placedObject->AnimateChannel(1, kGlideTime, false, false, false, chipObject->GetPosition());
        if (placedObject) placedObject->FireEvent(EventType::OnMouseLeave, true);
        LayLinesToChips(chip);
        MoveLinesOf(placed, offset);
    }
    // The test runs before the held pawn is raised and its lines get OnDrop, so the marks already
    // leave its lines out while a chip is empty.
    CheckCircle();
    MarkPawns();
    if (mHeldPawn) {
        if (cObject* held = mHeldPawn->object.Get()) {
            held->FireEvent(EventType::OnMessage, true);
            // Raising the held pawn among its siblings draws it over the pawns on the board while
            // it is carried.
            if (cObject* parent = held->GetParent()) parent->MoveChildOnTop(held);
        }
        FireOnLines(mHeldPawn, EventType::OnDrop);
    }
    return true;
}

void cMinigameHandsPawnsPlanarn::PutDown(bool check) {
    if (stHandsPawn* pawn = mHeldPawn) {
        // With more pawns than chips there may be no place: the pawn stays in the hand.
        if (stHandsChip* chip = FirstFreeChip()) {
            cObject* pawnObject = pawn->object.Get();
            cObject* chipObject = chip->object.Get();
            GX50::TVec2 offset;
            if (pawnObject && chipObject) {
                offset = chipObject->GetPosition() - pawnObject->GetPosition();
                PutAtOnce(pawnObject, chipObject->GetPosition());
            }
            chip->pawn = pawn;
            UpdateLines(pawn);
            mHeldPawn = nullptr;
            MoveLinesOf(pawn, offset);
        }
    }
    // Without the check the pawns are marked by the clear flags of the last test.
    if (check) CheckCircle();
    MarkPawns();
}

bool cMinigameHandsPawnsPlanarn::Drop(int, cObject*) {
    PutDown(true);
    return true;
}

bool cMinigameHandsPawnsPlanarn::DropWithoutCheck(int, cObject*) {
    PutDown(false);
    return true;
}

void cMinigameHandsPawnsPlanarn::NotifyPawnOfChip(cObject* chipObject, int eventType) {
    // While a pawn is held, or the board is not playable, hovering a chip tells no pawn.
    if (mHeldPawn || !IsPlayable()) return;
    const stHandsChip* chip = FindChipOf(chipObject);
    if (!chip || !chip->pawn) return;
    if (cObject* pawn = chip->pawn->object.Get()) pawn->FireEvent(eventType, true);
}

void cMinigameHandsPawnsPlanarn::SettleBoard() {
    for (stHandsLine& line : mLines) {
        // A line object stands where its begin pawn stands.
        cObject* anchor = nullptr;
        for (const auto& chip : mChips)
            if (chip->pawn && chip->pawn->id == line.begin) anchor = chip->object.Get();
        // A begin pawn that stands on no chip anchors its line at the scene object named "chip_"
        // plus that pawn's id.
        if (!anchor) anchor = FindBoardObject("chip_" + std::to_string(line.begin));
        if (cObject* object = line.object.Get(); object && anchor) object->SetPosition(anchor->GetPosition());
        line.clear = false;
    }
    UpdateLines(nullptr);
    CheckCircle();
    MarkPawns();
}

void cMinigameHandsPawnsPlanarn::RestoreArrangement() {
    // Names past the chip count are ignored; an empty name seeks a chip without a pawn.
    const size_t n = std::min(mSavedPawnNames.size(), mChips.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string& name = mSavedPawnNames[i];
        stHandsPawn* wanted = nullptr;
        if (!name.empty()) {
            for (const auto& pawn : mPawns)
                if (const cObject* object = pawn->object.Get(); object && object->name == name) wanted = pawn.get();
            // An unknown name leaves chip i as it is and moves on to the next chip.
            if (!wanted) {
                kvWriteDbg("%s: saved pawn \"%s\" of chip %zu is no pawn of the board; the chip keeps its pawn",
                           mName.c_str(), name.c_str(), i + 1);
                continue;
            }
        }
        // Swapping with the chip that holds the wanted pawn keeps every pawn on one chip; the
        // chips before this one are settled (a name saved twice changes nothing the second time).
        for (size_t j = i; j < mChips.size(); ++j) {
            if (mChips[j]->pawn != wanted) continue;
            std::swap(mChips[i]->pawn, mChips[j]->pawn);
            break;
        }
    }
    // Every pawn is then snapped to the chip it was given, ending any glide.
    for (const auto& chip : mChips) {
        cObject* chipObject = chip->object.Get();
        cObject* pawnObject = chip->pawn ? chip->pawn->object.Get() : nullptr;
        if (chipObject && pawnObject) PutAtOnce(pawnObject, chipObject->GetPosition());
    }
}

void cMinigameHandsPawnsPlanarn::Enter() {
    if (mActive) return;
    // Both are read before the base Enter, which reads the board on the first call and sets
    // mBoardEntered.
    const bool first = !mBoardEntered;
    const bool playing = IsPlayable();
    cMinigameHandsPawns::Enter();
    if (!first) {
        // The base tested the board again; the pawns show what that test found.
        if (playing) MarkPawns();
        return;
    }
    // The start layout is taken before any restore, so ResetArrangement goes back to the built
    // board, not to the saved one.
    for (const auto& chip : mChips) {
        const cObject* object = chip->pawn ? chip->pawn->object.Get() : nullptr;
        chip->startPawnName = object ? object->name : std::string();
    }
    if (mRestoreArrangement) RestoreArrangement();
    SettleBoard();
}

void cMinigameHandsPawnsPlanarn::Update(float dt) {
    // The lines that begin at the held pawn move by exactly the step the pawn made toward the
    // mouse.
    if (mHeldPawn && mStarted && mBoardEntered && mActive) {
        MoveLinesOf(mHeldPawn, MoveHeldPawnToMouse());
        UpdateLines(mHeldPawn);
    }
    cMinigameState::Update(dt);
}

void cMinigameHandsPawnsPlanarn::ResetArrangement() {
    // Ignored while a pawn is held, so the carried pawn is never left off every chip.
    if (mHeldPawn) return;
    for (const auto& chip : mChips) {
        chip->pawn = nullptr;
        // A chip whose start name is empty, or names no pawn of the board, stays empty.
        if (chip->startPawnName.empty()) continue;
        for (const auto& pawn : mPawns)
            if (const cObject* object = pawn->object.Get(); object && object->name == chip->startPawnName)
                chip->pawn = pawn.get();
        cObject* chipObject = chip->object.Get();
        cObject* pawnObject = chip->pawn ? chip->pawn->object.Get() : nullptr;
        if (chipObject && pawnObject) PutAtOnce(pawnObject, chipObject->GetPosition());
    }
    SettleBoard();
}

void cMinigameHandsPawnsPlanarn::Save(cSaveDocument& document) {
    // A pawn saved on a chip must not stay in the hand as well.
    if (mHeldPawn) PutDown(false);
    cMinigameState::Save(document);
    // This flag tells Load that an arrangement follows; the names are written one per chip, empty
    // for an empty chip.
    document.PutBool(std::to_string(GetId()), true);
    document.PutUInt("mPawnsSize", unsigned(mChips.size()));
    for (size_t i = 0; i < mChips.size(); ++i) {
        const cObject* object = mChips[i]->pawn ? mChips[i]->pawn->object.Get() : nullptr;
        document.PutString("mPawns" + std::to_string(i), object ? object->name : std::string());
    }
}

void cMinigameHandsPawnsPlanarn::Load(cSaveDocument& document) {
    document.GetBool(std::to_string(GetId()), &mRestoreArrangement);
    cMinigameState::Load(document);
    if (!mRestoreArrangement) return;
    mSavedPawnNames.clear();
    mSavedPawnCount = 0;
    document.GetUInt("mPawnsSize", &mSavedPawnCount);
    // A corrupt count is cut to kMaxSavedPawns; RestoreArrangement later uses no more names than
    // there are chips.
    if (mSavedPawnCount > kMaxSavedPawns) {
        kvWriteDbg("%s: saved \"mPawnsSize\" %u is more than %u; cut", mName.c_str(), mSavedPawnCount, kMaxSavedPawns);
        mSavedPawnCount = kMaxSavedPawns;
    }
    for (unsigned i = 0; i < mSavedPawnCount; ++i) {
        std::string name;
        // The names read before a missing entry are kept, so the chips up to there are still
        // restored.
        if (!document.GetString("mPawns" + std::to_string(i), &name)) {
            // The rest of the board stays as built.
            kvWriteDbg("%s: saved \"mPawns%u\" is missing; the arrangement stops there", mName.c_str(), i);
            break;
        }
        mSavedPawnNames.push_back(name);
    }
}

void cMinigameHandsPawnsPlanarn::Reset() {
    // Cleared before the base Reset, so the next first Enter keeps the built layout.
    mRestoreArrangement = false;
    mSavedPawnNames.clear();
    mSavedPawnCount = 0;
    cMinigameHandsPawns::Reset();
}
