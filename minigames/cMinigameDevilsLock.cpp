/*
 * Runs a sliding-block puzzle whose board comes from the game configuration. BuildBoard reads the
 * cell size, grid origin, container and exit area, then BuildBlock adopts the location's own
 * "main_part" object or loads a new dragged object from a template into the container, recording
 * each block's handle and start position in mBlocks. Update declares the win once the main block
 * overlaps the exit. ResetBoard animates every record back to its start. DestroyBlocks removes
 * only the blocks made here and clears mBoardBuilt, so the next Enter builds afresh.
 */
#include "minigames/cMinigameDevilsLock.h"

#include "core/XmlHelpers.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "gui/cDraggedObject.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>
#include <string>
#include <tinyxml.h>

namespace {

// Names blocks for the whole run: a board built again never repeats an earlier block's name.
unsigned gBlocksBuilt = 0;

constexpr const char* kSettings = "root/minigame_devilslock";

// The template of a block of that length lying that way; null for a length without one.
const char* TemplateName(int length, bool horizontal) {
    // Length picks the size and horizontal the suffix: a horizontal block of length 2 uses
    // "double_h", a vertical one of length 3 "triple_v".
    switch (length) {
    case 1: return horizontal ? "uno_h" : "uno_v";
    case 2: return horizontal ? "double_h" : "double_v";
    case 3: return horizontal ? "triple_h" : "triple_v";
    default: return nullptr;
    }
}

// Acts only when the running minigame is this puzzle, and reports the event handled either way.
bool ResetBoardCallback(int, cObject*) {
    if (auto* lock = dynamic_cast<cMinigameDevilsLock*>(cMinigameState::GetRunning())) lock->ResetBoard();
    return true;
}

} // namespace

cMinigameDevilsLock::cMinigameDevilsLock() {
    mName = "minigame_devilslock";
    RegisterGlobalCallback("ResetMinigame", &ResetBoardCallback);
}

cMinigameDevilsLock::~cMinigameDevilsLock() = default;

GX50::TVec2 cMinigameDevilsLock::CellPosition(int i, int j) const {
    // Column j runs along x and row i along y: with origin (100, 50) and cell size (40, 30), cell
    // (1, 2) lies at (180, 80).
    return mOrigin + GX50::TVec2(mCellSize.x * float(j), mCellSize.y * float(i));
}

void cMinigameDevilsLock::Enter() {
    if (mActive) return;
    cMinigameState::Enter();
    // A board whose location was unloaded meanwhile is built again in the new one.
    if (mBoardBuilt && !mContainer && !mMainBlock) DestroyBlocks();
    if (!mBoardBuilt) BuildBoard();
}

void cMinigameDevilsLock::BuildBoard() {
    cGameController* controller = mGameController;
    stXmlDoc* config = nullptr;
    // Without a configuration the board stays unbuilt and the next Enter tries again; with one but
    // no settings block it counts as built with no blocks.
    TiXmlNode* block = FindBoardSettings(kSettings, "the sliding-block board is empty", &config);
    if (!config) return;
    mBoardBuilt = true;
    if (!block) return;
    XmlChildVec2(block, "offset", &mCellSize);
    XmlChildVec2(block, "top", &mOrigin);
    std::string containerName;
    std::string areaName;
    XmlAttrString(block, "container", &containerName);
    XmlAttrString(block, "area", &areaName);

    // The container and exit area are searched by name through the input receiver's tree; an empty
    // name or a missing receiver finds nothing.
    cObject* lookupRoot = controller->GetInputReceiver(mIgnoreItemMakerZoom);
    cObject* container = lookupRoot && !containerName.empty() ? lookupRoot->FindChild(containerName, true) : nullptr;
    mContainer = cObjectHandle(container);
    // Cleared first so a rebuild never keeps the last board's exit when the area object is gone.
    mExitArea = GX50::TRect();
    if (cObject* area = lookupRoot && !areaName.empty() ? lookupRoot->FindChild(areaName, true) : nullptr)
        area->GetArea(mExitArea, true);
    else
        kvWriteDbg("%s: \"%s\": no area object \"%s\"; the board has no exit", XmlDocName(config), kSettings,
                   areaName.c_str());

    for (TiXmlElement* tile = block->FirstChildElement("tile"); tile; tile = tile->NextSiblingElement("tile"))
        BuildBlock(config, tile, lookupRoot);
}

