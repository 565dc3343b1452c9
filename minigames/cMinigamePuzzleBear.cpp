#include "minigames/cMinigamePuzzleBear.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "scene/cController.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>
#include <tinyxml.h>

namespace {

constexpr const char* kSettings = "root/minigame_puzzle_bear";
constexpr const char* kSaveBlock = "mg_bear";
constexpr const char* kEmptyCell = "empty";
constexpr float kTakeTime = 0.1f;
constexpr float kTurnTime = 0.5f;

bool ResetBoardCallback(int, cObject*) {
    if (auto* bear = dynamic_cast<cMinigamePuzzleBear*>(cMinigameState::GetRunning())) bear->ResetBoard();
    return true;
}

std::string Key(const char* prefix, size_t i, const char* field) {
    return std::string(prefix) + std::to_string(i) + "." + field;
}

} // namespace

cMinigamePuzzleBear::cMinigamePuzzleBear() {
    mName = "minigame_puzzle_bear";
    RegisterLocalCallback("ClickOnPart", &cMinigamePuzzleBear::ClickOnPart);
    RegisterLocalCallback("ClickOnArea", &cMinigamePuzzleBear::ClickOnArea);
    RegisterLocalCallback("RotatePart", &cMinigamePuzzleBear::RotatePart);
    RegisterLocalCallback("DropPart", &cMinigamePuzzleBear::DropPart);
    RegisterLocalCallback("ClickOnDropArea", &cMinigamePuzzleBear::ClickOnDropArea);
    RegisterGlobalCallback("ResetMinigame", &ResetBoardCallback);
}

cMinigamePuzzleBear::~cMinigamePuzzleBear() = default;

void cMinigamePuzzleBear::Enter() {
    if (mActive) return;
    cMinigameState::Enter();
    if (mBoardBuilt) return;
    BuildBoard();
    ApplyPending();
}

cObject* cMinigamePuzzleBear::FindObject(const std::string& name) const {
    cGameController* controller = mGameController;
    cObject* root = controller ? controller->GetInputReceiver(mIgnoreItemMakerZoom) : nullptr;
    return root && !name.empty() ? root->FindChild(name, true) : nullptr;
}

void cMinigamePuzzleBear::BuildBoard() {
    stXmlDoc* config = nullptr;
    TiXmlNode* block = FindBoardSettings(kSettings, "the jigsaw board is empty", &config);
    if (!config) return;
    mBoardBuilt = true;
    if (!block) return;
    std::string areasName;
    XmlAttrString(block, "areas", &areasName);
    XmlAttrInt(block, "max_rotation", &mMaxRotation);
    if (mMaxRotation < 0) {
        // No orientation at all would turn a part by 360 / 0 degrees.
        kvWriteDbg("%s: \"%s\": \"max_rotation\" %d is below 0; 3 is used", XmlDocName(config), kSettings, mMaxRotation);
        mMaxRotation = 3;
    }
    cObject* areas = FindObject(areasName);
    if (!areas) {
        kvWriteDbg("%s: \"%s\": no areas object \"%s\"; the jigsaw board is empty", XmlDocName(config), kSettings,
                   areasName.c_str());
        return;
    }
    for (cObject* area : areas->GetChildren()) mCells.push_back({cObjectHandle(area), cObjectHandle(), area->name + "_item"});

    for (TiXmlElement* element = block->FirstChildElement("part"); element; element = element->NextSiblingElement("part")) {
        std::string objectName;
        int rotation = 0;
        XmlAttrString(element, "object", &objectName);
        XmlAttrInt(element, "rotation", &rotation);
        if (objectName.empty()) continue;
        cObject* part = FindObject(objectName);
        if (!part) {
            kvWriteDbg("%s: \"%s\": no part \"%s\"; skipped", XmlDocName(config), kSettings, objectName.c_str());
            continue;
        }
        const int step = std::clamp(rotation, 0, mMaxRotation);
        if (step != rotation)
            kvWriteDbg("%s: \"%s\": part \"%s\": rotation %d outside 0..%d; %d is used", XmlDocName(config), kSettings,
                       objectName.c_str(), rotation, mMaxRotation, step);
        mParts.push_back({cObjectHandle(part), step, step});
    }
}

