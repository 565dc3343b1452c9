#pragma once
#include "framework/TMat3.h"
#include "framework/TVec2.h"

#include <string>
#include <vector>

class TiXmlNode;
class cController;
class cSaveDocument;
struct stXmlDoc;

// One point of a path for cTransformation::AnimatePath: where to be at which time.
struct stPathPoint {
    float x = 0.0f;
    float y = 0.0f;
    float time = 0.0f;
};

// The screen in game units and the configured widescreen size, which the alignment to the
// screen edges works from.
struct stScreenExtent {
    int width = 0;
    int height = 0;
    int wideWidth = 0;
    int wideHeight = 0;
};

// The 2-D placement of everything that is drawn: position, scale, pivot, skew, rotation
// and opacity, an optional alignment to the screen edges, the local matrix built from them
// on demand, and at most one attached controller that animates them.
//
// The transformation holds one reference to its controller and releases it when the
// controller is replaced, on Reset and on destruction. Every setter of a value that enters
// the matrix invalidates it; read the matrix through GetMatrix only.
class cTransformation {
public:
    enum { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2 };
    enum { kAlignTop = 0, kAlignMiddle = 1, kAlignBottom = 2 };

    cTransformation();
    cTransformation(const cTransformation&) = delete;
    cTransformation& operator=(const cTransformation&) = delete;
    virtual ~cTransformation();

    virtual const GX50::TMat3& GetMatrix();
    // Both do nothing with a null document. Load keeps the current value of a missing key.
    virtual void Save(cSaveDocument* doc, const std::string& prefix);
    virtual void Load(cSaveDocument* doc, const std::string& prefix);
    // The run-time controller of AnimateChannel, saved as what is left of each channel.
    virtual void SaveCustomController(cSaveDocument* doc, const std::string& prefix);
    virtual void LoadCustomController(cSaveDocument* doc, const std::string& prefix);

    void UpdateMatrix();
    // The current screen extent: the renderer's viewport through the display scale (a zero
    // scale counts as 1), and the video configuration's widescreen size.
    static stScreenExtent GetScreenExtent();
    // The translation of the matrix for the current alignment on a screen of that extent.
    GX50::TVec2 AlignedTranslation(const stScreenExtent& screen) const;

    // Reads the "position", "scale", "rotation", "pivot", "skew" and "opacity" children of
    // element into target; a missing element or attribute keeps the current value.
    static void LoadFromXml(TiXmlNode* element, cTransformation* target, stXmlDoc* doc);

    // Attaches controller c, taking over the caller's reference; null only releases the
    // current one. With append the controller's keys become offsets from the current values.
    void SetController(cController* c, bool append);
    cController* GetController() const { return mController; }
    bool IsControllerActive() const { return mControllerActive; }
    void SetControllerActive(bool active) { mControllerActive = active; }

    // Animates one channel (0 pivot, 1 position, 2 scale in percent, 3 rotation in degrees,
    // 4 opacity in percent) toward value over time seconds; time 0 sets it at once.
    void AnimateChannel(int channel, float time, bool append, bool spline, bool reverse, GX50::TVec2 value);
    // Moves the position through the points, each reached at its time.
    void AnimatePath(const std::vector<stPathPoint>& points, bool spline, bool reverse);

    // Where a channel (as AnimateChannel numbers them, in its units) comes to rest: the last
    // key of a plain move still running on it, else its value now. A looping, reversed or
    // appended move has no end to come to; a channel out of range gives a zero vector.
    GX50::TVec2 GetRestingValue(int channel) const;
    // Ends a plain move still running on a channel where the channel stands now: its keys go,
    // and a controller left with nothing to run is released (no "OnTransformEnd" follows). A
    // looping, reversed or appended move is the object's own animation and runs on.
    void StopMove(int channel);
    // Ends the move running on the transformation at once where it was going: the controller's
    // last values are applied and the controller released (no "OnTransformEnd" follows). A
    // looping or paused controller has no end to go to and stays; false when nothing ended.
    bool EndMove();

    void CopyFrom(const cTransformation& other);
    void Reset();

    const GX50::TVec2& GetPosition() const { return mPosition; }
    void SetPosition(const GX50::TVec2& p) { mPosition = p; mMatrixValid = false; }
    const GX50::TVec2& GetScale() const { return mScale; }
    void SetScale(const GX50::TVec2& s) { mScale = s; mMatrixValid = false; }
    const GX50::TVec2& GetPivot() const { return mPivot; }
    void SetPivot(const GX50::TVec2& p) { mPivot = p; mMatrixValid = false; }
    const GX50::TVec2& GetSkew() const { return mSkew; }
    void SetSkew(const GX50::TVec2& s) { mSkew = s; mMatrixValid = false; }
    float GetRotation() const { return mRotation; }
    void SetRotation(float degrees) { mRotation = degrees; mMatrixValid = false; }
    float GetOpacity() const { return mOpacity; }
    // Clamped to [0, 1].
    void SetOpacity(float opacity);

    int GetHAlign() const { return mHAlign; }
    int GetVAlign() const { return mVAlign; }
    void SetAlign(int horizontal, int vertical) { mHAlign = horizontal; mVAlign = vertical; mMatrixValid = false; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    void SetSize(int width, int height) { mWidth = width; mHeight = height; mMatrixValid = false; }

    bool IsMatrixValid() const { return mMatrixValid; }
    void InvalidateMatrix() { mMatrixValid = false; }

protected:
    // Releases the controller and clears the controller-active flag.
    void ReleaseController();
    // The five values of a channel in controller units (scale and opacity in percent).
    GX50::TVec2 GetChannelValue(int channel) const;
    // A move with an end to come to runs on the channel (GetRestingValue, StopMove).
    bool RunsPlainMove(int channel) const;

    bool mMatrixValid = false;
    GX50::TVec2 mPosition;
    GX50::TVec2 mScale{1.0f, 1.0f};
    GX50::TVec2 mPivot;
    GX50::TVec2 mSkew;
    float mRotation = 0.0f;
    float mOpacity = 1.0f;
    GX50::TMat3 mMatrix;
    bool mControllerActive = false;
    cController* mController = nullptr;
    int mVAlign = kAlignTop;
    int mHAlign = kAlignLeft;
    int mWidth = 0;
    int mHeight = 0;
};
