#pragma once
#include "framework/TRect.h"
#include "scene/cObject.h"

#include <string>

namespace GUI {

// A horizontal or vertical slider. Graphics by position: 0 track, 1 fill (idle), 2 fill (hover
// or dragging), 3 knob, 4 fill of a disabled slider (optional), 5 knob highlight (optional).
// The knob is dragged between min_position and max_position (converted at load into the
// object's scaled space, centred on the knob); its place is a percent 0..100 that maps to an
// integer value min_value..max_value. When not dragged the knob glides to its target at 100
// percent a second (at least one a frame), or at max_slider_speed pixels a second. The fills
// are cut at the knob; an optional label object shows the percent through a format.
//
// Degenerate data places nothing rather than dividing by zero: equal min and max positions give
// percent 0, a zero scale of the object's matrix leaves the knob where it is, and a slider
// without graphics 3 (the knob, required) keeps its position but draws and moves no knob (logged
// at load). A cut that leaves a fill no width draws nothing of it.
class cSlider : public cObject {
public:
    enum State { kIdle = 0, kHover = 1, kDragging = 2 };

    cSlider();

    void Load(stXmlDoc* doc, TiXmlElement* element) override;
    void Draw() override;
    void Update(float dt) override;
    void FireEvent(int eventType, bool recursive) override;

    // min_value + (max_value - min_value) x position / 100, truncated toward zero.
    int GetValue() const;
    // percent is clamped to 0..100. valueOnly moves only the target (the knob glides there);
    // otherwise the knob is placed there at once. The label follows either way.
    void SetPosition(int percent, bool valueOnly);
    // Writes the percent through the format into the label object, when both are named.
    void UpdateValueText();
    // The text the label was last given (empty before the first).
    const std::string& GetValueText() const { return mValueText; }

    int GetState() const { return mState; }
    int GetPosition() const { return position; }
    int GetTargetPosition() const { return mTargetPosition; }

    float min_position = 0.0f;
    float max_position = 100.0f;
    int min_value = 0;
    int max_value = 100;
    int position = 0;
    int marker_position = -1;
    int snap = 0;
    bool vertical = false;
    int fill_offset = 0;
    std::string percent_indicator_name;
    std::string percent_indicator_format;
    bool force_slider_on_marker = false;
    bool move_like_dragged = false;
    float max_slider_speed = 0.0f;

protected:
    // The percent and the one the knob glides to are saved with the object; a save without
    // them takes the percent from the knob's restored place.
    void SaveKindState(cSaveDocument& block) override;
    void LoadKindState(cSaveDocument& block) override;

private:
    cGraphics* Knob() const;
    // The knob's coordinate along the slider's axis.
    float KnobCoordinate() const;
    // Sets the knob's coordinate along the axis (and the highlight's place).
    void SetKnobCoordinate(float coordinate);
    // The scale entry of the object's matrix along the axis.
    float AxisScale();
    // Places the knob for percent p.
    void PlaceKnob(int p);
    // The whole percent of a coordinate between min_position and max_position.
    int PercentOf(float coordinate) const;
    // rect with its right edge cut at the knob for the current position.
    GX50::TRect CutAtKnob(GX50::TRect rect) const;
    bool IsMouseOnKnob();

    int mState = kIdle;
    int mTargetPosition = 0;
    GX50::TRect mFillRect1;
    GX50::TRect mFillRect2;
    std::string mValueText;
    bool mLabelShown = false;
};

} // namespace GUI