void cMinigamePuzzleBear::ApplyPending() {
    for (stPuzzleCell& cell : mCells) {
        cObject* area = cell.area.Get();
        if (!area) continue;
        auto it = std::find_if(mPendingCells.begin(), mPendingCells.end(),
                               [area](const auto& entry) { return entry.first == area->name; });
        if (it == mPendingCells.end()) continue;
        // A name that no object has leaves the cell empty.
        cell.part = cObjectHandle(it->second == kEmptyCell ? nullptr : FindObject(it->second));
        mPendingCells.erase(it);
    }
    for (stPuzzlePart& record : mParts) {
        cObject* part = record.part.Get();
        if (!part) continue;
        auto it = std::find_if(mPendingParts.begin(), mPendingParts.end(),
                               [part](const auto& entry) { return entry.first == part->name; });
        if (it == mPendingParts.end()) continue;
        record.step = std::clamp(it->second, 0, mMaxRotation);
        mPendingParts.erase(it);
    }
}

cMinigamePuzzleBear::stPuzzleCell* cMinigamePuzzleBear::FindCell(cObjectHandle stPuzzleCell::*field, const cObject* object) {
    for (stPuzzleCell& cell : mCells)
        if (object && (cell.*field).Get() == object) return &cell;
    return nullptr;
}

cMinigamePuzzleBear::stPuzzlePart* cMinigamePuzzleBear::RecordOf(const cObject* part) {
    for (stPuzzlePart& record : mParts)
        if (part && record.part.Get() == part) return &record;
    return nullptr;
}

int cMinigamePuzzleBear::GetStep(const cObject* part) const {
    for (const stPuzzlePart& record : mParts)
        if (part && record.part.Get() == part) return record.step;
    return -1;
}

void cMinigamePuzzleBear::Take(cObject* part) {
    if (cObject* parent = part->GetParent()) parent->MoveChildOnTop(part);
    // A board beside the one on screen leaves the cursor alone.
    if (!IsOnScreen()) return;
    if (cGameController* controller = GetGameController()) controller->SetHeldObject(part, kTakeTime);
}

void cMinigamePuzzleBear::Release() const {
    // A win found by a put-back: the cursor letting go of the part would otherwise let go of it
    // again from inside its own release, firing its drop twice.
    if (mPuttingBack || !IsOnScreen()) return;
    cGameController* controller = GetGameController();
    if (!controller) return;
    if (GetStep(controller->mHeldObject) >= 0) FinishTurn(controller->mHeldObject);
    controller->SetHeldObject(nullptr, 0.0f);
}

void cMinigamePuzzleBear::FinishTurn(cObject* part) {
    if (part && part->GetController())
        part->AnimateChannel(cController::kRotation, 0.0f, false, false, false, RestingValue(part, cController::kRotation));
}

void cMinigamePuzzleBear::PutAt(cObject* part, const GX50::TVec2& point) {
    part->AnimateChannel(1, 0.0f, false, false, false, point);
}

GX50::TVec2 cMinigamePuzzleBear::DropPoint(const cObject* part) const {
    const cInputManager* input = gApplication ? gApplication->mInputManager : nullptr;
    const GX50::TVec2 mouse = input ? GX50::TVec2(float(input->mMouseX), float(input->mMouseY)) : GX50::TVec2();
    const GX50::TVec2 pivot = part->GetPivot();
    return GX50::TVec2(mouse.x - 1.5f * pivot.x, mouse.y - 2.0f / 3.0f * pivot.y);
}

void cMinigamePuzzleBear::TakeInExchange(cObject* part) {
    // The take lets go of the part in hand, whose drop must not put it back: it goes down in
    // part's place.
    const stOrigin origin = mOrigin;
    mOrigin = stOrigin();
    Take(part);
    mOrigin = origin;
    cGameController* controller = IsOnScreen() ? GetGameController() : nullptr;
    if (origin.set && controller && controller->mHeldObject == part) controller->SetHeldObjectReturn(origin.position);
}

void cMinigamePuzzleBear::SendTo(cObject* part, const GX50::TVec2& point) const {
    cGameController* controller = IsOnScreen() ? GetGameController() : nullptr;
    if (controller && controller->mHeldObject == part) controller->SetHeldObjectReturn(point);
    else PutAt(part, point);
}

void cMinigamePuzzleBear::PutBack(cObject* part, const stOrigin& origin) {
    stPuzzleCell* cell = FindCell(&stPuzzleCell::area, origin.area.Get());
    // The cell stays empty while the part it gave is in hand; one filled all the same keeps its
    // part, and this one lies where it was taken.
    if (cell && cell->part) cell = nullptr;
    GX50::TVec2 to = origin.position;
    if (cell) {
        cell->part = cObjectHandle(part);
        if (part->name == cell->expectedPart && GetStep(part) == 0) {
            // Home, as a part put into the cell by a click: there for good.
            part->FireEvent(EventType::OnMessage, false);
            if (cObject* area = cell->area.Get()) to = area->GetPosition();
            if (part->enabled) part->SetEnabled(false, false);
        }
    }
    SendTo(part, to);
    if (!cell) return;
    mPuttingBack = true;
    CheckSolved();
    mPuttingBack = false;
}

