#pragma once
// Where the board on screen holds each of its pieces, and where the piece is drawn: for every
// kind of board of the demo, read from the board's own records (a stone's place, a ball's slot,
// a pawn's chip, a shield's frame, a jigsaw part's cell and turn, a block's line, the chips of
// the match-three cells) and, where a board keeps no place of its own for a piece lying loose,
// from the location's file (a ring's slots are where its balls start, a jigsaw part lies loose
// where the parts start, the brush on its shelf). A piece in the hand (on the cursor, or dragged
// with the button down) is where the hand has it and is not looked at; a piece still moving is
// judged where it stands, so look once the board is at rest (BoardAtRest).
#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "framework/TRect.h"
#include "framework/TVec2.h"
#include "game/cGameController.h"
#include "gui/cDraggedObject.h"
#include "minigames/cCustomMGState.h"
#include "minigames/cMinigameCoatOfArms.h"
#include "minigames/cMinigameDevilsLock.h"
#include "minigames/cMinigameErasing.h"
#include "minigames/cMinigameHandsPawns.h"
#include "minigames/cMinigamePuzzleBear.h"
#include "minigames/cMinigameRingBalls.h"
#include "minigames/cMinigameState.h"
#include "minigames/cMinigameStones.h"
#include "scene/cController.h"
#include "scene/cObject.h"
#include "scenes/cMatchThreeState.h"
#include "states/cCollectionPuzzle.h"

#include <tinyxml.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace BoardPieces {

inline std::string At(const GX50::TVec2& p) {
    return "(" + std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y)) + ")";
}
inline bool Near(const GX50::TVec2& a, const GX50::TVec2& b, float tolerance = 1.0f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}
inline bool Shown(const cObject* object) { return object && object->visible && object->IsVisibleInHierarchy(); }
inline bool Moving(const cObject* object) {
    const cController* c = object ? object->GetController() : nullptr;
    return c && !c->IsEmpty() && !c->IsFinished();
}
inline float Fold(float degrees) { return std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f); }
inline bool SameAngle(float a, float b) {
    const float d = Fold(a - b);
    return d < 0.5f || d > 359.5f;
}

// One line: the board, the piece, where it is drawn and where the board holds it.
inline std::string Line(const std::string& board, const cObject* piece, const std::string& drawn, const std::string& held) {
    return board + ": " + piece->name + " drawn " + drawn + ", held " + held + (Moving(piece) ? " (still moving)" : "");
}
inline std::string Line(const std::string& board, const cObject* piece, const GX50::TVec2& held) {
    return Line(board, piece, "at " + At(piece->GetPosition()), "at " + At(held));
}

// The location file's positions of named objects, each the sum of its own and its ancestors'
// "transform/position" (the demo's boards neither scale nor turn the parents of their pieces).
class LocationFile {
public:
    explicit LocationFile(const std::string& source) {
        XmlLoadDocument(&mDoc, source.c_str());
        if (mDoc.loaded && mDoc.document) Walk(mDoc.document->RootElement(), GX50::TVec2(), 0);
        XmlFreeDocument(&mDoc);
    }
    bool Find(const std::string& name, GX50::TVec2* at) const {
        const auto it = mPositions.find(name);
        if (it == mPositions.end()) return false;
        *at = it->second;
        return true;
    }

private:
    void Walk(TiXmlElement* element, GX50::TVec2 origin, int depth) {
        if (!element || depth > 256) return;
        for (TiXmlElement* e = element->FirstChildElement("object"); e; e = e->NextSiblingElement("object")) {
            GX50::TVec2 at = origin;
            if (TiXmlElement* transform = e->FirstChildElement("transform"))
                if (TiXmlElement* position = transform->FirstChildElement("position")) {
                    float x = 0.0f, y = 0.0f;
                    XmlAttrFloat(position, "x", &x);
                    XmlAttrFloat(position, "y", &y);
                    at += GX50::TVec2(x, y);
                }
            std::string name;
            if (XmlAttrString(e, "name", &name) && !name.empty()) mPositions.emplace(name, at);
            Walk(e, at, depth + 1);
        }
    }

    stXmlDoc mDoc;
    std::map<std::string, GX50::TVec2> mPositions;
};

