#pragma once
#include "framework/TVec2.h"
#include "scene/cObjectHandle.h"
#include "scene/cTransformation.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
class cParticleEffectInstance;
struct stParticlesMask;
class cController;
class cGraphics;
class cObject;
class cSoundChannel;

// The points of one Bezier curve of an animator (at most four are used).
struct cBezierSpline {
    std::vector<GX50::TVec2> points;
    float step = 0.0f;  // 1 / number of points; kept, not used by the evaluation

    void Clear() {
        points.clear();
        step = 0.0f;
    }
    // The curve at t in 0..1: the point itself for one point, a line for two, the quadratic
    // for three, the cubic of the first four for more. (0, 0) without points.
    GX50::TVec2 Evaluate(float t) const;
};

// A one-shot flight of a graphic or a whole scene object: an optional start controller plays
// on the spot (state 0), the element flies along a Bezier position curve while a Bezier scale
// curve and a constant spin change it (state 1), an optional end controller plays (state 2),
// and the effect is finished (state 3) once its particles have died out. Particles and a start
// sound can accompany it; with "particles_mask_target" the particles are born on the opaque
// pixels of what it carries. Each effect is described by its own XML file (Load).
//
// Start empties both curves: the "PositionSpline" and "ScaleSpline" points of the file are
// kept only until Start, so a flight uses only the points its user adds after Start. The
// start and end controllers drive only scale, rotation and opacity. The start sound plays
// through the sound manager by its id, in the group the sound table gives it.
//
// Ownership: the animator holds one reference of its graphic and of each controller, owns the
// carried object (SetObject detaches it from its parent) and its particles, and releases its
// start sound channel. The target is a weak handle: a target deleted during the flight leaves
// the curve's end where it last was. The user deletes a finished animator (state 3).
class cAnimator : public cTransformation {
public:
    enum State { kStart = 0, kFlight = 1, kEnd = 2, kFinished = 3 };

    cAnimator();
    ~cAnimator() override;

    // Reads the effect file; a file that does not load leaves everything unchanged (logged).
    // A missing element or attribute keeps its default; an unknown sound id or controller id
    // leaves that part out.
    void Load(const std::string& file);
    using cTransformation::Load;  // the saved state's read stays callable beside the file's
    // Takes one reference of g (the previous graphic's is released); centre and pivot become
    // half its rectangle. Null only drops the current graphic.
    void SetGraphics(cGraphics* g);
    // Takes object over: it is disabled with its children, taken out of its parent for good
    // (cObject::TakeOutChild: a saved game leaves it out too) and shown;
    // the centre is its pivot, or, when that is (0, 0), half its bounding rectangle (with
    // useBoundingBox) or half its first graphic's size. The previous object is deleted.
    void SetObject(cObject* object, bool useBoundingBox);
    // Back to state 0 at time 0 with both curves empty and the transformation reset (pivot at
    // the centre); the controllers rewind and the start sound plays again.
    void Start();
    // Appends while the curve has fewer than four points; the first point places the element
    // (position = point + centre).
    void AddPositionPoint(const GX50::TVec2& point);
    void AddScalePoint(const GX50::TVec2& point);
    void Update(float dt);
    // Ends the effect where it stands: state 3, its particles killed.
    void Finish();
    // Particles, graphic, object; with particlesOnTop (or a particle mask target) the
    // particles come last.
    void Draw(bool particlesOnTop);

    // The end of the position curve follows target's world position plus offset every frame.
    // Null clears it.
    void SetTarget(cObject* target, const GX50::TVec2& offset = GX50::TVec2());

    int GetState() const { return mState; }
    float GetTime() const { return mTime; }
    float GetDuration() const { return mDuration; }
    void SetDuration(float duration) { mDuration = duration; }
    float GetSpin() const { return mSpin; }
    const GX50::TVec2& GetCentre() const { return mCentre; }
    const cBezierSpline& GetPositionCurve() const { return mPositionCurve; }
    const cBezierSpline& GetScaleCurve() const { return mScaleCurve; }
    cGraphics* GetGraphics() const { return mGraphics; }
    cObject* GetObject() const { return mObject; }
    cController* GetStartController() const { return mStartController; }
    cController* GetEndController() const { return mEndController; }
    cSoundChannel* GetStartSound() const { return mStartSound; }
    bool IsParticlesMaskTarget() const { return mParticlesMaskTarget; }
    cParticleEffectInstance* GetParticles() const { return mParticles.get(); }
    // The graphic the particles are born on, and the emitters' context; null without a mask.
    cGraphics* GetParticleMask() const { return mParticleMask; }
    stParticlesMask* GetParticleMaskContext() const { return mParticleMask ? mMask.get() : nullptr; }

private:
    // A controller of the file for this animator, driving only scale, rotation and opacity.
    cController* LoadOwnController(const std::string& file, TiXmlElement* element);
    void ReleaseStartSound();
    // Binds the emitters to the carried object's first graphic, else the carried graphic, when
    // "particles_mask_target" asks for it and the graphic has a texture.
    void RefreshParticleMask();

    int mState = kStart;
    float mTime = 0.0f;
    float mDuration = 0.0f;
    cBezierSpline mPositionCurve;
    cBezierSpline mScaleCurve;
    float mSpin = 0.0f;
    bool mParticlesMaskTarget = false;
    cGraphics* mGraphics = nullptr;  // one reference
    GX50::TVec2 mCentre;
    cObject* mObject = nullptr;  // owned
    std::unique_ptr<cParticleEffectInstance> mParticles;
    cGraphics* mParticleMask = nullptr;  // the carried object's or the animator's own graphic
    std::unique_ptr<stParticlesMask> mMask;  // the emitters' context while bound
    cController* mStartController = nullptr;  // one reference
    cController* mEndController = nullptr;    // one reference
    cObjectHandle mTarget;
    GX50::TVec2 mTargetOffset;
    std::string mStartSoundId;
    cSoundChannel* mStartSound = nullptr;  // the caller's reference
};
