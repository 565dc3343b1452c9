// Every route object of the demo (read from its locations' files: the cellar's lever), dragged by
// the mouse past either end of its track and let go of there, as a player drags it: along the
// track or straight across, past the end straight on or at an angle, just past it or far, in one
// step or many. Let go of past an end, the knob lies at that end: its place is exactly 1 (or 0),
// its gauge reads 100% (or 0%) and the marker bands at that end have it inside, where the
// scripts act. The cellar's lever, dragged round its corner and let go of short of its end, at
// it or past it, opens the hatch exactly when its gauge reads 100%.
#include "DemoFixture.h"
#include "DemoLocationFiles.h"

#include "core/MathHelpers.h"
#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/kvStrFormat.h"
#include "gui/cRouteObject.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A route object as the demo's files have it.
struct stRouteInData {
    std::string location;
    std::string name;
    std::string indicator;  // the object showing its place, and the format it shows it in
    std::string format;
};

void CollectRoutes(const std::string& location, TiXmlNode* node, std::vector<stRouteInData>* out, int depth) {
    if (depth > 256) return;
    for (TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* type = e->Attribute("type");
        if (e->ValueStr() == "object" && type && std::string(type) == "route") {
            stRouteInData route{location, e->Attribute("name") ? e->Attribute("name") : "", "", ""};
            if (TiXmlNode* settings = XmlFindPath(e, "settings"))
                if (TiXmlElement* indicator = settings->FirstChildElement("percent_indicator")) {
                    XmlAttrString(indicator, "name", &route.indicator);
                    XmlAttrString(indicator, "format", &route.format);
                }
            out->push_back(route);
        }
        CollectRoutes(location, e, out, depth + 1);
    }
}

// Every route object of every location the demo lists.
std::vector<stRouteInData> RoutesOfTheDemo() {
    std::vector<stRouteInData> routes;
    ForEachDemoLocationFile(
        [&](const std::string& id, TiXmlDocument* document) { CollectRoutes(id, document, &routes, 0); });
    return routes;
}

enum class End { kFar, kStart };
enum class Way { kAlongTheTrack, kStraightAcross };

struct stDrag {
    End end;
    Way way;
    int angle;   // degrees off the end segment's outward direction
    int beyond;  // pixels past the end
    int steps;   // mouse moves, one a frame
};

std::string Describe(const stDrag& d) {
    std::ostringstream s;
    s << (d.end == End::kFar ? "past the far end" : "past the start") << ", "
      << (d.way == Way::kAlongTheTrack ? "along the track" : "straight across") << ", at " << d.angle << " degrees, "
      << d.beyond << " px past it, in " << d.steps << " steps";
    return s.str();
}

class DemoRoutes : public DemoGameInEnglish {
protected:
    // A point of the route's parent on screen.
    static GX50::TVec2 OnScreen(cObject* route, const GX50::TVec2& p) {
        cObject* parent = route->GetParent();
        return parent ? Mat3TransformPoint(p, parent->UpdateMatrix()) : p;
    }
    static std::string Move(unsigned f, const GX50::TVec2& p) {
        return ReplayLine(f, "move", int(std::lround(p.x)), int(std::lround(p.y)));
    }
    // The mouse pressed on the knob, carried through the points one a frame and let go of at the
    // last.
    void DragThrough(const GX50::TVec2& knob, const std::vector<GX50::TVec2>& points) {
        unsigned f = 1;
        std::string script = Move(f, knob) + ReplayLine(f + 2, "down", int(std::lround(knob.x)), int(std::lround(knob.y)));
        f += 2;
        for (const GX50::TVec2& p : points) script += Move(++f, p);
        const GX50::TVec2& last = points.back();
        script += ReplayLine(f + 2, "up", int(std::lround(last.x)), int(std::lround(last.y)));
        Replay(script, f + 5);
    }
    // A fresh game entered in the cellar; its lever, or null with a failure.
    cRouteObject* CellarLeverAnew() {
        TearDown();
        SetUp();
        Enter("cellar");
        if (HasFatalFailure()) return nullptr;
        auto* lever = dynamic_cast<cRouteObject*>(controller->GetLocationRoot("cellar")->FindChild("lever", true));
        EXPECT_NE(lever, nullptr);
        return lever;
    }
    std::string CellarLeverGauge() const {
        return controller->GetLocationRoot("cellar")
            ->FindChild("lever_gauge", true)
            ->FindGraphics("text")
            ->GetTextPart()
            ->GetShownText();
    }
    std::string Shown(const stRouteInData& data) const {
        cObject* root = controller->GetLocationRoot(data.location);
        cObject* indicator = root ? root->FindChild(data.indicator, true) : nullptr;
        cGraphics* text = indicator ? indicator->FindGraphics("text") : nullptr;
        return text && text->GetTextPart() ? text->GetTextPart()->GetShownText() : std::string("(no gauge)");
    }
    static std::string Reading(const stRouteInData& data, int percent) {
        std::string format = data.format;
        if (GX50::TPlatform::GetStringTable()->StringExists(format))
            format = GX50::TPlatform::GetStringTable()->GetString(format).c_str();
        return GX50::StrFormat(format, percent).c_str();
    }
};