void cMinigamePuzzleBear::SwapInto(stPuzzleCell& cell, cObject* part) {
    cObject* lying = cell.part.Get();
    cObject* area = cell.area.Get();
    TakeInExchange(lying);
    if (area) PutAt(part, area->GetPosition());
    cell.part = cObjectHandle(part);
    mSelectedPart = cObjectHandle(lying);
    const bool home = part->name == cell.expectedPart && GetStep(part) == 0;
    part->FireEvent(home ? EventType::OnMessage : EventType::OnFail, false);
    CheckSolved();
}

bool cMinigamePuzzleBear::ClickOnPart(int, cObject* target) {
    if (!RecordOf(target)) return true;
    cObject* selected = mSelectedPart.Get();
    if (!selected) {
        mSelectedPart = cObjectHandle(target);
        mOrigin = {true, RestingValue(target, cController::kPosition), cObjectHandle()};
        for (stPuzzleCell& cell : mCells) {
            cObject* lying = cell.part.Get();
            if (lying && lying->name == target->name) {
                cell.part.Reset();
                mOrigin.area = cell.area;
                break;
            }
        }
        Take(target);
        return true;
    }
    if (selected == target) return true;
    if (stPuzzleCell* cell = FindCell(&stPuzzleCell::part, target)) {
        SwapInto(*cell, selected);
        return true;
    }
    // Where it comes to rest: taken as it glides back, its place is where it glides to.
    const GX50::TVec2 where = RestingValue(target, cController::kPosition);
    // Taken before it is selected: taking it lets go of the part in hand, whose drop forgets
    // the selection.
    TakeInExchange(target);
    mSelectedPart = cObjectHandle(target);
    PutAt(selected, where);
    if (!selected->enabled) selected->SetEnabled(true, false);
    return true;
}

bool cMinigamePuzzleBear::ClickOnArea(int, cObject* target) {
    stPuzzleCell* cell = FindCell(&stPuzzleCell::area, target);
    if (!cell) return true;
    cObject* selected = mSelectedPart.Get();
    cObject* lying = cell->part.Get();
    if (selected && !lying) {
        const GX50::TVec2 drop = DropPoint(selected);
        cell->part = cObjectHandle(selected);
        mOrigin = stOrigin();
        Release();
        if (selected->name == cell->expectedPart && GetStep(selected) == 0) {
            // Home: it stays in its cell for good.
            selected->FireEvent(EventType::OnMessage, false);
            PutAt(selected, target->GetPosition());
            if (selected->enabled) selected->SetEnabled(false, false);
        } else {
            PutAt(selected, drop);
            selected->SetEnabled(false, false);
            selected->SetEnabled(true, false);
        }
        if (cObject* parent = selected->GetParent()) parent->MoveChildOnTop(selected);
        mSelectedPart.Reset();
        CheckSolved();
    } else if (selected && lying) {
        SwapInto(*cell, selected);
    } else if (lying) {
        mSelectedPart = cObjectHandle(lying);
        mOrigin = {true, RestingValue(lying, cController::kPosition), cell->area};
        Take(lying);
        cell->part.Reset();
        CheckSolved();
    }
    return true;
}

bool cMinigamePuzzleBear::RotatePart(int, cObject*) {
    cObject* selected = mSelectedPart.Get();
    stPuzzlePart* record = RecordOf(selected);
    if (!record) return true;
    record->step = record->step >= mMaxRotation ? 0 : record->step + 1;
    const float turn = 360.0f / float(mMaxRotation + 1);
    // Added to the angle the part comes to rest at: a turn clicked while the last one still
    // runs would otherwise leave the part between two steps.
    const float from = RestingValue(selected, cController::kRotation).x;
    selected->AnimateChannel(cController::kRotation, kTurnTime, false, false, false, GX50::TVec2(from + turn, 0.0f));
    if (selected->enabled) selected->SetEnabled(false, false);
    return true;
}

