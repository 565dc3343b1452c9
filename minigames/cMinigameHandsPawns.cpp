/*
 * Runs a ring puzzle: pawns stand on numbered chips, line objects join pairs of pawns, and
 * clicking a chip swaps the pawn in hand with the one on that chip. ReadBoard builds chip, pawn
 * and line records once from the settings block named after mName, finding each object by a name
 * made from its number. Update drags the held pawn after the mouse and re-lays its lines. Each
 * click runs CheckCircle, which completes the puzzle once every chip is filled in the right_circle
 * order, turned or mirrored. Save puts a held pawn down first.
 */
#include "minigames/cMinigameHandsPawns.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "core/XmlHelpers.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "game/cHint.h"
#include "media/cInputManager.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"
#include "states/cPlayState.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>
#include <utility>

namespace {

// A board of more places than this is no board a player could play; a bad count must not
// build millions of records.
constexpr int kMaxBoardCount = 4096;

// A value inside 0..4096 passes unchanged; 5000 becomes 4096 and -3 becomes 0, each with a debug
// line.
int ClampCount(stXmlDoc* doc, const std::string& path, const char* key, int value) {
    if (value >= 0 && value <= kMaxBoardCount) return value;
    const int clamped = std::clamp(value, 0, kMaxBoardCount);
    kvWriteDbg("%s: \"%s\": \"%s\" %d out of 0..%d; %d used", XmlDocName(doc), path.c_str(), key, value,
               kMaxBoardCount, clamped);
    return clamped;
}

bool ShowHintCallback(int eventArgument, cObject* target) {
    if (cMinigameState::IsCallBesideTheBoard()) return cMinigameState::ShowHintOnScreen(eventArgument, target);
    cGameController* controller = GetGameController();
    // Without a ready hint the call is taken as handled and nothing is shown.
    if (!controller || !controller->mHint || !controller->mHint->IsReady()) return true;
    auto* pawns = dynamic_cast<cMinigameHandsPawns*>(cMinigameState::GetRunning());
    // Only a started, unfinished board of this puzzle gets the board hint; a null target makes the
    // held pawn's own object the click target, which is no chip, so the pawn goes to the first
    // free chip.
    if (pawns && pawns->IsStarted() && !pawns->IsComplete()) {
        // The hint shows the board as it lies: a held pawn goes down first.
        if (const stHandsPawn* held = pawns->GetHeldPawn())
            pawns->ClickOnChip(EventType::kNone, target ? target : held->object.Get());
        const std::vector<int>& right = pawns->GetRightCircle();
        const auto& chips = pawns->GetChips();
        // Chips and the right order are walked side by side; the first chip that is shown, enabled
        // and holds the wrong pawn gets the hint.
        for (size_t i = 0; i < chips.size() && i < right.size(); ++i) {
            cObject* object = chips[i]->object.Get();
            if (!object || !object->visible || !object->enabled) continue;
            // An empty chip counts as pawn 0.
            const int id = chips[i]->pawn ? chips[i]->pawn->id : 0;
            if (id == right[i]) continue;
            // The chip that holds the pawn wanted here; none when that pawn does not exist.
            cObject* source = nullptr;
            for (const auto& chip : chips)
                if (chip->pawn && chip->pawn->id == right[i]) source = chip->object.Get();
            controller->StartHint(source, nullptr);
            return true;
        }
    }
    // With no wrong place found, or no running board, the play state's hint is shown.
    return cPlayState::ShowHint(eventArgument, target);
}

} // namespace

cMinigameHandsPawns::cMinigameHandsPawns() {
    mName = "minigame_hands_pawns";
    RegisterGlobalCallback("ShowHint", &ShowHintCallback);
    // Clicks on chips arrive through the local "ClickOnChip" callback.
    RegisterLocalCallback("ClickOnChip", &cMinigameHandsPawns::ClickOnChip);
}

cMinigameHandsPawns::~cMinigameHandsPawns() = default;