TEST_F(DemoRoutes, ADragLetGoOfPastAnEndLeavesTheKnobAtThatEnd) {
    const std::vector<stRouteInData> routes = RoutesOfTheDemo();
    ASSERT_FALSE(routes.empty()) << "no route object in the demo";
    std::vector<stDrag> drags;
    for (End end : {End::kFar, End::kStart})
        for (Way way : {Way::kAlongTheTrack, Way::kStraightAcross})
            for (int angle : {-60, 0, 60})
                for (int beyond : {3, 40})
                    for (int steps : {1, 2, 3, 12}) drags.push_back({end, way, angle, beyond, steps});

    int failed = 0;
    for (const stRouteInData& data : routes) {
        SCOPED_TRACE(data.location + "/" + data.name);
        if (controller->GetCurrentLocationName() != data.location) {
            ASSERT_NO_FATAL_FAILURE(Enter(data.location));
        }
        auto* route = dynamic_cast<cRouteObject*>(controller->GetLocationRoot(data.location)->FindChild(data.name, true));
        ASSERT_NE(route, nullptr);
        const std::vector<cRouteObject::stRoutePoint>& track = route->GetPoints();
        ASSERT_GE(track.size(), 2u);
        for (const stDrag& d : drags) {
            SCOPED_TRACE(Describe(d));
            const bool far = d.end == End::kFar;
            // The knob starts at the other end, where a script's move puts it.
            route->SetRoutePosition(far ? 0.0f : route->GetTotalLength(), false);
            std::vector<GX50::TVec2> way;  // the track from the knob to the end, on screen
            for (size_t i = 0; i < track.size(); ++i)
                way.push_back(OnScreen(route, track[far ? i : track.size() - 1 - i].position));
            const GX50::TVec2 end = way.back();
            GX50::TVec2 out = end - way[way.size() - 2];
            out = out * (1.0f / out.Length());
            const float a = float(d.angle) * 3.14159265f / 180.0f;
            const GX50::TVec2 tilted(out.x * std::cos(a) - out.y * std::sin(a), out.x * std::sin(a) + out.y * std::cos(a));
            const GX50::TVec2 release = end + tilted * float(d.beyond);
            // The path the mouse takes, and the points of it a step apart.
            std::vector<GX50::TVec2> path{way.front()};
            if (d.way == Way::kAlongTheTrack) path.insert(path.end(), way.begin() + 1, way.end());
            path.push_back(release);
            float length = 0.0f;
            for (size_t i = 1; i < path.size(); ++i) length += (path[i] - path[i - 1]).Length();
            std::vector<GX50::TVec2> points;
            for (int s = 1; s <= d.steps; ++s) {
                float at = length * float(s) / float(d.steps);
                size_t i = 1;
                for (; i + 1 < path.size(); ++i) {
                    const float leg = (path[i] - path[i - 1]).Length();
                    if (at <= leg) break;
                    at -= leg;
                }
                const GX50::TVec2 leg = path[i] - path[i - 1];
                const float t = std::fmin(1.0f, at / leg.Length());
                points.push_back(s == d.steps ? release : path[i - 1] + leg * t);
            }
            DragThrough(way.front(), points);

            const float place = far ? 1.0f : 0.0f;
            int wrong = 0;
            wrong += route->GetValue() != place;
            EXPECT_EQ(route->GetValue(), place);
            const GX50::TVec2 at = OnScreen(route, route->GetPosition());
            wrong += (at - end).Length() > 1e-3f;
            EXPECT_LE((at - end).Length(), 1e-3f) << "the knob at " << at.x << "," << at.y;
            if (!data.indicator.empty()) {
                wrong += Shown(data) != Reading(data, far ? 100 : 0);
                EXPECT_EQ(Shown(data), Reading(data, far ? 100 : 0));
            }
            for (const cRouteObject::stMarker& m : route->GetMarkers())
                if (place > m.place - m.halfWidth && place < m.place + m.halfWidth) {
                    wrong += !m.inside;
                    EXPECT_TRUE(m.inside) << "the band at " << m.place;
                }
            failed += wrong > 0;
        }
    }
    EXPECT_EQ(failed, 0) << "drags that left a knob short of its end, of " << drags.size() * routes.size();
}

