// The settings block and the levels: kinds, effects, border pieces, and each level's board
// read from its form picture.
#include "scenes/cMatchThreeState.h"

#include "core/StringHelpers.h"
#include "framework/TColor32.h"
#include "framework/TTexture.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"

#include <cstdlib>

namespace {

// Same order as the Piece enum in the board file, because LoadGui fills mPieces[p] from the p-th
// name.
const char* const kPieceNames[11] = {"center",       "left",   "top_left",    "top",          "top_right",      "right",
                                     "bottom_right", "bottom", "bottom_left", "top_left_inv", "bottom_left_inv"};

// Comma-separated integers; pieces that are not numbers read as 0, empty pieces are skipped.
std::vector<int> ReadIntList(TiXmlNode* node, const char* attribute) {
    std::vector<int> values;
    std::string text;
    if (!XmlAttrString(node, attribute, &text)) return values;
    // For "3,x, 5" this gives 3, 0 and 5, since strtol reads "x" as 0.
    for (const std::string& piece : SplitString(text, ",")) {
        const char* p = piece.c_str();
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) continue;
        values.push_back(int(std::strtol(p, nullptr, 10)));
    }
    return values;
}

// Keeps the values v with 0 <= v < limit; negative values would index the definitions.
std::vector<int> KeepBelow(const std::vector<int>& values, int limit) {
    std::vector<int> kept;
    for (int v : values)
        if (v >= 0 && v < limit) kept.push_back(v);
    return kept;
}

} // namespace

// Red decides first, and blue counts only when red is 0. Red 255 gives 1, red 120 gives 3 and red
// 40 gives 2. With red 0, blue 220 gives 4 with dirt 1, blue 150 gives 5 with dirt 2, and anything
// else gives 0, which means no cell.
int cMatchThreeState::CellCodeOfPixel(uint32_t argb, int* dirt) {
    const GX50::TColor32 pixel(argb);
    const int red = pixel.Red(), blue = pixel.Blue();
    *dirt = 0;
    if (red > 240) return 1;
    if (red > 80) return 3;
    if (red > 0) return 2;
    if (blue >= 200) {
        *dirt = 1;
        return 4;
    }
    if (blue >= 100) {
        *dirt = 2;
        return 5;
    }
    return 0;
}

// Reads options, chip and item definitions, effects and border pieces, then hands each "scene" to
// LoadLevel. The stored element pointers point into mSettings and last until the next LoadGui
// frees it.
void cMatchThreeState::LoadGui() {
    cGameController* controller = mGameController ? mGameController : GetGameController();
    if (!controller || !controller->mGameConfig || !controller->mGameConfig->loaded) return;
    TiXmlNode* block = XmlFindPath(controller->mGameConfig->document, "root/matchthree");
    if (!block || !block->ToElement()) return;

    // The block is copied into a document of this state: its definitions are loaded long after
    // the configuration, which another controller may have replaced by then.
    XmlFreeDocument(&mSettings);
    mSettings.document = new TiXmlDocument;
    mSettings.fileName = controller->mGameConfig->fileName;
    mSettings.loaded = true;
    TiXmlElement* root = new TiXmlElement("root");
    mSettings.document->LinkEndChild(root);
    // settings points at the copy inside mSettings, not at the configuration's own block.
    TiXmlNode* settings = root->InsertEndChild(*block);

    // An attribute that is absent leaves the current value unchanged.
    XmlAttrFloat(settings, "chip_fall_time", &mChipFallTime);
    XmlAttrFloat(settings, "chip_swap_time", &mChipSwapTime);
    XmlAttrFloat(settings, "chip_die_time", &mChipDieTime);
    XmlAttrBool(settings, "random_hint", &mRandomHint);
    XmlAttrBool(settings, "keep_dirt_on_top", &mKeepDirtOnTop);

    mChipDefinitions.clear();
    mItemDefinitions.clear();
    for (TiXmlElement* e = settings->FirstChildElement("chip"); e; e = e->NextSiblingElement("chip"))
        mChipDefinitions.push_back(e);
    for (TiXmlElement* e = settings->FirstChildElement("item"); e; e = e->NextSiblingElement("item"))
        mItemDefinitions.push_back(e);
    for (TiXmlElement* e = settings->FirstChildElement("chip_fx"); e; e = e->NextSiblingElement("chip_fx")) {
        std::string name;
        if (XmlAttrString(e, "name", &name) && !name.empty()) mChipEffects[name] = e;
    }
    // Refilled from the first "cell" element only. A name may appear several times, and each
    // occurrence is one variant that PlacePieces may draw.
    for (auto& list : mPieces) list.clear();
    if (TiXmlElement* cell = settings->FirstChildElement("cell"))
        for (int p = 0; p < 11; ++p)
            for (TiXmlElement* e = cell->FirstChildElement(kPieceNames[p]); e; e = e->NextSiblingElement(kPieceNames[p]))
                mPieces[p].push_back(e);

    XmlForEachChild(&mSettings, settings, "scene", &cMatchThreeState::LoadLevel, this);

    GameGoals();
}

