// Play on a built board: the frame's cycle, swaps by click and by drag, the match pass with
// frost and dirt, falling chips, the moves check with its refill, the hint and the effects.
#include "scenes/cMatchThreeState.h"

#include "app/cApplication.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "scene/cAnimator.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Sets the named graphics' visibility with no fade. A null object or a missing graphics does
// nothing, so callers may pass the result of ChipOfCell or GetChipAt without checking it.
void ShowAtOnce(cObject* object, const char* name, bool show) {
    if (cGraphics* g = object ? object->FindGraphics(name) : nullptr) g->SetVisible(show, 0.0f);
}

// False for a null object and for a graphics name the object does not have.
bool IsGraphicsVisible(cObject* object, const char* name) {
    cGraphics* g = object ? object->FindGraphics(name) : nullptr;
    return g && g->IsVisible();
}

// Both outputs are set to 0 first, so they hold 0,0 when there is no application or input manager;
// both pointers must be valid.
void MouseNow(int* x, int* y) {
    *x = *y = 0;
    if (gApplication && gApplication->mInputManager) {
        *x = gApplication->mInputManager->mMouseX;
        *y = gApplication->mInputManager->mMouseY;
    }
}

} // namespace

// Runs the base state, then advances the board one stage, but only when not paused, with a level
// loaded and cells built. While chips move nothing else happens; once they settle there are three
// outcomes: pending removals are handed back, empty cells are filled, or the full board gets its
// moves check, match pass and hint timer. Drop effects and deferred destruction run on every
// frame, paused or not.
void cMatchThreeState::Update(float dt) {
    // 1.
    cPlayState::Update(dt);
    // 2.
    if (!IsPaused() && mCurrentLevel && !mCells.empty()) {
        // 3.
        SyncBoard();
        // The board is stable when no cell is moving; the loop stops at the first moving cell.
        bool stable = true;
        for (int i = 0; i < mBoard.Size() && stable; ++i) stable = !mBoard.IsMoving(i);
        const bool hasEmpty = mBoard.HasEmptyCell();
        // The blocker is enabled unless the board is settled, full and not yet finished.
        if (mGameFieldBlocker) mGameFieldBlocker->SetEnabled(!(stable && !hasEmpty && !mFinished), false);
        // 4.
        if (stable) {
            // 5.
            if (!mPendingRemovals.empty()) ProcessPendingRemovals();
            // 6.
            if (hasEmpty && !mCleaning) {
                // CheckMoves sets mRefillRequested when no move is left. The whole board is then
                // rebuilt at once instead of falling step by step.
                if (mRefillRequested) {
                    InitialFill();
                    mBoardChanged = true;
                    mRefillRequested = false;
                    SendLocationMessage("$match3_reset");
                } else {
                    // One step of falling chips. Its result marks the board changed, so a match
                    // pass runs after the chips settle.
                    mBoardChanged = FillStep();
                }
                // Every fill, stepwise or whole, schedules one moves check for the first settled
                // frame with a full board.
                mMovesCheckPending = true;
            } else {
                // 7.
                if (mMovesCheckPending) {
                    // Runs once per fill, not on every settled frame.
                    CheckMoves();
                    mMovesCheckPending = false;
                }
                // 8.
                const bool swapPending = IsSwapPending();
                // 9.
                if (mBoardChanged || swapPending) {
                    // With a pending swap and no match, the same offsets from the first cell are
                    // swapped again. The chips have already traded places, so this sends them
                    // back. For example, Swap(x, y, 1, 0) exchanges cells (x,y) and (x+1,y) a
                    // second time.
                    if (MatchPass(swapPending)) {
                        // Chips falling after the win may match again: the board is won once.
                        if (!mFinished && IsLevelComplete()) {
                            // OnComplete goes both to the board location's root and to the
                            // interface root.
                            cGameController* controller = mGameController;
                            if (controller) {
                                if (cObject* root = controller->GetLocationRoot(mBoardLocation))
                                    root->FireEvent(EventType::OnComplete, false);
                                if (controller->mGuiRoot) controller->mGuiRoot->FireEvent(EventType::OnComplete, false);
                            }
                            // mFinished stops the hint timer and makes SelectOrSwap and OnClick
                            // ignore input.
                            mHintTimer = 0.0f;
                            mFinished = true;
                        }
                    } else if (swapPending) {
                        Swap(mSelectedX, mSelectedY, mSwapDx, mSwapDy);
                    }
                    // Selection and swap offsets are cleared whether the swap matched, was undone,
                    // or no swap was involved.
                    mBoardChanged = false;
                    mSelectedCell = nullptr;
                    mSwapDx = mSwapDy = 0;
                }
                // 10.
                if (!mFinished && mCurrentLevel) {
                    // Time counts only on settled, full frames. MatchPass and ShowHint reset the
                    // timer, so with a hintTime of 5 the hint appears, and then repeats, after 5
                    // seconds without a match.
                    mHintTimer += dt;
                    if (mHintTimer > mCurrentLevel->hintTime) ShowHint();
                }
            }
        }
    }
    // 11.
    for (cAnimator* effect : mDropEffects)
        if (effect->GetState() != cAnimator::kFinished) effect->Update(dt);
    // Runs last, after this frame's effects and board steps have finished using their objects.
    DestroyDeferred();
}

