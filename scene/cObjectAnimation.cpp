/*
 * Plays a multi-part animation file. Load reads one controller per "object" element into a part,
 * links each part to its named parent, cuts parent rings and computes every part's world matrix
 * and opacity. SetOwner points each of the owner's graphics that bears a part's name at that
 * part's world matrix and alpha; when the owner has no graphics at all, it first makes image
 * graphics from pictures found beside the file. Update and SetTime move every part's controller,
 * then RefreshNodes rewrites the values those graphics read. Parts are held by unique_ptr, so
 * their addresses stay fixed for the parent links and bindings.
 */
#include "scene/cObjectAnimation.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "framework/TPathResolver.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <cmath>
#include <unordered_set>

// Each call recomputes the whole chain up to the root, so a part three levels deep multiplies
// three matrices every time. The graphics hold the address of world, so the result must be stored
// there.
GX50::TMat3* stObjectAnimationNode::GetWorldMatrix() {
    // Parent chains are free of cycles once the set has loaded (CutParentCycles).
    world = parent ? transformation.GetMatrix() * *parent->GetWorldMatrix() : transformation.GetMatrix();
    return &world;
}

// mName keeps the path exactly as given: StartAnimation compares sources against it, and
// CreatePartGraphics resolves it to find the pictures.
cObjectAnimation::cObjectAnimation(const std::string& file) : mName(file) { Load(file); }

cObjectAnimation::~cObjectAnimation() {
    // Unbinds the owner's graphics before mNodes frees the matrices and alphas they point into.
    SetOwner(nullptr);
    // Each part's transformation releases its controller with it.
    mNodes.clear();
}

// The old parts, duration and settings are reset only once parts are found, so a failed load
// leaves them as they were (empty after the constructor).
void cObjectAnimation::Load(const std::string& file) {
    stXmlDoc doc;
    XmlLoadDocument(&doc, file.c_str());
    if (!doc.loaded) {
        kvWriteDbgLine(file + ": animation set: " + XmlDescribeError(doc) + "; nothing to play");
        XmlFreeDocument(&doc);
        return;
    }
    TiXmlNode* objects = XmlFindPath(doc.document, "root/objects");
    // A missing "root/objects" counts as zero parts and takes the logging branch.
    const int count = objects ? XmlCountNodes(&doc, objects, "object") : 0;
    if (count > 0) {
        mNodes.clear();
        mNodes.reserve(size_t(count));
        // The set lasts as long as its longest controller: with controllers of 1.5 and 2.0
        // seconds, mDuration ends at 2.0.
        mDuration = 0.0f;
        mTime = 0.0f;
        speed = 1.0f;
        mLoop = false;
        XmlForEachChildFunctor(&doc, objects, "object", [&](TiXmlNode* object) {
            auto node = std::make_unique<stObjectAnimationNode>();
            XmlAttrString(object, "id", &node->name);
            XmlAttrString(object, "Parent", &node->parentName);
            cController* controller = cController::FromPool();
            controller->ParseObject(&doc, object);
            node->transformation.SetController(controller, false);
            mDuration = std::max(mDuration, controller->GetDuration());
            mNodes.push_back(std::move(node));
        });
        // Parents are looked up only after every part is read, so a parent may come after its
        // child in the file. An unknown name leaves the part without a parent, and with duplicate
        // names the first part wins.
        for (auto& node : mNodes)
            if (!node->parentName.empty()) node->parent = FindNode(node->parentName);
        // Must run before RefreshNodes, because GetWorldMatrix recurses through the parent links.
        CutParentCycles();
        RefreshNodes();
    } else {
        kvWriteDbgLine(file + ": animation set: no \"root/objects/object\"; nothing to play");
    }
    XmlFreeDocument(&doc);
}

// From each part, the walk follows its parents, recording each one, and unlinks the first step
// that reaches an already-recorded part. With A→B→A, starting at A records A and then B, and then
// B's parent A is already recorded, so B loses its parent. A part that names itself fails on its
// first step.
void cObjectAnimation::CutParentCycles() {
    // A part that names itself or closes a ring of parents would make the world matrix recurse
    // forever: the link that closes the ring is dropped.
    for (auto& start : mNodes) {
        std::unordered_set<const stObjectAnimationNode*> seen{start.get()};
        for (stObjectAnimationNode* node = start.get(); node->parent; node = node->parent) {
            if (!seen.insert(node->parent).second) {
                kvWriteDbgLine(mName + ": animation set: part \"" + node->name + "\": parent \"" + node->parentName +
                               "\" closes a cycle; the part has no parent");
                node->parent = nullptr;
                break;
            }
        }
    }
}

// Order does not matter: GetWorldMatrix recomputes every ancestor itself, so a child listed before
// its parent still gets a current matrix.
void cObjectAnimation::RefreshNodes() {
    for (auto& node : mNodes) {
        node->GetWorldMatrix();
        node->alpha = node->transformation.GetOpacity();
    }
}