// Returns true on every path, skipped levels included. A level is stored under its name, so a
// later scene with the same name replaces an earlier one.
bool cMatchThreeState::LoadLevel(stXmlDoc* doc, TiXmlNode* node, void* context) {
    auto* state = static_cast<cMatchThreeState*>(context);
    std::string name;
    if (!state || !XmlAttrString(node, "name", &name) || name.empty()) return true;
    const char* file = XmlDocName(doc);
    auto level = std::make_unique<stLevel>();
    XmlAttrFloat(node, "cell_size", &level->cellSize);
    XmlAttrInt(node, "type", &level->type);
    XmlAttrFloat(node, "help_time", &level->hintTime);
    XmlAttrString(node, "from_location", &level->returnLocation);
    XmlAttrInt(node, "targets", &level->targets);
    XmlAttrFloat(node, "persentage", &level->percentage);
    // The return location "$auto" marks the level for automatic return.
    level->automaticReturn = level->returnLocation == "$auto";
    XmlAttrString(node, "level_loc", &level->boardLocation);

    const int chipKinds = int(state->mChipDefinitions.size());
    if (chipKinds == 0) {
        kvWriteDbg("%s: matchthree level \"%s\": no \"chip\" kinds to fill a board with; level skipped", file, name.c_str());
        return true;
    }

    // A level without a readable form has no cells to build: it is not offered at all.
    std::string form;
    XmlAttrString(node, "form", &form);
    if (form.empty()) {
        kvWriteDbg("%s: matchthree level \"%s\": no \"form\"; level skipped", file, name.c_str());
        return true;
    }
    ResolveResourcePath(GetGameController(), form);
    std::shared_ptr<GX50::TTexture> texture = GX50::TTexture::Get(form);
    if (texture) texture->LoadNow();
    if (!texture || texture->GetLoadState() == GX50::TAsset::kRefused) {
        kvWriteDbg("%s: matchthree level \"%s\": form \"%s\" does not load; level skipped", file, name.c_str(), form.c_str());
        return true;
    }
    const unsigned width = texture->GetWidth(), height = texture->GetHeight();
    // Every cell builds objects, and a board too narrow both ways can never hold a line of
    // three: such a board would be refilled forever.
    if (width > kMaxBoardSize || height > kMaxBoardSize || (width < kMinBoardSize && height < kMinBoardSize)) {
        kvWriteDbg("%s: matchthree level \"%s\": form \"%s\" is %ux%u pixels; a board takes 1 to %u cells each way "
                   "and at least %u one way; level skipped",
                   file, name.c_str(), form.c_str(), width, height, kMaxBoardSize, kMinBoardSize);
        return true;
    }
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    if (!texture->Lock(GX50::TTexture::kLockRead, &pixels, &pitch)) {
        kvWriteDbg("%s: matchthree level \"%s\": form \"%s\" cannot be read; level skipped", file, name.c_str(), form.c_str());
        return true;
    }
    level->width = width;
    level->height = height;
    level->cells.reserve(size_t(width) * height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            int dirt = 0;
            // One pixel per cell, read row by row. pitch is the row stride counted in pixels: with
            // pitch 16, cell (3, 2) reads pixel 35.
            level->cells.push_back(CellCodeOfPixel(pixels[size_t(y) * pitch + x], &dirt));
            // initialDirt adds 1 for each code-4 cell and 2 for each code-5 cell.
            level->initialDirt += dirt;
        }
    texture->Unlock();
    level->remainingDirt = level->initialDirt;

    // Chip and item lists keep only indexes that have definitions. Goal counts are cut to the
    // number of chip kinds, so 8 values with 6 kinds keep the first 6.
    level->availableChips = KeepBelow(ReadIntList(node, "available_chips"), chipKinds);
    level->availableItems = KeepBelow(ReadIntList(node, "available_items"), int(state->mItemDefinitions.size()));
    level->goalCounts = ReadIntList(node, "goal_chips_number");
    if (level->goalCounts.size() > size_t(chipKinds)) level->goalCounts.resize(size_t(chipKinds));

    state->mLevels[name] = std::move(level);
    return true;
}

const cMatchThreeState::stLevel* cMatchThreeState::FindLevel(const std::string& name) const {
    auto it = mLevels.find(name);
    // Gives null for a name no loaded level has.
    return it == mLevels.end() ? nullptr : it->second.get();
}
