// Where the interface stands over a location, it takes the mouse there: a thing of the location
// that the player clicks must not lie under it, or the click (or the mouse on its way) lands on
// the interface instead. One table: every clickable thing of every location (hidden ones too)
// against every zone of the interface that the location's state shows and enables there, both
// read from the demo as the engine loads it. Areas count as the rectangles they are hit-tested
// as, pictures by their opaque pixels.
#include "DemoFixture.h"
#include "ScreenThings.h"

#include "script/EventNames.h"

#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace ScreenThings;

// Takes a click: a kind that answers the mouse, a cursor of its own, a click or a press
// scripted, an item to be used on it, or a thing to find.
bool TakesClicks(const cObject* object) {
    const int type = object->GetTypeCode();
    return type == cObject::kTypeButton || type == cObject::kTypeCooldown || type == cObject::kTypeSlider ||
           type == cObject::kTypeDragged || type == cObject::kTypeRoute || !object->cursor.empty() ||
           object->GetEvent(EventType::OnMouseClick) || object->GetEvent(EventType::OnMouseDown) ||
           object->GetEvent(EventType::OnUseItem) || object->pickable;
}

// A notice shown for a moment (an award, money gained): it closes by itself.
bool ClosesByItself(const cObject* object) { return object->GetEvent(EventType::OnTimerEnd) != nullptr; }

// What of an object takes the mouse, in game pixels: its area, hit-tested as a rectangle, and
// its pictures (all of them: a button shows one at a time, at one place).
class cShape {
public:
    cShape(cPixels& pixels, cObject* object) : mPixels(pixels) {
        GX50::TRect area;
        object->GetArea(area, true);
        if (!Empty(area)) {
            mAreas.push_back(area);
            mBounds = area;
        }
        for (cGraphics* g : object->GetGraphics()) {
            // A hidden object's pictures load at its first showing.
            if (!g->GetTexture() && !g->GetTextPart()) g->LoadResources();
            if (!IsPicture(g) || g->GetBlendMode() != 0) continue;
            const GX50::TRect opaque = OpaqueRect(pixels, g);
            if (Empty(opaque) || !Mat3IsInvertible(g->GetMatrix())) continue;
            mPictures.push_back({g, Mat3Inverse(g->GetMatrix())});
            mBounds = Empty(mBounds) ? opaque : mBounds.United(opaque);
        }
    }
    const GX50::TRect& Bounds() const { return mBounds; }
    bool Covers(int x, int y) const {
        for (const GX50::TRect& r : mAreas)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
        // A clearly opaque texel under the pixel's middle, as OpaquePixelsIn counts them.
        for (const stPicture& p : mPictures) {
            const GX50::TVec2 local = Mat3TransformPoint(GX50::TVec2(float(x) + 0.5f, float(y) + 0.5f), p.inverse);
            const GX50::TRect source = p.graphics->GetRect();
            if (local.x < 0.0f || local.y < 0.0f || local.x >= float(source.Width()) || local.y >= float(source.Height()))
                continue;
            if (mPixels.Alpha(p.graphics->GetTexture(), source.left + int(local.x), source.top + int(local.y)) > 96)
                return true;
        }
        return false;
    }

private:
    struct stPicture {
        cGraphics* graphics;
        GX50::TMat3 inverse;
    };
    cPixels& mPixels;
    std::vector<GX50::TRect> mAreas;
    std::vector<stPicture> mPictures;
    GX50::TRect mBounds;
};

// The pixels of the picture both shapes cover, and where they lie.
struct stOverlap {
    int pixels = 0;
    GX50::TRect where;
};
stOverlap Overlap(const cShape& a, const cShape& b) {
    stOverlap out;
    const GX50::TRect both = Intersection(Intersection(a.Bounds(), b.Bounds()), GX50::TRect(0, 0, 800, 600));
    if (Empty(both)) return out;
    for (int y = both.top; y < both.bottom; ++y)
        for (int x = both.left; x < both.right; ++x) {
            if (!a.Covers(x, y) || !b.Covers(x, y)) continue;
            const GX50::TRect pixel(x, y, x + 1, y + 1);
            out.where = out.pixels++ ? out.where.United(pixel) : pixel;
        }
    return out;
}

void Walk(cObject* object, const std::function<void(cObject*)>& visit, int depth = 0) {
    if (depth > 256) return;
    visit(object);
    for (cObject* child : object->GetChildren()) Walk(child, visit, depth + 1);
}

bool gGuiDrawn = false;
void NoteGuiDrawn(cObject*) { gGuiDrawn = true; }

// A zone of the interface, and the zone that opens it while the mouse rests there (none when it
// shows by itself).
struct stZone {
    cObject* object;
    cObject* opener;
    std::string Describe() const {
        return object->GetName() + (opener ? " (opened by " + opener->GetName() + ")" : std::string());
    }
};

