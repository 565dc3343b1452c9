#include "scene/cControllerRegistry.h"

#include "framework/TPathResolver.h"
#include "framework/kvWriteDbg.h"
#include "scene/cController.h"

#include <map>

namespace {

// Never destroyed: the documents stay reachable until Clear frees them at shutdown.
std::map<std::string, stXmlDoc>& Documents() {
    static auto* documents = new std::map<std::string, stXmlDoc>();
    return *documents;
}

// Whether the resolver refuses the name (it leaves the game or user folder).
bool IsRefused(const std::string& file) {
    const bool isUser = file.compare(0, 5, "user:") == 0;
    std::string clean;
    return !GX50::TPathResolver::Normalize(isUser ? file.substr(5) : file, clean);
}

} // namespace

stXmlDoc* cControllerRegistry::Get(const std::string& file) {
    auto& docs = Documents();
    auto it = docs.find(file);
    if (it != docs.end()) return &it->second;
    // The record stays, loaded or not, so that a bad file is not read again.
    stXmlDoc& doc = docs[file];
    doc.fileName = file;
    std::string path;
    if (!GX50::TPathResolver::Resolve(file, GX50::TPathResolver::kForRead, path)) {
        // A refused name was reported by the resolver.
        if (!IsRefused(file)) kvWriteDbgLine(file + ": controller file not found");
        return &doc;
    }
    XmlLoadDocument(&doc, file.c_str());  // reports its own parse errors
    return &doc;
}

void cControllerRegistry::Preload(const std::string& file) { Get(file); }

void cControllerRegistry::Clear() {
    for (auto& entry : Documents()) XmlFreeDocument(&entry.second);
    Documents().clear();
    cController::ClosePool();
}

size_t cControllerRegistry::Count() { return Documents().size(); }
