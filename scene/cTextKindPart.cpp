#include "scene/cTextKindPart.h"

#include "core/StringHelpers.h"
#include "core/XmlHelpers.h"
#include "framework/TEffect.h"
#include "framework/TRenderer.h"
#include "framework/TTextGraphic.h"
#include "framework/TTexture.h"
#include "framework/kvWriteDbg.h"
#include "framework/kv_utf8.h"
#include "game/cGameController.h"
#include "media/cImageReloader.h"
#include "media/cTextGraphic.h"
#include "scene/TextConstants.h"
#include "scene/cGraphics.h"
#include "scene/cGraphicsKindRegistry.h"
#include "scene/cGraphicsOwner.h"
#include "scene/cObject.h"

#include <algorithm>
#include <cmath>

using GX50::TColor;
using GX50::TRect;

namespace {

[[maybe_unused]] const bool kRegistered = (cGraphicsKindRegistry::Register(cGraphicsKindRegistry::kText,
                                                                            [] {
                                                                                return std::unique_ptr<cGraphicsKindPart>(
                                                                                    new cTextKindPart());
                                                                            }),
                                           true);

const TColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);

unsigned AlignmentFlags(const std::string& halign, const std::string& valign) {
    unsigned flags = 0;
    if (halign == "center") flags |= 1;
    else if (halign == "right") flags |= 2;
    if (valign == "center") flags |= 4;
    else if (valign == "bottom") flags |= 8;
    return flags;
}

unsigned PowerOfTwoAtLeast(int size) {
    unsigned p = 2;
    while (p < unsigned(std::max(size, 0)) && p < (1u << 30)) p <<= 1;
    return p;
}

int CountOf(const std::u32string& text, const std::u32string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::u32string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

} // namespace

cTextKindPart::cTextKindPart() = default;
cTextKindPart::~cTextKindPart() = default;

std::unique_ptr<cGraphicsKindPart> cTextKindPart::Clone(cGraphics& target) const {
    auto copy = std::make_unique<cTextKindPart>();
    copy->replace_constants = replace_constants;
    copy->to_upper = to_upper;
    copy->use_bm_font = use_bm_font;
    copy->char_spacing = char_spacing;
    copy->line_padding = line_padding;
    copy->linePaddingGiven = linePaddingGiven;
    copy->appearOn = appearOn;
    copy->appear_char_time = appear_char_time;
    copy->font = font;
    copy->size = size;
    copy->flags = flags;
    copy->appearTimer = appearTimer;
    copy->shown = shown;
    copy->total = total;
    copy->completionDue = completionDue;
    copy->fullText = fullText;
    copy->rawText = rawText;
    if (frameworkText || bitmapText) {
        copy->CreateTextObject(target);
        copy->SetOnTextObject(GetShownText());
        if (bitmapText) copy->bitmapText->SetTextRect(bitmapText->GetBoxWidth(), bitmapText->GetBoxHeight());
        if (frameworkText) copy->frameworkText->SetTextRect(frameworkText->GetWidth(), frameworkText->GetHeight());
        // The copy renders its own texture.
        target.SetTexture(nullptr, nullptr);
        copy->textDirty = true;
    }
    return copy;
}

void cTextKindPart::CreateTextObject(cGraphics& g) {
    const int width = std::max(g.mDrawParams.mSourceRect.right, 0);
    const int height = std::max(g.mDrawParams.mSourceRect.bottom, 0);
    bitmapText.reset();
    frameworkText.reset();
    if (use_bm_font) {
        bitmapText.reset(cTextGraphic::Create("", unsigned(width), unsigned(height), flags, font, size, kWhite));
        bitmapText->SetCharSpacing(char_spacing);
        bitmapText->SetLinePadding(line_padding);
    } else {
        frameworkText.reset(GX50::TTextGraphic::Create("", unsigned(width), unsigned(height), flags, font, size, kWhite));
        if (linePaddingGiven) frameworkText->SetLinePadding(line_padding);
    }
}

