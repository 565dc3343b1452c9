#pragma once
#include <memory>
#include <string>

class cObject;

// The player's brightness option shown as a full-screen layer over the finished frame: the
// overlay object's graphic "white" brightens above 50, "black" darkens at 50 and below, with an
// opacity of the distance from 50 in hundredths. One instance (Get), updated and drawn once a
// frame by the application, after the state and before the cursor.
class cBrightnessController {
public:
    cBrightnessController() = default;
    virtual ~cBrightnessController();
    cBrightnessController(const cBrightnessController&) = delete;
    cBrightnessController& operator=(const cBrightnessController&) = delete;

    static cBrightnessController& Get();

    // Loads "root/object" of file as the overlay (replacing any earlier one) and activates it.
    // A file that does not load, or has no "root/object", leaves no overlay (logged).
    void LoadOverlay(const std::string& file);
    // Takes the "brightness_volume" option of the preferences (50 without a value).
    void Update(float dt);
    // Draws the graphic of the side at alpha |brightness - 50| x 0.01 x alpha; nothing without
    // an overlay or that graphic.
    void Draw(float alpha);
    // Drops the overlay (shutdown, tests).
    void Reset();

    float GetBrightness() const { return mBrightness; }
    void SetBrightness(float value) { mBrightness = value; }
    cObject* GetOverlay() const { return mOverlay.get(); }

private:
    float mBrightness = 50.0f;
    std::shared_ptr<cObject> mOverlay;
};
