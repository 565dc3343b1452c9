// Loads a scene object file headless and prints its object tree: each object's name, kind
// and flags, its graphics and its events with their actions, then the log lines the load
// wrote (duplicated names included). With --frames it then runs the tree: each frame updates
// it with the mouse where the mouse file puts it, prints the frame's mouse target and every
// event fired ("object event NAME EVENT"), fires "OnMouseEnter"/"OnMouseLeave" when the
// target changes, and draws it; --screenshot writes the last frame as a PNG.
//
//   objview [--game DIR] [--folder LOADFOLDER] [--frames N] [--dt SECONDS] [--mouse FILE]
//           [--size WxH] [--screenshot PNG] FILE
//
// The mouse file holds lines "time x y": from that time on the mouse is at (x, y).
//
// FILE is resolved like every engine file: against the game folder (DIR, default the current
// folder), then its "assets/". LOADFOLDER is put before bare file names (as while a location
// loads); by default it is FILE's own folder.
#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "framework/KorvendExec.h"
#include "framework/THeadlessSettings.h"
#include "framework/TPathResolver.h"
#include "framework/TPlatform.h"
#include "framework/TRenderer.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/ActionNames.h"
#include "script/EventNames.h"
#include "script/cEvent.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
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
    std::cerr << "usage: objview [--game DIR] [--folder LOADFOLDER] [--frames N] [--dt SECONDS] [--mouse FILE]\n"
                 "               [--size WxH] [--screenshot PNG] FILE\n";
    return 2;
}

// The mouse of the replay: the viewer places it, nothing draws a cursor.
class ReplayInput : public cInputManager {
public:
    void StartCursorAnimation() override {}
    void Update(float) override {}
    void RefreshSystemCursor() override {}
    void ShowSystemCursor(bool) override {}
    bool IsSystemCursorActive() override { return false; }
    void RestoreCursor() override {}
    void LoadCursors(const std::string&) override {}
    void SetCursor(const std::string&) override {}
    void Draw() override {}
    stIntPoint GetCursorAttachPoint() override { return stIntPoint(); }
};

struct MouseStep {
    float time = 0.0f;
    int x = 0;
    int y = 0;
};

// "time x y" lines; false when the file cannot be read.
bool ReadMouseFile(const std::string& path, std::vector<MouseStep>* out) {
    std::ifstream in(path);
    if (!in) return false;
    MouseStep step;
    while (in >> step.time >> step.x >> step.y) out->push_back(step);
    return true;
}

void PrintEvent(const cObject* object, int eventType) {
    std::cout << "object event " << object->name << " " << EventNameFromType(eventType) << "\n";
}

struct RunOptions {
    int frames = 0;
    float dt = 0.05f;
    std::vector<MouseStep> mouse;
    unsigned width = 800;
    unsigned height = 600;
    std::string screenshot;
};

// Runs the tree frame by frame; false when the display could not be brought up.
bool Run(cObject& root, cApplication& app, cGameController& controller, const RunOptions& options) {
    ReplayInput input;
    app.mInputManager = &input;
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    if (renderer) renderer->SetKeepLastFrame(!options.screenshot.empty());
    cObject::SetEventObserver(&PrintEvent);
    root.Activate();
    cObject* previous = nullptr;
    float time = 0.0f;
    for (int frame = 0; frame < options.frames; ++frame) {
        for (const MouseStep& step : options.mouse) {
            if (step.time <= time) {
                input.mMouseX = step.x;
                input.mMouseY = step.y;
            }
        }
        controller.mMouseTarget = nullptr;
        std::cout << "frame " << frame << " mouse (" << input.mMouseX << "," << input.mMouseY << ")\n";
        root.Update(options.dt);
        cObject* target = controller.mMouseTarget;
        std::cout << "frame " << frame << " target " << (target ? target->name : std::string("-")) << "\n";
        if (target != previous) {
            if (previous) previous->FireEvent(EventType::OnMouseLeave, false);
            if (target) target->FireEvent(EventType::OnMouseEnter, false);
            previous = target;
        }
        if (renderer && renderer->BeginDraw()) {
            renderer->FillRect(GX50::TURect(0, 0, options.width, options.height), GX50::TColor(0, 0, 0, 1));
            root.Draw();
            renderer->EndDraw(true);
        }
        time += options.dt;
    }
    cObject::SetEventObserver(nullptr);
    if (renderer && !options.screenshot.empty()) renderer->WriteLastFrame(options.screenshot);
    if (renderer) renderer->SetKeepLastFrame(false);
    app.mInputManager = nullptr;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string game = ".";
    std::string file;
    std::string folder;
    bool folderGiven = false;
    RunOptions options;
    std::string mouseFile;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--game") && i + 1 < argc) game = argv[++i];
        else if (!std::strcmp(argv[i], "--folder") && i + 1 < argc) folder = argv[++i], folderGiven = true;
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) options.frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--dt") && i + 1 < argc) options.dt = float(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--mouse") && i + 1 < argc) mouseFile = argv[++i];
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) options.screenshot = argv[++i];
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%ux%u", &options.width, &options.height) != 2) return Usage();
        }
        else if (argv[i][0] == '-' || !file.empty()) return Usage();
        else file = argv[i];
    }
    if (file.empty()) return Usage();
    if (!mouseFile.empty() && !ReadMouseFile(mouseFile, &options.mouse)) {
        std::cerr << mouseFile << ": cannot be read\n";
        return 1;
    }
    if (!options.screenshot.empty() && options.frames < 1) options.frames = 1;
    const bool running = options.frames > 0;
    if (running) {
        // Pictures load only with a display: bring one up headless.
        ::setenv("KV_HEADLESS", "1", 1);
        GX50::THeadlessSettings::Reload();
        if (!kvGXInit() || !GX50::TPlatform::SetDisplay(options.width, options.height, false)) {
            std::cerr << "objview: no headless display\n";
            return 1;
        }
    }

    GX50::TPathResolver::SetGameFolder(game);
    std::vector<std::string> log;
    const int sink = GX50::AddLogSink([&log](const std::string& line) { log.push_back(line); });

    cApplication app;
    cGameController controller;
    app.mGameController = &controller;
    app.mVideoWidth = app.mDisplayWidth = int(options.width);
    app.mVideoHeight = app.mDisplayHeight = int(options.height);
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
        if (running) Run(root, app, controller, options);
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