void cMinigameDevilsLock::BuildBlock(stXmlDoc* doc, TiXmlElement* tile, cObject* lookupRoot) {
    // Attributes a tile leaves out default to cell (0, 0), length 2, vertical and not special.
    int i = 0, j = 0, length = 2;
    bool horizontal = false, special = false;
    XmlAttrInt(tile, "i", &i);
    XmlAttrInt(tile, "j", &j);
    XmlAttrInt(tile, "length", &length);
    XmlAttrBool(tile, "horizontal", &horizontal);
    XmlAttrBool(tile, "special", &special);
    const GX50::TVec2 position = CellPosition(i, j);

    if (special) {
        // The special tile adopts the location's own "main_part" object rather than building one;
        // its record always has length 2 whatever the tile says.
        cObject* main = lookupRoot ? lookupRoot->FindChild("main_part", true) : nullptr;
        if (!main) {
            kvWriteDbg("%s: \"%s\": the main block \"main_part\" is missing; skipped", XmlDocName(doc), kSettings);
            return;
        }
        mMainBlock = cObjectHandle(main);
        auto record = std::make_unique<stItemObj>();
        record->object = mMainBlock;
        record->length = 2;
        record->startPosition = position;
        main->saving_enabled = false;
        if (mStarted)
            if (cGraphics* stone = main->FindGraphics("stone")) stone->SetVisible(true, 0.0f);
        main->SetPosition(position);
        // Recorded like the built blocks so ResetBoard returns it too, while DestroyBlocks skips
        // it.
        mBlocks.push_back(std::move(record));
        return;
    }

    const char* templateName = TemplateName(length, horizontal);
    if (!templateName) {
        kvWriteDbg("%s: \"%s\": a tile of length %d (only 1 to 3 have templates); skipped", XmlDocName(doc),
                   kSettings, length);
        return;
    }
    TiXmlNode* templateNode = XmlFindPath(doc->document, (std::string(kSettings) + "/" + templateName).c_str());
    TiXmlElement* templateElement = templateNode ? templateNode->ToElement() : nullptr;
    cObject* container = mContainer.Get();
    if (!templateElement || !container) {
        kvWriteDbg("%s: \"%s\": tile (%d, %d): %s; skipped", XmlDocName(doc), kSettings, i, j,
                   !templateElement ? (std::string("no template \"") + templateName + "\"").c_str()
                                    : "no container");
        return;
    }
    auto* object = new cDraggedObject;
    object->Load(doc, templateElement);
    // The counter never goes back, so the first block of the run is "tile0" and a rebuilt board
    // continues with higher numbers.
    object->name = "tile" + std::to_string(gBlocksBuilt++);
    object->saving_enabled = false;
    object->SetPosition(position);
    // Each block slides only along its length.
    GX50::TVec2 directions = object->GetDirections();
    // Zeroing the component across the length: a horizontal block keeps only its x direction, a
    // vertical one only y.
    if (horizontal) directions.y = 0.0f;
    else directions.x = 0.0f;
    object->SetDirections(directions);
    container->AddChild(object, true);
    // In the tree first: activation finds the block's bounding object by name.
    object->Activate();

    auto record = std::make_unique<stItemObj>();
    record->object = cObjectHandle(object);
    record->length = length;
    record->startPosition = position;
    mBlocks.push_back(std::move(record));
}

void cMinigameDevilsLock::Update(float dt) {
    cObject* main = mMainBlock.Get();
    const cGameController* controller = mGameController;
    // The test runs only on a started, unfinished board while no object is pressed, so a block
    // still being dragged cannot win.
    if (mStarted && !mComplete && main && controller && !controller->mPressedObject) {
        // A block moved by its position alone keeps its cached bounds.
        main->InvalidateTransform();
        const GX50::TRect bounds = main->GetBoundingRect(true);
        // The overlap of block and exit: bounds (10, 10, 50, 30) and exit (45, 0, 80, 40) meet in
        // (45, 10, 50, 30), not empty, so the puzzle completes; rectangles that only share an edge
        // do not.
        const GX50::TRect meet(std::max(bounds.left, mExitArea.left), std::max(bounds.top, mExitArea.top),
                               std::min(bounds.right, mExitArea.right), std::min(bounds.bottom, mExitArea.bottom));
        if (meet.left < meet.right && meet.top < meet.bottom) CompleteMinigame(EventType::OnComplete, nullptr);
    }
    cMinigameState::Update(dt);
}

void cMinigameDevilsLock::ResetBoard() {
    if (!mStarted || mComplete || mBlocks.empty()) return;
    // Every live block, the main one included, is animated back to the position it was built at.
    for (const std::unique_ptr<stItemObj>& block : mBlocks)
        if (cObject* object = block->object.Get()) object->AnimateChannel(1, 0.0f, false, false, false, block->startPosition);
}

void cMinigameDevilsLock::DestroyBlocks() {
    for (const std::unique_ptr<stItemObj>& block : mBlocks) {
        cObject* object = block->object.Get();
        // The main block belongs to the location; only the blocks made here go.
        if (!object || object == mMainBlock.Get()) continue;
        if (cObject* parent = object->GetParent()) parent->RemoveChild(object);
        cObject::Destroy(object);
    }
    // With records and handles cleared and mBoardBuilt false, the next Enter builds a whole new
    // board.
    mBlocks.clear();
    mMainBlock.Reset();
    mContainer.Reset();
    mBoardBuilt = false;
}

void cMinigameDevilsLock::Reset() {
    DestroyBlocks();
    ResetBase();
}
