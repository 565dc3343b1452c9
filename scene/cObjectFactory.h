#pragma once
#include <string>

class cObject;

// The type-keyword registry behind cObject::CreateByTypeName and cObject::CreateByTypeCode.
// Each object kind and widget adds itself (keyword, type code, maker) at start-up, so a new
// kind never edits the loader. Keywords compare exactly (case-sensitive).
//
// A keyword nobody registered, "simple" and the empty keyword give a plain cObject; so do
// type code 0 and every code nobody registered. A kind that keeps the plain object's code
// (the panel) registers with kNoTypeCode: cloning it by code then gives a plain object.
//
// A kind registers from a static initialiser in its own source file (every program links the
// engine whole, so such a file is never dropped):
//   static const bool kRegistered = (cObjectFactory::Register("text", 2, &Make), true);
class cObjectFactory {
public:
    using CreateFn = cObject* (*)();
    static constexpr int kNoTypeCode = -1;

    // Sets (or, with a null maker, removes) the maker of keyword; typeCode (1 or more) also
    // makes it the maker of that code. Code 0 is never registered: it stays the plain object.
    static void Register(const std::string& keyword, int typeCode, CreateFn create);
    static void Unregister(const std::string& keyword);

    // A new object, null only when memory runs out.
    static cObject* CreateByTypeName(const std::string& keyword);
    static cObject* CreateByTypeCode(int code);
    static bool IsRegistered(const std::string& keyword);
};
