/*
 * Keeps two registries of object makers: one by keyword, with the type code each keyword claims,
 * and one by type code. Register first removes any earlier entry for the keyword. Unregister drops
 * the code mapping only while it still holds that keyword's maker. Unknown keywords and codes fall
 * back to a plain cObject.
 */
#include "scene/cObjectFactory.h"

#include "scene/cObject.h"

#include <map>
#include <new>

namespace {

struct stEntry {
    int typeCode = cObjectFactory::kNoTypeCode;
    cObjectFactory::CreateFn create = nullptr;
};

// A function-local static is built on first use, so registrations made from static initialisers in
// other files always find the map ready.
std::map<std::string, stEntry>& Keywords() {
    static std::map<std::string, stEntry> keywords;
    return keywords;
}

std::map<int, cObjectFactory::CreateFn>& Codes() {
    static std::map<int, cObjectFactory::CreateFn> codes;
    return codes;
}

// Returns null instead of throwing when memory runs out.
cObject* CreatePlain() { return new (std::nothrow) cObject; }

} // namespace

void cObjectFactory::Register(const std::string& keyword, int typeCode, CreateFn create) {
    // Re-registering "text" under code 5 after code 2 first removes code 2's mapping, if it still
    // holds this maker.
    Unregister(keyword);
    if (!create) return;
    Keywords()[keyword] = stEntry{typeCode, create};
    // Codes of 0 or below, including kNoTypeCode, go only into the keyword map.
    if (typeCode > 0) Codes()[typeCode] = create;
}

void cObjectFactory::Unregister(const std::string& keyword) {
    auto it = Keywords().find(keyword);
    if (it == Keywords().end()) return;
    if (it->second.typeCode > 0) {
        auto code = Codes().find(it->second.typeCode);
        // If "a" and then "b" both register code 3 with different makers, code 3 holds b's maker,
        // so unregistering "a" leaves it in place.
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
    // The plain code always gives a plain object, whatever maker is registered for it.
    if (code == cObject::kTypePlain || it == Codes().end()) return CreatePlain();
    return it->second();
}

cObject* cObject::CreateByTypeName(const std::string& keyword) { return cObjectFactory::CreateByTypeName(keyword); }

cObject* cObject::CreateByTypeCode(int code) { return cObjectFactory::CreateByTypeCode(code); }
