#pragma once
#include "core/cQuadBatch.h"
#include "framework/TColor.h"
#include "scene/cObject.h"

#include <memory>
#include <string>

namespace GX50 {
class TTextGraphic;
}

namespace GUI {

// A timed message: a localized text that fades in over appear_time, stays, and fades out over
// disappear_time at the end of the show time given by the caller; a click after the first two
// seconds skips to the fade-out (not while input is locked or the multi-click penalty runs).
// Plain form (no children): the widget draws its own text over a band of back_color as wide as
// the picture (what the player sees, not the bars beside it). Panel form: the first child is a
// panel that is shown and hidden, its static text (or graphic) named "text" taking the text.
//
// While a message shows, the interface's "guide_wrapper" hears "$messageshow" and, at the
// fade-out, "$messagehide". The wrapper is held weakly and looked up again when it is gone.
//
// Geometry: the band is as tall as the text's bounds and centred on them vertically, without a
// slide; a panel placed at the cursor is kept inside the picture. A zero appear or disappear
// time shows or removes the text at once.
class cMessage : public cObject {
public:
    cMessage();
    ~cMessage() override;

    void Load(stXmlDoc* doc, TiXmlElement* element) override;
    void Draw() override;
    void Update(float dt) override;

    // Shows textId (a string id, or the text itself when the table has none) for showTime
    // seconds. A message still showing is replaced without fading in again.
    void ShowText(const std::string& textId, float showTime);
    // Ends the message at once: nothing shows, a shown panel is hidden without fading, and the
    // guide hears that the message is gone.
    void Reset();

    // The opacity of the plain form's text now: 0 outside the show time.
    float GetPhaseAlpha() const;
    float GetTimer() const { return mTimer; }
    float GetShowTime() const { return mShowTime; }
    cObject* GetPanel() const { return mPanel; }
    // The plain form's text as set (empty in the panel form).
    std::string GetText() const;
    // The plain form's text object (null in the panel form).
    GX50::TTextGraphic* GetTextGraphic() const { return mText.get(); }

    float appear_time = 0.0f;
    float disappear_time = 0.0f;
    bool in_cursor_position = false;

    // Whether "$messageshow" was sent to the guide wrapper and "$messagehide" is still due.
    static bool IsMessageShown();

private:
    // Tells the guide wrapper message when it can take it.
    static bool NotifyGuide(const char* message);
    void HidePanel(float fadeTime);
    void PlaceAtCursor();

    cObject* mPanel = nullptr;  // the first child
    float mTimer = 0.0f;
    float mShowTime = 0.0f;
    int mTextWidth = 0;
    int mTextHeight = 0;
    GX50::TColor mBackColor{0.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<GX50::TTextGraphic> mText;
    cQuadBatch mBand;
};

} // namespace GUI
