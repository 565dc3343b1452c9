#include "game/cGameController.h"

#include "app/StateTable.h"
#include "app/cApplication.h"
#include "core/cSaveDocument.h"
#include "framework/kvWriteDbg.h"
#include "game/cGlintScheduler.h"
#include "media/cTextureAtlas.h"
#include "scene/cObject.h"
#include "states/cGameState.h"

#include <tinyxml.h>

#include <algorithm>
#include <unordered_set>

namespace {

// The hidden-object scenes collect no glints of their own while they load.
bool IsHiddenObjectState(int id) {
    return id == StateId::kHog || id == StateId::kHogByForm || id == StateId::kHogPairs;
}

int StateIdByName(const std::string& name) {
    if (name.empty()) return StateId::kNone;
    cGameState* state = FindStateByName(name);
    if (!state) return StateId::kNone;
    const int id = state->GetId();
    return StateId::IsValid(id) ? id : StateId::kNone;
}

// The leading decimal digits of text; 0 without any.
int LeadingNumber(const std::string& text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        if (value > 214748364) break;  // the next digit would overflow
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

cObject* CreateObjectFromDocument(stXmlDoc* doc) {
    if (!doc || !doc->loaded) return nullptr;
    TiXmlNode* node = XmlFindPath(doc->document, "root/object");
    if (!node || !node->ToElement()) return nullptr;
    cObject* object = new cObject;
    object->Load(doc, node->ToElement());
    return object;
}

cObject* LoadObjectFile(const std::string& path) {
    stXmlDoc doc;
    XmlLoadDocument(&doc, path.c_str());
    cObject* object = CreateObjectFromDocument(&doc);
    if (!object)
        kvWriteDbgLine(path + ": " + (doc.loaded ? std::string("no \"root/object\"") : XmlDescribeError(doc)) +
                       "; no object made");
    XmlFreeDocument(&doc);
    return object;
}

void cGameController::RegisterLocationElement(TiXmlElement* element) {
    if (!element) return;
    std::string id, source;
    XmlAttrString(element, "id", &id);
    XmlAttrString(element, "source", &source);
    if (id.empty() || source.empty()) return;
    bool needLoad = true;
    XmlAttrBool(element, "need_load", &needLoad);
    if (!needLoad) return;
    // The first declaration of an id wins.
    if (mLocations.count(id)) return;

    stLocationRecord& record = mLocations[id];
    record.source = source;
    const size_t slash = source.find_last_of("/\\");
    record.folder = slash == std::string::npos ? std::string() : source.substr(0, slash + 1);
    std::string stateName;
    XmlAttrString(element, "game_state", &stateName);
    record.type_state = record.game_state = StateIdByName(stateName);
    record.bonus = mBonusGame;
    XmlAttrBool(element, "is_zoom", &record.is_zoom);
}

void cGameController::RegisterLocationHotkey(TiXmlElement* element) {
    if (!element) return;
    std::string key, location;
    XmlAttrString(element, "key", &key);
    XmlAttrString(element, "location", &location);
    auto it = mLocations.find(location);
    if (it == mLocations.end()) return;
    it->second.hotkey = LeadingNumber(key);
}

void cGameController::LoadLocationList(const std::string& path, bool bonus) {
    stXmlDoc doc;
    XmlLoadDocument(&doc, path.c_str());
    TiXmlNode* root = doc.loaded ? XmlFindPath(doc.document, "root") : nullptr;
    if (!root) {
        kvWriteDbgLine(path + ": " + (doc.loaded ? std::string("no \"root\"") : XmlDescribeError(doc)) +
                       "; no location registered");
        XmlFreeDocument(&doc);
        return;
    }
    // A record being registered takes its track from the flag.
    mBonusGame = bonus;
    for (TiXmlElement* e = root->FirstChildElement("location"); e; e = e->NextSiblingElement("location"))
        RegisterLocationElement(e);
    // Inserting into the map leaves iterators valid, but "end" is what a fresh list means.
    mPendingLocation = mLocations.end();
    mBonusGame = false;
    if (TiXmlElement* cheats = root->FirstChildElement("cheats")) {
        for (TiXmlElement* e = cheats->FirstChildElement("hotkey"); e; e = e->NextSiblingElement("hotkey"))
            RegisterLocationHotkey(e);
    }
    XmlAttrString(root, "start_location", &mStartLocation);
    XmlAttrString(root, "start_location_ce", &mStartLocationBonus);
    XmlFreeDocument(&doc);
}

void cGameController::RegisterLocationFromList(const std::string& id) {
    // The list of the track in play: a bonus location must come from the bonus list.
    std::string path = mBonusGame ? mLocationsFileBonus : mLocationsFile;
    if (path.empty()) path = "locations.xml";
    stXmlDoc doc;
    XmlLoadDocument(&doc, path.c_str());
    TiXmlNode* root = doc.loaded ? XmlFindPath(doc.document, "root") : nullptr;
    if (!root) {
        kvWriteDbgLine(path + ": " + (doc.loaded ? std::string("no \"root\"") : XmlDescribeError(doc)) +
                       "; location \"" + id + "\" not registered");
        XmlFreeDocument(&doc);
        return;
    }
    for (TiXmlElement* e = root->FirstChildElement("location"); e; e = e->NextSiblingElement("location")) {
        std::string elementId;
        XmlAttrString(e, "id", &elementId);
        if (elementId != id) continue;
        RegisterLocationElement(e);
        break;
    }
    XmlFreeDocument(&doc);
}

void cGameController::LoadLocationRoot(stLocationRecord& record, const std::string& id) {
    cGlintScheduler& glints = GetGlintScheduler();
    glints.mAllowed = !IsHiddenObjectState(record.type_state);
    // Links that the action loader records while this file loads belong to this record.
    stLocationRecord* const outerLoading = mLoadingLocation;
    mLoadingLocation = &record;
    mLoadFolder = record.folder;

    cObject* root = LoadObjectFile(record.source);
    if (record.root) cObject::Destroy(record.root.release());
    record.root.reset(root);

    mLoadFolder.clear();
    mLoadingLocation = outerLoading;
    if (root) {
        root->SetName(id);
        std::unordered_set<std::string> seen;
        root->CheckDuplicateNames(seen, id);
        // Hidden at once: the entry shows it.
        root->SetVisible(false, 0.0f, false);
    }
    glints.mAllowed = true;
    glints.BuildLists();
}

cObject* cGameController::LoadLocationCopy(const std::string& id) {
    auto it = mLocations.find(id);
    if (it == mLocations.end()) return nullptr;
    // The links its actions record go to a record thrown away; its glints join no list.
    stLocationRecord scratch;
    cGlintScheduler& glints = GetGlintScheduler();
    const bool glintsAllowed = glints.mAllowed;
    glints.mAllowed = false;
    stLocationRecord* const outerLoading = mLoadingLocation;
    const std::string outerFolder = mLoadFolder;
    mLoadingLocation = &scratch;
    mLoadFolder = it->second.folder;
    cObject* root = LoadObjectFile(it->second.source);
    mLoadFolder = outerFolder;
    mLoadingLocation = outerLoading;
    glints.mAllowed = glintsAllowed;
    if (root) {
        root->SetName(id);
        root->SetVisible(false, 0.0f, false);
    }
    return root;
}

void cGameController::PreloadLocation(const std::string& id) {
    auto it = mLocations.find(id);
    if (it == mLocations.end()) return;
    LoadLocationRoot(it->second, id);
}

void cGameController::ReloadLocation(const std::string& id) {
    auto it = mLocations.find(id);
    if (it == mLocations.end() || !it->second.root) {
        RegisterLocationFromList(id);
        return;
    }
    stLocationRecord& record = it->second;
    cGameState* historyState = nullptr;
    if (mCurrentLocation && gApplication && !gApplication->mStateHistory.empty())
        historyState = gApplication->mStateHistory.back();

    // A replay from a replay screen plays on fresh copies: the game's own root and panel are kept.
    const bool parked = mReplaySession.Park(id, record);
    if (mGuiRoot) {
        const std::string panelName = id + "_panel";
        if (cObject* panel = mGuiRoot->FindChild(panelName, true)) {
            if (cObject* parent = panel->GetParent()) parent->RemoveChild(panel);
            if (!parked || !mReplaySession.KeepPanel(id, panel)) cObject::Destroy(panel);
        }
        std::string guiFile;
        TiXmlNode* config = mGameConfig && mGameConfig->loaded ? XmlFindPath(mGameConfig->document, "root/game_controller")
                                                                : nullptr;
        if (config && XmlAttrString(config, "gui", &guiFile) && !guiFile.empty()) {
            stXmlDoc gui;
            XmlLoadDocument(&gui, guiFile.c_str());
            TiXmlNode* object = gui.loaded ? XmlFindPath(gui.document, "root/object") : nullptr;
            for (TiXmlElement* e = object ? object->FirstChildElement("object") : nullptr; e;
                 e = e->NextSiblingElement("object")) {
                std::string name;
                XmlAttrString(e, "name", &name);
                if (name != panelName) continue;
                cObject* fresh = new cObject;
                fresh->Load(&gui, e);
                fresh->Activate();
                mGuiRoot->AddChild(fresh, true);
            }
            XmlFreeDocument(&gui);
        }
    }

    record.started = false;
    record.game_state = record.type_state;
    record.linked_locations.clear();
    // The root may be running the script that asked for this: it is deleted when the
    // outermost event, action list or update of the engine has ended.
    cObject::Destroy(record.root.release());

    if (historyState) {
        historyState->Reset();
        historyState->LoadGui();
    }
}

float cGameController::RestoreLocationStates(bool readSaved, bool all) {
    const size_t count = mLocations.size();
    size_t i = 0;
    for (auto& [id, record] : mLocations) {
        ++i;
        if (record.root && !all) continue;
        if (!record.root) LoadLocationRoot(record, id);
        if (readSaved && gApplication) {
            cSaveDocument document;
            bool stored = false;
            if (gApplication->mPrefs.LoadDocument(id, &document) && document.GetBool("stored", &stored) && stored) {
                bool started = false, loaded = false;
                document.GetBool("started", &started);
                document.GetBool("loaded", &loaded);
                int state = record.game_state;
                if (document.GetInt("game_state", &state)) {
                    // The value indexes the state table later: anything else keeps the record's.
                    if (state >= 0 && state <= StateId::kNone) record.game_state = state;
                    else kvWriteDbgLine("location \"" + id + "\": saved \"game_state\" " + std::to_string(state) +
                                        " is no state id; kept " + std::to_string(record.game_state));
                }
                record.started = started;
                record.visited = true;
                if (record.root && record.root->saving_enabled) {
                    record.root->LoadState(document, true);
                    // A board lays its pieces out where it holds them as it is entered: a move
                    // the save caught under way (a stone's glide, a ring's turn) would carry one
                    // off after that, so it ends here, where it was going.
                    const cGameState* state =
                        StateId::IsValid(record.game_state) ? gApplication->mStates[record.game_state] : nullptr;
                    if (state && state->IsBoard()) record.root->EndMoves();
                    // The saved flag is that of the location on screen; a restored one waits
                    // hidden for its entry, as a loaded one does.
                    if (&record != mCurrentLocation && record.root->visible)
                        record.root->SetVisible(false, 0.0f, false);
                }
                // Unlocking on the map comes with the map.
            }
        }
        if (gApplication && gApplication->mTextureAtlas) gApplication->mTextureAtlas->Clear();
        if (!all) return count ? float(i) / float(count) : 1.0f;
    }
    return 1.0f;
}

void cGameController::AddLinkedLocation(const std::string& location) {
    stLocationRecord* record = mLoadingLocation ? mLoadingLocation : mCurrentLocation;
    if (!record || location.empty()) return;
    auto& links = record->linked_locations;
    if (std::find(links.begin(), links.end(), location) == links.end()) links.push_back(location);
}

stLocationRecord* cGameController::FindLocationRecord(const cObject* root) {
    if (!root) return nullptr;
    for (auto& [id, record] : mLocations)
        if (record.root.get() == root) return &record;
    return nullptr;
}