// Linear search with exact, case-sensitive comparison; the first part with that name is returned.
stObjectAnimationNode* cObjectAnimation::FindNode(const std::string& name) {
    for (auto& node : mNodes)
        if (node->name == name) return node.get();
    return nullptr;
}

void cObjectAnimation::SetOwner(cObject* owner) {
    if (mOwner) {
        // The pointer is cleared only if the old owner still points at this set, so a set the
        // owner has already replaced is left alone.
        if (mOwner->GetAnimationSet() == this) mOwner->SetAnimationSet(nullptr);
        for (auto& node : mNodes)
            if (cGraphics* g = mOwner->FindGraphics(node->name)) g->SetExternal(nullptr, nullptr);
    }
    mOwner = owner;
    if (!mOwner) return;
    // This is how the owner's animation-set pointer gets set; StartAnimation relies on it.
    mOwner->SetAnimationSet(this);
    // Pictures are created only when the owner has no graphics at all. Otherwise only existing
    // graphics with matching names are bound.
    if (mOwner->GetGraphics().empty()) CreatePartGraphics();
    for (auto& node : mNodes) Bind(*node);
}

void cObjectAnimation::Bind(stObjectAnimationNode& node) {
    cGraphics* g = mOwner->FindGraphics(node.name);
    if (!g) return;
    // The graphic keeps these two pointers until SetOwner clears them, so the part must outlive
    // the binding.
    g->SetExternal(node.GetWorldMatrix(), &node.alpha);
    if (cController* c = node.transformation.GetController()) g->SetBlendMode(c->GetBlendMode());
}

void cObjectAnimation::CreatePartGraphics() {
    // The pictures sit beside the animation file: its folder is the one the location would
    // read the file from.
    std::string file = mName;
    // The path is rewritten in place to where the file would be read from, and the pictures are
    // searched in that folder.
    ResolveResourcePath(gApplication ? gApplication->mGameController : nullptr, file);
    const size_t slash = file.find_last_of("/\\");
    // The folder keeps its trailing separator; a bare file name gives an empty folder, so pictures
    // are looked for under the part name alone.
    const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);

    for (auto& node : mNodes) {
        std::string source;
        std::string path;
        // ".png" is tried first, then ".jpg", then the bare name. The first one that resolves is
        // kept, and parts with no picture get no graphic.
        for (const char* ext : {".png", ".jpg", ""}) {
            const std::string candidate = folder + node->name + ext;
            if (GX50::TPathResolver::Resolve(candidate, GX50::TPathResolver::kForRead, path)) {
                // The unresolved candidate is stored as the source, not the resolved path.
                source = candidate;
                break;
            }
        }
        if (source.empty()) continue;
        auto* g = new cGraphics();
        g->SetKind(cGraphics::kImage);
        g->SetName(node->name);
        g->SetSource(source);
        mOwner->AddGraphics(g, true);
        // Activate loads resources only when the owner is shown, so a graphic added to an owner
        // that is already active must load now.
        if (mOwner->IsActivated()) g->LoadResources();
    }
}

void cObjectAnimation::Update(float dt) {
    // An empty set has a duration of 0 and never advances. After a non-looping end, mTime equals
    // mDuration, so the event fires only once.
    if (!(mTime < mDuration) || paused) return;
    // For example, a speed of 2 with a dt of 0.016 advances the time and every controller by
    // 0.032.
    const float step = speed * dt;
    mTime += step;
    for (auto& node : mNodes)
        if (cController* c = node->transformation.GetController()) c->Update(step);
    RefreshNodes();
    if (mTime < mDuration) return;
    if (mLoop) {
        // With a duration of 2.0 and a time of 2.1, the time wraps to 0.1; the controllers wrap on
        // their own through SetLoop.
        mTime = std::fmod(mTime, mDuration);
        return;
    }
    mTime = mDuration;
    // Last: the event's actions may start another set, which deletes this one.
    if (mOwner) mOwner->FireEvent(EventType::OnAnimationEnd, false);
}

void cObjectAnimation::SetTime(float t) {
    // The time is not clamped. Setting it below the duration after an end lets Update run again.
    mTime = t;
    for (auto& node : mNodes) {
        cController* c = node->transformation.GetController();
        if (!c) continue;
        c->SetTime(t);
        // Applies the pose of that time at once (a step of 0 does not move the time).
        c->Update(0.0f);
    }
    RefreshNodes();
}

void cObjectAnimation::SetLoop(bool loop) {
    // The flag is passed on so that each controller wraps its own time; the player's mTime wraps
    // separately in Update.
    mLoop = loop;
    for (auto& node : mNodes)
        if (cController* c = node->transformation.GetController()) c->SetLoop(loop);
}
