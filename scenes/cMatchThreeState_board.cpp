// Building a level's board in the scene: cells with their border pieces, frost, dirt, and the
// first fill.
#include "scenes/cMatchThreeState.h"

#include "framework/kvStrFormat.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>

namespace {

// Indices into mPieces. The order matches kPieceNames in the levels file, and LoadGui fills
// mPieces[p] from the p-th name there.
enum Piece {
    kCenter,
    kLeft,
    kTopLeft,
    kTop,
    kTopRight,
    kRight,
    kBottomRight,
    kBottom,
    kBottomLeft,
    kTopLeftInv,
    kBottomLeftInv,
};

// Builds an object of the class named by the element's "type" attribute and loads it from that
// same element. Returns null when no object is created. Callers either add the result to the scene
// or, for the dirt template, hold it in a unique_ptr.
cObject* MakeObject(stXmlDoc* doc, TiXmlElement* element) {
    std::string type;
    XmlAttrString(element, "type", &type);
    cObject* object = cObject::CreateByTypeName(type);
    if (object) object->Load(doc, element);
    return object;
}

// Shows or hides the named graphics element with a zero fade time. A null object or a missing
// element does nothing.
void ShowGraphics(cObject* object, const char* name, bool show) {
    if (cGraphics* g = object ? object->FindGraphics(name) : nullptr) g->SetVisible(show, 0.0f);
}

// Shortens the source rectangle: cut off the bottom, then the right; never past its start.
void CutSource(cGraphics* g, int bottom, int right) {
    // The rect is changed in place. With top 0 and bottom 64, a cut of 32 leaves bottom at 32,
    // while a cut of 80 stops at 0.
    GX50::TRect& r = g->GetDrawParams().mSourceRect;
    r.bottom = std::max(r.top, r.bottom - bottom);
    r.right = std::max(r.left, r.right - right);
    // Marks the shortened rect as explicitly set and invalidates the screen area so the change is
    // redrawn.
    g->GetDrawParams().mFlags |= stDrawParams::kExplicitRect;
    g->InvalidateScreenRect();
}

} // namespace

// Shows remaining against initial dirt with two digits each, so 3 left of 12 reads "03 / 12". Does
// nothing without a level or without the counter object that BuildBoard looks up.
void cMatchThreeState::SetCounterText() {
    if (!mCurrentLevel || !mCurrentLevel->dirtCounter) return;
    if (cGraphics* g = mCurrentLevel->dirtCounter->FindGraphics("counter"))
        g->SetText(GX50::StrFormat("%02d / %02d", mCurrentLevel->remainingDirt, mCurrentLevel->initialDirt).std_string(), false, false);
}

