/*
 * Ends running moves down an object tree, and starts an object's animation set or reuses the one
 * already made from the same source.
 */
#include "scene/cObject.h"

#include "scene/cObjectAnimation.h"

void cObject::EndMoves() {
    if (EndMove()) InvalidateTransform();
    for (cObject* child : mChildren) child->EndMoves();
}

bool cObject::StartAnimation(const std::string& source, bool loop, bool restart, float speed) {
    if (source.empty()) return false;
    if (mAnimationSet && mAnimationSet->GetName() == source) {
        // With the same source and no restart, the set keeps its time and only its settings
        // change.
        if (restart) mAnimationSet->SetTime(0.0f);
    } else {
        // The old set unbinds the graphics it drove before the new one binds them.
        delete mAnimationSet;
        mAnimationSet = nullptr;
        auto* set = new cObjectAnimation(source);
        set->SetOwner(this);
    }
    mAnimationSet->SetLoop(loop);
    mAnimationSet->speed = speed;
    mAnimationSet->paused = false;
    return true;
}