class DemoClickZones : public DemoGameInEnglish {
protected:
    // The interface's things that take the mouse outside its windows (a window opens modal over
    // everything and takes the input alone): what takes clicks, what follows the mouse itself,
    // and what has an area, which catches the mouse. Notices that close by themselves are left
    // out: they cover the scene for a moment on purpose.
    std::vector<cObject*> Candidates() {
        std::vector<cObject*> found;
        std::function<void(cObject*, int)> walk = [&](cObject* object, int depth) {
            if (depth > 256 || (object->modal && object != controller->mGuiRoot) || ClosesByItself(object)) return;
            GX50::TRect area;
            object->GetArea(area, false);
            if (TakesClicks(object) || object->tracking_mouse_by_self || !Empty(area)) found.push_back(object);
            for (cObject* child : object->GetChildren()) walk(child, depth + 1);
        };
        walk(controller->mGuiRoot, 0);
        return found;
    }
    // Shown and answering the mouse now; a cooldown answers once charged, which only takes time.
    static bool Answers(cObject* zone) {
        return zone->IsVisibleInHierarchy() && (zone->enabled || zone->GetTypeCode() == cObject::kTypeCooldown);
    }
    // Whether the current location's state draws the interface at all.
    bool InterfaceDrawn() {
        gGuiDrawn = false;
        controller->mGuiRoot->mDrawHook = &NoteGuiDrawn;
        Replay("", 1);
        controller->mGuiRoot->mDrawHook = nullptr;
        return gGuiDrawn;
    }
    // The zones of the interface the current location's state shows and enables: those that
    // answer as it is entered, and those they open while the mouse rests on them.
    std::vector<stZone> Zones() {
        std::vector<stZone> zones;
        if (!InterfaceDrawn()) return zones;
        const std::vector<cObject*> candidates = Candidates();
        for (cObject* zone : candidates)
            if (Answers(zone)) zones.push_back({zone, nullptr});
        auto known = [&](cObject* object) {
            return std::any_of(zones.begin(), zones.end(), [object](const stZone& z) { return z.object == object; });
        };
        std::vector<cObject*> openers;
        for (const stZone& zone : zones)
            if (zone.object->tracking_mouse_by_self) openers.push_back(zone.object);
        for (cObject* opener : openers) {
            cPixels pixels;
            const GX50::TRect r = cShape(pixels, opener).Bounds();
            if (Empty(r)) continue;
            Replay(ReplayLine(1, "move", (r.left + r.right) / 2, (r.top + r.bottom) / 2), 20);
            for (cObject* zone : candidates)
                if (!known(zone) && Answers(zone)) zones.push_back({zone, opener});
            Replay(ReplayLine(1, "move", 400, 300), 20);
        }
        return zones;
    }
};

// The zones the engine's states show and hide, as the demo plays them: the reading of the
// zones above finds every one a player meets, and none that the location's state takes away.
TEST_F(DemoClickZones, TheZonesFollowTheLocationsState) {
    const char* const named[] = {"panel",         "inv_slots", "abilities_tab", "abilities_panel",
                                 "awards_button", "collections_button", "shop_button", "hint",
                                 "map_btn",       "menu_btn",  "guide_btn",     "book"};
    const struct {
        const char* location;
        std::set<std::string> absent;
    } cases[] = {
        {"cellar", {}},
        // A hidden-object room disables the band; the match-three board hides it.
        {"study", {"panel", "inv_slots"}},
        {"m3_cellar", {"panel", "inv_slots"}},
        // A board shows its skip in the hint's place.
        {"stones", {"hint"}},
        // The title draws no interface.
        {"main_menu", std::set<std::string>(std::begin(named), std::end(named))},
    };
    controller->mAbilities.Unlock("ability_lens");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        Enter(c.location);
        std::set<std::string> found;
        for (const stZone& zone : Zones()) found.insert(zone.object->GetName());
        for (const char* zone : named) EXPECT_EQ(found.count(zone) == 0, c.absent.count(zone) == 1) << zone;
        if (std::string(c.location) == "stones") {
            EXPECT_EQ(found.count("minigame_skip"), 1u);
        }
    }
}

// The demo's locations, as its list names them.
std::vector<std::string> DemoLocations() {
    std::vector<std::string> names;
    TiXmlDocument doc;
    if (!doc.LoadFile(std::string(KV_TEST_DATA_DIR) + "/../../demo/locations.xml")) return names;
    const TiXmlElement* root = doc.RootElement();
    for (const TiXmlElement* e = root ? root->FirstChildElement("location") : nullptr; e; e = e->NextSiblingElement("location"))
        if (e->Attribute("id")) names.push_back(e->Attribute("id"));
    return names;
}

class DemoClickZonesOfEveryLocation : public DemoClickZones, public ::testing::WithParamInterface<std::string> {};

// Each row: a clickable thing of the location against a zone; it fails where both cover a pixel.
TEST_P(DemoClickZonesOfEveryLocation, NoClickableThingLiesUnderTheInterface) {
    const std::string location = GetParam();
    // The game as far as it goes: the magnifier found, so that the abilities' tab shows.
    controller->mAbilities.Unlock("ability_lens");
    Enter(location);
    if (HasFatalFailure()) return;
    const std::vector<stZone> zones = Zones();
    cPixels pixels;
    std::vector<cShape> zoneShapes;
    for (const stZone& zone : zones) zoneShapes.emplace_back(pixels, zone.object);
    size_t things = 0;
    Walk(controller->GetLocationRoot(location), [&](cObject* thing) {
        if (!TakesClicks(thing)) return;
        const cShape shape(pixels, thing);
        if (Empty(shape.Bounds())) return;
        ++things;
        for (size_t i = 0; i < zones.size(); ++i) {
            const stOverlap o = Overlap(shape, zoneShapes[i]);
            EXPECT_EQ(o.pixels, 0) << location << ": " << PathOf(thing) << " " << Text(shape.Bounds()) << " lies under "
                                   << zones[i].Describe() << " " << Text(zoneShapes[i].Bounds()) << " in "
                                   << Text(o.where);
        }
    });
    // Every location the interface shows over has things to click.
    if (!zones.empty()) {
        EXPECT_GT(things, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoClickZonesOfEveryLocation, ::testing::ValuesIn(DemoLocations()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