// Rebuilds the scene objects of the current level from mBoard. Each cell whose code is above 0
// gets a cell object with border pieces, codes 2 and 3 also get frost, and codes 4 and 5 also get
// dirt.
void cMatchThreeState::BuildBoard() {
    stLevel* level = mCurrentLevel;
    if (!level) return;
    cGameController* controller = mGameController;
    // 1.
    level->remainingDirt = level->initialDirt;
    cObject* root = controller ? controller->GetLocationRoot(level->boardLocation) : nullptr;
    // When the location has no "frozen_counter", dirtCounter is null and SetCounterText stays
    // silent.
    level->dirtCounter = root ? root->FindChild("frozen_counter", true) : nullptr;
    SetCounterText();

    // 2.
    TiXmlNode* settings = mSettings.document ? XmlFindPath(mSettings.document, "root/matchthree") : nullptr;
    // Both templates come from the copy of the settings block made by LoadGui. A missing element
    // turns that feature off for every cell.
    TiXmlElement* frozenCell = settings ? settings->FirstChildElement("frozen_cell") : nullptr;
    TiXmlElement* dirtyCell = settings ? settings->FirstChildElement("dirty_cell") : nullptr;
    // The dirt template only supplies graphics to copy. It is never put in the scene and is freed
    // when BuildBoard returns.
    std::unique_ptr<cObject> dirtTemplate(dirtyCell ? MakeObject(&mSettings, dirtyCell) : nullptr);

    // 3.
    const int w = int(mBoard.Width()), h = int(mBoard.Height());
    // Every slot starts null, so cells with code 0 or below stay null in both arrays.
    // GetCellObject and SyncBoard then see them as empty.
    mCells.assign(size_t(w) * h, nullptr);
    mFrost.assign(size_t(w) * h, nullptr);
    mCellIndex.clear();
    // The arrays are sized even without a game field, so index lookups stay in range though no
    // cell is built.
    if (!mGameField) return;
    const float s = level->cellSize;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = mBoard.Index(x, y);
            const int code = mBoard.CellType(x, y);
            if (code <= 0) continue;
            cObject* cell = new cObject;
            cell->SetEnabled(false, false);
            // Cells sit on a grid of cellSize. With a size of 64, cell (2, 1) is placed at (128,
            // 64).
            cell->SetPosition(GX50::TVec2(x * s, y * s));
            cell->name = GX50::StrFormat("cell_%dx%d", x, y).std_string();
            cell->saving_enabled = false;
            // Border pieces are added before the cell is activated and attached to the game field.
            PlacePieces(cell, x, y);
            cell->Activate();
            mGameField->AddChild(cell, true);
            mCells[i] = cell;
            // Lets CellIndexOf map a cell object back to its board index.
            mCellIndex[cell] = i;

            // Codes 2 and 3 both get frost. Code 2 shows "melted" instead of "frozen". Frost hangs
            // under mFrozenTiles, not under the cell, so it copies the cell's position rather than
            // inheriting it.
            if ((code == 2 || code == 3) && frozenCell && mFrozenTiles) {
                cObject* frost = MakeObject(&mSettings, frozenCell);
                if (frost) {
                    frost->saving_enabled = false;
                    frost->Activate();
                    frost->name = GX50::StrFormat("frost_%dx%d", x, y).std_string();
                    frost->SetVisible(true, 0.0f, false);
                    frost->SetEnabled(true, false);
                    frost->SetPosition(cell->GetPosition());
                    mFrozenTiles->AddChild(frost, true);
                    if (code == 2) {
                        ShowGraphics(frost, "melted", true);
                        ShowGraphics(frost, "frozen", false);
                    }
                    mFrost[i] = frost;
                }
            }
            if ((code == 4 || code == 5) && dirtyCell && dirtTemplate) {
                // The dirt's events answer "$dirt_sweep" and "$dirt_remove" on the cell.
                for (TiXmlElement* e = dirtyCell->FirstChildElement("event"); e; e = e->NextSiblingElement("event"))
                    cell->LoadEvent(&mSettings, e);
                cObject* dirt = new cObject;
                // ChipOfCell and RaiseDirt find the container by this exact name.
                dirt->name = "dirt_container";
                dirt->Activate();
                dirt->SetEnabled(false, false);
                dirt->SetVisible(true, 0.0f, false);
                cell->AddChild(dirt, true);
                for (cGraphics* g : dirtTemplate->GetGraphics()) {
                    // Each graphics element is copied and loads its own resources, because the
                    // template is freed when BuildBoard ends.
                    cGraphics* copy = new cGraphics;
                    copy->CopyFrom(*g);
                    copy->LoadResources();
                    dirt->AddGraphics(copy, true);
                }
                // Code 4 shows "dirt" and code 5 shows "dirt_x_2", matching the dirt counts 1 and
                // 2 that CellCodeOfPixel gives these codes.
                ShowGraphics(dirt, code == 4 ? "dirt" : "dirt_x_2", true);
            }
        }
}

