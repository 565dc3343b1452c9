#include "TAsset.h"

#include <utility>

namespace GX50 {

const TAssetKind TAsset::kKind = {"TAsset", nullptr};

TAsset::TAsset(std::string name) : mName(std::move(name)) {}

TAsset::~TAsset() = default;

bool TAsset::IsKindOf(const TAssetKind& kind) const {
    for (const TAssetKind* k = &GetKind(); k; k = k->base)
        if (k == &kind) return true;
    return false;
}

bool TAsset::IsKindOf(const std::string& kindName) const {
    for (const TAssetKind* k = &GetKind(); k; k = k->base)
        if (kindName == k->name) return true;
    return false;
}

bool TAsset::LoadNow() {
    // A refused asset stays refused: retrying would fail (and log) again on every request.
    if (mLoadState == kLoading) mLoadState = Load() ? kLoaded : kRefused;
    return mLoadState == kLoaded;
}

bool TAsset::QueueToLoad(int /*priority*/) {
    return LoadNow();
}

} // namespace GX50
