#pragma once
#include <memory>
#include <string>

class cGraphicsKindPart;

// Makes the kind part of a graphic from its kind number. Kinds: 0 image, 1 animation,
// 2 particle system, 3 video, 4 text. Image and animation are built in; the other kinds
// register their maker at start-up (Register, from a static initialiser in the kind's own
// source, as for cObjectFactory), so that adding a kind never edits the loader.
// A kind without a maker gets no part: such a graphic draws and plays nothing of its own.
class cGraphicsKindRegistry {
public:
    enum { kImage = 0, kAnimation = 1, kParticleSystem = 2, kVideo = 3, kText = 4, kKindCount = 5 };

    using CreateFn = std::unique_ptr<cGraphicsKindPart> (*)();

    // Sets (or, with null, removes) the maker of a kind; kinds outside 0..4 are ignored.
    static void Register(int kind, CreateFn create);
    static CreateFn GetMaker(int kind);
    // A new part of that kind, or null when the kind has no maker.
    static std::unique_ptr<cGraphicsKindPart> Create(int kind);
    // "image" 0, "animation" 1, "particle_system" 2, "video" 3, "text" 4 (exact, case-sensitive);
    // any other text gives 0.
    static int KindFromTypeName(const std::string& type);
};
