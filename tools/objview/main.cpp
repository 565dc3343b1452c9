// Loads a scene object file headless and prints its object tree: each object's name, kind
// and flags, its graphics and its events with their actions, then the log lines the load
// wrote (duplicated names included).
//
//   objview [--game DIR] [--folder LOADFOLDER] FILE
//
// FILE is resolved like every engine file: against the game folder (DIR, default the current
// folder), then its "assets/". LOADFOLDER is put before bare file names (as while a location
// loads); by default it is FILE's own folder.
#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "framework/TPathResolver.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/ActionNames.h"
#include "script/EventNames.h"
#include "script/cEvent.h"

#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

const char* KindName(int code) {
    static const char* const kNames[] = {"object", "button", "text", "frame", "message", "cooldown",
                                         "editbox", "slider", "calendar", "spinner", "dragged", "cloth",
                                         "route", "skip", "alphamask", "distortion", "surface", "pager"};
    return code >= 0 && code < int(sizeof kNames / sizeof *kNames) ? kNames[code] : "?";
}

const char* GraphicsKindName(int kind) {
    static const char* const kNames[] = {"image", "animation", "particle_system", "video", "text"};
    return kind >= 0 && kind < 5 ? kNames[kind] : "?";
}

void PrintObject(const cObject& o, int depth) {
    const std::string pad(size_t(depth) * 2, ' ');
    std::cout << pad << "object \"" << o.name << "\" " << KindName(o.GetTypeCode());
    if (o.index >= 0) std::cout << " index=" << o.index;
    if (!o.visible) std::cout << " hidden";
    if (!o.enabled) std::cout << " disabled";
    if (o.modal) std::cout << " modal";
    if (o.IsActivated()) std::cout << " activated";
    if (!o.cursor.empty()) std::cout << " cursor=" << o.cursor;
    const GX50::TRect& area = o.GetRawArea();
    if (area.right != area.left || area.bottom != area.top)
        std::cout << " area=(" << area.left << "," << area.top << "," << area.right << "," << area.bottom << ")";
    std::cout << " at (" << o.GetPosition().x << "," << o.GetPosition().y << ")\n";

    for (const cGraphics* g : o.GetGraphics()) {
        std::cout << pad << "  graphics \"" << g->GetName() << "\" " << GraphicsKindName(g->GetKind());
        if (!g->GetSource().empty()) std::cout << " source=" << g->GetSource();
        if (!g->IsVisible()) std::cout << " hidden";
        if (g->IsGlint() || g->IsGlintHo()) std::cout << " glint";
        std::cout << "\n";
    }
    for (int type = 0; type < cObject::kEventCount; ++type) {
        const std::shared_ptr<cEvent>& event = o.GetEvent(type);
        if (!event) continue;
        std::cout << pad << "  event " << EventNameFromType(type) << ":";
        for (const cAction* a : event->mActions) {
            std::cout << " " << ActionNameFromType(a->type);
            if (!a->object.empty()) std::cout << "(" << a->object << ")";
        }
        if (!event->mBlocks.empty()) std::cout << " +" << event->mBlocks.size() << " block(s)";
        std::cout << "\n";
    }
    for (const cObject* child : o.GetChildren()) PrintObject(*child, depth + 1);
}

int Usage() {
    std::cerr << "usage: objview [--game DIR] [--folder LOADFOLDER] FILE\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string game = ".";
    std::string file;
    std::string folder;
    bool folderGiven = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--game") && i + 1 < argc) game = argv[++i];
        else if (!std::strcmp(argv[i], "--folder") && i + 1 < argc) folder = argv[++i], folderGiven = true;
        else if (argv[i][0] == '-' || !file.empty()) return Usage();
        else file = argv[i];
    }
    if (file.empty()) return Usage();

    GX50::TPathResolver::SetGameFolder(game);
    std::vector<std::string> log;
    const int sink = GX50::AddLogSink([&log](const std::string& line) { log.push_back(line); });

    cApplication app;
    cGameController controller;
    app.mGameController = &controller;
    if (!folderGiven) {
        const size_t slash = file.find_last_of("/\\");
        folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    }
    controller.mLoadFolder = folder;

    stXmlDoc doc;
    XmlLoadDocument(&doc, file.c_str());
    TiXmlNode* element = doc.loaded ? XmlFindPath(doc.document, "root/object") : nullptr;
    int result = 0;
    if (!element) {
        std::cerr << file << ": " << (doc.loaded ? "no \"root/object\"" : XmlDescribeError(doc)) << "\n";
        result = 1;
    } else {
        cObject root;
        root.Load(&doc, element->ToElement());
        std::unordered_set<std::string> seen;
        root.CheckDuplicateNames(seen, file);
        PrintObject(root, 0);
    }
    XmlFreeDocument(&doc);
    app.mGameController = nullptr;
    GX50::RemoveLogSink(sink);
    if (!log.empty()) {
        std::cout << "log:\n";
        for (const std::string& line : log) std::cout << "  " << line << "\n";
    }
    return result;
}