void cTextKindPart::LoadXml(cGraphics& g, stXmlDoc*, TiXmlElement* element) {
    TiXmlNode* node = element;
    std::string text, halign, valign;
    int width = 0, height = 0, fontSize = 10;
    XmlAttrString(node, "text", &text);
    XmlAttrString(node, "font", &font);
    XmlAttrInt(node, "width", &width);
    XmlAttrInt(node, "height", &height);
    XmlAttrInt(node, "size", &fontSize);
    XmlAttrBool(node, "to_upper", &to_upper);
    XmlAttrInt(node, "char_spacing", &char_spacing);
    linePaddingGiven = XmlAttrInt(node, "line_padding", &line_padding);
    XmlAttrBool(node, "use_bm_font", &use_bm_font);
    XmlAttrBool(node, "replace_constants", &replace_constants);
    appearOn = XmlAttrFloat(node, "appear_char_time", &appear_char_time);
    XmlAttrString(node, "halign", &halign);
    XmlAttrString(node, "valign", &valign);
    size = unsigned(std::max(fontSize, 0));
    flags = AlignmentFlags(halign, valign);

    // The text box is the source rectangle; the rendered texture may be larger.
    g.mDrawParams.mSourceRect = TRect(0, 0, std::max(width, 0), std::max(height, 0));
    g.mDrawParams.mFlags |= stDrawParams::kExplicitRect;
    g.mScreenRectValid = false;
    CreateTextObject(g);

    if (text.empty()) return;
    g.SetText(text, true, true);
    bool found = false;
    LookupStringId(text, &found);
    if (!found) kvWriteDbg("GraphicsText: strings.xml doesn't contain text for id %s", text.c_str());
}

void cTextKindPart::SetText(cGraphics& g, const std::string& text, bool isStringId, bool restartAppear) {
    if (restartAppear) appearTimer = 0.0f;
    if (!frameworkText && !bitmapText) return;
    std::string s = text;
    if (isStringId) {
        bool found = false;
        s = LookupStringId(text, &found);
        if (!found) s = text;
    }
    if (to_upper) UpperCaseAscii(s);
    if (replace_constants) {
        rawText = s;
        ReplaceTextConstants(s);
    }
    if (restartAppear) {
        total = int(kv_utf8::length(s));
        fullText = s;
        // A restarted appearance reveals the new text from its first character; the end of the
        // one it cut short, still owed to the next update, is not announced: only its own is.
        shown = appearOn ? 0 : total;
        completionDue = false;
    } else {
        // The count stays, but the new text is the one written out from here on: the
        // appearance would otherwise bring the old text back, or stop at its length.
        TakeFullText(s);
    }
    Show(g, s);
}

void cTextKindPart::TakeFullText(const std::string& s) {
    const bool finished = shown >= total;
    fullText = s;
    total = int(kv_utf8::length(s));
    if (finished || !appearOn) {
        shown = total;
    } else if (shown >= total) {
        // Cut short by a text no longer than the count: that ends the appearance, and the
        // next update announces it as the last revealed character would have.
        shown = total;
        completionDue = true;
    }
}

void cTextKindPart::Show(cGraphics& g, const std::string& s) {
    const std::string shownText = appearOn ? RevealedPrefix(s) : s;
    if (shownText != GetShownText()) {
        SetOnTextObject(shownText);
        textDirty = true;
    }
    g.FireOwnerEvent(cGraphicsOwner::kEventTextChanged);
}

std::string cTextKindPart::RevealedPrefix(const std::string& s) {
    const std::u32string chars = kv_utf8::to_utf32(s);
    size_t n = std::min(size_t(std::max(shown, 0)), chars.size());
    const size_t open = chars.rfind(U'<', n);
    if (open != std::u32string::npos) {
        const size_t close = chars.find(U'>', open);
        if (close != std::u32string::npos && close >= n) {
            n = close + 1;
            shown = int(n);
        }
    }
    std::u32string prefix = chars.substr(0, n);
    // A span whose closing tag is not revealed yet is closed here, so its opening tag never
    // shows as text.
    for (int missing = CountOf(prefix, U"<font") - CountOf(prefix, U"</font>"); missing > 0; --missing)
        prefix += U"</font>";
    return kv_utf8::from_utf32(prefix);
}

