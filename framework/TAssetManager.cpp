#include "TAssetManager.h"
#include "kvWriteDbg.h"

#include <algorithm>

namespace GX50 {

TAssetManager* TAssetManager::GetInstance() {
    static TAssetManager* instance = new TAssetManager();
    return instance;
}

std::shared_ptr<TAsset> TAssetManager::Lock(const Entry& entry) const {
    return entry.strong ? entry.strong : entry.weak.lock();
}

std::shared_ptr<TAsset> TAssetManager::GetAsset(const std::string& name) {
    auto it = mAssets.find(name);
    if (it == mAssets.end()) return nullptr;
    std::shared_ptr<TAsset> asset = Lock(it->second);
    if (!asset) mAssets.erase(it);  // a weak entry whose asset died
    return asset;
}

bool TAssetManager::AddAsset(const std::string& name, const std::shared_ptr<TAsset>& asset, Hold hold) {
    if (!asset || name.empty()) {
        kvWriteDbgLine("TAssetManager: asset \"" + name + "\" " + (asset ? "has no name" : "is null") +
                       "; not registered");
        return false;
    }
    Entry entry;
    if (hold == kStrong)
        entry.strong = asset;
    else
        entry.weak = asset;
    // The old entry is released only after the map holds the new one, in case the old asset's
    // destructor comes back to the manager.
    Entry old = std::move(mAssets[name]);
    mAssets[name] = std::move(entry);
    return true;
}

bool TAssetManager::RemoveAsset(const std::string& name) {
    auto it = mAssets.find(name);
    if (it == mAssets.end()) return false;
    Entry old = std::move(it->second);
    mAssets.erase(it);
    return true;
}

void TAssetManager::Clear() {
    // Swapped out first: destructors of the assets may call back into the manager.
    std::map<std::string, Entry> old;
    old.swap(mAssets);
}

size_t TAssetManager::GetNumAssets() const {
    size_t count = 0;
    for (const auto& [name, entry] : mAssets)
        if (entry.strong || !entry.weak.expired()) ++count;
    return count;
}

std::vector<std::shared_ptr<TAsset>> TAssetManager::LiveAssets() const {
    // A snapshot, so that a Release or Restore that changes the registry does not disturb the
    // walk; an asset registered under two names is told once.
    std::vector<std::shared_ptr<TAsset>> live;
    for (const auto& [name, entry] : mAssets) {
        std::shared_ptr<TAsset> asset = Lock(entry);
        if (asset && std::find(live.begin(), live.end(), asset) == live.end()) live.push_back(asset);
    }
    return live;
}

void TAssetManager::ReleaseAll() {
    for (const std::shared_ptr<TAsset>& asset : LiveAssets()) asset->Release();
}

void TAssetManager::RestoreAll() {
    for (const std::shared_ptr<TAsset>& asset : LiveAssets()) asset->Restore();
}

} // namespace GX50
