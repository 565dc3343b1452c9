/*
 * Exercises the process-wide asset registry reached through TAssetManager::GetInstance, which maps
 * names to shared asset pointers held either strongly or weakly. Because it is a singleton, the
 * fixture empties it before and after every test so no entries leak between tests. The tests pin
 * down exact-name lookup, replacing an entry, refusing bad input, how strong and weak entries
 * differ in lifetime, and that ReleaseAll and RestoreAll reach each live asset once even when the
 * registry changes under them.
 */
#include "framework/TAsset.h"
#include "TestAsset.h"
#include "framework/TAssetManager.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using GX50::TAsset;
using GX50::TAssetKind;
using GX50::TAssetManager;

namespace {

class TAssetManagerTest : public ::testing::Test {
protected:
    void SetUp() override { TAssetManager::GetInstance()->Clear(); }
    void TearDown() override { TAssetManager::GetInstance()->Clear(); }
    TAssetManager& Manager() { return *TAssetManager::GetInstance(); }
};

TEST_F(TAssetManagerTest, LooksAssetsUpByExactName) {
    EXPECT_EQ(Manager().GetAsset("sfx/door"), nullptr);
    auto door = std::make_shared<TestAsset>("sfx/door", true);
    EXPECT_TRUE(Manager().AddAsset("sfx/door", door));
    EXPECT_EQ(Manager().GetAsset("sfx/door"), door);
    // Lookup does no case folding and does not parse query-like suffixes; only the identical
    // string matches.
    EXPECT_EQ(Manager().GetAsset("SFX/Door"), nullptr);
    EXPECT_EQ(Manager().GetAsset("sfx/door?group=2"), nullptr);
    EXPECT_EQ(TAssetManager::GetInstance(), &Manager());

    // A second registration under the name replaces the first; the first lives on elsewhere.
    auto other = std::make_shared<TestAsset>("sfx/door", true);
    EXPECT_TRUE(Manager().AddAsset("sfx/door", other));
    EXPECT_EQ(Manager().GetAsset("sfx/door"), other);
    // A use count of 1 means the registry dropped its own reference to the replaced asset, leaving
    // the local as its only owner.
    EXPECT_EQ(door.use_count(), 1);
    EXPECT_EQ(Manager().GetNumAssets(), 1u);

    // RemoveAsset reports whether an entry existed, so a second call on the same name returns
    // false.
    EXPECT_TRUE(Manager().RemoveAsset("sfx/door"));
    EXPECT_FALSE(Manager().RemoveAsset("sfx/door"));
    EXPECT_EQ(Manager().GetAsset("sfx/door"), nullptr);
}

TEST_F(TAssetManagerTest, RefusesANullAssetOrAnEmptyName) {
    auto kept = std::make_shared<TestAsset>("kept", true);
    Manager().AddAsset("kept", kept);
    LogCapture log;
    // Both refusals must leave the earlier "kept" registration untouched and log a message naming
    // the cause.
    EXPECT_FALSE(Manager().AddAsset("kept", nullptr));
    EXPECT_FALSE(Manager().AddAsset("", std::make_shared<TestAsset>("x", true)));
    EXPECT_TRUE(log.Contains("\"kept\"", "null"));
    EXPECT_TRUE(log.Contains("TAssetManager", "has no name"));
    EXPECT_EQ(Manager().GetAsset("kept"), kept);
    EXPECT_EQ(Manager().GetNumAssets(), 1u);
}

// The boolean given to TestAsset decides whether its load succeeds, so strong ends refused after
// LoadNow. A default registration keeps a strong reference and kWeak keeps none, so once the block
// ends only the registry holds strong and nothing holds weak.
TEST_F(TAssetManagerTest, StrongEntriesOutliveTheirUsersWeakOnesDoNot) {
    std::weak_ptr<TAsset> strongWatch, weakWatch;
    {
        auto strong = std::make_shared<TestAsset>("strong", false);
        auto weak = std::make_shared<TestAsset>("weak", true);
        strong->LoadNow();
        Manager().AddAsset("strong", strong);
        Manager().AddAsset("weak", weak, TAssetManager::kWeak);
        strongWatch = strong;
        weakWatch = weak;
        EXPECT_EQ(Manager().GetAsset("weak"), weak);
    }
    // The refused asset is still the one handed out, so its failure is not retried.
    ASSERT_NE(Manager().GetAsset("strong"), nullptr);
    EXPECT_EQ(Manager().GetAsset("strong")->GetLoadState(), TAsset::kRefused);
    EXPECT_TRUE(weakWatch.expired());
    // The expired weak entry no longer counts toward GetNumAssets.
    EXPECT_EQ(Manager().GetNumAssets(), 1u);
    EXPECT_EQ(Manager().GetAsset("weak"), nullptr);

    Manager().Clear();
    // Clear drops the last owner of strong, so the watch expires.
    EXPECT_TRUE(strongWatch.expired());
    EXPECT_EQ(Manager().GetNumAssets(), 0u);
}

TEST_F(TAssetManagerTest, ReleaseAndRestoreReachEveryLiveAssetOnce) {
    auto a = std::make_shared<TestAsset>("a", true);
    auto b = std::make_shared<TestAsset>("b", true);
    Manager().AddAsset("a", a);
    // The same object under two names must still receive one Release and one Restore; "gone"
    // expires at once because only a weak entry refers to it.
    Manager().AddAsset("a-alias", a);
    Manager().AddAsset("b", b, TAssetManager::kWeak);
    Manager().AddAsset("gone", std::make_shared<TestAsset>("gone", true), TAssetManager::kWeak);
    Manager().ReleaseAll();
    Manager().RestoreAll();
    EXPECT_EQ(a->released, 1);
    EXPECT_EQ(a->restored, 1);
    EXPECT_EQ(b->released, 1);
    EXPECT_EQ(b->restored, 1);
}

// An asset that empties the registry while it is being told of a device loss.
class ClearingAsset : public TAsset {
public:
    ClearingAsset() : TAsset("clearing") {}
    // Emptying the registry from inside Release makes ReleaseAll cope with entries vanishing
    // mid-walk.
    void Release() override { TAssetManager::GetInstance()->Clear(); }
};

TEST_F(TAssetManagerTest, AnAssetMayChangeTheRegistryDuringReleaseAll) {
    auto watched = std::make_shared<TestAsset>("z", true);
    Manager().AddAsset("a", std::make_shared<ClearingAsset>());
    Manager().AddAsset("z", watched);
    Manager().ReleaseAll();
    // Whichever of "a" and "z" is reached first, z must still be released exactly once.
    EXPECT_EQ(watched->released, 1);
    EXPECT_EQ(Manager().GetNumAssets(), 0u);
}

} // namespace
