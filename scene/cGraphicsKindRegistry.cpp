/*
 * Keeps one maker function per kind number in a static table, seeded with the image and animation
 * makers, and lets Register replace any entry. Create looks the maker up through GetMaker and
 * calls it. KindFromTypeName matches the type text against a name table in the same order.
 */
#include "scene/cGraphicsKindRegistry.h"

#include "scene/cGraphicsKindPart.h"

// The built-in kinds (scene/cGraphics_kinds.cpp).
std::unique_ptr<cGraphicsKindPart> CreateImageKindPart();
std::unique_ptr<cGraphicsKindPart> CreateAnimationKindPart();

namespace {

// The table is a function-local static, so it is built on first use; Register calls made from
// other sources' static initialisers find it ready whatever order those sources initialise in.
cGraphicsKindRegistry::CreateFn* Makers() {
    static cGraphicsKindRegistry::CreateFn makers[cGraphicsKindRegistry::kKindCount] = {
        CreateImageKindPart, CreateAnimationKindPart, nullptr, nullptr, nullptr};
    return makers;
}

const char* const kTypeNames[cGraphicsKindRegistry::kKindCount] = {"image", "animation", "particle_system", "video",
                                                                   "text"};

} // namespace

void cGraphicsKindRegistry::Register(int kind, CreateFn create) {
    if (kind >= 0 && kind < kKindCount) Makers()[kind] = create;
}

cGraphicsKindRegistry::CreateFn cGraphicsKindRegistry::GetMaker(int kind) {
    return kind >= 0 && kind < kKindCount ? Makers()[kind] : nullptr;
}

std::unique_ptr<cGraphicsKindPart> cGraphicsKindRegistry::Create(int kind) {
    CreateFn create = GetMaker(kind);
    return create ? create() : nullptr;
}

int cGraphicsKindRegistry::KindFromTypeName(const std::string& type) {
    for (int kind = 0; kind < kKindCount; ++kind)
        if (type == kTypeNames[kind]) return kind;
    return kImage;
}
