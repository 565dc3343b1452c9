/*
 * Tests for cObjectHandle, which refers to a cObject and reads null once that object is deleted,
 * whether directly, after removal from its parent, or along with a deleted parent. Copies compare
 * equal and go null together, and a handle converts to false once empty. A child's destructor
 * already sees handles to its parent as null while the parent is deleting it.
 */
#include "ObjectTestSupport.h"

#include "scene/cObjectHandle.h"

#include <gtest/gtest.h>

using namespace ObjectTest;

TEST(ObjectHandle, ReadsNullOnceTheObjectOrItsParentIsDeleted) {
    Env env;
    auto root = Parse("<root><object name='a'><object name='b'/></object></root>");
    cObject* b = root->FindChild("b", false);
    ASSERT_NE(b, nullptr);
    cObjectHandle toRoot(root.get());
    cObjectHandle toB(b);
    cObjectHandle copy = toB;
    EXPECT_EQ(toRoot.Get(), root.get());
    EXPECT_EQ(copy.Get(), b);
    EXPECT_TRUE(copy == toB);

    // RemoveChild hands back the detached child, so deleting it leaves the root's handle intact.
    delete root->RemoveChild(b);
    EXPECT_EQ(toB.Get(), nullptr);
    EXPECT_FALSE(copy);
    EXPECT_EQ(toRoot.Get(), root.get());

    // A child deleted with its parent is gone for its handles too.
    root->AddChild(new cObject, true);
    cObjectHandle toNew(root->GetChild(0));
    root.reset();
    EXPECT_EQ(toRoot.Get(), nullptr);
    EXPECT_EQ(toNew.Get(), nullptr);
}

TEST(ObjectHandle, EmptyHandlesAndTheParentSeenGoneByItsDyingChildren) {
    Env env;
    cObjectHandle empty;
    cObjectHandle fromNull(nullptr);
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_EQ(fromNull.Get(), nullptr);

    // A child that keeps a handle to its parent finds it gone while the parent deletes it.
    struct Watcher : cObject {
        cObjectHandle parent;
        bool* sawParentAlive = nullptr;
        ~Watcher() override { *sawParentAlive = parent.Get() != nullptr; }
    };
    bool sawParentAlive = true;
    auto parent = std::make_unique<cObject>();
    auto* w = new Watcher;
    w->sawParentAlive = &sawParentAlive;
    parent->AddChild(w, true);
    // The handle is set after AddChild; the destructor then records whether it still resolves.
    w->parent = cObjectHandle(parent.get());
    cObjectHandle held(parent.get());
    held.Reset();
    EXPECT_FALSE(held);
    parent.reset();
    EXPECT_FALSE(sawParentAlive);
}