void cMinigameHandsPawns::Enter() {
    if (mActive) return;
    cMinigameState::Enter();
    // A pawn still in the hand from the last visit would otherwise stand on no chip, and its
    // empty chip would keep the ring from ever being right.
    if (mHeldPawn) PutHeldPawnDown();
    // The hand and the last click start empty on each Enter.
    mHeldPawn = nullptr;
    mClickedChip = nullptr;
    if (mBoardEntered) {
        // The board as the player finds it again: a pawn put down since (here, or by a save)
        // may have left it solved, and a solved board wins however it was reached.
        if (IsPlayable()) CheckCircle();
        return;
    }
    ReadBoard();
    mBoardEntered = true;
    if (mComplete) return;
    // The board is read from its start, also in a game loaded from a save, whose scene gives the
    // pawns where they stood when it was saved: each is put on the chip the board reads.
    for (const auto& chip : mChips) {
        cObject* pawnObject = chip->pawn ? chip->pawn->object.Get() : nullptr;
        if (cObject* chipObject = chip->object.Get(); pawnObject && chipObject) pawnObject->SetPosition(chipObject->GetPosition());
    }
    // A null pawn touches every line, so all of them are laid.
    if (!mLines.empty() && !mPawns.empty() && !mChips.empty()) UpdateLines(nullptr);
}

void cMinigameHandsPawns::ReadBoard() {
    stXmlDoc* config = mGameController ? mGameController->mGameConfig : nullptr;
    // Without a loaded configuration or settings block nothing is read; Enter still marks the
    // board entered.
    if (!config || !config->loaded) return;
    const std::string path = "root/" + mName;
    TiXmlNode* block = XmlFindPath(config->document, path.c_str());
    if (!block) return;
    XmlAttrInt(block, "chip_count", &mChipCount);
    XmlAttrInt(block, "pawn_count", &mPawnCount);
    XmlAttrInt(block, "line_leght", &mLineLength);
    mChipCount = ClampCount(config, path, "chip_count", mChipCount);
    mPawnCount = ClampCount(config, path, "pawn_count", mPawnCount);
    if (mLineLength <= 0) {
        // A line length of 0 would stretch every line without end.
        kvWriteDbg("%s: \"%s\": \"line_leght\" %d is not a length; %d used", XmlDocName(config), path.c_str(),
                   mLineLength, kDefaultLineLength);
        mLineLength = kDefaultLineLength;
    }
    std::string right;
    XmlAttrString(block, "right_circle", &right);
    // Each character is one digit: "13245" gives 1, 3, 2, 4, 5 in ring order.
    for (char c : right) mRightCircle.push_back(c - '0');
    // Without chips or pawns no records are made.
    if (mChipCount == 0 || mPawnCount == 0) return;

    for (TiXmlElement* link = block->FirstChildElement("link"); link; link = link->NextSiblingElement("link")) {
        stHandsLine line;
        XmlAttrInt(link, "begin", &line.begin);
        XmlAttrInt(link, "end", &line.end);
        // A link missing either end reads 0 and is dropped without a message.
        if (line.begin == 0 || line.end == 0) continue;
        if (line.begin < 0 || line.begin > mPawnCount || line.end < 0 || line.end > mPawnCount) {
            kvWriteDbg("%s: \"%s\": link %d-%d names a pawn outside 1..%d; ignored", XmlDocName(config),
                       path.c_str(), line.begin, line.end, mPawnCount);
            continue;
        }
        // The line object is named by its two pawn numbers run together: a link 2-5 looks for
        // "25".
        line.object = cObjectHandle(FindBoardObject(std::to_string(line.begin) + std::to_string(line.end)));
        mLines.push_back(line);
    }
    for (int id = 1; id <= mChipCount; ++id) {
        auto chip = std::make_unique<stHandsChip>();
        chip->id = id;
        // Chips are numbered from 1 and looked up as "chip_1", "chip_2" and so on; pawns likewise
        // as "pawn_1".
        chip->object = cObjectHandle(FindBoardObject("chip_" + std::to_string(id)));
        mChips.push_back(std::move(chip));
    }
    for (int id = 1; id <= mPawnCount; ++id) {
        auto pawn = std::make_unique<stHandsPawn>();
        pawn->id = id;
        pawn->object = cObjectHandle(FindBoardObject("pawn_" + std::to_string(id)));
        mPawns.push_back(std::move(pawn));
    }
    for (TiXmlElement* element = block->FirstChildElement("chip"); element;
         element = element->NextSiblingElement("chip")) {
        int id = 0, pawnId = 0;
        XmlAttrInt(element, "id", &id);
        XmlAttrInt(element, "pawnId", &pawnId);
        if (id < 1 || id > mChipCount) continue;
        // Chip elements place the starting pawns: pawnId 0 empties the chip, and a pawn number
        // outside 1..pawn_count leaves it as it was.
        if (pawnId == 0) mChips[size_t(id - 1)]->pawn = nullptr;
        else if (stHandsPawn* pawn = FindPawn(pawnId)) mChips[size_t(id - 1)]->pawn = pawn;
    }
}