// Chooses the cell's frame from its eight neighbours. Each open side gets a side piece, a corner
// whose two sides and diagonal are all open gets an outer corner, and a filled left diagonal
// beside an open side gets an inner corner.
void cMatchThreeState::PlacePieces(cObject* cell, int x, int y) {
    const float s = mCurrentLevel->cellSize;
    auto filled = [&](int dx, int dy) { return mBoard.CellType(x + dx, y + dy) > 0; };
    const bool left = filled(-1, 0), right = filled(1, 0), up = filled(0, -1), down = filled(0, 1);
    const bool upLeft = filled(-1, -1), upRight = filled(1, -1), downLeft = filled(-1, 1), downRight = filled(1, 1);

    // One variant of the piece, drawn at random; a piece without variants stays an empty
    // graphics element (the count is checked before the draw divides by it).
    auto add = [&](int piece) -> cGraphics* {
        const std::vector<TiXmlElement*>& variants = mPieces[piece];
        cGraphics* g = new cGraphics;
        if (!variants.empty()) {
            TiXmlElement* variant = variants[Random().Rand32() % variants.size()];
            if (variant) {
                g->LoadFromXml(&mSettings, variant);
                g->LoadResources();
            }
        }
        cell->AddGraphics(g, true);
        return g;
    };
    auto place = [](cGraphics* g, float px, float py) { g->SetPosition(GX50::TVec2(px, py)); };

    {
        // Pivoted on its middle and placed at its half size, so the centre piece's top-left stays
        // at the cell's origin.
        cGraphics* g = add(kCenter);
        const GX50::TVec2 half(g->GetWidth() * 0.5f, g->GetHeight() * 0.5f);
        g->SetPivot(half);
        g->SetPosition(half);
    }
    // The left piece lies just outside the cell at x = -width. For example, with width 16 and both
    // left diagonals filled, it starts at y 16 and its source loses 32 from the bottom, leaving
    // room for the neighbours' inner corners.
    if (!left) {
        cGraphics* g = add(kLeft);
        const int w = g->GetWidth();
        place(g, float(-w), upLeft ? float(w) : 0.0f);
        CutSource(g, (upLeft ? w : 0) + (downLeft ? w : 0), 0);
    }
    // The outer corner sits diagonally outside the cell's top-left corner.
    if (!left && !upLeft && !up) {
        cGraphics* g = add(kTopLeft);
        place(g, float(-g->GetWidth()), float(-g->GetHeight()));
    }
    if (!left && !downLeft && !down) {
        cGraphics* g = add(kBottomLeft);
        place(g, float(-g->GetWidth()), s);
    }
    // Mirrors the left side at x = s, shortened by the right diagonals.
    if (!right) {
        cGraphics* g = add(kRight);
        const int w = g->GetWidth();
        place(g, s, upRight ? float(w) : 0.0f);
        CutSource(g, (upRight ? w : 0) + (downRight ? w : 0), 0);
    }
    if (!right && !upRight && !up) {
        cGraphics* g = add(kTopRight);
        place(g, s, float(-g->GetHeight()));
    }
    if (!right && !downRight && !down) {
        cGraphics* g = add(kBottomRight);
        place(g, s, s);
    }
    // The top piece lies above the cell at y = -height. Each filled upper diagonal shifts or cuts
    // it by one piece height: the left one shifts it right, the right one cuts its right end.
    if (!up) {
        cGraphics* g = add(kTop);
        const int h = g->GetHeight();
        place(g, upLeft ? float(h) : 0.0f, float(-h));
        CutSource(g, 0, (upLeft ? h : 0) + (upRight ? h : 0));
    }
    if (!down) {
        cGraphics* g = add(kBottom);
        const int h = g->GetHeight();
        place(g, downLeft ? float(h) : 0.0f, s);
        CutSource(g, 0, (downLeft ? h : 0) + (downRight ? h : 0));
    }
    // Inner corners exist for the left side only.
    const int topInner = mPieces[kTopLeftInv].empty() ? kTopLeft : kTopLeftInv;
    const int bottomInner = mPieces[kBottomLeftInv].empty() ? kBottomLeft : kBottomLeftInv;
    // Each inner corner is flipped by a negative scale about its position at the cell's left edge:
    // vertically where a top or bottom side is open, horizontally where the left side is open.
    if (upLeft && !up) {
        cGraphics* g = add(topInner);
        place(g, 0.0f, 0.0f);
        g->SetScale(GX50::TVec2(1.0f, -1.0f));
    }
    if (upLeft && !left) {
        cGraphics* g = add(topInner);
        place(g, 0.0f, 0.0f);
        g->SetScale(GX50::TVec2(-1.0f, 1.0f));
    }
    if (downLeft && !left) {
        cGraphics* g = add(bottomInner);
        place(g, 0.0f, s - g->GetHeight());
        g->SetScale(GX50::TVec2(-1.0f, 1.0f));
    }
    if (downLeft && !down) {
        cGraphics* g = add(bottomInner);
        place(g, 0.0f, s + g->GetHeight());
        g->SetScale(GX50::TVec2(1.0f, -1.0f));
    }
}

