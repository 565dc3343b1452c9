/*
 * Finds objects and graphics in the object tree and walks the parent chain for derived values.
 * Name lookups search children depth-first, or breadth-first when matching by type.
 * ResolveActionTarget strings these searches together, widening from the object itself to its
 * subtree, the input receiver, its root, the GUI and finally another location.
 */
#include "scene/cObject.h"

#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"

#include <cerrno>
#include <cstdlib>
#include <deque>

// The search is depth-first: a child's whole subtree is searched before its next sibling, and the
// object itself is never matched.
cObject* cObject::FindChild(const std::string& childName, bool recursive) const {
    for (cObject* child : mChildren) {
        if (child->name == childName) return child;
        if (recursive) {
            if (cObject* found = child->FindChild(childName, true)) return found;
        }
    }
    return nullptr;
}

cGraphics* cObject::FindGraphics(const std::string& graphicsName) const {
    // A name like "#2" picks mGraphics[2] by position. "#x", "#-1" or a position past the end give
    // null, while strtol accepts trailing text, so "#2a" also gives position 2.
    if (!graphicsName.empty() && graphicsName[0] == '#') {
        const char* digits = graphicsName.c_str() + 1;
        char* end = nullptr;
        errno = 0;
        const long position = std::strtol(digits, &end, 10);
        if (end == digits || errno == ERANGE || position < 0 || size_t(position) >= mGraphics.size()) return nullptr;
        return mGraphics[size_t(position)];
    }
    for (cGraphics* g : mGraphics)
        if (g->GetName() == graphicsName) return g;
    return nullptr;
}

cObject* cObject::FindDescendantByType(const std::string& namePart, int typeCode) const {
    // The search is breadth-first, so the shallowest match wins. The start object itself is not
    // tested, and namePart may match anywhere in the name.
    std::deque<const cObject*> queue(1, this);
    while (!queue.empty()) {
        const cObject* current = queue.front();
        queue.pop_front();
        for (cObject* child : current->mChildren) {
            if (child->mTypeCode == typeCode && child->name.find(namePart) != std::string::npos) return child;
            queue.push_back(child);
        }
    }
    return nullptr;
}

cObject* cObject::GetRoot() {
    cObject* o = this;
    while (o->mParent) o = o->mParent;
    return o;
}

cObject* cObject::GetModalRoot() {
    for (cObject* o = this; o; o = o->mParent)
        if (o->modal) return o;
    return GetRoot();
}

bool cObject::IsDescendantOf(const cObject* ancestor) const {
    if (!ancestor) return false;
    for (const cObject* o = mParent; o; o = o->mParent)
        if (o == ancestor) return true;
    return false;
}

bool cObject::IsVisibleInHierarchy() const {
    for (const cObject* o = this; o; o = o->mParent)
        if (!o->visible) return false;
    return true;
}

float cObject::GetAbsoluteAlpha() const {
    float alpha = GetOpacity();
    // The alpha is the product of the chain: opacity 0.5 under a parent at 0.5 gives 0.25.
    for (const cObject* o = mParent; o; o = o->mParent) alpha *= o->GetOpacity();
    return alpha;
}

cController* cObject::FindActiveController() {
    cController* own = GetController();
    // The object's own controller wins when it has content or there is no parent. Otherwise the
    // nearest ancestor controller with unfinished content wins, and failing that the topmost
    // ancestor's controller, which may be null.
    if ((own && !own->IsEmpty()) || !mParent) return own;
    cController* last = nullptr;
    for (cObject* o = mParent; o; o = o->mParent) {
        cController* c = o->GetController();
        if (c && !c->IsEmpty() && !c->IsFinished()) return c;
        last = c;
    }
    return last;
}

cObject* cObject::ResolveActionTarget(const char* targetName) {
    if (!targetName) return nullptr;
    const std::string target(targetName);
    // An empty name, or the object's own name, means the object itself, checked before any special
    // name.
    if (target.empty() || target == name) return this;
    cGameController* controller = GetGameController();
    if (target == "$parent" && mParent) return mParent;
    if (target == "$used_object" && controller && controller->mHeldObject) return controller->mHeldObject;

    if (cObject* found = FindChild(target, true)) return found;

    cObject* locationRoot = controller && controller->mCurrentLocation ? controller->mCurrentLocation->root.get() : nullptr;
    if (controller) {
        cObject* receiver = controller->GetInputReceiver(false);
        if (receiver && receiver != locationRoot) {
            // When the object is itself the input receiver, its subtree was already searched, so
            // the location root is tried instead.
            if (receiver == this) receiver = locationRoot;
            if (receiver) {
                if (receiver->name == target) return receiver;
                if (cObject* found = receiver->FindChild(target, true)) return found;
            }
        }
    }

    cObject* root = GetRoot();
    if (root->name == target) return root;
    if (cObject* found = root->FindChild(target, true)) return found;

    if (controller) {
        if (cObject* found = controller->FindGuiObject(target)) return found;
        // "location:object" reaches into another location's tree, which then has to be saved.
        const size_t colon = target.find(':');
        if (colon != std::string::npos) {
            const std::string location = target.substr(0, colon);
            if (cObject* otherRoot = controller->GetLocationRoot(location)) {
                cObject* found = otherRoot->FindChild(target.substr(colon + 1), true);
                // The location is flagged whenever it exists, whether or not the object is found
                // in it.
                controller->FlagLocationReload(location);
                if (found) return found;
            }
        }
    }
    return nullptr;
}

void cObject::CheckDuplicateNames(std::unordered_set<std::string>& seen, const std::string& locationName) {
    // A name starting with "$" skips the whole subtree, and empty names are never recorded.
    if (!name.empty() && name[0] == '$') return;
    if (!name.empty() && !seen.insert(name).second)
        kvWriteDbg("There is the duplicated object %s in %s", name.c_str(), locationName.c_str());
    for (cObject* child : mChildren) child->CheckDuplicateNames(seen, locationName);
}