// Detaches the chip of each queued cell and returns it to mChipPool for reuse; cells without a
// chip are skipped.
void cMatchThreeState::ProcessPendingRemovals() {
    std::vector<cObject*> cells;
    // The queue is taken out before the loop, so anything queued meanwhile waits for a later
    // frame.
    cells.swap(mPendingRemovals);
    for (cObject* cell : cells) {
        // A cell that holds only its dirt has nothing to give up: the dirt stays with it.
        if (CellIndexOf(cell) < 0) continue;
        cObject* chip = ChipOfCell(cell);
        if (!chip) continue;
        cell->RemoveChild(chip);
        mChipPool.push_back(chip);
    }
}

// Applies one step of the board model's fill with the state's random source. A move with a
// negative source creates a chip one cell above its rest position; it fades in from opacity 0
// while sliding down over mChipFallTime. Any other move takes the chip out of the source cell and
// starts it (dx, dy) cells from rest. For example, dy = -1 with cellSize 64 starts it 64 above
// rest. A failed creation or a missing source chip skips that move.
bool cMatchThreeState::FillStep() {
    mFillMoves.clear();
    // The list is cleared first, so only this step's moves are applied.
    const bool moved = mBoard.FillStep(Random(), mFillMoves);
    const float s = mCurrentLevel->cellSize;
    const float fall = mChipFallTime;
    for (const cMatchThreeBoard::stFillMove& move : mFillMoves) {
        cObject* target = mCells[size_t(move.target)];
        cObject* chip = nullptr;
        if (move.source < 0) {
            chip = CreateChip(move.kind, mChipDefinitions, move.kind);
            if (!chip) continue;
            const GX50::TVec2 rest = mChips[chip].rest;
            chip->SetPosition(GX50::TVec2(rest.x, rest.y - s));
            chip->SetOpacity(0.0f);
            chip->AnimateChannel(1, fall, false, false, false, rest);
            // The opacity channel counts in percent: 100 is fully opaque.
            chip->AnimateChannel(4, fall, false, false, false, GX50::TVec2(100.0f, 0.0f));
        } else {
            cObject* source = mCells[size_t(move.source)];
            chip = ChipOfCell(source);
            if (!chip) continue;
            source->RemoveChild(chip);
            const GX50::TVec2 rest = mChips[chip].rest;
            chip->SetPosition(GX50::TVec2(rest.x + move.dx * s, rest.y + move.dy * s));
            chip->AnimateChannel(1, fall, false, false, false, rest);
        }
        // The position is set before PutChip, so the chip slides from its offset to rest inside
        // its new cell.
        PutChip(target, chip);
    }
    return moved;
}

