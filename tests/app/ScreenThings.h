#pragma once
// What a player sees of one screen of the demo, measured as it is drawn, in game pixels of the
// 800 x 600 picture: the ink of every shown text (its laid-out lines, not its box), the opaque
// pixels of every button and of every other picture. The layout tests compare them pairwise.
#include "DemoFixture.h"

#include "core/MathHelpers.h"
#include "framework/TTextGraphic.h"
#include "framework/TTexture.h"
#include "gui/cStaticText.h"
#include "media/cTextGraphic.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scene/cTextKindPart.h"
#include "core/XmlHelpers.h"
#include "support/TestEnv.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ScreenThings {

inline bool Empty(const GX50::TRect& r) { return r.right <= r.left || r.bottom <= r.top; }

inline std::string Text(const GX50::TRect& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "]";
}


inline GX50::TRect Intersection(const GX50::TRect& a, const GX50::TRect& b) {
    return GX50::TRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                       std::min(a.bottom, b.bottom));
}

// A box of box coordinates through a matrix: the whole pixels it covers.
inline GX50::TRect Through(const GX50::TMat3& m, const GX50::TRect& box) {
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (const GX50::TVec2& c : {GX50::TVec2(float(box.left), float(box.top)), GX50::TVec2(float(box.right), float(box.top)),
                                 GX50::TVec2(float(box.left), float(box.bottom)),
                                 GX50::TVec2(float(box.right), float(box.bottom))}) {
        const GX50::TVec2 p = Mat3TransformPoint(c, m);
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    }
    return GX50::TRect(int(std::floor(l)), int(std::floor(t)), int(std::ceil(r)), int(std::ceil(b)));
}

// The object's name with those of its parents, for messages.
inline std::string PathOf(const cObject* object) {
    std::string path;
    for (const cObject* o = object; o; o = o->GetParent()) path = o->GetName() + (path.empty() ? "" : "/" + path);
    return path;
}

// Pixels of the textures met on one screen, read once each. A texture is read while the screen
// is measured; the cache is dropped with the screen, as textures come and go with locations.
class cPixels {
public:
    // The alpha of texel (x, y), 0 outside the texture or when it cannot be read.
    uint8_t Alpha(const std::shared_ptr<GX50::TTexture>& texture, int x, int y) {
        const stCopy& copy = Read(texture);
        if (x < 0 || y < 0 || x >= copy.width || y >= copy.height) return 0;
        return uint8_t(copy.pixels[size_t(y) * size_t(copy.width) + size_t(x)] >> 24);
    }
    // The part of the source rectangle whose texels are clearly opaque (alpha above 64), in
    // source coordinates; empty when none is.
    GX50::TRect OpaquePart(const std::shared_ptr<GX50::TTexture>& texture, const GX50::TRect& source) {
        const auto key = std::make_pair(texture.get(), std::vector<int>{source.left, source.top, source.right, source.bottom});
        const auto found = mOpaque.find(key);
        if (found != mOpaque.end()) return found->second;
        GX50::TRect r(source.right, source.bottom, source.left, source.top);
        for (int y = source.top; y < source.bottom; ++y)
            for (int x = source.left; x < source.right; ++x)
                if (Alpha(texture, x, y) > 64) {
                    r.left = std::min(r.left, x);
                    r.top = std::min(r.top, y);
                    r.right = std::max(r.right, x + 1);
                    r.bottom = std::max(r.bottom, y + 1);
                }
        if (Empty(r)) r = GX50::TRect();
        mOpaque[key] = r;
        return r;
    }

private:
    struct stCopy {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;
    };
    const stCopy& Read(const std::shared_ptr<GX50::TTexture>& texture) {
        stCopy& copy = mCopies[texture.get()];
        if (!copy.pixels.empty() || !texture || mTried.count(texture.get())) return copy;
        mTried[texture.get()] = true;
        uint32_t* pixels = nullptr;
        unsigned pitch = 0;
        if (!texture->Lock(GX50::TTexture::kLockRead, &pixels, &pitch)) return copy;
        copy.width = int(texture->GetWidth());
        copy.height = int(texture->GetHeight());
        copy.pixels.resize(size_t(copy.width) * size_t(copy.height));
        for (int y = 0; y < copy.height; ++y)
            for (int x = 0; x < copy.width; ++x)
                copy.pixels[size_t(y) * size_t(copy.width) + size_t(x)] = pixels[size_t(y) * pitch + size_t(x)];
        texture->Unlock();
        return copy;
    }
    std::map<const GX50::TTexture*, stCopy> mCopies;
    std::map<const GX50::TTexture*, bool> mTried;
    std::map<std::pair<const GX50::TTexture*, std::vector<int>>, GX50::TRect> mOpaque;
};

