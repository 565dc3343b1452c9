/*
 * Checks the load-state machine and the kind system of TAsset. A load runs at most once and
 * settles the state from kLoading (0) to 1 for loaded or 2 for refused. Each TAssetKind names its
 * parent kind, so IsKindOf and AssetCast can walk the chain from a concrete kind up to
 * TAsset::kKind, matching either a kind object or a kind name.
 */
#include "framework/TAsset.h"
#include "TestAsset.h"

#include <gtest/gtest.h>

using GX50::AssetCast;
using GX50::TAsset;
using GX50::TAssetKind;

namespace {

class DerivedAsset : public TestAsset {
public:
    static const TAssetKind kKind;
    using TestAsset::TestAsset;
    const TAssetKind& GetKind() const override { return kKind; }
};
// The parent pointer makes DerivedAsset a kind of TestAsset and, through it, of TAsset.
const TAssetKind DerivedAsset::kKind = {"DerivedAsset", &TestAsset::kKind};

// Complete at construction, as a sound whose file is opened by its constructor.
class ReadyAsset : public TAsset {
public:
    static const TAssetKind kKind;
    // Starting in the loaded state means LoadNow has nothing to do yet still reports success.
    ReadyAsset() : TAsset("ready") { SetLoadState(kLoaded); }
    const TAssetKind& GetKind() const override { return kKind; }
};
const TAssetKind ReadyAsset::kKind = {"ReadyAsset", &TAsset::kKind};

TEST(TAsset, LoadRunsOnceAndSettlesTheState) {
    auto good = std::make_shared<TestAsset>("good", true);
    auto bad = std::make_shared<TestAsset>("bad", false);
    EXPECT_EQ(good->GetLoadState(), TAsset::kLoading);
    EXPECT_EQ(good->GetName(), "good");

    EXPECT_TRUE(good->LoadNow());
    // On an already loaded asset neither QueueToLoad nor a second LoadNow runs the load again, so
    // loads stays 1.
    EXPECT_TRUE(good->QueueToLoad(0));
    EXPECT_TRUE(good->LoadNow());
    EXPECT_EQ(good->GetLoadState(), 1);
    EXPECT_EQ(good->loads, 1);

    // Queued loading finishes at once, so a caller waiting for a state other than 0 never spins.
    EXPECT_FALSE(bad->QueueToLoad(0));
    EXPECT_EQ(bad->GetLoadState(), 2);
    EXPECT_FALSE(bad->LoadNow());  // refused stays refused, without a second attempt
    EXPECT_EQ(bad->loads, 1);

    auto ready = std::make_shared<ReadyAsset>();
    EXPECT_TRUE(ready->LoadNow());
    EXPECT_EQ(ready->GetLoadState(), 1);
}

TEST(TAsset, IsKindOfFollowsTheClassChain) {
    struct Case {
        std::shared_ptr<TAsset> asset;
        bool isAsset, isTest, isDerived, isReady;
    };
    const Case cases[] = {
        {std::make_shared<TAsset>("plain"), true, false, false, false},
        {std::make_shared<TestAsset>("test", true), true, true, false, false},
        {std::make_shared<DerivedAsset>("derived", true), true, true, true, false},
        {std::make_shared<ReadyAsset>(), true, false, false, true},
    };
    for (const Case& c : cases) {
        // The kind name is streamed into each failure message so the failing row can be told
        // apart.
        const std::string kind = c.asset->GetKindName();
        EXPECT_EQ(c.asset->IsKindOf(TAsset::kKind), c.isAsset) << kind;
        EXPECT_EQ(c.asset->IsKindOf(TestAsset::kKind), c.isTest) << kind;
        EXPECT_EQ(c.asset->IsKindOf(DerivedAsset::kKind), c.isDerived) << kind;
        EXPECT_EQ(c.asset->IsKindOf(ReadyAsset::kKind), c.isReady) << kind;
        EXPECT_EQ(c.asset->IsKindOf("TestAsset"), c.isTest) << kind;
        EXPECT_EQ(c.asset->IsKindOf("DerivedAsset"), c.isDerived) << kind;
        EXPECT_FALSE(c.asset->IsKindOf("Unknown")) << kind;
        // AssetCast yields null for an asset outside the requested kind, as for the plain and
        // ready rows.
        EXPECT_EQ(AssetCast<TestAsset>(c.asset) != nullptr, c.isTest) << kind;
    }
    EXPECT_EQ(AssetCast<TestAsset>(nullptr), nullptr);

    // The cast shares ownership with the original pointer.
    std::shared_ptr<TAsset> asset = std::make_shared<DerivedAsset>("shared", true);
    std::shared_ptr<TestAsset> cast = AssetCast<TestAsset>(asset);
    EXPECT_EQ(cast.get(), asset.get());
    // Two owners: the cast shares the original control block instead of holding a separate object.
    EXPECT_EQ(asset.use_count(), 2);
    // shared_from_this on the cast returns a pointer equal to asset, so both belong to the same
    // owner group.
    EXPECT_EQ(cast->shared_from_this(), asset);
}

} // namespace