// Exchanges the chips of two orthogonal neighbours and animates each from where it was drawn. It
// does not look for a match: Update's match pass decides whether to keep or undo the swap.
bool cMatchThreeState::Swap(int x, int y, int dx, int dy) {
    // Exactly one of dx, dy must be nonzero, and neither may exceed 1: (1,0) passes, (0,0) and
    // (1,1) fail the first test, and (2,0) fails the second.
    if ((dx != 0) == (dy != 0) || std::abs(dx) > 1 || std::abs(dy) > 1) return false;
    const int nx = x + dx, ny = y + dy;
    if (!mBoard.OnBoard(x, y) || !mBoard.OnBoard(nx, ny)) return false;
    // Both cells must let their chips go: a frozen chip stays where it is.
    if (!mBoard.IsMovable(x, y) || !mBoard.IsMovable(nx, ny)) return false;
    cObject* cellA = mCells[size_t(mBoard.Index(x, y))];
    cObject* cellB = mCells[size_t(mBoard.Index(nx, ny))];
    cObject* chipA = ChipOfCell(cellA);
    cObject* chipB = ChipOfCell(cellB);
    if (!chipA || !chipB) return false;
    cellA->RemoveChild(chipA);
    cellB->RemoveChild(chipB);
    const float s = mCurrentLevel->cellSize;
    const GX50::TVec2 restA = mChips[chipA].rest, restB = mChips[chipB].rest;
    // chipA goes to cell B but starts one cell back toward A, which is where it was drawn. It then
    // slides to restA over mChipSwapTime; chipB mirrors this.
    chipA->SetPosition(GX50::TVec2(restA.x - dx * s, restA.y - dy * s));
    chipA->AnimateChannel(1, mChipSwapTime, false, false, false, restA);
    chipB->SetPosition(GX50::TVec2(restB.x + dx * s, restB.y + dy * s));
    chipB->AnimateChannel(1, mChipSwapTime, false, false, false, restB);
    PutChip(cellB, chipA);
    PutChip(cellA, chipB);
    return true;
}

// Clears both marker graphics on every cell's chip.
void cMatchThreeState::HideMarkers() {
    for (cObject* cell : mCells) {
        cObject* chip = ChipOfCell(cell);
        ShowAtOnce(chip, "possible_move", false);
        ShowAtOnce(chip, "click_selection", false);
    }
}

// Marks the selected chip and its four orthogonal neighbours. A neighbour with no chip gives a
// null that ShowAtOnce ignores.
void cMatchThreeState::ShowSelectionMarkers() {
    if (!mSelectedCell) return;
    ShowAtOnce(ChipOfCell(mSelectedCell), "click_selection", true);
    for (int d = 0; d < 4; ++d)
        ShowAtOnce(GetChipAt(mSelectedX + cMatchThreeBoard::kDirX[d], mSelectedY + cMatchThreeBoard::kDirY[d]),
                   "possible_move", true);
}

// Maps a chip to its cell through its parent. The result is null unless that parent is a board
// cell whose chip is this very object. *index is written only on success.
cObject* cMatchThreeState::CellOf(const cObject* chip, int* index) const {
    if (!chip) return nullptr;
    cObject* cell = chip->GetParent();
    const int i = CellIndexOf(cell);
    if (i < 0 || ChipOfCell(cell) != chip) return nullptr;
    if (index) *index = i;
    return cell;
}

