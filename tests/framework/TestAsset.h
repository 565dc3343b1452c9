#pragma once
// An asset whose load succeeds or fails as told, counting the calls of its slots.
#include "framework/TAsset.h"

#include <string>
#include <utility>

class TestAsset : public GX50::TAsset {
public:
    static const GX50::TAssetKind kKind;
    TestAsset(std::string name, bool loads) : TAsset(std::move(name)), mLoads(loads) {}
    const GX50::TAssetKind& GetKind() const override { return kKind; }
    void Release() override { ++released; }
    void Restore() override { ++restored; }

    int loads = 0;
    int released = 0;
    int restored = 0;

protected:
    bool Load() override {
        ++loads;
        return mLoads;
    }

private:
    bool mLoads;
};
inline const GX50::TAssetKind TestAsset::kKind = {"TestAsset", &GX50::TAsset::kKind};