// Reuses a pooled chip of the same kind when there is one, otherwise builds one from
// definitions[index]. The index is checked only when building a new chip. Returns null for a bad
// index, a null definition or a failed build.
cObject* cMatchThreeState::CreateChip(int index, const std::vector<TiXmlElement*>& definitions, int kind) {
    cObject* chip = nullptr;
    for (auto it = mChipPool.begin(); it != mChipPool.end(); ++it) {
        auto info = mChips.find(*it);
        if (info != mChips.end() && info->second.kind == kind) {
            chip = *it;
            // The loop breaks straight after erasing, so the invalidated iterator is never used
            // again.
            mChipPool.erase(it);
            // What its leaving animation left running stops here.
            chip->SetController(nullptr, false);
            break;
        }
    }
    if (!chip) {
        if (index < 0 || size_t(index) >= definitions.size() || !definitions[size_t(index)]) return nullptr;
        chip = MakeObject(&mSettings, definitions[size_t(index)]);
        if (!chip) return nullptr;
        chip->saving_enabled = false;
        // rest is the position the chip loaded with. Callers move the chip there before placing it
        // in a cell.
        mChips[chip] = stChipInfo{kind, chip->GetPosition()};
    }
    // Both reused and new chips are activated and get OnStart.
    chip->Activate();
    chip->FireEvent(EventType::OnStart, false);
    return chip;
}

cObject* cMatchThreeState::ChipOfCell(cObject* cell) const {
    if (!cell) return nullptr;
    // The chip is the first child with the dirt on top, else the last; the dirt layer itself
    // is never taken for a chip, so a cell that holds only its dirt has none.
    const std::vector<cObject*>& children = cell->GetChildren();
    if (children.empty()) return nullptr;
    cObject* chip = mKeepDirtOnTop ? children.front() : children.back();
    return chip->name == "dirt_container" ? nullptr : chip;
}

void cMatchThreeState::PutChip(cObject* cell, cObject* chip) {
    // The new chip may land above the dirt, so the container is moved again after every placement.
    cell->AddChild(chip, true);
    RaiseDirt(cell);
}

void cMatchThreeState::RaiseDirt(cObject* cell) {
    if (!cell) return;
    cObject* dirt = cell->FindChild("dirt_container", true);
    // The container is detached from its parent below, so it must have one.
    if (!dirt || !dirt->GetParent()) return;
    // AddChild leaves a child it already holds where it is: detached first, the container
    // takes its new place.
    dirt->GetParent()->RemoveChild(dirt);
    cell->AddChild(dirt, mKeepDirtOnTop);
}

cObject* cMatchThreeState::GetCellObject(int index) const {
    // A negative or too large index, or a cell with code 0 or below, gives null.
    return index >= 0 && size_t(index) < mCells.size() ? mCells[size_t(index)] : nullptr;
}

cObject* cMatchThreeState::GetChipAt(int x, int y) const {
    if (!mBoard.OnBoard(x, y)) return nullptr;
    return ChipOfCell(GetCellObject(mBoard.Index(x, y)));
}