// A first click selects a cell. A second click on an orthogonal neighbour tries a swap. Any other
// click, or a swap that fails, moves the selection to the clicked cell without showing its
// markers.
bool cMatchThreeState::SelectOrSwap(cObject* target) {
    if (!target || IsSwapPending() || !mCurrentLevel || mFinished) return false;
    SendLocationMessage("$match3_mouse_click");
    HideMarkers();
    int index = -1;
    cObject* cell = CellOf(target, &index);
    if (!cell) return false;
    // Cells are numbered row by row: with width 8, index 19 gives x = 3, y = 2.
    const int x = index % int(mBoard.Width()), y = index / int(mBoard.Width());
    auto select = [&]() {
        mSelectedCell = cell;
        mSelectedX = x;
        mSelectedY = y;
        // Records the mouse position at selection; OnClick measures a drag from it.
        MouseNow(&mSelectedMouseX, &mSelectedMouseY);
    };
    if (!mSelectedCell) {
        select();
        ShowSelectionMarkers();
        return true;
    }
    const struct {
        int dx, dy;
    } kTries[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // Only the entry matching the clicked offset is tried. If its swap fails, the loop breaks and
    // the clicked cell becomes the selection.
    for (const auto& t : kTries) {
        if (x != mSelectedX + t.dx || y != mSelectedY + t.dy) continue;
        // mSelectedX/Y keep the first cell after the selection is cleared. Update needs them
        // together with mSwapDx/Dy to undo a swap that makes no match.
        if (Swap(mSelectedX, mSelectedY, t.dx, t.dy)) {
            mSwapDx = t.dx;
            mSwapDy = t.dy;
            SendLocationMessage("$match3_swap_tiles");
            mSelectedCell = nullptr;
            return true;
        }
        break;
    }
    select();
    return true;
}

// Turns a drag from the selected chip into a swap. The axis with the larger mouse offset wins, and
// a tie goes to the vertical axis.
void cMatchThreeState::OnClick(int kind, cObject* object) {
    if (kind != 0 || IsSwapPending() || !object || !mSelectedCell || mFinished) return;
    // Only the board's own chips and cells: a click on the back arrow, a button of the
    // interface or anything else of the room is no move of a gem.
    if (!object->IsDescendantOf(mGameField)) return;
    if (object == ChipOfCell(mSelectedCell)) {
        ShowSelectionMarkers();
        return;
    }
    int mx = 0, my = 0;
    MouseNow(&mx, &my);
    const int dx = mx - mSelectedMouseX, dy = my - mSelectedMouseY;
    int sx = 0, sy = 0;
    // For example, an offset of (+30,-10) gives sx = 1, (10,-10) gives sy = -1, and (0,0) gives no
    // move.
    if (std::abs(dy) < std::abs(dx)) sx = dx < 0 ? -1 : 1;
    else if (dy != 0) sy = dy < 0 ? -1 : 1;
    if (sx == 0 && sy == 0) return;
    if (Swap(mSelectedX, mSelectedY, sx, sy)) {
        mSwapDx = sx;
        mSwapDy = sy;
    } else {
        // A drag that cannot swap also drops the selection.
        mSelectedCell = nullptr;
    }
}

// Returns an empty rect for a null cell or with no level loaded.
GX50::TRect cMatchThreeState::CellBounds(cObject* cell) const {
    // The cell's own square: its border pieces reach outside it and would move the centre.
    if (!cell || !mCurrentLevel) return GX50::TRect();
    const GX50::TMat3& m = cell->UpdateMatrix();
    // The matrix's translation is taken as the square's top-left corner, truncated to whole
    // pixels.
    const int x = int(m.m[2][0]), y = int(m.m[2][1]), s = int(mCurrentLevel->cellSize);
    return GX50::TRect(x, y, x + s, y + s);
}

// Ice thaws in two stages: frozen becomes melted, then melted is removed and the frost object
// disabled. Each stage records a new cell type in the board model. Returns true when a stage
// advanced; returns false with no frost layer or when neither graphics is visible.
bool cMatchThreeState::Defrost(int index) {
    // When mFrost is filled, index must be a valid cell index.
    cObject* frost = mFrost.empty() ? nullptr : mFrost[size_t(index)];
    if (!frost) return false;
    cGameController* controller = mGameController;
    if (IsGraphicsVisible(frost, "frozen")) {
        frost->FindGraphics("frozen")->SetVisible(false, 0.2f);
        if (controller) controller->SendMessage(frost, "ice_defrosts", false);
        ShowAtOnce(frost, "melted", true);
        mBoard.SetCellType(index, 2);
        return true;
    }
    if (IsGraphicsVisible(frost, "melted")) {
        frost->SetEnabled(false, false);
        frost->FindGraphics("melted")->SetVisible(false, 0.2f);
        if (controller) controller->SendMessage(frost, "ice_remove", false);
        mBoard.SetCellType(index, 1);
        return true;
    }
    return false;
}

// Dirt is swept in two stages: "dirt_x_2" first, then "dirt", each with its own message and cell
// type. Returns false when the cell has no dirt container or neither graphics is visible.
bool cMatchThreeState::SweepDirt(int index) {
    cObject* cell = mCells[size_t(index)];
    cObject* dirt = cell ? cell->FindChild("dirt_container", true) : nullptr;
    if (!dirt) return false;
    cGameController* controller = mGameController;
    if (IsGraphicsVisible(dirt, "dirt_x_2")) {
        if (controller) controller->SendMessage(cell, "$dirt_sweep", false);
        mBoard.SetCellType(index, 4);
        return true;
    }
    if (IsGraphicsVisible(dirt, "dirt")) {
        if (controller) controller->SendMessage(cell, "$dirt_remove", false);
        mBoard.SetCellType(index, 1);
        return true;
    }
    return false;
}

// Creates the effect object named by the "type" attribute of the definition keyed by the chip's
// name. It is loaded, kept out of saves, started, and placed at the cell. Chips without an entry
// get no effect.
void cMatchThreeState::StartChipEffect(cObject* chip, int index) {
    if (!mFxLayer || !chip) return;
    auto it = mChipEffects.find(chip->name);
    if (it == mChipEffects.end()) return;
    std::string type;
    XmlAttrString(it->second, "type", &type);
    cObject* fx = cObject::CreateByTypeName(type);
    if (!fx) return;
    fx->Load(&mSettings, it->second);
    fx->saving_enabled = false;
    fx->Activate();
    fx->FireEvent(EventType::OnStart, false);
    if (cObject* cell = GetCellObject(index)) fx->SetPosition(cell->GetPosition());
    mFxLayer->AddChild(fx, true);
}

// Flies an animator from the matched cell to the goal slot of this kind. A finished animator of
// the same kind is reused; otherwise a new one is loaded from the definition's "drop_fx_filename".
// No effect runs for a missing or hidden slot or a missing file name.
void cMatchThreeState::StartDropEffect(int kind, int index) {
    cObject* goals = GameGoals();
    if (!goals || kind < 0 || size_t(kind) >= goals->GetChildren().size()) return;
    cObject* slot = goals->GetChild(unsigned(kind));
    if (!slot || !slot->visible) return;
    cAnimator* effect = nullptr;
    for (size_t i = 0; i < mDropEffects.size(); ++i)
        if (mDropEffectKinds[i] == kind && mDropEffects[i]->GetState() == cAnimator::kFinished) {
            effect = mDropEffects[i];
            effect->Start();
            break;
        }
    if (!effect) {
        const int chipKinds = int(mChipDefinitions.size());
        // Kinds past the chip definitions index the item definitions: with 5 chip definitions,
        // kind 6 uses item definition 1.
        TiXmlElement* definition = kind < chipKinds ? mChipDefinitions[size_t(kind)]
                                   : size_t(kind - chipKinds) < mItemDefinitions.size()
                                       ? mItemDefinitions[size_t(kind - chipKinds)]
                                       : nullptr;
        std::string file;
        if (!definition || !XmlAttrString(definition, "drop_fx_filename", &file) || file.empty()) return;
        effect = new cAnimator;
        // mDropEffects and mDropEffectKinds are parallel and always grow together.
        mDropEffects.push_back(effect);
        mDropEffectKinds.push_back(kind);
        effect->Load(file);
    }
    cObject* cell = GetCellObject(index);
    const GX50::TRect cellBounds = CellBounds(cell);
    const GX50::TRect slotBounds = slot->GetBoundingRect(true);
    const GX50::TVec2 slotCentre((slotBounds.left + slotBounds.right) * 0.5f, (slotBounds.top + slotBounds.bottom) * 0.5f);
    effect->AddPositionPoint(GX50::TVec2((cellBounds.left + cellBounds.right) * 0.5f, (cellBounds.top + cellBounds.bottom) * 0.5f));
    // The path runs from the cell centre through two fixed points to the centre of the slot.
    effect->AddPositionPoint(GX50::TVec2(1024.0f, 0.0f));
    effect->AddPositionPoint(GX50::TVec2(-100.0f, slotCentre.y));
    effect->AddPositionPoint(slotCentre);
}

// Finds matches on the synced board and handles every matched cell that has a chip. Returns true
// when anything matched, even if the only result was thawed ice.
bool cMatchThreeState::MatchPass(bool swapPending) {
    // 1.
    HideMarkers();
    // 2.
    SyncBoard();
    mMatchCells.clear();
    mBoard.FindMatches(swapPending, mMatchCells);
    // 3.
    if (mMatchCells.empty()) return false;
    // 4.
    mHintTimer = 0.0f;
    bool removed = false, defrosted = false, swept = false;
    // Frost and dirt are handled first. A chip whose ice thawed stays in place: it is neither
    // counted nor sent its removal event.
    for (int i : mMatchCells) {
        cObject* chip = ChipOfCell(mCells[size_t(i)]);
        if (!chip) continue;
        const bool thawed = Defrost(i);
        defrosted |= thawed;
        // Dirt is swept even under a thawed chip. Each stage lowers remainingDirt, so double dirt
        // costs two.
        if (SweepDirt(i)) {
            swept = true;
            if (mCurrentLevel) --mCurrentLevel->remainingDirt;
        }
        if (thawed) continue;
        const int kind = GetKindOf(chip);
        // Kinds outside mCollected still get their events and effects but are not counted.
        if (kind >= 0 && size_t(kind) < mCollected.size()) ++mCollected[size_t(kind)];
        chip->FireEvent(EventType::OnMessage, false);
        StartChipEffect(chip, i);
        StartDropEffect(kind, i);
        removed = true;
    }
    // 5.
    if (removed) SendLocationMessage("$match3_there_is_a_match");
    if (defrosted) SendLocationMessage("$match3_tile_defrosted");
    if (swept) {
        SendLocationMessage("$match3_tile_sweeped");
        SetCounterText();
    }
    // 6.
    UpdateGoals();
    return true;
}

// Remembers the first available move as the hint. If there is none, every chip gets its removal
// event and effect, and mRefillRequested is set. Update's refill branch then runs InitialFill once
// the board shows empty cells.
void cMatchThreeState::CheckMoves() {
    SyncBoard();
    int cell = -1, neighbour = -1;
    if (mBoard.FindFirstMove(&cell, &neighbour)) {
        mHintCell = cell;
        mHintNeighbour = neighbour;
        // In random-hint mode the move is only queued; ShowHint clears mPossibleMoves and searches
        // again.
        if (mRandomHint) {
            mPossibleMoves.emplace_back(cell, neighbour);
        } else if (mGameHint && mCurrentLevel) {
            // Offsets come from row-by-row indices: width 8, cell 10, neighbour 11 gives dx = 1,
            // dy = 0. The hint then sits half a cell right of the cell's centre.
            const int w = int(mBoard.Width());
            const int dx = neighbour % w - cell % w, dy = neighbour / w - cell / w;
            int d = 0;
            // d stays 0 when no direction matches.
            for (int k = 0; k < 4; ++k)
                if (cMatchThreeBoard::kDirX[k] == dx && cMatchThreeBoard::kDirY[k] == dy) d = k;
            const GX50::TRect bounds = CellBounds(mCells[size_t(cell)]);
            const float half = mCurrentLevel->cellSize * 0.5f;
            mGameHint->SetPosition(GX50::TVec2((bounds.left + bounds.right) * 0.5f + dx * half,
                                               (bounds.top + bounds.bottom) * 0.5f + dy * half));
            mGameHint->SetRotation(float(d * 90));
        }
        return;
    }
    for (size_t i = 0; i < mCells.size(); ++i) {
        cObject* chip = ChipOfCell(mCells[i]);
        if (!chip) continue;
        chip->FireEvent(EventType::OnMessage, false);
        StartChipEffect(chip, int(i));
    }
    mRefillRequested = true;
}

// In random-hint mode one move is drawn from all current moves; otherwise the move stored by
// CheckMoves is used. Both chips get OnHelpRequest, and the hint marker is shown over their shared
// edge.
void cMatchThreeState::ShowHint() {
    if (mRandomHint) {
        mPossibleMoves.clear();
        SyncBoard();
        mBoard.FindAllMoves(mPossibleMoves);
        if (!mPossibleMoves.empty()) {
            const auto& move = mPossibleMoves[Random().Rand32() % mPossibleMoves.size()];
            mHintCell = move.first;
            mHintNeighbour = move.second;
        }
        mPossibleMoves.clear();
    }
    cObject* first = GetCellObject(mHintCell);
    cObject* second = GetCellObject(mHintNeighbour);
    if (first && second) {
        if (cObject* chip = ChipOfCell(first)) chip->FireEvent(EventType::OnHelpRequest, false);
        if (cObject* chip = ChipOfCell(second)) chip->FireEvent(EventType::OnHelpRequest, false);
        if (mGameHint) {
            const GX50::TRect a = CellBounds(first), b = CellBounds(second);
            // Averaging one cell's left with the other's right gives the shared edge in either
            // order. For cells at x = 0 and x = 64 with size 64, (0+128)/2 and (64+64)/2 both give
            // 64.
            mGameHint->SetPosition(GX50::TVec2(float((a.left + b.right) / 2), float((a.top + b.bottom) / 2)));
            // Cells in the same row turn the marker 90 degrees.
            mGameHint->SetRotation(a.top == b.top ? 90.0f : 0.0f);
            mGameHint->SetVisible(true, 0.0f, false);
        }
    }
    // The timer is reset even when no hint could be shown, so the attempt repeats after another
    // hintTime.
    mHintTimer = 0.0f;
}