// A picture graphic as drawn: an image, or an animation's current frame.
inline bool IsPicture(cGraphics* g) {
    return (g->GetKind() == cGraphics::kImage || g->GetKind() == cGraphics::kAnimation) && g->GetTexture() &&
           !Empty(g->GetRect());
}

// Where the picture's opaque pixels lie on the screen (its bounding box).
inline GX50::TRect OpaqueRect(cPixels& pixels, cGraphics* g) {
    if (!IsPicture(g)) return GX50::TRect();
    const GX50::TRect source = g->GetRect();
    const GX50::TRect part = pixels.OpaquePart(g->GetTexture(), source);
    if (Empty(part)) return GX50::TRect();
    // The matrix maps the source rectangle's corner to the graphic's place.
    return Through(g->GetMatrix(), GX50::TRect(part.left - source.left, part.top - source.top, part.right - source.left,
                                               part.bottom - source.top));
}

// How many pixels of area the picture covers with clearly opaque texels (alpha above 96).
inline int OpaquePixelsIn(cPixels& pixels, cGraphics* g, const GX50::TRect& area) {
    if (!IsPicture(g)) return 0;
    const GX50::TRect overlap = Intersection(area, g->GetScreenRect());
    if (Empty(overlap)) return 0;
    const GX50::TMat3& world = g->GetMatrix();
    if (!Mat3IsInvertible(world)) return 0;
    const GX50::TMat3 inverse = Mat3Inverse(world);
    const GX50::TRect source = g->GetRect();
    int count = 0;
    for (int y = overlap.top; y < overlap.bottom; ++y)
        for (int x = overlap.left; x < overlap.right; ++x) {
            const GX50::TVec2 local = Mat3TransformPoint(GX50::TVec2(float(x) + 0.5f, float(y) + 0.5f), inverse);
            if (local.x < 0.0f || local.y < 0.0f || local.x >= float(source.Width()) || local.y >= float(source.Height()))
                continue;
            if (pixels.Alpha(g->GetTexture(), source.left + int(local.x), source.top + int(local.y)) > 96) ++count;
        }
    return count;
}

// The text a text graphic or a text object holds, whole (a text written out letter by letter
// counts as it stands at the end).
inline std::string WholeText(cObject* owner, cGraphics* g) {
    if (g) {
        cTextKindPart* part = g->GetTextPart();
        if (!part) return std::string();
        return part->appearOn ? part->fullText : part->GetShownText();
    }
    auto* label = dynamic_cast<GUI::cStaticText*>(owner);
    return label && label->GetTextGraphic() ? label->GetTextGraphic()->GetText() : std::string();
}

// The ink of text as the box draws it: its laid-out lines, on the screen. The box holds its own
// text again afterwards. Empty when the text is.
inline GX50::TRect InkOf(cObject* owner, cGraphics* g, const std::string& text) {
    GX50::TRect lines;
    if (g) {
        cTextKindPart* part = g->GetTextPart();
        if (!part) return GX50::TRect();
        if (GX50::TTextGraphic* t = part->GetFrameworkText()) {
            const std::string was = t->GetText();
            t->SetText(text);
            t->GetTextBounds(&lines);
            t->SetText(was);
        } else if (cTextGraphic* t = part->GetBitmapText()) {
            const std::string was = t->GetText();
            t->SetText(text);
            t->GetTextBounds(&lines, 1.0f);
            t->SetText(was);
        }
        if (Empty(lines) || text.empty()) return GX50::TRect();
        return Through(g->GetMatrix(), lines);
    }
    auto* label = dynamic_cast<GUI::cStaticText*>(owner);
    GX50::TTextGraphic* t = label ? label->GetTextGraphic() : nullptr;
    if (!t) return GX50::TRect();
    const std::string was = t->GetText();
    t->SetText(text);
    t->GetTextBounds(&lines);
    t->SetText(was);
    if (Empty(lines) || text.empty()) return GX50::TRect();
    return Through(owner->UpdateMatrix(), lines);
}

