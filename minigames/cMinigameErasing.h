#pragma once
#include "framework/TVec2.h"
#include "minigames/cEraseMask.h"
#include "minigames/cMinigameState.h"

#include <string>

class cGraphics;

// The erasing puzzle (id 19, "minigame_erasing"): the player carries a brush object on the
// cursor and rubs a covering image away; wherever the brush passes, the pixels of the image's
// first graphic lose opacity, and the puzzle completes once enough of its opaque pixels are
// fully erased ("visible_percents" of them). A progress widget (a cooldown widget) shows the
// share done.
//
// The settings block "root/minigame_erasing" of the game configuration is read on the first
// Enter since construction or Reset, whatever name the minigame runs under. The erase mask lives
// only in memory: a later Enter of the started puzzle puts the erased look back on the texture.
// The same player's game loaded again within the run (Main menu, then Play) keeps it; another
// game (another player's, a new one, the other track, or any game after the program starts)
// starts with the image whole. The brush, image and widget belong to the location; the state
// holds them weakly.
class cMinigameErasing : public cMinigameState {
public:
    cMinigameErasing();
    ~cMinigameErasing() override;

    int GetId() const override { return StateId::kFirstMinigame + 2; }
    void Enter() override;
    // The base update, then a stamp where the mouse moved while the brush is held.
    void Update(float dt) override;
    // The base's marks. The mask stays when the game loaded is the one it was rubbed in and the
    // puzzle is still being played; otherwise it is dropped, so that the next Enter builds it
    // from the whole picture.
    void Load(cSaveDocument& document) override;
    void Reset() override;

    // A stamp at point (screen coordinates), as a mouse move with the brush held makes it;
    // nothing unless the puzzle is started and not complete.
    void StampAt(const GX50::TVec2& point);

    const cEraseMask& GetMask() const { return mMask; }
    unsigned GetErasedCount() const { return mErasedCount; }
    unsigned GetTargetCount() const { return mTargetCount; }
    float GetBrushRadius() const { return mBrushRadius; }
    float GetBrushOpacity() const { return mBrushOpacity; }
    bool IsErasing() const { return mErasing; }
    cObject* GetBrush() const { return mBrush.Get(); }
    cObject* GetImage() const { return mImage.Get(); }
    cObject* GetProgress() const { return mProgress.Get(); }
    // The share of the target erased, 1 when the target is 0.
    float GetProgressValue() const;

private:
    void SetUp();
    // The image, brush and progress widget by their names.
    void FindObjects();
    // The graphic erased: the image object's first graphic with a texture; null without.
    cGraphics* ErasedGraphic() const;
    void BuildMask(cGraphics* graphic);
    void ApplyMask();
    void SetErasing(bool erasing);
    // The game in play: the current player's name and the track.
    std::string GameNow() const;

    std::string mImageName;
    std::string mBrushName;
    std::string mProgressName;
    cObjectHandle mBrush;
    cObjectHandle mImage;
    float mBrushRadius = 1.0f;
    float mBrushOpacity = 1.0f;
    unsigned mErasedCount = 0;
    unsigned mTargetCount = 0;
    bool mErasing = false;
    cObjectHandle mProgress;
    cEraseMask mMask;
    std::string mMaskGame;  // GameNow when the mask was built
    bool mSetUp = false;
};