stHandsPawn* cMinigameHandsPawns::FindPawn(int id) const {
    // Ids start at 1, so pawn id sits at index id - 1.
    return id >= 1 && size_t(id) <= mPawns.size() ? mPawns[size_t(id - 1)].get() : nullptr;
}

stHandsChip* cMinigameHandsPawns::FindChipOf(const cObject* object) const {
    if (!object) return nullptr;
    for (const auto& chip : mChips)
        if (chip->object.Get() == object) return chip.get();
    return nullptr;
}

// Chips are stored in id order, so this is the lowest-numbered empty one.
stHandsChip* cMinigameHandsPawns::FirstFreeChip() const {
    for (const auto& chip : mChips)
        if (!chip->pawn) return chip.get();
    return nullptr;
}

bool cMinigameHandsPawns::Touches(const stHandsLine& line, const stHandsPawn* pawn) {
    // A null pawn stands for all lines.
    return !pawn || line.begin == pawn->id || line.end == pawn->id;
}

float cMinigameHandsPawns::LineScale(const GX50::TVec2& d, int lineLength) {
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Scale along x is the pawns' distance over the line length: 150 apart with length 100 gives
    // 1.5, never more than kMaxLineScale.
    return std::min(length / float(lineLength > 0 ? lineLength : kDefaultLineLength), kMaxLineScale);
}

float cMinigameHandsPawns::LineRotation(const GX50::TVec2& d) { return VectorAngleDeg(d) - 90.0f; }

void cMinigameHandsPawns::LayLine(const stHandsLine& line, const GX50::TVec2& d) const {
    cObject* object = line.object.Get();
    cGraphics* graphics = object ? object->FindGraphics("line") : nullptr;
    if (!graphics) return;
    // Only the "line" graphic is stretched in x and turned; a line without one is left alone.
    graphics->SetScale(GX50::TVec2(LineScale(d, mLineLength), 1.0f));
    graphics->SetRotation(LineRotation(d));
}

void cMinigameHandsPawns::UpdateLines(const stHandsPawn* pawn) {
    for (const stHandsLine& line : mLines) {
        if (!Touches(line, pawn)) continue;
        const stHandsPawn* begin = FindPawn(line.begin);
        const stHandsPawn* end = FindPawn(line.end);
        const cObject* from = begin ? begin->object.Get() : nullptr;
        const cObject* to = end ? end->object.Get() : nullptr;
        if (!from || !to) continue;
        // Laid from the begin pawn towards the end pawn; a line with a missing pawn object keeps
        // its last shape.
        LayLine(line, to->GetPosition() - from->GetPosition());
    }
}

void cMinigameHandsPawns::FireOnLines(const stHandsPawn* pawn, int eventType) const {
    for (const stHandsLine& line : mLines)
        if (Touches(line, pawn))
            if (cObject* object = line.object.Get()) object->FireEvent(eventType, false);
}

stHandsChip* cMinigameHandsPawns::ExchangeWithChip(cObject* target) {
    if (!target || !IsPlayable()) return nullptr;
    stHandsChip* chip = FindChipOf(target);
    if (!chip && mHeldPawn) chip = FirstFreeChip();
    // Nothing to do with empty hands off the chips, or with a pawn held and no chip free.
    if (!chip) return nullptr;
    mClickedChip = chip;
    // The chip's pawn and the hand's pawn trade places: holding 3 and clicking a chip with 5
    // leaves 3 on the chip and 5 in hand; an empty chip takes the pawn and empties the hand.
    std::swap(chip->pawn, mHeldPawn);
    return chip;
}

bool cMinigameHandsPawns::ClickOnChip(int eventType, cObject* target) {
    (void)eventType;
    stHandsChip* chip = ExchangeWithChip(target);
    if (!chip) return true;
    // Only a pawn just put down is moved onto its chip and has its lines re-laid.
    if (chip->pawn) {
        cObject* pawnObject = chip->pawn->object.Get();
        if (cObject* chipObject = chip->object.Get(); pawnObject && chipObject)
            pawnObject->SetPosition(chipObject->GetPosition());
        UpdateLines(chip->pawn);
    }
    CheckCircle();
    if (mHeldPawn) FireOnLines(mHeldPawn, EventType::OnDrop);
    return true;
}

