/*
 * Keeps the cursor logic shared by both kinds: it reads cursor-set files into two name-keyed maps,
 * selects a cursor by name, times frame animation and hands cursors to the platform or the OS.
 * LoadCursors fills the records. SetCursor points mCurrent at a map entry, and Apply copies that
 * entry's hot spot and base image into mShown before routing it to the platform cursor (custom
 * cursors off) or to the per-kind system-cursor hooks (custom cursors on). Update moves
 * mAnimating, a raw pointer into a map entry, and writes the frame it reaches into mShown. Entries
 * are only assigned in place, never erased, which keeps mCurrent and mAnimating pointing at live
 * records.
 */
#include "media/cInputManagerImpl.h"

#include "core/XmlHelpers.h"
#include "framework/TFile.h"
#include "framework/TOsCursor.h"
#include "framework/TPlatform.h"
#include "framework/TTexture.h"
#include "framework/TVec2.h"
#include "framework/kvWriteDbg.h"

#include <cmath>

template <class TImage>
cInputManagerImpl<TImage>::cInputManagerImpl() {
    // A null texture selects the platform's own arrow and clears both applied-cursor records.
    ApplyPlatformCursor(nullptr, 0, 0);
    ShowPlatformCursor(true);
}

template <class TImage>
cInputManagerImpl<TImage>::~cInputManagerImpl() = default;

template <class TImage>
void cInputManagerImpl<TImage>::LoadCursors(const std::string& fileName) {
    stXmlDoc doc;
    XmlLoadDocument(&doc, fileName.c_str());
    // A document that failed to load is not searched, so root stays null and the branch below
    // reports why.
    TiXmlNode* root = doc.loaded ? XmlFindPath(doc.document, "root") : nullptr;
    if (!root) {
        // A text that does not parse was logged by the loader already.
        if (doc.loaded)
            kvWriteDbgLine(fileName + ": no \"root\" element; no cursors loaded");
        else if (!GX50::TFile::Exists(fileName))
            kvWriteDbgLine(fileName + ": missing or unreadable; no cursors loaded");
        // The document is freed on both the early return and the normal path.
        XmlFreeDocument(&doc);
        return;
    }
    XmlAttrString(root, "default_cursor", &mDefaultCursor);

    XmlForEachChildFunctor(&doc, root, "cursor", [&](TiXmlNode* node) {
        std::string id, source;
        XmlAttrString(node, "id", &id);
        XmlAttrString(node, "source", &source);
        // Both attributes are required. When both are missing, the message names "id", because
        // that test comes first.
        if (id.empty() || source.empty()) {
            kvWriteDbgLine(fileName + ": cursor \"" + id + "\": missing \"" + (id.empty() ? "id" : "source") +
                           "\"; skipped");
            return;
        }
        // Fields start at the struct's defaults: zero offsets, 0.25 s per frame, no loop.
        stCursorRecord record;
        bool system = false;
        XmlAttrBool(node, "system", &system);
        XmlAttrInt(node, "hotspot_x", &record.hotSpotX);
        XmlAttrInt(node, "hotspot_y", &record.hotSpotY);
        XmlAttrInt(node, "attach_point_x", &record.attachX);
        XmlAttrInt(node, "attach_point_y", &record.attachY);

        // A system cursor keeps a platform texture and gets no base image here. A custom cursor
        // loads source through the kind's LoadImage, and a failed load leaves record.image empty
        // for the frame fallback below.
        if (system)
            record.platformTexture = GX50::TTexture::Get(source);
        else
            LoadImage(source, record.image);

        // Frames keep document order. Frames with no source, or that fail to load, are dropped.
        XmlForEachChildFunctor(&doc, node, "frame", [&](TiXmlNode* frameNode) {
            std::string frameSource;
            TImage frame{};
            if (XmlAttrString(frameNode, "source", &frameSource) && !frameSource.empty() &&
                LoadImage(frameSource, frame))
                record.frames.push_back(std::move(frame));
        });
        // fps and loop are read only when at least one frame loaded; otherwise frameTime stays
        // 0.25. For example, fps 8 gives frameTime 0.125 s.
        if (!record.frames.empty()) {
            float fps = kDefaultFps;
            XmlAttrFloat(node, "fps", &fps);
            // 1 / fps must be a positive period, or the animation's arithmetic breaks down.
            if (!(fps > 0.0f) || !std::isfinite(fps)) {
                kvWriteDbg("%s: cursor \"%s\": \"fps\" %g is not above 0; %g used", fileName.c_str(), id.c_str(),
                           static_cast<double>(fps), static_cast<double>(kDefaultFps));
                fps = kDefaultFps;
            }
            record.frameTime = 1.0f / fps;
            XmlAttrBool(node, "loop", &record.loop);
        }
        // With no loadable base image, the first frame becomes the base image.
        if (!record.image && !record.frames.empty()) record.image = record.frames.front();
        // A record is kept when it has either a base image or a platform texture.
        if (!record.image && !record.platformTexture) {
            kvWriteDbgLine(fileName + ": cursor \"" + id + "\": no image could be loaded; skipped");
            return;
        }
        // Assigning in place keeps pointers to a record that is current or animating valid.
        CursorMap& map = system ? mSystemCursorMap : mCustomCursorMap;
        // operator[] creates an empty record for a new id and returns the existing one otherwise,
        // so a repeated id keeps only the last definition read.
        stCursorRecord& slot = map[id];
        // The incoming record carries its own elapsed value, so an animation running on this slot
        // is dropped rather than continued.
        if (&slot == mAnimating) mAnimating = nullptr;
        slot = std::move(record);
    });
    XmlFreeDocument(&doc);
    // Faded copies were made from the images of the cursors replaced.
    mFadeCache.Clear();
}

