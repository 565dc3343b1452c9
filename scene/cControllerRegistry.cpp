#include "scene/cControllerRegistry.h"

#include "framework/kvWriteDbg.h"
#include "scene/cController.h"

#include <map>

namespace {

std::map<std::string, stXmlDoc>& Documents() {
    static std::map<std::string, stXmlDoc> documents;
    return documents;
}

} // namespace

stXmlDoc* cControllerRegistry::Get(const std::string& file) {
    auto& docs = Documents();
    auto it = docs.find(file);
    if (it != docs.end()) return &it->second;
    stXmlDoc& doc = docs[file];
    XmlLoadDocument(&doc, file.c_str());
    if (!doc.loaded) kvWriteDbgLine(file + ": controller file not loaded (" + XmlDescribeError(doc) + ")");
    return &doc;
}

void cControllerRegistry::Preload(const std::string& file) { Get(file); }

void cControllerRegistry::Clear() {
    for (auto& entry : Documents()) XmlFreeDocument(&entry.second);
    Documents().clear();
    cController::ClosePool();
}

size_t cControllerRegistry::Count() { return Documents().size(); }