// Gives -1 for any object not built by the latest BuildBoard, since mCellIndex is cleared there.
int cMatchThreeState::CellIndexOf(const cObject* cell) const {
    auto it = mCellIndex.find(cell);
    return it == mCellIndex.end() ? -1 : it->second;
}

GX50::TVec2 cMatchThreeState::GetChipRest(const cObject* chip) const {
    auto it = mChips.find(chip);
    return it == mChips.end() ? GX50::TVec2() : it->second.rest;
}

int cMatchThreeState::GetKindOf(const cObject* chip) const {
    auto it = mChips.find(chip);
    // Gives kNoChip for objects that CreateChip never recorded.
    return it == mChips.end() ? cMatchThreeBoard::kNoChip : it->second.kind;
}

// Syncs mBoard first so CollectItemCells and FillChips see the current occupancy. Item kinds
// follow the chip kinds: with 6 chip kinds, item 1 becomes kind 7.
void cMatchThreeState::InitialFill() {
    stLevel* level = mCurrentLevel;
    if (!level) return;
    SyncBoard();
    const int chipKinds = int(mChipDefinitions.size());
    // 1. Items: drawn among the free plain cells of the upper half, so that a board without
    // one cannot make the draw repeat forever.
    std::vector<int> candidates;
    for (int item : level->availableItems) {
        candidates.clear();
        mBoard.CollectItemCells(candidates);
        if (candidates.empty()) {
            kvWriteDbg("matchthree level \"%s\": no free plain cell in the upper half for item %d; item skipped",
                       mBoardLocation.c_str(), item);
            continue;
        }
        const int i = candidates[Random().Rand32() % candidates.size()];
        cObject* chip = CreateChip(item, mItemDefinitions, chipKinds + item);
        if (!chip) continue;
        chip->SetPosition(mChips[chip].rest);
        chip->FireEvent(EventType::OnDrop, false);
        PutChip(mCells[size_t(i)], chip);
        // Recorded on the board at once, so the next item's CollectItemCells call sees this cell
        // as taken.
        mBoard.SetPiece(i, chipKinds + item, false);
    }
    // 2. Chips.
    std::vector<std::pair<int, int>> placed;
    // FillChips lists (index, kind) pairs in placed, and an object is then made for each pair.
    mBoard.FillChips(Random(), placed);
    for (const auto& [i, kind] : placed) {
        cObject* chip = CreateChip(kind, mChipDefinitions, kind);
        if (!chip) continue;
        chip->SetPosition(mChips[chip].rest);
        chip->FireEvent(EventType::OnDrop, false);
        PutChip(mCells[size_t(i)], chip);
    }
    // The final sync rewrites every cell from its objects. A pair whose chip could not be created
    // turns back to kNoChip.
    SyncBoard();
}

void cMatchThreeState::SyncBoard() {
    for (size_t i = 0; i < mCells.size(); ++i) {
        cObject* chip = ChipOfCell(mCells[i]);
        // The third argument tells the board whether the chip still has a controller attached.
        if (!chip) mBoard.SetPiece(int(i), cMatchThreeBoard::kNoChip, false);
        else mBoard.SetPiece(int(i), GetKindOf(chip), chip->GetController() != nullptr);
    }
}

// Replaces one cell's chip and sends the old chip to the pool for CreateChip. A negative kind
// leaves the cell empty. Kinds from chipKinds up are items: with 6 chip kinds, kind 8 uses item
// definition 2.
void cMatchThreeState::SetPiece(int index, int kind) {
    cObject* cell = GetCellObject(index);
    if (!cell) return;
    if (cObject* old = ChipOfCell(cell)) {
        cell->RemoveChild(old);
        mChipPool.push_back(old);
    }
    const int chipKinds = int(mChipDefinitions.size());
    cObject* chip = kind < 0 ? nullptr
                    : kind < chipKinds ? CreateChip(kind, mChipDefinitions, kind)
                                       : CreateChip(kind - chipKinds, mItemDefinitions, kind);
    if (chip) {
        chip->SetPosition(mChips[chip].rest);
        PutChip(cell, chip);
    }
    SyncBoard();
}