std::string cTextKindPart::GetShownText() const {
    if (bitmapText) return bitmapText->GetText();
    if (frameworkText) return frameworkText->GetText();
    return std::string();
}

void cTextKindPart::SetOnTextObject(const std::string& s) {
    if (bitmapText) bitmapText->SetText(s);
    else if (frameworkText) frameworkText->SetText(s);
}

void cTextKindPart::RefreshTextConstants(cGraphics&) {
    if (!replace_constants || (!frameworkText && !bitmapText)) return;
    std::string s = rawText;
    ReplaceTextConstants(s);
    // The full text follows, so that an appearance still running reveals the new text and a
    // finished one stays finished.
    TakeFullText(s);
    SetOnTextObject(appearOn ? RevealedPrefix(s) : s);
    textDirty = true;
}

void cTextKindPart::SetTextRect(cGraphics& g, int width, int height) {
    if (!frameworkText && !bitmapText) return;
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (frameworkText) frameworkText->SetTextRect(unsigned(width), unsigned(height));
    if (bitmapText && width != 0 && height != 0) bitmapText->SetTextRect(width, height);
    g.mDrawParams.mSourceRect.right = width;
    g.mDrawParams.mSourceRect.bottom = height;
    g.mScreenRectValid = false;
    DropTexture(g);
    textureFailed = false;
    textDirty = true;
}

void cTextKindPart::GetTextBounds(TRect* out) const {
    if (!out) return;
    if (bitmapText) bitmapText->GetTextBounds(out, 1.0f);
    else if (frameworkText) frameworkText->GetTextBounds(out);
}

void cTextKindPart::DropTexture(cGraphics& g) {
    inked = TRect();
    inkedTexture.reset();
    if (!g.mTexture) return;
    gImageReloader.Unregister(&g.mTexture);
    g.mTexture.reset();
}

void cTextKindPart::RenderTextToTexture(cGraphics& g) {
    if (!frameworkText) return;
    if (!g.mTexture) {
        if (textureFailed) return;
        const unsigned w = PowerOfTwoAtLeast(g.GetWidth()), h = PowerOfTwoAtLeast(g.GetHeight());
        g.mTexture = GX50::TTexture::Create(w, h, true, GX50::TTexture::kTypeRenderTarget);
        if (!g.mTexture) {
            // Logged by the framework; not tried again until the box changes.
            textureFailed = true;
            return;
        }
        // A lost device releases the texture; the next update renders it again.
        gImageReloader.Register(0, &g.mTexture, false, true);
        // A new texture is transparent black throughout.
        inked = TRect();
        inkedTexture = g.mTexture;
    }
    // The glyphs are rendered on the CPU with straight alpha and written into the texture:
    // drawing them into a transparent render target would darken their soft edges. The texture's
    // own copy of its pixels is kept between changes, so only what the old text covered is
    // cleared and only that and the new text go to the renderer.
    uint32_t* target = nullptr;
    unsigned pitch = 0;
    if (!g.mTexture->Lock(GX50::TTexture::kLockWrite, &target, &pitch)) return;
    const int texW = int(g.mTexture->GetWidth()), texH = int(g.mTexture->GetHeight());
    // A texture set from elsewhere holds anything: all of it is cleared once.
    TRect stale = inkedTexture.lock() == g.mTexture ? inked : TRect(0, 0, texW, texH);
    stale = TRect(std::max(stale.left, 0), std::max(stale.top, 0), std::min(stale.right, texW),
                  std::min(stale.bottom, texH));
    if (!stale.IsEmpty())
        for (int y = stale.top; y < stale.bottom; ++y)
            std::fill(target + size_t(y) * pitch + size_t(stale.left), target + size_t(y) * pitch + size_t(stale.right),
                      0u);
    TRect written;
    frameworkText->RenderToPixels(target, pitch, unsigned(texW), unsigned(texH), &written);
    inked = written;
    inkedTexture = g.mTexture;
    TRect changed = stale.United(written);
    g.mTexture->Unlock(&changed);
}

void cTextKindPart::UnloadResources(cGraphics& g) { DropTexture(g); }