// The cellar's lever pressed on its knob, carried round the corner as a hand goes and let go of
// on the last arm, short of its end (440,360), at it or a little past it: the hatch opens
// whenever the gauge reads 100%, and only then (it opened at 96% once).
TEST_F(DemoRoutes, TheCellarsLeverOpensTheHatchExactlyWhenItsGaugeReadsAHundred) {
    const struct {
        GX50::TVec2 letGo;
        bool opens;
    } rows[] = {
        {{441, 363}, true}, {{440, 360}, true}, {{440, 359}, false}, {{440, 358}, false},
        {{440, 355}, false}, {{440, 351}, false}, {{440, 340}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("let go of at " + std::to_string(int(row.letGo.x)) + "," + std::to_string(int(row.letGo.y)));
        cRouteObject* lever = CellarLeverAnew();
        ASSERT_NE(lever, nullptr);
        const std::vector<GX50::TVec2> hand{{300, 252}, {360, 254}, {400, 256}, {425, 260}, {436, 270},
                                            {440, 290}, {441, 320}, {441, 335}, row.letGo};
        DragThrough({240, 250}, hand);
        const std::string gauge = CellarLeverGauge();
        EXPECT_EQ(controller->GetFlag("hatch_opened"), row.opens) << gauge;
        EXPECT_EQ(gauge == "Lever: 100%", row.opens) << gauge;
        if (row.opens) {
            EXPECT_EQ(lever->GetValue(), 1.0f);
        }
    }
}

// The cellar's lever placed directly, closer to its end than a drag can leave it (a drag moves
// the knob by whole units): by a script's move (SetRoutePosition) or from a saved place
// ("cur_value"), at the end, within the end's snap, or a few thousandths of a unit short of it
// (its track is 310 units long). The hatch opens exactly when the gauge reads 100%: a knob short
// of the end read 100% with the hatch shut once.
TEST_F(DemoRoutes, TheCellarsLeverPlacedDirectlyOpensTheHatchExactlyWhenItsGaugeReadsAHundred) {
    enum class How { kScriptMove, kSavedPlace };
    const struct {
        float shortBy;  // units short of the end
        bool opens;
    } places[] = {{0.0f, true}, {0.0002f, true}, {0.0015f, false}, {0.002f, false},
                  {0.003f, false}, {0.01f, false}, {1.0f, false}};
    for (How how : {How::kScriptMove, How::kSavedPlace})
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(how == How::kScriptMove ? "moved by a script" : "from a saved place") + " " +
                         std::to_string(place.shortBy) + " units short of the end");
            cRouteObject* lever = CellarLeverAnew();
            ASSERT_NE(lever, nullptr);
            const float length = lever->GetTotalLength();
            ASSERT_NEAR(length, 310.0f, 1e-3f);
            if (how == How::kScriptMove) {
                lever->SetRoutePosition(length - place.shortBy, false);
            } else {
                // The lever's own block as a save holds it, with the place short of the end.
                cSaveDocument saved;
                lever->SaveState(saved);
                saved.SetCurrentObject(saved.GetRoot());
                cSaveDocument::Value* block = saved.FindValue("lever");
                ASSERT_TRUE(block && block->IsObject());
                auto value = block->FindMember("cur_value");
                ASSERT_NE(value, block->MemberEnd());
                value->value.SetDouble(double((length - place.shortBy) / length));
                lever->LoadState(saved);
            }
            Replay("", 5);
            const std::string gauge = CellarLeverGauge();
            EXPECT_EQ(controller->GetFlag("hatch_opened"), place.opens) << gauge << ", place " << lever->GetValue();
            EXPECT_EQ(gauge == "Lever: 100%", place.opens) << gauge << ", place " << lever->GetValue();
            EXPECT_EQ(lever->GetValue() == 1.0f, place.opens) << lever->GetValue();
        }
}

} // namespace
