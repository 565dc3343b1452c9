#pragma once
#include "framework/TMat3.h"
#include "scene/cTransformation.h"

#include <memory>
#include <string>
#include <vector>

class cObject;

// One part of an animation set: its own transformation animated by its own controller,
// optionally attached to another part. It drives the owner's graphic of the same name.
struct stObjectAnimationNode {
    std::string name;
    std::string parentName;
    cTransformation transformation;  // holds the part's controller
    stObjectAnimationNode* parent = nullptr;  // a part of the same set; cycles are cut at load
    GX50::TMat3 world;
    float alpha = 1.0f;

    // Recomputes the world matrix: the part's own matrix times its parent's world matrix.
    GX50::TMat3* GetWorldMatrix();
};

// The player of a multi-part animation file (the layout of a controller file, one "object"
// per part): every graphic of the owner that carries a part's name takes its matrix and
// opacity from that part instead of its own transformation.
//
// Ownership: the owner object holds the player and deletes it (with itself or when a new
// source replaces it); the player keeps pointers into its parts in the owner's graphics and
// takes them back whenever the owner changes, so a graphic never points into a dead player.
// A file that does not load leaves an empty player (duration 0) that never ends.
class cObjectAnimation {
public:
    explicit cObjectAnimation(const std::string& file);
    ~cObjectAnimation();
    cObjectAnimation(const cObjectAnimation&) = delete;
    cObjectAnimation& operator=(const cObjectAnimation&) = delete;

    // Reads the parts of the file; a file that does not load (or has no parts) changes nothing.
    void Load(const std::string& file);
    // Unbinds the previous owner's graphics and binds the new owner's; an owner without any
    // graphic gets one per part from the part's picture in the file's folder. Null detaches.
    void SetOwner(cObject* owner);
    // Advances while the time is below the duration and not paused. A non-looping player that
    // reaches the end fires "OnAnimationEnd" on its owner, as its very last step: the event's
    // actions may replace (delete) this player.
    void Update(float dt);
    // Sets every part's controller to t (wrapped as a controller wraps it) and shows that pose.
    void SetTime(float t);
    void SetLoop(bool loop);
    stObjectAnimationNode* FindNode(const std::string& name);

    const std::string& GetName() const { return mName; }
    float GetTime() const { return mTime; }
    float GetDuration() const { return mDuration; }
    bool GetLoop() const { return mLoop; }
    cObject* GetOwner() const { return mOwner; }
    size_t GetNodeCount() const { return mNodes.size(); }
    stObjectAnimationNode* GetNode(size_t i) const { return i < mNodes.size() ? mNodes[i].get() : nullptr; }

    float speed = 1.0f;
    bool paused = false;

private:
    void Bind(stObjectAnimationNode& node);
    void CreatePartGraphics();
    void CutParentCycles();
    // Every part's world matrix and alpha from its transformation.
    void RefreshNodes();

    std::string mName;
    float mTime = 0.0f;
    float mDuration = 0.0f;
    bool mLoop = false;
    cObject* mOwner = nullptr;
    // Held by pointer so that the parent links and the owner's graphics' bindings stay valid.
    std::vector<std::unique_ptr<stObjectAnimationNode>> mNodes;
};
