#pragma once
#include "scene/cObject.h"

#include <string>

namespace GUI {

// A button that charges. Button mode: a value 0..1 fills the charged picture (graphics 0) over
// the uncharged one (graphics 3), left to right or, without halign, top to bottom; graphics 1
// and 2 are the hover and pressed pictures, and with extended_graphics graphics 4 to 7 are a
// second set. With auto_enabling the button is enabled exactly while the value is 1, firing
// "OnEnabled"/"OnDisabled" on a change. Bar mode (a "progress_variable" and both "back" and
// "front" pictures): the front is cut to variable / max_value and two texts show the number.
//
// Each cooldown reports reaching its maximum once ("OnAnimationEnd") with a latch of its own.
// A max_value of 0 or less gives an empty bar rather than a division by zero. Formats from data
// go through the type-safe formatter: a specifier without its number renders nothing.
class cCooldown : public cObject {
public:
    enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

    cCooldown();

    void Load(stXmlDoc* doc, TiXmlElement* element) override;
    void Draw() override;
    void Update(float dt) override;
    void FireEvent(int eventType, bool recursive) override;
    void CopyFrom(const cObject& source) override;

    // Clamps v to 0..1 and makes it the target (at once when change_speed is 0); with
    // auto_enabling the enabled flag follows (value equals 1).
    void SetValue(float v);

    float GetValue() const { return mValue; }
    float GetTargetValue() const { return mTargetValue; }
    int GetState() const { return mState; }
    bool IsBarMode() const { return mBarMode; }
    float GetBarFraction() const { return mBarFraction; }
    const std::string& GetProgressVariable() const { return mProgressVariable; }

    float state_switch_time = 0.0f;
    float change_speed = 0.0f;
    bool auto_enabling = true;
    bool extended_graphics = false;
    bool halign = true;
    std::string format_string;
    int min_value = 0;
    int max_value = 0;

private:
    // With auto_enabling, sets the enabled flag to (value equals 1) and reports a change.
    void ApplyAutoEnabling();
    void UpdateBar();
    void DrawBar();
    // Draws the picture set whose charged picture is graphics first and uncharged first + 3.
    void DrawCharge(size_t first, float alpha);

    int mState = kNormal;
    float mValue = 1.0f;
    float mTargetValue = 1.0f;
    bool mBarMode = false;
    float mBarFraction = 1.0f;
    // Set once the bar has reported its maximum; cleared when it drops below.
    bool mMaximumReported = false;
    std::string mProgressVariable;
    cGraphics* mValueText = nullptr;
    cGraphics* mBack = nullptr;
    cGraphics* mBackText = nullptr;
    cGraphics* mFront = nullptr;
    cGraphics* mFrontText = nullptr;
};

} // namespace GUI