bool cMinigamePuzzleBear::DropPart(int, cObject* target) {
    cObject* selected = mSelectedPart.Get();
    // The cursor lets go of it next, and puts it back only at rest.
    FinishTurn(selected);
    mSelectedPart.Reset();
    const stOrigin origin = mOrigin;
    mOrigin = stOrigin();
    // Let go of by the board itself (no origin left), the drop only forgets it.
    if (origin.set && selected && (!target || target == selected)) PutBack(selected, origin);
    return true;
}

bool cMinigamePuzzleBear::ClickOnDropArea(int, cObject*) {
    cObject* selected = mSelectedPart.Get();
    if (!selected) return true;
    const GX50::TVec2 drop = DropPoint(selected);
    mOrigin = stOrigin();
    Release();
    PutAt(selected, drop);
    if (cObject* parent = selected->GetParent()) parent->MoveChildOnTop(selected);
    if (!selected->enabled) selected->SetEnabled(true, false);
    mSelectedPart.Reset();
    return true;
}

bool cMinigamePuzzleBear::CheckSolved() {
    if (mCells.empty()) return false;
    for (stPuzzleCell& cell : mCells) {
        cObject* part = cell.part.Get();
        if (!part || part->name != cell.expectedPart || GetStep(part) != 0) return false;
    }
    mSelectedPart.Reset();
    mOrigin = stOrigin();
    Release();
    CompleteMinigame(EventType::OnComplete, nullptr);
    return true;
}

void cMinigamePuzzleBear::ResetBoard() {
    // Every part goes back where it lay at the start (its OnReset), the one in hand too.
    mOrigin = stOrigin();
    for (stPuzzlePart& record : mParts) {
        record.step = record.initialStep;
        if (cObject* part = record.part.Get()) part->FireEvent(EventType::OnReset, false);
    }
    for (stPuzzleCell& cell : mCells) cell.part.Reset();
    Release();
    mSelectedPart.Reset();
    ResetMinigame();
}

void cMinigamePuzzleBear::Save(cSaveDocument& document) {
    // A part on the cursor is put back before its place is written: its drop ("DropPart") puts
    // it back; a part whose drop does not call it is put back here.
    if (mSelectedPart) {
        Release();
        if (mSelectedPart) DropPart(0, nullptr);
    }
    cMinigameState::Save(document);
    cSaveDocument block;
    block.PutInt("cells_count", int(mCells.size()));
    for (size_t i = 0; i < mCells.size(); ++i) {
        const cObject* area = mCells[i].area.Get();
        const cObject* part = mCells[i].part.Get();
        block.PutString(Key("cell_", i, "Name"), area ? area->name : std::string());
        block.PutString(Key("cell_", i, "Obj"), part ? part->name : std::string(kEmptyCell));
    }
    block.PutInt("parts_count", int(mParts.size()));
    for (size_t i = 0; i < mParts.size(); ++i) {
        const cObject* part = mParts[i].part.Get();
        block.PutString(Key("part_", i, "Name"), part ? part->name : std::string());
        block.PutInt(Key("part_", i, "Rotation"), mParts[i].step);
    }
    document.PutValue(kSaveBlock, block.GetRoot());
}

void cMinigamePuzzleBear::Load(cSaveDocument& document) {
    cMinigameState::Load(document);
    cSaveDocument::Value* value = document.FindValue(kSaveBlock);
    if (!value || !value->IsObject()) return;
    cSaveDocument block;
    block.SetCurrentObject(value);
    // The loaded records are applied to a board built anew at the next Enter.
    ClearBoard();
    // A damaged count must not drive a loop of billions of lookups.
    const unsigned cells = ReadSavedCount(block, "cells_count", false);
    const unsigned parts = ReadSavedCount(block, "parts_count", false);
    for (size_t i = 0; i < size_t(cells); ++i) {
        std::string area, part;
        block.GetString(Key("cell_", i, "Name"), &area);
        block.GetString(Key("cell_", i, "Obj"), &part);
        mPendingCells.emplace_back(area, part);
    }
    for (size_t i = 0; i < size_t(parts); ++i) {
        std::string name;
        int step = 0;
        block.GetString(Key("part_", i, "Name"), &name);
        block.GetInt(Key("part_", i, "Rotation"), &step);
        mPendingParts.emplace_back(name, step);
    }
}

void cMinigamePuzzleBear::ClearBoard() {
    mCells.clear();
    mParts.clear();
    mPendingCells.clear();
    mPendingParts.clear();
    mSelectedPart.Reset();
    mOrigin = stOrigin();
    mMaxRotation = 3;
    mBoardBuilt = false;
}


void cMinigamePuzzleBear::Reset() {
    ClearBoard();
    ResetBase();
}
