#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TAsset.h"

namespace GX50 {

// The registry of shared assets by name, so that each file is loaded once and shared.
//
// The manager holds its assets strongly by default: a registered asset lives until it is
// removed or the manager is cleared, even while no one else uses it. The sound layer relies on
// that (a sound whose file is missing is registered once, logged once, and later requests get
// the same asset without retrying). A cache that should not keep its assets alive registers
// them with kWeak; such an entry disappears with the asset's last holder.
//
// Names are compared exactly (the engine lower-cases asset paths itself). Main thread only.
// The instance is never destroyed (static destructors would free assets after the systems they
// need are gone): the application calls Clear at shutdown.
class TAssetManager {
public:
    enum Hold { kStrong, kWeak };

    static TAssetManager* GetInstance();

    // The asset registered under name; null when none is (or a weak entry's asset died).
    std::shared_ptr<TAsset> GetAsset(const std::string& name);
    // Registers an asset under name, replacing any entry of that name (the replaced asset
    // lives on with its other holders). False (logged, nothing changed) for a null asset or
    // an empty name.
    bool AddAsset(const std::string& name, const std::shared_ptr<TAsset>& asset, Hold hold = kStrong);
    // Forgets the entry of that name; false when there is none.
    bool RemoveAsset(const std::string& name);
    // Forgets every entry.
    void Clear();
    // The number of entries whose asset is alive.
    size_t GetNumAssets() const;

    // Device loss: every live asset's Release, then after the device is back every live
    // asset's Restore, in name order. An asset may add or remove entries meanwhile.
    void ReleaseAll();
    void RestoreAll();

private:
    struct Entry {
        std::shared_ptr<TAsset> strong;
        std::weak_ptr<TAsset> weak;
    };

    TAssetManager() = default;
    std::shared_ptr<TAsset> Lock(const Entry& entry) const;
    std::vector<std::shared_ptr<TAsset>> LiveAssets() const;

    std::map<std::string, Entry> mAssets;
};

} // namespace GX50
