#include "scene/cObjectFactory.h"

#include "scene/cAlphaMask.h"
#include "scene/cCloth.h"
#include "scene/cDistortion.h"
#include "scene/cObject.h"
#include "scene/cSurface.h"

#include <map>
#include <new>

namespace {

struct stEntry {
    int typeCode = cObjectFactory::kNoTypeCode;
    cObjectFactory::CreateFn create = nullptr;
};

template <class Kind>
cObject* Create() {
    return new (std::nothrow) Kind;
}

// The kinds of the scene layer are built in; kinds of higher layers register at start-up.
std::map<std::string, stEntry> BuiltInKinds() {
    return {
        {"cloth", {cObject::kTypeCloth, &Create<cCloth>}},
        {"alphamask", {cObject::kTypeAlphaMask, &Create<cAlphaMask>}},
        {"distortion", {cObject::kTypeDistortion, &Create<cDistortion>}},
        {"surface", {cObject::kTypeSurface, &Create<cSurface>}},
    };
}

std::map<std::string, stEntry>& Keywords() {
    static std::map<std::string, stEntry> keywords = BuiltInKinds();
    return keywords;
}

std::map<int, cObjectFactory::CreateFn>& Codes() {
    static std::map<int, cObjectFactory::CreateFn> codes = [] {
        std::map<int, cObjectFactory::CreateFn> builtIn;
        for (const auto& [keyword, entry] : BuiltInKinds()) builtIn[entry.typeCode] = entry.create;
        return builtIn;
    }();
    return codes;
}

cObject* CreatePlain() { return Create<cObject>(); }

} // namespace

void cObjectFactory::Register(const std::string& keyword, int typeCode, CreateFn create) {
    Unregister(keyword);
    if (!create) return;
    Keywords()[keyword] = stEntry{typeCode, create};
    if (typeCode > 0) Codes()[typeCode] = create;
}

void cObjectFactory::Unregister(const std::string& keyword) {
    auto it = Keywords().find(keyword);
    if (it == Keywords().end()) return;
    if (it->second.typeCode > 0) {
        auto code = Codes().find(it->second.typeCode);
        if (code != Codes().end() && code->second == it->second.create) Codes().erase(code);
    }
    Keywords().erase(it);
}

bool cObjectFactory::IsRegistered(const std::string& keyword) { return Keywords().count(keyword) != 0; }

cObject* cObjectFactory::CreateByTypeName(const std::string& keyword) {
    auto it = Keywords().find(keyword);
    if (it == Keywords().end()) return CreatePlain();
    return it->second.create();
}

cObject* cObjectFactory::CreateByTypeCode(int code) {
    auto it = Codes().find(code);
    if (code == cObject::kTypePlain || it == Codes().end()) return CreatePlain();
    return it->second();
}

cObject* cObject::CreateByTypeName(const std::string& keyword) { return cObjectFactory::CreateByTypeName(keyword); }

cObject* cObject::CreateByTypeCode(int code) { return cObjectFactory::CreateByTypeCode(code); }