template <class TImage>
void cInputManagerImpl<TImage>::SetCursor(const std::string& name) {
    // The mode picks the map, so a name that exists only in the other map is ignored.
    CursorMap& map = mCustomCursors ? mCustomCursorMap : mSystemCursorMap;
    auto it = map.find(name);
    // Selecting the current record again returns early, so an animation in progress is not
    // restarted.
    if (it == map.end() || &it->second == mCurrent) return;
    mCurrent = &it->second;
    mCurrentName = name;
    Apply(it->second);
}

template <class TImage>
void cInputManagerImpl<TImage>::Apply(stCursorRecord& record) {
    // Draw offsets the sprite by this hot spot. For a system cursor, mShown may become empty here.
    mHotSpotX = record.hotSpotX;
    mHotSpotY = record.hotSpotY;
    mShown = record.image;
    // Any animation of the cursor left behind ends here: its frames must not keep showing
    // over the new cursor.
    StopAnimation();
    // With custom cursors off, the record's platform texture is shown (null gives the arrow),
    // according to visibility. With them on, the platform cursor is hidden and the per-kind system
    // cursor takes over.
    if (!mCustomCursors) {
        ApplyPlatformCursor(record.platformTexture, record.hotSpotX, record.hotSpotY);
        ShowPlatformCursor(mCursorVisible);
    } else {
        ShowPlatformCursor(false);
        ShowSystemCursor(mCursorVisible);
        if (mCursorVisible && !mAnimating) RefreshSystemCursor();
    }
}

template <class TImage>
void cInputManagerImpl<TImage>::RestoreCursor() {
    // SetCursor looks the default name up in the current mode's map; when it is absent there or
    // already current, nothing changes.
    if (!mDefaultCursor.empty()) {
        SetCursor(mDefaultCursor);
        return;
    }
    // This path forces custom cursors off, so SetCustomCursors(true) with no default cursor named
    // ends with custom cursors off.
    mCurrent = nullptr;
    mCurrentName.clear();
    mShown = TImage{};
    StopAnimation();
    mCustomCursors = false;
    mHotSpotX = 0;
    mHotSpotY = 0;
    ApplyPlatformCursor(nullptr, 0, 0);
}

template <class TImage>
void cInputManagerImpl<TImage>::SetCustomCursors(bool on) {
    mCustomCursors = on;
    RestoreCursor();
}

template <class TImage>
void cInputManagerImpl<TImage>::StopAnimation() {
    // Resetting elapsed makes the next start begin at frame 0.
    if (mAnimating) mAnimating->elapsed = 0.0f;
    mAnimating = nullptr;
}

