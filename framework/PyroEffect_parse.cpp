// Reading an effect file (format: docs/particles.md) and making its textures.
#include "PyroEffect.h"

#include "TFile.h"
#include "TImageCodec.h"
#include "XmlSafety.h"
#include "kvWriteDbg.h"

#include <SDL.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace PyroParticles {

namespace {

// Degrees times this gives radians; the file gives rotation, spin and direction in degrees.
constexpr float kDegrees = 3.14159265358979f / 180.0f;
// Upper bound for an emitter's max_particles; values are clamped to 1..this.
constexpr unsigned kMaxParticlesLimit = 16384;
// Side of the generated dot when an emitter names no texture or its image fails; dot sizes are
// clamped to 2..kMaxDot.
constexpr unsigned kDefaultDot = 16;
constexpr unsigned kMaxDot = 256;

// Reads a finite float attribute; anything else leaves value alone (logged when present).
void ReadFloat(const TiXmlElement* e, const char* key, float& value, const std::string& where) {
    if (!e) return;
    const char* text = e->Attribute(key);
    if (!text) return;
    float v = 0.0f;
    // A value that does not parse, or is NaN or infinite, is refused, so the caller's default
    // stands.
    if (e->QueryFloatAttribute(key, &v) != TIXML_SUCCESS || !std::isfinite(v)) {
        kvWriteDbg("%s: \"%s\" = \"%s\" is not a number; kept %g", where.c_str(), key, text, double(value));
        return;
    }
    value = v;
}

void ReadRange(const TiXmlElement* parent, const char* child, float& lo, float& hi, float scale,
               const std::string& where) {
    const TiXmlElement* e = parent->FirstChildElement(child);
    if (!e) return;
    // The current limits are turned back into file units so that a missing min or max keeps its
    // default; reversed limits are swapped, e.g. rotation min 90, max -90 gives -pi/2..pi/2
    // radians.
    float a = lo / scale, b = hi / scale;
    ReadFloat(e, "min", a, where + " <" + child + ">");
    ReadFloat(e, "max", b, where + " <" + child + ">");
    if (b < a) std::swap(a, b);
    lo = a * scale;
    hi = b * scale;
}

// A curve's keys; a curve without keys gets one key of the defaults.
void ReadCurve(const TiXmlElement* parent, const char* child, const char* const* names, int count,
               const float* defaults, stCurve& curve, const std::string& where) {
    curve.keys.clear();
    const TiXmlElement* e = parent->FirstChildElement(child);
    for (const TiXmlElement* k = e ? e->FirstChildElement("key") : nullptr; k; k = k->NextSiblingElement("key")) {
        stCurve::Key key;
        ReadFloat(k, "t", key.t, where + " <" + child + ">");
        // Key times outside 0..1 are clamped into range.
        key.t = std::clamp(key.t, 0.0f, 1.0f);
        for (int i = 0; i < count; ++i) {
            // Each component starts at its default, so a color key without "a" stays opaque.
            key.v[i] = defaults[i];
            ReadFloat(k, names[i], key.v[i], where + " <" + child + ">");
        }
        curve.keys.push_back(key);
    }
    // Stable, so keys of equal t keep file order and Eval jumps between them: keys 0.5:B then
    // 0.5:C give B at t 0.5 and values from C just after.
    std::stable_sort(curve.keys.begin(), curve.keys.end(),
                     [](const stCurve::Key& a, const stCurve::Key& b) { return a.t < b.t; });
    // A single default key at t 0 keeps the curve non-empty for Eval.
    if (curve.keys.empty()) {
        stCurve::Key key;
        for (int i = 0; i < count; ++i) key.v[i] = defaults[i];
        curve.keys.push_back(key);
    }
}

// The folder part with its slash, e.g. "fx/spark.xml" gives "fx/"; a bare name gives "".
std::string FolderOf(const std::string& name) {
    const size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// A soft white dot: opaque in the middle, fading to nothing at the rim.
void MakeDot(stTextureDesc& t, unsigned size) {
    // Colour bytes stay 255; alpha is a smoothstep of the distance from the centre: half way to
    // the rim it is 128, at or past the rim 0.
    t.width = t.height = size;
    t.rgba.assign(size_t(size) * size * 4, 255);
    const float r = float(size) * 0.5f;
    for (unsigned y = 0; y < size; ++y) {
        for (unsigned x = 0; x < size; ++x) {
            const float dx = (float(x) + 0.5f - r) / r, dy = (float(y) + 0.5f - r) / r;
            const float f = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            t.rgba[(size_t(y) * size + x) * 4 + 3] = uint8_t(std::lround(255.0f * f * f * (3.0f - 2.0f * f)));
        }
    }
}

bool LoadImage(stTextureDesc& t, const std::string& name) {
    std::string bytes;
    if (!GX50::TFile::ReadAll(name, bytes)) return false;
    // The text after the last dot is passed as the format hint; a name without a dot passes an
    // empty one.
    const size_t dot = name.find_last_of('.');
    SDL_Surface* s = GX50::TImageCodec::Decode(bytes, dot == std::string::npos ? std::string() : name.substr(dot + 1));
    if (!s) return false;
    t.width = unsigned(s->w);
    t.height = unsigned(s->h);
    t.rgba.resize(size_t(t.width) * t.height * 4);
    SDL_LockSurface(s);
    for (unsigned y = 0; y < t.height; ++y) {
        // Rows are stepped by the surface pitch; each pixel is read as a 32-bit word with alpha in
        // the top byte, then red, green and blue, and written out as RGBA bytes.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch);
        for (unsigned x = 0; x < t.width; ++x) {
            uint8_t* out = &t.rgba[(size_t(y) * t.width + x) * 4];
            out[0] = uint8_t(row[x] >> 16);
            out[1] = uint8_t(row[x] >> 8);
            out[2] = uint8_t(row[x]);
            out[3] = uint8_t(row[x] >> 24);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

} // namespace

void stCurve::Eval(float t, float* out, int components) const {
    if (keys.empty()) return;
    // Before the first key, or with one key, the first key's value holds.
    if (t <= keys.front().t || keys.size() == 1) {
        std::copy(keys.front().v, keys.front().v + components, out);
        return;
    }
    // The first key at or after t and the one before it bound t; e.g. size keys (0, 8) and (1, 0)
    // at t 0.25 give 6.
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& b = keys[i];
        if (t > b.t) continue;
        const Key& a = keys[i - 1];
        const float span = b.t - a.t;
        // Equal key times give zero span; f 1 takes the later key's value.
        const float f = span > 0.0f ? (t - a.t) / span : 1.0f;
        for (int c = 0; c < components; ++c) out[c] = a.v[c] + (b.v[c] - a.v[c]) * f;
        return;
    }
    // Past the last key its value holds.
    std::copy(keys.back().v, keys.back().v + components, out);
}

int CFile::AddTexture(const std::string& name, const std::string& source, unsigned dotSize) {
    // Textures are shared by key: a generated dot is "dot:" plus its size, an image is its source
    // relative to the effect file's folder, so emitters naming one image load it once.
    const std::string key = source.empty() ? "dot:" + std::to_string(dotSize) : FolderOf(name) + source;
    for (size_t i = 0; i < mTextures.size(); ++i)
        if (mTextures[i].key == key) return int(i);
    stTextureDesc t;
    t.key = key;
    if (source.empty()) {
        MakeDot(t, dotSize);
    } else if (!LoadImage(t, key)) {
        kvWriteDbg("%s: texture \"%s\" not found or not an image; a dot is drawn instead", name.c_str(),
                   source.c_str());
        // A failed image falls back to the default dot; this recursion ends at once since a dot
        // never fails to load.
        return AddTexture(name, std::string(), kDefaultDot);
    }
    mTextures.push_back(std::move(t));
    return int(mTextures.size()) - 1;
}

CFile* CFile::Parse(CLibrary* library, const std::string& name, const std::string& text) {
    TiXmlDocument doc;
    if (!GX50::ParseXmlText(doc, text, name)) return nullptr;
    const TiXmlElement* root = doc.RootElement();
    // The root must be named particles; each emitter element becomes one description, with bad or
    // out-of-range values clamped or defaulted.
    if (!root || std::string(root->Value()) != "particles") {
        kvWriteDbg("%s: no \"particles\" element; no effect", name.c_str());
        return nullptr;
    }
    std::unique_ptr<CFile> file(new CFile(library));
    for (const TiXmlElement* e = root->FirstChildElement("emitter"); e; e = e->NextSiblingElement("emitter")) {
        stEmitterDesc d;
        if (const char* n = e->Attribute("name")) d.name = n;
        const std::string where = name + ": emitter \"" + d.name + "\"";
        const char* blend = e->Attribute("blend");
        // "additive" or "add" selects additive blending; any other value, or none, is normal.
        d.blend = blend && (std::string(blend) == "additive" || std::string(blend) == "add") ? 1 : 0;

        // Read as floats so out-of-range text is clamped before conversion to unsigned; burst is
        // clamped against the already clamped maximum, e.g. max_particles 100000 and burst 20000
        // both give 16384.
        float maxParticles = float(d.maxParticles), burst = 0.0f;
        ReadFloat(e, "max_particles", maxParticles, where);
        ReadFloat(e, "burst", burst, where);
        d.maxParticles = unsigned(std::clamp(maxParticles, 1.0f, float(kMaxParticlesLimit)));
        d.burst = unsigned(std::clamp(burst, 0.0f, float(d.maxParticles)));
        ReadFloat(e, "rate", d.rate, where);
        ReadFloat(e, "duration", d.duration, where);
        d.rate = std::max(d.rate, 0.0f);
        d.duration = std::max(d.duration, 0.0f);

        ReadFloat(e, "x", d.x, where);
        ReadFloat(e, "y", d.y, where);
        const char* shape = e->Attribute("shape");
        const std::string shapeName = shape ? shape : "point";
        // Any shape other than circle or rect, or none, is a point.
        d.shape = shapeName == "circle" ? stEmitterDesc::kCircle
                  : shapeName == "rect" ? stEmitterDesc::kRect
                                        : stEmitterDesc::kPoint;
        ReadFloat(e, "width", d.width, where);
        ReadFloat(e, "height", d.height, where);
        ReadFloat(e, "radius", d.radius, where);
        d.width = std::max(d.width, 0.0f);
        d.height = std::max(d.height, 0.0f);
        d.radius = std::max(d.radius, 0.0f);

        ReadRange(e, "life", d.lifeMin, d.lifeMax, 1.0f, where);
        d.lifeMin = std::max(d.lifeMin, 0.0f);
        d.lifeMax = std::max(d.lifeMax, 0.0f);
        // A particle must live some time unless it lives for ever (max 0).
        if (d.lifeMax > 0.0f) d.lifeMin = std::max(d.lifeMin, 0.001f);
        ReadRange(e, "speed", d.speedMin, d.speedMax, 1.0f, where);
        ReadRange(e, "rotation", d.rotationMin, d.rotationMax, kDegrees, where);
        ReadRange(e, "spin", d.spinMin, d.spinMax, kDegrees, where);
        if (const TiXmlElement* dir = e->FirstChildElement("direction")) {
            float angle = 0.0f, spread = 0.0f;
            ReadFloat(dir, "angle", angle, where + " <direction>");
            ReadFloat(dir, "spread", spread, where + " <direction>");
            // Only the spread is clamped, to 0..360 degrees; without a direction element both stay
            // 0.
            d.angle = angle * kDegrees;
            d.spread = std::clamp(spread, 0.0f, 360.0f) * kDegrees;
        }
        // Each force element adds to the total, so <force y="100"/> and <force x="20"/> give (20,
        // 100).
        for (const TiXmlElement* f = e->FirstChildElement("force"); f; f = f->NextSiblingElement("force")) {
            float fx = 0.0f, fy = 0.0f;
            ReadFloat(f, "x", fx, where + " <force>");
            ReadFloat(f, "y", fy, where + " <force>");
            d.forceX += fx;
            d.forceY += fy;
        }
        if (const TiXmlElement* drag = e->FirstChildElement("drag")) ReadFloat(drag, "value", d.drag, where + " <drag>");
        // Negative drag is raised to 0; the air factor is taken as given.
        d.drag = std::max(d.drag, 0.0f);
        if (const TiXmlElement* air = e->FirstChildElement("air")) ReadFloat(air, "factor", d.air, where + " <air>");

        static const char* const kSizeNames[] = {"value"};
        static const float kSizeDefault[] = {8.0f};
        // Sizes default to 8 pixels and colours to opaque white.
        ReadCurve(e, "size", kSizeNames, 1, kSizeDefault, d.size, where);
        static const char* const kColorNames[] = {"r", "g", "b", "a"};
        static const float kColorDefault[] = {1.0f, 1.0f, 1.0f, 1.0f};
        ReadCurve(e, "color", kColorNames, 4, kColorDefault, d.color, where);

        std::string source;
        float dot = float(kDefaultDot);
        // A texture element wins over a dot element; one without a source, like no element, gives
        // the default dot.
        if (const TiXmlElement* t = e->FirstChildElement("texture")) {
            if (const char* s = t->Attribute("source")) source = s;
        } else if (const TiXmlElement* dt = e->FirstChildElement("dot")) {
            ReadFloat(dt, "size", dot, where + " <dot>");
        }
        // Dot sizes are clamped to 2..kMaxDot, e.g. 1000 gives 256.
        d.texture = file->AddTexture(name, source, unsigned(std::clamp(dot, 2.0f, float(kMaxDot))));
        file->mDescs.push_back(std::move(d));
    }
    // A file without any emitter is no effect; the partly built file is freed by its owning
    // pointer.
    if (file->mDescs.empty()) {
        kvWriteDbg("%s: no \"emitter\"; no effect", name.c_str());
        return nullptr;
    }
    // Emitters are made after all descriptions, one per description with the same index.
    for (size_t i = 0; i < file->mDescs.size(); ++i)
        file->mEmitters.push_back(std::make_unique<CEmitter>(file.get(), int(i)));
    return file.release();
}

CFile::~CFile() { DestroyTextures(); }

IPyroEmitter* CFile::GetEmitter(int index) {
    return index >= 0 && size_t(index) < mEmitters.size() ? mEmitters[size_t(index)].get() : nullptr;
}

PyroGraphics::ITexture* CFile::GetTexture(int index) const {
    return index >= 0 && size_t(index) < mTextures.size() ? mTextures[size_t(index)].texture : nullptr;
}

// Makes only textures not made yet, so it can run again after a failure or DestroyTextures; one
// failure does not stop the rest, and the result is -1 when any failed or no device is set.
int CFile::CreateTextures() {
    PyroGraphics::IDevice* device = mLibrary->GetDevice();
    if (!device) return -1;
    int result = 0;
    for (stTextureDesc& t : mTextures) {
        if (t.texture) continue;
        PyroGraphics::CBitmap* bitmap = nullptr;
        if (device->CreateBitmap(&bitmap, t.rgba.data(), t.width, t.height, 0) < 0 || !bitmap) {
            result = -1;
            continue;
        }
        if (device->CreateTexture(&t.texture, bitmap) < 0) {
            t.texture = nullptr;
            result = -1;
        }
        delete bitmap;
    }
    // No texture is left bound on the device afterwards.
    device->SetTexture(nullptr);
    return result;
}

// The RGBA bytes are kept, so CreateTextures can make the textures again.
void CFile::DestroyTextures() {
    for (stTextureDesc& t : mTextures) {
        delete t.texture;
        t.texture = nullptr;
    }
}

} // namespace PyroParticles
