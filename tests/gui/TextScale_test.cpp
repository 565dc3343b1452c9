// Every kind of text drawn at a scale (as the display matrix scales the picture in fullscreen)
// keeps the lines it has at scale 1: the static text, the edit box, and the text graphics with a
// TrueType or a bitmap font.
#include "framework/TMat4.h"
#include "framework/TRenderer.h"
#include "framework/TTextEdit.h"
#include "framework/TTextGraphic.h"
#include "framework/TWindowManager.h"
#include "framework/TextLines.h"
#include "gui/WidgetFixture.h"
#include "gui/cEditbox.h"
#include "gui/cStaticText.h"
#include "scene/cGraphics.h"

#include <algorithm>
#include <cmath>

using GX50::TRect;
using GX50::TTextGraphic;

namespace {

constexpr unsigned kTargetW = 560, kTargetH = 240;

class TextScale : public WidgetTest::Widgets {
protected:
    void TearDown() override { GX50::TWindowManager::GetInstance()->Clear(); }

    // Draws object into a black target through a world matrix scaled by scale, and returns
    // the rectangle of its clearly lit pixels.
    TRect DrawnInk(cObject* object, float scale) {
        GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
        auto shot = GX50::TTexture::Create(kTargetW, kTargetH, true, GX50::TTexture::kTypeRenderTarget);
        EXPECT_TRUE(shot);
        if (!shot) return TRect();
        renderer->FillRect(GX50::TURect(0, 0, kTargetW, kTargetH), GX50::TColor(0, 0, 0, 1), shot);
        EXPECT_TRUE(renderer->BeginRenderTarget(shot));
        renderer->SetWorldMatrix(GX50::TMat4::From2d(GX50::TMat3::Scale(scale, scale)));
        object->Draw();
        renderer->EndRenderTarget();
        uint32_t* pixels = nullptr;
        unsigned pitch = 0;
        if (!shot->Lock(GX50::TTexture::kLockRead, &pixels, &pitch)) return TRect();
        TRect ink(int(kTargetW), int(kTargetH), 0, 0);
        for (unsigned y = 0; y < kTargetH; ++y)
            for (unsigned x = 0; x < kTargetW; ++x) {
                const uint32_t p = pixels[size_t(y) * pitch + x];
                if (std::max({p & 0xFFu, (p >> 8) & 0xFFu, (p >> 16) & 0xFFu}) <= 128) continue;
                ink.left = std::min(ink.left, int(x));
                ink.top = std::min(ink.top, int(y));
                ink.right = std::max(ink.right, int(x) + 1);
                ink.bottom = std::max(ink.bottom, int(y) + 1);
            }
        shot->Unlock();
        return ink;
    }
};

enum class Kind { kStaticText, kEditbox, kTextGraphic };

struct stTextCase {
    const char* name;
    Kind kind;
    const char* xml;   // the object "label"
    const char* text;  // set once loaded
};

const stTextCase kCases[] = {
    // The shop's ware, the hall's count and the task board's page counter.
    {"OneWordThatFillsMostOfItsBox", Kind::kStaticText,
     R"(<object type="text" name="label"><text width="120" height="24" size="18"/><color r="255" g="255" b="255"/></object>)",
     "Lantern"},
    {"ALineThatFitsItsBox", Kind::kStaticText,
     R"(<object type="text" name="label"><text width="260" height="24" size="16"/><color r="255" g="255" b="255"/></object>)",
     "Visits to the hall: 1"},
    {"ASmallCounter", Kind::kStaticText,
     R"(<object type="text" name="label"><text width="40" height="16" size="11"/><color r="255" g="255" b="255"/></object>)",
     "1 / 1"},
    // Wrapped at scale 1: at a smaller font its lines must not join either.
    {"ACentredParagraphThatWraps", Kind::kStaticText,
     R"(<object type="text" name="label"><text width="120" height="100" size="16" halign="center" valign="center"/>
        <color r="255" g="255" b="255"/></object>)",
     "one two three four five six seven"},
    {"AWordBrokenBetweenItsCharacters", Kind::kStaticText,
     R"(<object type="text" name="label"><text width="60" height="100" size="16"/><color r="255" g="255" b="255"/></object>)",
     "Incomprehensibilities"},
    {"TypedTextInAnEditBox", Kind::kEditbox,
     R"(<object type="editbox" name="label" visible="true"><text width="160" height="60" size="16"/>
        <color r="255" g="255" b="255"/></object>)",
     "Anna Maria Lisa"},
    {"ATextGraphicWithATrueTypeFont", Kind::kTextGraphic,
     R"(<object name="label"><graphics name="words" type="text" width="120" height="60" size="18"/></object>)",
     "Lantern and oil"},
    {"ATextGraphicWithABitmapFont", Kind::kTextGraphic,
     R"(<object name="label"><graphics name="words" type="text" font="media/fonts/grid" use_bm_font="true"
        width="70" height="60" size="16"/></object>)",
     "ab cd ef gh"},
};