void cTextKindPart::Update(cGraphics& g, float dt) {
    if (completionDue) {
        completionDue = false;
        AnnounceCompletion(g);
    }
    if (appearOn && shown < total) {
        appearTimer += dt;
        // A time of 0 or less (or not a number) reveals everything at once.
        if (!(appear_char_time > 0.0f)) {
            shown = total;
            appearTimer = 0.0f;
        }
        bool grew = shown >= total;
        while (appearTimer >= appear_char_time && shown < total) {
            ++shown;
            appearTimer -= appear_char_time;
            grew = true;
        }
        if (grew) {
            // The full text is final: no second lookup or replacement.
            Show(g, fullText);
            if (shown >= total) {
                shown = total;
                AnnounceCompletion(g);
            }
        }
    }

    RenderIfStale(g);
}

void cTextKindPart::AnnounceCompletion(cGraphics& g) {
    if (cGameController* controller = GetGameController())
        controller->SendMessage(dynamic_cast<cObject*>(g.GetOwner()), "$text_" + g.GetName() + "_completed", false);
}

void cTextKindPart::RenderIfStale(cGraphics& g) {
    if (frameworkText && (textDirty || (!g.mTexture && !frameworkText->GetText().empty()))) {
        RenderTextToTexture(g);
        textDirty = false;
    }
}

void cTextKindPart::BeforeDrawAtPosition(cGraphics& g) { RenderIfStale(g); }

bool cTextKindPart::DrawTexture(cGraphics& g) {
    // A scrolled or tiled texture is drawn as the graphic draws it.
    if (g.mTextureMode || g.mUVOffset.x != 0.0f || g.mUVOffset.y != 0.0f) return false;
    return DrawTextureWith(g, g.mDrawParams);
}

bool cTextKindPart::DrawTextureWith(cGraphics& g, const stDrawParams& params) {
    // The box is mostly empty: only what the text inked is drawn, with the texel around it that
    // filtering reads, so that the fill follows the text, not the box. The rest of the box is
    // transparent black, which adds nothing in these blend modes (it would in a multiplying one).
    if (!frameworkText || !g.mTexture || inkedTexture.lock() != g.mTexture) return false;
    int blend = params.mBlendMode;
    if (blend < 0) {
        GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
        if (!renderer) return false;
        blend = renderer->GetDefault2dEffect()->GetBlendMode();
    }
    if (blend != GX50::TEffect::kBlendNormal && blend != GX50::TEffect::kBlendNormalTarget &&
        blend != GX50::TEffect::kBlendAdditive && blend != GX50::TEffect::kBlendSubtractive)
        return false;
    const TRect& box = params.mSourceRect;
    if (box.IsEmpty()) return false;  // the whole texture
    const TRect part(std::max(inked.left - 1, box.left), std::max(inked.top - 1, box.top),
                     std::min(inked.right + 1, box.right), std::min(inked.bottom + 1, box.bottom));
    if (inked.IsEmpty() || part.IsEmpty()) return true;  // nothing shows
    stDrawParams drawn = params;
    drawn.mSourceRect = part;
    // The part stays where it is in the box.
    drawn.mCenter = params.mCenter - GX50::TVec2(float(part.left - box.left), float(part.top - box.top));
    g.mTexture->DrawSprite(drawn);
    return true;
}

void cTextKindPart::DrawExtra(cGraphics& g, float drawAlpha) {
    if (!bitmapText || g.mTexture) return;
    bitmapText->SetColor(g.mDrawParams.mColor);
    bitmapText->SetTransform(g.mDrawParams.mMatrix);
    bitmapText->SetRenderValue(g.mDrawParams.mBlendMode);
    bitmapText->Draw(GX50::TVec2(0.0f, 0.0f), 1.0f, drawAlpha);
}

void cTextKindPart::DrawAtMatrix(cGraphics& g, const GX50::TMat3& matrix) {
    if (!bitmapText || g.mTexture) return;
    bitmapText->SetColor(kWhite);
    bitmapText->SetTransform(matrix);
    bitmapText->SetRenderValue(g.mDrawParams.mBlendMode);
    bitmapText->Draw(GX50::TVec2(0.0f, 0.0f), 1.0f, 1.0f);
}