struct stBoardView {
    cApplication* app;
    cGameController* controller;
    cObject* root;
    std::string board;  // the board's location
    // The location file of the board, read when a check needs it.
    const LocationFile& File() {
        if (!file) {
            const stLocationRecord* record = controller->mCurrentLocation;
            file = std::make_unique<LocationFile>(record ? record->source : std::string());
        }
        return *file;
    }
    bool InHand(const cObject* piece) const {
        if (piece && controller->mHeldObject == piece) return true;
        const auto* dragged = dynamic_cast<const cDraggedObject*>(piece);
        return dragged && dragged->IsDragging();
    }
    std::unique_ptr<LocationFile> file;
};

inline void Stones(stBoardView& v, const cMinigameStones& stones, std::vector<std::string>& off) {
    std::set<const cObject*> placed;
    for (const stStonePlace& place : stones.GetPlaces()) {
        cObject* item = place.item.Get();
        const cObject* spot = place.placeObject.Get();
        if (!item || !spot) continue;
        placed.insert(item);
        // A stone the scripts hid (crumbled away) is off the board.
        if (!Shown(item) || v.InHand(item)) continue;
        if (!Near(item->GetPosition(), spot->GetPosition())) off.push_back(Line(v.board, item, spot->GetPosition()));
    }
    cObject* items = v.root->FindChild("items", true);
    for (cObject* item : items ? items->GetChildren() : std::vector<cObject*>{})
        if (Shown(item) && !placed.count(item)) off.push_back(Line(v.board, item, "at " + At(item->GetPosition()), "on no place"));
}

inline void Rings(stBoardView& v, const cMinigameRingBalls& rings, std::vector<std::string>& off) {
    // A slot's place is where the ball the settings put there starts.
    stXmlDoc* config = v.controller->mGameConfig;
    TiXmlNode* block = config && config->loaded ? XmlFindPath(config->document, ("root/" + rings.GetName()).c_str()) : nullptr;
    const auto& circles = rings.GetCircles();
    std::map<std::pair<size_t, size_t>, GX50::TVec2> slots;
    auto slotAt = [&](size_t circle, int slot, const std::string& ball) {
        GX50::TVec2 at;
        if (slot >= 0 && v.File().Find(ball, &at)) slots[{circle, size_t(slot)}] = at;
    };
    for (TiXmlElement* e = block ? block->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        std::string name;
        XmlAttrString(e, "name", &name);
        if (e->ValueStr() == "ball") {
            int circle = -1, slot = -1;
            XmlAttrInt(e, "cur_circle", &circle);
            XmlAttrInt(e, "pos_in_circle", &slot);
            if (circle >= 0) slotAt(size_t(circle), slot, name);
        } else if (e->ValueStr() == "ball_double" && !circles.empty()) {
            int first = -1, second = -1;
            XmlAttrInt(e, "pos_in_circle1", &first);
            XmlAttrInt(e, "pos_in_circle2", &second);
            slotAt(0, first, name);
            slotAt(circles.size() - 1, second, name);
        }
    }
    for (size_t c = 0; c < circles.size(); ++c)
        for (size_t k = 0; k < circles[c].slots.size(); ++k) {
            cObject* ball = circles[c].slots[k].ball.Get();
            const auto slot = slots.find({c, k});
            if (!ball || slot == slots.end() || Near(ball->GetPosition(), slot->second)) continue;
            off.push_back(Line(v.board, ball, slot->second) + " (ring " + std::to_string(c) + ", slot " + std::to_string(k) + ")");
        }
}

inline void Pawns(stBoardView& v, const cMinigameHandsPawns& pawns, std::vector<std::string>& off) {
    for (const auto& chip : pawns.GetChips()) {
        cObject* pawn = chip->pawn ? chip->pawn->object.Get() : nullptr;
        const cObject* spot = chip->object.Get();
        if (!pawn || !spot || v.InHand(pawn)) continue;
        if (!Near(pawn->GetPosition(), spot->GetPosition())) off.push_back(Line(v.board, pawn, spot->GetPosition()));
    }
}

inline void Arms(stBoardView& v, const cMinigameCoatOfArms& arms, std::vector<std::string>& off) {
    for (const auto& couple : arms.GetCouples()) {
        cObject* piece = couple->current.Get();
        const cObject* place = couple->place.Get();
        if (!piece || !place || !Shown(piece) || v.InHand(piece)) continue;
        if (!Near(piece->GetPosition(), place->GetPosition())) off.push_back(Line(v.board, piece, place->GetPosition()));
    }
}