// The same text in the same box keeps its lines at every scale: the drawn TrueType text has
// the lines of scale 1 at the font size of its draw, and what every kind draws stays as tall
// and as wide, in proportion, as at scale 1.
TEST_F(TextScale, EveryKindOfTextKeepsItsLinesAtEveryScale) {
    for (const stTextCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EnterScene(std::string(R"(<object name="scene"><object name="holder"><transform><position x="4" y="4"/></transform>)") +
                   c.xml + "</object></object>");
        cObject* label = Find("label");
        ASSERT_NE(label, nullptr);
        TTextGraphic* framework = nullptr;
        switch (c.kind) {
        case Kind::kStaticText: {
            auto* text = dynamic_cast<GUI::cStaticText*>(label);
            ASSERT_NE(text, nullptr);
            text->SetText(c.text, false);
            framework = text->GetTextGraphic();
            break;
        }
        case Kind::kEditbox: {
            auto* box = dynamic_cast<GUI::cEditbox*>(label);
            ASSERT_NE(box, nullptr);
            box->SetText(c.text);
            framework = box->GetTextEdit()->GetTextGraphic();
            break;
        }
        case Kind::kTextGraphic: {
            cGraphics* words = label->FindGraphics("words");
            ASSERT_NE(words, nullptr);
            words->SetText(c.text, false, true);
            break;
        }
        }
        Frame();  // a text graphic renders its texture in the update

        const TRect plain = DrawnInk(label, 1.0f);
        ASSERT_FALSE(plain.IsEmpty());
        std::string own;
        if (framework) {
            own = TextLines::Joined(TextLines::At(*framework, 0));
            ASSERT_NE(own, "");
        }
        for (const float scale : {0.75f, 1.2f, 1.8f}) {
            SCOPED_TRACE(scale);
            const TRect ink = DrawnInk(label, scale);
            ASSERT_FALSE(ink.IsEmpty());
            // A line more or less changes the height by a whole line.
            EXPECT_NEAR(ink.Height(), scale * float(plain.Height()), 0.12f * scale * float(plain.Height()) + 2.0f)
                << "ink " << ink.Height() << " high at this scale, " << plain.Height() << " at scale 1";
            EXPECT_NEAR(ink.Width(), scale * float(plain.Width()), 0.12f * scale * float(plain.Width()) + 2.0f)
                << "ink " << ink.Width() << " wide at this scale, " << plain.Width() << " at scale 1";
            if (!framework) continue;
            GX50::TMat3 placed;
            unsigned size = 0;
            ASSERT_TRUE(framework->GetLastDraw(placed, size));
            EXPECT_EQ(size, unsigned(std::floor(float(framework->GetFontSize()) * scale)));
            EXPECT_EQ(TextLines::Drawn(*framework), own);
        }
    }
}

} // namespace