// Drawn at all: shown with its parents and not faded out.
inline bool Drawn(cObject* object) { return object->IsVisibleInHierarchy() && object->GetAbsoluteAlpha() > 0.05f; }
inline bool Drawn(cObject* owner, cGraphics* g) { return Drawn(owner) && g->IsVisible() && g->GetOpacity() > 0.05f; }

// Takes a click: a button of the interface's kinds, or anything with a cursor of its own.
inline bool IsButton(cObject* object) {
    const int type = object->GetTypeCode();
    return object->enabled && (type == cObject::kTypeButton || type == cObject::kTypeCooldown ||
                               type == cObject::kTypeSlider || !object->cursor.empty());
}

// The strings the demo's scripts put into boxes of text, read from every XML file of the game
// folder: "ShowText" into an object's text graphic (or text object), "ShowMessage" into the
// "text" of its message panel (the panel "message" unless named).
class cScriptWords {
public:
    cScriptWords() {
        const std::filesystem::path root = std::filesystem::path(TestEnv::DataDir()) / ".." / ".." / "demo";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
            stXmlDoc doc;
            XmlLoadDocument(&doc, std::filesystem::relative(entry.path(), root).generic_string().c_str());
            if (doc.loaded && doc.document) Visit(doc.document, 0);
            XmlFreeDocument(&doc);
        }
    }
    // The string ids shown by scripts in the text graphic graphics of object (graphics "" for a
    // text object), and those of a message panel's words when the box is one.
    std::vector<std::string> For(const cObject* owner, const cGraphics* g) const {
        std::vector<std::string> ids;
        const auto shown = mShown.find({owner->GetName(), g ? g->GetName() : std::string()});
        if (shown != mShown.end()) ids = shown->second;
        if (owner->GetName() == "text" || (g && g->GetName() == "text"))
            for (const cObject* o = owner; o; o = o->GetParent()) {
                const auto message = mMessages.find(o->GetName());
                if (message != mMessages.end()) ids.insert(ids.end(), message->second.begin(), message->second.end());
            }
        return ids;
    }

private:
    void Visit(TiXmlNode* node, int depth) {
        if (depth > 256) return;
        for (TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
            if (e->ValueStr() == "action" && e->Attribute("type") && e->Attribute("text")) {
                const std::string type = e->Attribute("type");
                if (type == "ShowText" && e->Attribute("object")) {
                    std::string object = e->Attribute("object");
                    // "location:object" names an object of another location.
                    if (object.find(':') != std::string::npos) object = object.substr(object.find(':') + 1);
                    mShown[{object, e->Attribute("graphics") ? e->Attribute("graphics") : ""}].push_back(e->Attribute("text"));
                } else if (type == "ShowMessage") {
                    mMessages[e->Attribute("msg_object") ? e->Attribute("msg_object") : "message"].push_back(e->Attribute("text"));
                }
            }
            Visit(e, depth + 1);
        }
    }
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> mShown;
    std::map<std::string, std::vector<std::string>> mMessages;
};

// Whether one of the two belongs to the other (a button's label, a panel's text).
inline bool Kin(const cObject* a, const cObject* b) { return a == b || a->IsDescendantOf(b) || b->IsDescendantOf(a); }

// Relative luminance of a colour of 0..1 channels, and the contrast of two luminances (1 to 21):
// below kMinContrast a text or a sign is hard to tell from what lies under it (a greyed label
// keeps about 3, pale words on pale paper stay below 2).
constexpr double kMinContrast = 2.5;
inline double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
inline double Luminance(double r, double g, double b) { return 0.2126 * Linear(r) + 0.7152 * Linear(g) + 0.0722 * Linear(b); }
inline double Luminance(uint32_t argb) {
    static const std::vector<double> linear = [] {
        std::vector<double> table(256);
        for (int i = 0; i < 256; ++i) table[size_t(i)] = Linear(double(i) / 255.0);
        return table;
    }();
    return 0.2126 * linear[(argb >> 16) & 0xff] + 0.7152 * linear[(argb >> 8) & 0xff] + 0.0722 * linear[argb & 0xff];
}
inline double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

} // namespace ScreenThings