bool cMinigameHandsPawns::IsRightCircle(const std::vector<int>& ids, const std::vector<int>& right) {
    // A ring with an empty place, or of another size than the right order, is never right.
    if (ids.empty() || ids.size() != right.size()) return false;
    if (std::find(ids.begin(), ids.end(), 0) != ids.end()) return false;
    std::vector<int> wanted = right;
    // Each turn moves the last id to the front, and the second pass compares against the mirrored
    // order: 2, 3, 1 matches 1, 2, 3 after one turn; 3, 2, 1 matches only in the mirrored pass.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int> turned = ids;
        for (size_t k = 0; k < turned.size(); ++k) {
            if (turned == wanted) return true;
            std::rotate(turned.rbegin(), turned.rbegin() + 1, turned.rend());
        }
        std::reverse(wanted.begin(), wanted.end());
    }
    return false;
}

void cMinigameHandsPawns::CheckCircle() {
    std::vector<int> ids;
    for (const auto& chip : mChips) {
        // One empty chip and there is nothing to check.
        if (!chip->pawn) return;
        ids.push_back(chip->pawn->id);
    }
    if (IsRightCircle(ids, mRightCircle)) CompleteMinigame(EventType::OnComplete, nullptr);
}

void cMinigameHandsPawns::PutHeldPawnDown() {
    stHandsChip* chip = FirstFreeChip();
    // Nothing happens with empty hands or no free chip.
    if (!mHeldPawn || !chip) return;
    chip->pawn = std::exchange(mHeldPawn, nullptr);
    cObject* pawnObject = chip->pawn->object.Get();
    if (cObject* chipObject = chip->object.Get(); pawnObject && chipObject)
        pawnObject->SetPosition(chipObject->GetPosition());
    UpdateLines(chip->pawn);
}

GX50::TVec2 cMinigameHandsPawns::MoveHeldPawnToMouse() {
    cObject* object = mHeldPawn ? mHeldPawn->object.Get() : nullptr;
    const cInputManager* input = gApplication ? gApplication->mInputManager : nullptr;
    const cGameController* controller = mGameController;
    if (!object || !input || !controller) return GX50::TVec2();
    GX50::TVec2 point(float(input->mMouseX), float(input->mMouseY));
    // The mouse is mapped from the screen into the receiver's space through the inverse of its
    // matrix.
    if (cObject* receiver = controller->GetInputReceiver(mIgnoreItemMakerZoom)) {
        const GX50::TMat3& m = receiver->UpdateMatrix();
        // A collapsed receiver has no inverse: the pawn stays where it is.
        if (!Mat3IsInvertible(m)) return GX50::TVec2();
        point = Mat3TransformPoint(point, Mat3Inverse(m));
    }
    const GX50::TVec2 before = object->GetPosition();
    // The pivot lands under the cursor; the return is how far the pawn moved, zero when it did
    // not.
    object->SetPosition(point - object->GetPivot());
    return object->GetPosition() - before;
}

void cMinigameHandsPawns::Update(float dt) {
    // The pawn follows the mouse only while the board is started, entered, active and not paused.
    if (mHeldPawn && mStarted && mBoardEntered && mActive && !IsPaused()) {
        MoveHeldPawnToMouse();
        UpdateLines(mHeldPawn);
    }
    cMinigameState::Update(dt);
}

void cMinigameHandsPawns::Save(cSaveDocument& document) {
    // A held pawn is put down through ClickOnChip on its own object, which is no chip, so it lands
    // on the first free chip and the save never records it in hand.
    if (mHeldPawn) ClickOnChip(EventType::OnMouseClick, mHeldPawn->object.Get());
    cMinigameState::Save(document);
}

void cMinigameHandsPawns::Reset() {
    mLines.clear();
    mChips.clear();
    mPawns.clear();
    mRightCircle.clear();
    mHeldPawn = nullptr;
    mClickedChip = nullptr;
    mChipCount = 0;
    mPawnCount = 0;
    // mBoardEntered false makes the next Enter read the board again.
    mLineLength = kDefaultLineLength;
    mBoardEntered = false;
    ResetBase();
}