inline void Jigsaw(stBoardView& v, const cMinigamePuzzleBear& bear, std::vector<std::string>& off) {
    const float turn = 360.0f / float(bear.GetMaxRotation() + 1);
    std::vector<GX50::TVec2> loose;
    for (const auto& record : bear.GetParts()) {
        GX50::TVec2 at;
        if (const cObject* part = record.part.Get(); part && v.File().Find(part->name, &at)) loose.push_back(at);
    }
    for (const auto& record : bear.GetParts()) {
        cObject* part = record.part.Get();
        if (!part || v.InHand(part) || part == bear.GetSelectedPart()) continue;
        const GX50::TVec2 at = part->GetPosition();
        if (!SameAngle(part->GetRotation(), turn * float(record.step)))
            off.push_back(Line(v.board, part, "turned " + std::to_string(std::lround(part->GetRotation())),
                               "at step " + std::to_string(record.step)));
        const cMinigamePuzzleBear::stPuzzleCell* cell = nullptr;
        for (const auto& c : bear.GetCells())
            if (c.part.Get() == part) cell = &c;
        cObject* area = cell ? cell->area.Get() : nullptr;
        if (area && part->name == cell->expectedPart && record.step == 0) {
            // Home and upright it stands on the cell.
            if (!Near(at, area->GetPosition())) off.push_back(Line(v.board, part, area->GetPosition()) + " (home)");
        } else if (area) {
            GX50::TRect r;
            area->GetArea(r, true);
            if (at.x < float(r.left) || at.x > float(r.right) || at.y < float(r.top) || at.y > float(r.bottom))
                off.push_back(Line(v.board, part, "at " + At(at), "in " + area->name));
        } else {
            bool onLoosePlace = false;
            for (const GX50::TVec2& place : loose) onLoosePlace = onLoosePlace || Near(at, place);
            if (!onLoosePlace) off.push_back(Line(v.board, part, "at " + At(at), "on a loose place"));
        }
    }
}

inline void Lock(stBoardView& v, const cMinigameDevilsLock& lock, std::vector<std::string>& off) {
    struct stBlock {
        cObject* object;
        GX50::TRect r;
    };
    std::vector<stBlock> blocks;
    for (const auto& record : lock.GetBlocks()) {
        auto* block = dynamic_cast<cDraggedObject*>(record->object.Get());
        if (!block) continue;
        block->InvalidateTransform();
        GX50::TRect r;
        block->GetArea(r, true);
        blocks.push_back({block, r});
        if (v.InHand(block)) continue;
        // A block slides along its length only, inside the board's frame.
        const GX50::TVec2 at = block->GetPosition(), start = record->startPosition;
        const bool horizontal = block->GetDirections().y == 0.0f;
        if (horizontal ? at.y != start.y : at.x != start.x)
            off.push_back(Line(v.board, block, "at " + At(at), std::string("on the line through ") + At(start)));
        if (cObject* frame = block->GetBoundingObject()) {
            GX50::TRect f;
            frame->GetArea(f, true);
            if (r.left < f.left || r.top < f.top || r.right > f.right || r.bottom > f.bottom)
                off.push_back(Line(v.board, block, "at " + At(at), "inside " + frame->name));
        }
    }
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t k = i + 1; k < blocks.size(); ++k) {
            const GX50::TRect& a = blocks[i].r;
            const GX50::TRect& b = blocks[k].r;
            if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                off.push_back(Line(v.board, blocks[i].object, "at " + At(blocks[i].object->GetPosition()),
                                   "clear of " + blocks[k].object->name));
        }
}

inline void Painting(stBoardView& v, const cMinigameErasing& painting, std::vector<std::string>& off) {
    cObject* brush = painting.GetBrush();
    GX50::TVec2 shelf;
    if (!brush || !Shown(brush) || v.InHand(brush) || !v.File().Find(brush->name, &shelf)) return;
    if (!Near(brush->GetPosition(), shelf)) off.push_back(Line(v.board, brush, shelf) + " (its shelf)");
}

inline void MatchThree(stBoardView& v, const cMatchThreeState& m3, std::vector<std::string>& off) {
    const cMatchThreeBoard& board = m3.GetBoard();
    const int width = int(board.Width());
    for (int i = 0; i < board.Size() && width > 0; ++i) {
        cObject* chip = m3.GetChipAt(i % width, i / width);
        if (!chip || v.InHand(chip)) continue;
        if (!Near(chip->GetPosition(), m3.GetChipRest(chip)))
            off.push_back(Line(v.board, chip, m3.GetChipRest(chip)) + " (cell " + std::to_string(i) + ")");
    }
}

