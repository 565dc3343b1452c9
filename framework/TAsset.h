#pragma once
#include <memory>
#include <string>

namespace GX50 {

// The runtime type record of an asset class: its name and the record of its base class.
struct TAssetKind {
    const char* name;
    const TAssetKind* base;
};

// A resource loaded from the game data (texture, sound...) and shared between its users.
// Assets are always held through shared pointers (hence shared-from-this) and registered by
// name with TAssetManager so that each file is loaded once.
//
// Load state: kLoading (0) until loaded, then kLoaded (1) or kRefused (2, the load failed; users
// treat the asset as absent). Loading is synchronous: LoadNow and QueueToLoad both return with
// the state no longer kLoading, so callers that wait for that never spin.
//
// A derived class:
//   - declares `static const TAssetKind kKind;` with its name and &Base::kKind, and returns it
//     from GetKind, which makes IsKindOf and AssetCast work for it;
//   - does its loading in Load (returning false when it fails); a class that is complete after
//     construction may SetLoadState(kLoaded) there instead;
//   - frees and rebuilds device resources in Release and Restore (the display device may drop
//     textures; the platform calls these through TAssetManager::ReleaseAll/RestoreAll).
class TAsset : public std::enable_shared_from_this<TAsset> {
public:
    enum LoadState { kLoading = 0, kLoaded = 1, kRefused = 2 };

    static const TAssetKind kKind;

    explicit TAsset(std::string name = std::string());
    virtual ~TAsset();
    TAsset(const TAsset&) = delete;
    TAsset& operator=(const TAsset&) = delete;

    virtual const TAssetKind& GetKind() const { return kKind; }
    const char* GetKindName() const { return GetKind().name; }
    // True when this asset's class is kind or derives from it.
    bool IsKindOf(const TAssetKind& kind) const;
    // The same test by class name ("TAsset", "TFMODSound"...).
    bool IsKindOf(const std::string& kindName) const;

    // Loads the asset now unless that was done: runs Load once, while the state is kLoading.
    // Returns true when the asset is loaded.
    bool LoadNow();
    // Asks for the asset to be loaded before it is needed; the priority orders the requests.
    // This framework loads at once, so it is LoadNow.
    bool QueueToLoad(int priority = 0);

    // Device resources of the asset: Release frees them, Restore rebuilds them. The base
    // keeps nothing on the device and does nothing.
    virtual void Release() {}
    virtual void Restore() {}

    int GetLoadState() const { return mLoadState; }
    bool IsLoaded() const { return mLoadState == kLoaded; }
    const std::string& GetName() const { return mName; }

protected:
    // The loading work of the class; false refuses the asset. The base has nothing to load.
    virtual bool Load() { return true; }
    void SetLoadState(LoadState state) { mLoadState = state; }

private:
    std::string mName;
    LoadState mLoadState = kLoading;
};

// The asset as class T (a TAsset with its own kKind), or null when it is null or of another kind.
template <class T>
std::shared_ptr<T> AssetCast(const std::shared_ptr<TAsset>& asset) {
    if (!asset || !asset->IsKindOf(T::kKind)) return nullptr;
    return std::static_pointer_cast<T>(asset);
}

} // namespace GX50