template <class TImage>
void cInputManagerImpl<TImage>::StartCursorAnimation() {
    // Does nothing while an animation runs, or when there is no current cursor or it has no
    // frames.
    if (mAnimating || !mCurrent || mCurrent->frames.empty()) return;
    mAnimating = mCurrent;
    mAnimating->elapsed = 0.0f;
}

template <class TImage>
void cInputManagerImpl<TImage>::Update(float dt) {
    // Nothing advances while no image is shown, the cursor is hidden or custom cursors are off.
    if (!mShown || !mCursorVisible || !mCustomCursors) return;
    if (!mAnimating) {
        // Only looping cursors start by themselves; a non-looping one starts only through
        // StartCursorAnimation. This pass returns without stepping.
        if (mCurrent && mCurrent->loop && !mCurrent->frames.empty()) StartCursorAnimation();
        return;
    }
    stCursorRecord& record = *mAnimating;
    const size_t count = record.frames.size();
    record.elapsed += dt;
    // period is one full cycle. For example, frameTime 0.25 with 4 frames gives 1.0 s, and elapsed
    // 0.6 gives position 0.6 / 1.0 × 4 = 2.4, which shows frame 2.
    const double period = static_cast<double>(record.frameTime) * static_cast<double>(count);
    // Compared as a double before it becomes an index: a huge position never overflows.
    double position = static_cast<double>(record.elapsed) / period * static_cast<double>(count);
    if (!(position >= 0.0)) position = 0.0;  // a negative or NaN step shows the first frame
    if (position < static_cast<double>(count)) {
        mShown = record.frames[static_cast<size_t>(position)];
    } else if (!record.loop) {
        StopAnimation();
        mShown = record.image;
    } else {
        // Wrapping keeps elapsed small. For example, 1.3 s with a 1.0 s period becomes 0.3, which
        // gives index 1.2 → 1. std::min guards against rounding that lands exactly on count.
        record.elapsed = static_cast<float>(std::fmod(static_cast<double>(record.elapsed), period));
        size_t index = static_cast<size_t>(static_cast<double>(record.elapsed) / period * static_cast<double>(count));
        mShown = record.frames[std::min(index, count - 1)];
    }
    // Runs after each step; the kind decides whether the new frame must be pushed to the OS.
    AfterAnimationStep();
}

template <class TImage>
stIntPoint cInputManagerImpl<TImage>::GetCursorAttachPoint() {
    // With no current cursor, the attach point is the mouse itself. Otherwise, for example, mouse
    // (100, 50) with attach offset (8, -4) gives (108, 46).
    if (!mCurrent) return {mMouseX, mMouseY};
    return {mMouseX + mCurrent->attachX, mMouseY + mCurrent->attachY};
}

template <class TImage>
void cInputManagerImpl<TImage>::ApplyOsCursor(const std::shared_ptr<GX50::TOsCursor>& cursor) {
    // The two applied records are exclusive: setting one clears the other.
    mAppliedOsCursor = cursor;
    mAppliedPlatformTexture.reset();
    // Setting the cursor shown again would restart the animation of an ".ani" cursor.
    if (cursor && cursor == GX50::TOsCursor::GetCurrent()) return;
    // A null cursor falls back to the OS default cursor.
    if (cursor)
        cursor->Set();
    else
        GX50::TOsCursor::SetDefault();
}

template <class TImage>
void cInputManagerImpl<TImage>::ApplyPlatformCursor(const std::shared_ptr<GX50::TTexture>& texture, int hotX,
                                                    int hotY) {
    // Clearing the OS-cursor record marks the platform cursor as the last one applied.
    mAppliedOsCursor.reset();
    mAppliedPlatformTexture = texture;
    GX50::TPlatform::SetCursor(texture, hotX, hotY);
}

template <class TImage>
void cInputManagerImpl<TImage>::ShowPlatformCursor(bool show) {
    GX50::TPlatform::ShowCursor(show);
}

// These explicit instantiations match the header's extern declarations, so the shared members are
// compiled only here.
template class cInputManagerImpl<std::shared_ptr<GX50::TOsCursor>>;
template class cInputManagerImpl<std::shared_ptr<GX50::TTexture>>;

// The caller owns the returned object and must delete it.
cInputManager* CreateInputManager(bool hardwareCursor) {
    if (hardwareCursor) return new cHardwareInputManager();
    return new cDrawnInputManager();
}