// A piece dragged about freely lies anywhere its drag may take it, but not wholly inside the
// area that completes it: let go of there, it would have been taken in.
inline void FreeDrags(stBoardView& v, cObject* object, std::vector<std::string>& off, int depth = 0) {
    if (!object || depth > 256) return;
    if (auto* dragged = dynamic_cast<cDraggedObject*>(object); dragged && Shown(dragged) && !v.InHand(dragged))
        if (cObject* target = dragged->GetCompleteAreaObject()) {
            dragged->InvalidateTransform();
            const GX50::TRect r = dragged->GetBoundingRect(true);
            GX50::TRect a;
            target->GetArea(a, true);
            if (!r.IsEmpty() && r.left >= a.left && r.right <= a.right && r.top >= a.top && r.bottom <= a.bottom)
                off.push_back(Line(v.board, dragged, "at " + At(dragged->GetPosition()), "outside " + target->name));
        }
    for (cObject* child : object->GetChildren()) FreeDrags(v, child, off, depth + 1);
}

// The board on screen: the current state's minigame (or the one the custom-minigame state
// hosts), the match-three board or the collection puzzle; null for none.
inline cGameState* BoardState(cApplication& app) {
    cGameState* state = app.mCurrentState;
    if (auto* host = dynamic_cast<cCustomMGState*>(state)) return host->GetCurrentMinigame();
    if (dynamic_cast<cMinigameState*>(state) || dynamic_cast<cMatchThreeState*>(state) || dynamic_cast<cCollectionPuzzle*>(state))
        return state;
    return nullptr;
}

} // namespace BoardPieces

// Each piece of the current board drawn off where the board holds it, described in a line
// (board, piece, drawn position, held place position); empty when all are in place or no board
// is current.
inline std::vector<std::string> BoardPiecesOffPlace(cApplication& app) {
    using namespace BoardPieces;
    std::vector<std::string> off;
    cGameController* controller = app.mGameController;
    cGameState* state = BoardState(app);
    cObject* root = controller ? controller->GetCurrentLocationRoot() : nullptr;
    if (!state || !root) return off;
    // A won board takes no moves and shows its end as its own data draws it (the destroyable
    // stones' solved view stands the blue stone on the middle place), not where a board built
    // again holds its pieces.
    if (const auto* board = dynamic_cast<const cMinigameState*>(state); board && board->IsComplete()) return off;
    stBoardView v{&app, controller, root, controller->GetCurrentLocationName(), nullptr};
    if (auto* stones = dynamic_cast<cMinigameStones*>(state)) Stones(v, *stones, off);
    else if (auto* rings = dynamic_cast<cMinigameRingBalls*>(state)) Rings(v, *rings, off);
    else if (auto* pawns = dynamic_cast<cMinigameHandsPawns*>(state)) Pawns(v, *pawns, off);
    else if (auto* arms = dynamic_cast<cMinigameCoatOfArms*>(state)) Arms(v, *arms, off);
    else if (auto* bear = dynamic_cast<cMinigamePuzzleBear*>(state)) Jigsaw(v, *bear, off);
    else if (auto* lock = dynamic_cast<cMinigameDevilsLock*>(state)) Lock(v, *lock, off);
    else if (auto* painting = dynamic_cast<cMinigameErasing*>(state)) Painting(v, *painting, off);
    else if (auto* m3 = dynamic_cast<cMatchThreeState*>(state)) MatchThree(v, *m3, off);
    FreeDrags(v, root, off);
    return off;
}

// Whether nothing of the current board moves by itself any more (no piece's move or turn
// running, the match-three board's swaps, clears and falls done), so that what is drawn is where
// it stays; true when no board is current.
inline bool BoardAtRest(cApplication& app) {
    using namespace BoardPieces;
    cGameController* controller = app.mGameController;
    cGameState* state = BoardState(app);
    cObject* root = controller ? controller->GetCurrentLocationRoot() : nullptr;
    if (!state || !root) return true;
    if (const auto* m3 = dynamic_cast<const cMatchThreeState*>(state)) {
        if (m3->IsSwapPending() || m3->IsCleaning() || m3->IsRefillRequested()) return false;
        for (int i = 0; i < m3->GetBoard().Size(); ++i)
            if (m3->GetBoard().IsMoving(i)) return false;
    }
    std::vector<const cObject*> open{root};
    for (size_t i = 0; i < open.size() && i < 100000; ++i) {
        const cObject* object = open[i];
        // A looping animation never comes to rest.
        if (Moving(object) && !object->GetController()->GetLoop()) return false;
        for (const cObject* child : object->GetChildren()) open.push_back(child);
    }
    return true;
}
