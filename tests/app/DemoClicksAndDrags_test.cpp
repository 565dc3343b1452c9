// Quick hands on the demo, replayed as the window system gives them.
//
// Clicks: a click counts on what the button was pressed and released over, however soon the
// pointer moves on: in the same frame as the release, a frame or two later, or with the press,
// the release and the move all in one frame; in an 800 x 600 window and on desktops of other
// scales, where the pointer's place goes through the display scale.
//
// Drags: every object of the demo's locations that the button drags (read from the locations'
// files), held by the button when the window loses the focus before the release: the drag ends
// where the pointer was as the focus went, exactly as a release there ends it, and once the
// focus is back nothing follows the pointer.
//
// A burst: many quick clicks arriving before one frame leave no button held.
#include "DemoFixture.h"
#include "DemoLocationFiles.h"

#include "core/XmlHelpers.h"
#include "gui/cDraggedObject.h"
#include "gui/cRouteObject.h"
#include "gui/cSlider.h"
#include "gui/cSpinner.h"
#include "scene/cGraphics.h"
#include "script/EventNames.h"

#include <cctype>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct stPoint {
    int x = 0;
    int y = 0;
};

struct stDesktop {
    const char* name;
    int width;  // 0: the game's own 800 x 600 window
    int height;
};

const stDesktop kDesktops[] = {
    {"InAWindow", 0, 0},
    {"OnA1920x1080Desktop", 1920, 1080},
    {"OnASmall1024x576Desktop", 1024, 576},
};

// The game shown on a desktop of its own scale, the mouse replayed in its pixels.
class DemoQuickHands : public DemoGameInEnglish {
protected:
    void ShowOn(const stDesktop& desktop) {
        input.SetHost(&app);
        if (desktop.width == 0) return;
        app.mConfig.widescreenDefault = false;
        OnADesktopOf(desktop.width, desktop.height);
        GX50::TPlatform::SimulateWindowSize(unsigned(desktop.width), unsigned(desktop.height));
        app.SetDisplayMode(true, true, false);
        scaled = true;
    }
    void TearDown() override {
        if (scaled) {
            GX50::TPlatform::SimulateWindowSize(0, 0);
            GX50::TPlatform::SetDisplay(DisplayTest::kScreenW, DisplayTest::kScreenH, false);
            scaled = false;
        }
        input.SetHost(nullptr);
        cObject::SetEventObserver(nullptr);
        DemoGameInEnglish::TearDown();
    }
    // A point of the game's picture as the window system gives it.
    stPoint Window(stPoint p) const {
        const GX50::TMat4& m = app.mDisplayMatrix;
        return {int(std::lround(float(p.x) * m[0] + m[12])), int(std::lround(float(p.y) * m[5] + m[13]))};
    }
    std::string Line(unsigned f, const char* event, stPoint p) const {
        const stPoint w = Window(p);
        return ReplayLine(f, event, w.x, w.y);
    }
    static std::string Focus(unsigned f, bool active) {
        return std::to_string(f) + " activate " + (active ? "1" : "0") + "\n";
    }
    // The location open and at rest (the start location is opening as the test begins).
    void Open(const std::string& location) {
        if (controller->GetCurrentLocationName() == location) Replay("", 90);
        else Enter(location);
    }
    cObject* Find(const std::string& location, const std::string& name) const {
        cObject* root = controller->GetLocationRoot(location);
        return root ? root->FindChild(name, true) : nullptr;
    }
    static stPoint Centre(cObject* object) {
        const GX50::TRect r = ScreenRect(object);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    bool scaled = false;
};

// --- Clicks ---

struct stClickTarget {
    const char* name;
    const char* location;
    const char* object;
    bool gui;  // an object of the interface, not of the location
};

const stClickTarget kClickTargets[] = {
    {"TheHallsKey", "hall", "key", false},
    {"TheStudysBook", "study", "book", false},
    {"TheStudysCandle", "study", "candle", false},
    {"TheMenuButton", "hall", "menu_btn", true},
};

enum class Away { kWithTheRelease, kAFrameLater, kTwoFramesLater, kPressReleaseAndMoveInOneFrame };

const char* Name(Away away) {
    switch (away) {
    case Away::kWithTheRelease: return "AwayWithTheRelease";
    case Away::kAFrameLater: return "AwayAFrameLater";
    case Away::kTwoFramesLater: return "AwayTwoFramesLater";
    case Away::kPressReleaseAndMoveInOneFrame: return "PressReleaseAndAwayInOneFrame";
    }
    return "?";
}

using ClickRow = std::tuple<stClickTarget, Away, stDesktop>;

void PrintTo(const stClickTarget& t, std::ostream* os) { *os << t.name; }
void PrintTo(const stDesktop& d, std::ostream* os) { *os << d.name; }

// The clicks the observer counts on one object.
const cObject* gClickTarget = nullptr;
int gClicks = 0;
void CountClicks(const cObject* object, int eventType) {
    if (object == gClickTarget && eventType == EventType::OnMouseClick) ++gClicks;
}

class DemoQuickClicks : public DemoQuickHands, public ::testing::WithParamInterface<ClickRow> {};

TEST_P(DemoQuickClicks, AClickCountsHoweverSoonThePointerMovesOn) {
    const stClickTarget& target = std::get<0>(GetParam());
    const Away away = std::get<1>(GetParam());
    ASSERT_NO_FATAL_FAILURE(ShowOn(std::get<2>(GetParam())));
    ASSERT_NO_FATAL_FAILURE(Open(target.location));
    cObject* object = target.gui ? controller->FindGuiObject(target.object) : Find(target.location, target.object);
    ASSERT_NE(object, nullptr) << target.object;
    ASSERT_TRUE(object->IsVisibleInHierarchy()) << target.object;
    const stPoint on = Centre(object);
    // Across the picture from it, off the object.
    const stPoint off{800 - on.x, on.y > 300 ? on.y - 200 : on.y + 200};
    const GX50::TRect r = ScreenRect(object);
    ASSERT_FALSE(off.x >= r.left && off.x < r.right && off.y >= r.top && off.y < r.bottom);

    std::string script;
    switch (away) {
    case Away::kWithTheRelease:
        script = Line(1, "move", on) + Line(4, "down", on) + Line(6, "up", on) + Line(6, "move", off);
        break;
    case Away::kAFrameLater:
        script = Line(1, "move", on) + Line(4, "down", on) + Line(6, "up", on) + Line(7, "move", off);
        break;
    case Away::kTwoFramesLater:
        script = Line(1, "move", on) + Line(4, "down", on) + Line(6, "up", on) + Line(8, "move", off);
        break;
    case Away::kPressReleaseAndMoveInOneFrame:
        script = Line(1, "move", off) + Line(4, "move", on) + Line(4, "down", on) + Line(4, "up", on) + Line(4, "move", off);
        break;
    }
    gClickTarget = object;
    gClicks = 0;
    cObject::SetEventObserver(&CountClicks);
    Replay(script, 40);
    cObject::SetEventObserver(nullptr);
    EXPECT_EQ(gClicks, 1) << "clicks on " << target.object << " at " << on.x << "," << on.y;
    EXPECT_EQ(controller->mPressedObject, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, DemoQuickClicks,
                         ::testing::Combine(::testing::ValuesIn(kClickTargets),
                                            ::testing::Values(Away::kWithTheRelease, Away::kAFrameLater,
                                                              Away::kTwoFramesLater,
                                                              Away::kPressReleaseAndMoveInOneFrame),
                                            ::testing::ValuesIn(kDesktops)),
                         [](const ::testing::TestParamInfo<ClickRow>& info) {
                             return std::string(std::get<0>(info.param).name) + Name(std::get<1>(info.param)) +
                                    std::get<2>(info.param).name;
                         });

// --- Drags ---

// One object the button drags, and the gesture: pressed at from, carried to to, where the focus
// goes; once it is back the pointer goes on to from and then to beyond. A spinner is carried
// round its centre, anything else in a straight line. A row may first drag other things out of
// its way (leads, each from a point to another, released as usual). An object with no name is
// one the location's state builds: the one under from.
struct stDragged {
    const char* location;
    const char* object;
    stPoint from;
    stPoint to;
    stPoint beyond;
    std::vector<std::pair<stPoint, stPoint>> leads;
};

const stDragged kDragged[] = {
    {"hall", "drawer", {120, 335}, {200, 335}, {280, 335}, {}},
    {"hall", "dimmer", {0, 0}, {50, 0}, {100, 0}, {}},  // from the knob, by these amounts
    {"garden", "gate_wheel", {0, -30}, {30, 0}, {0, 30}, {}},  // round the centre: top, right, bottom
    {"cellar", "lever", {240, 250}, {300, 252}, {360, 254}, {}},  // a route object ends its own drag
    {"arms", "shield_red", {580, 260}, {400, 470}, {300, 520}, {}},
    {"arms", "shield_blue", {220, 260}, {400, 470}, {300, 520}, {}},
    {"arms", "shield_green", {400, 260}, {400, 470}, {300, 520}, {}},
    // The red block moves right once the lower block has gone left and the upright one beside
    // the red block down, out of its row.
    {"lock", "main_part", {310, 240}, {340, 240}, {370, 240}, {{{400, 360}, {280, 360}}, {{400, 180}, {400, 300}}}},
    {"lock", "", {400, 180}, {400, 210}, {400, 240}, {}},  // that upright block, built by the board
    {"puzzle", "tile_loose", {670, 270}, {560, 400}, {450, 520}, {}},
};

enum class FocusGoes { kThenTheRelease, kWithTheLastMove, kWithTheRelease };

const char* Name(FocusGoes how) {
    switch (how) {
    case FocusGoes::kThenTheRelease: return "TheFocusGoesThenTheReleaseComes";
    case FocusGoes::kWithTheLastMove: return "TheFocusGoesWithTheLastMove";
    case FocusGoes::kWithTheRelease: return "TheFocusGoesAsTheReleaseComes";
    }
    return "?";
}

// Every object of a kind the button drags in the demo's locations, shown as its location opens.
void CollectDragged(const std::string& location, TiXmlNode* node, std::set<std::string>* out, int depth) {
    if (depth > 256) return;
    for (TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (e->ValueStr() == "object") {
            bool visible = true;
            XmlAttrBool(e, "visible", &visible);
            if (!visible) continue;
            std::string type, name;
            XmlAttrString(e, "type", &type);
            XmlAttrString(e, "name", &name);
            if (type == "dragged" || type == "spinner" || type == "slider" || type == "route")
                out->insert(location + "/" + name);
        }
        CollectDragged(location, e, out, depth + 1);
    }
}

std::set<std::string> DraggedInTheDemo() {
    std::set<std::string> found;
    ForEachDemoLocationFile(
        [&](const std::string& id, TiXmlDocument* document) { CollectDragged(id, document, &found, 0); });
    return found;
}

using DragRow = std::tuple<stDragged, FocusGoes>;

void PrintTo(const stDragged& d, std::ostream* os) { *os << d.location << "/" << d.object; }

std::string RowName(const stDragged& d) {
    std::string name = std::string(d.location) + "_" + (*d.object ? d.object : "built_block");
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// Whether an object is of a kind the button drags.
bool Drags(const cObject* object) {
    return dynamic_cast<const cDraggedObject*>(object) || dynamic_cast<const GUI::cSpinner*>(object) ||
           dynamic_cast<const GUI::cSlider*>(object) || dynamic_cast<const cRouteObject*>(object);
}

// The shown object of a dragging kind whose rectangle holds p, the last drawn first.
cObject* DraggedUnder(cObject* object, stPoint p, int depth = 0) {
    if (!object || !object->visible || depth > 256) return nullptr;
    const std::vector<cObject*>& children = object->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (cObject* found = DraggedUnder(*it, p, depth + 1)) return found;
    if (!Drags(object)) return nullptr;
    const GX50::TRect r = ScreenRect(object);
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom ? object : nullptr;
}

class DemoFocusLostInADrag : public DemoQuickHands, public ::testing::WithParamInterface<DragRow> {
protected:
    // The input asks the application whether the window is active: the left button is deaf
    // while it is not.
    void SetUp() override {
        DemoQuickHands::SetUp();
        input.SetHost(&app);
    }
    const stDragged& Row() const { return std::get<0>(GetParam()); }
    cObject* Object() const {
        if (*Row().object) return Find(Row().location, Row().object);
        return builtName.empty() ? DraggedUnder(controller->GetLocationRoot(Row().location), Row().from)
                                 : Find(Row().location, builtName);
    }

    // The row's points in the picture: a slider's from the middle of its knob, a spinner's from
    // its centre.
    void Points(stPoint* from, stPoint* to, stPoint* beyond, stPoint* centre) {
        cObject* object = Object();
        ASSERT_NE(object, nullptr) << Row().object;
        *from = Row().from;
        *to = Row().to;
        *beyond = Row().beyond;
        stPoint base{};
        if (cGraphics* knob = dynamic_cast<GUI::cSlider*>(object) ? object->FindGraphics("knob") : nullptr) {
            const GX50::TRect r = knob->GetScreenRect();
            base = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        } else if (dynamic_cast<GUI::cSpinner*>(object)) {
            base = Centre(object);
            *centre = base;
        } else {
            return;
        }
        for (stPoint* p : {from, to, beyond}) *p = {base.x + p->x, base.y + p->y};
    }
    // The pointer carried from a to b in eight steps, one every other frame; f moves past them.
    std::string Carry(unsigned& f, stPoint a, stPoint b, bool round, stPoint centre) const {
        std::string s;
        const double a0 = std::atan2(a.y - centre.y, a.x - centre.x);
        double turn = std::atan2(b.y - centre.y, b.x - centre.x) - a0;
        constexpr double kPi = 3.14159265358979323846;
        while (turn > kPi) turn -= 2 * kPi;
        while (turn <= -kPi) turn += 2 * kPi;
        const double radius = std::hypot(a.x - centre.x, a.y - centre.y);
        for (int step = 1; step <= 8; ++step) {
            stPoint p{a.x + (b.x - a.x) * step / 8, a.y + (b.y - a.y) * step / 8};
            if (round) {
                const double angle = a0 + turn * step / 8;
                p = {centre.x + int(std::lround(radius * std::cos(angle))), centre.y + int(std::lround(radius * std::sin(angle)))};
            }
            s += Line(f += 2, "move", p);
        }
        return s;
    }

    // Where the object lies and how it is turned, and where its pictures are.
    std::string Placement() const {
        cObject* object = Object();
        if (!object) return "(gone)";
        object->InvalidateTransform();
        std::ostringstream s;
        s << "at " << object->GetPosition().x << "," << object->GetPosition().y << " turned " << object->GetRotation();
        for (cGraphics* g : object->GetGraphics()) {
            const GX50::TRect& r = g->GetScreenRect();
            s << "; " << g->GetName() << " [" << r.left << "," << r.top << "]";
        }
        return s.str();
    }
    // What the drag left: the object's placement, what is pressed and held, the game's flags.
    std::string Outcome() const {
        std::ostringstream s;
        s << Placement();
        s << "; pressed " << (controller->mPressedObject ? controller->mPressedObject->name : "-");
        s << "; held " << (controller->mHeldObject ? controller->mHeldObject->name : "-");
        s << "; flags";
        for (const auto& [flag, value] : controller->mFlags)
            if (value && !flag.empty() && flag[0] != '$') s << " " << flag;
        return s.str();
    }

    // The row played from its location's opening; with focus, the window loses the focus as the
    // row says, else the button is released at to as usual. Whether the carry moved the object
    // goes to moved, and whether the press took it to taken.
    std::string Play(bool focus, bool* moved, bool* taken) {
        Open(Row().location);
        if (controller->GetCurrentLocationName() != Row().location) return "(not entered)";
        const stDragged& row = Row();
        unsigned f = 1;
        for (const auto& [a, b] : row.leads) {
            std::string lead = Line(f, "move", a) + Line(f + 2, "down", a);
            f += 2;
            lead += Carry(f, a, b, false, {});
            lead += Line(f + 2, "up", b);
            Replay(lead, f + 30);
            f = 1;
        }
        builtName.clear();
        if (cObject* object = Object(); object && !*row.object) builtName = object->name;
        stPoint from, to, beyond, centre;
        Points(&from, &to, &beyond, &centre);
        const bool round = dynamic_cast<GUI::cSpinner*>(Object()) != nullptr;
        const std::string untouched = Placement();
        const FocusGoes how = std::get<1>(GetParam());
        const stPoint aside{(to.x + beyond.x) / 2, (to.y + beyond.y) / 2 + 40};

        std::string script = Line(f, "move", from) + Line(f + 2, "down", from);
        const unsigned pressed = f + 2;
        f += 2;
        script += Carry(f, from, to, round, centre);
        const unsigned carried = f + 2;
        if (!focus) {
            script += Line(f + 3, "up", to);
        } else if (how == FocusGoes::kWithTheRelease) {
            script += Line(f + 3, "up", to) + Focus(f + 3, false) + Line(f + 4, "move", aside);
        } else {
            // Inactive, the window still hears the pointer and the release, elsewhere.
            script += Focus(how == FocusGoes::kWithTheLastMove ? f : f + 3, false) + Line(f + 4, "move", aside) +
                      Line(f + 6, "up", aside);
        }
        if (focus) script += Focus(f + 8, true);
        f += 8;
        script += Carry(f, to, from, round, centre);
        script += Carry(f, from, beyond, round, centre);
        *moved = false;
        *taken = false;
        onFrame = [&](unsigned frame) {
            if (frame == pressed) *taken = controller->mPressedObject && controller->mPressedObject == Object();
            if (frame == carried) *moved = Placement() != untouched;
        };
        Replay(script, f + 60);
        onFrame = nullptr;
        return Outcome();
    }

    std::string builtName;  // the object of a row without a name, once found
};

TEST_P(DemoFocusLostInADrag, TheDragEndsWhereThePointerWasAsTheFocusWent) {
    bool moved = false, taken = false;
    const std::string released = Play(false, &moved, &taken);
    ASSERT_TRUE(taken) << "the press does not take it";
    ASSERT_TRUE(moved) << "the carry does not move it";
    TearDown();
    SetUp();
    const std::string lost = Play(true, &moved, &taken);
    EXPECT_TRUE(taken);
    EXPECT_EQ(lost, released) << "the focus lost in the drag; as released there:";
}

INSTANTIATE_TEST_SUITE_P(Rows, DemoFocusLostInADrag,
                         ::testing::Combine(::testing::ValuesIn(kDragged),
                                            ::testing::Values(FocusGoes::kThenTheRelease, FocusGoes::kWithTheLastMove,
                                                              FocusGoes::kWithTheRelease)),
                         [](const ::testing::TestParamInfo<DragRow>& info) {
                             return RowName(std::get<0>(info.param)) + Name(std::get<1>(info.param));
                         });

// --- A burst of clicks ---

// Quick clicks on the hall's drawer all arriving before one frame, as during a stalled frame:
// each a move onto it, a press, a move of a pixel and a release. Then the hand moves right over
// the fireplace with the button up: whatever the clicks did, nothing follows it.
struct stBurst {
    const char* name;
    int clicks;
    stDesktop desktop;
};

const stBurst kBursts[] = {
    {"TenClicks", 10, kDesktops[0]},
    {"ThirtyClicks", 30, kDesktops[0]},
    {"AHundredClicksOnA1920x1080Desktop", 100, kDesktops[1]},
};

void PrintTo(const stBurst& b, std::ostream* os) { *os << b.name; }

class DemoClickBurst : public DemoQuickHands, public ::testing::WithParamInterface<stBurst> {};

TEST_P(DemoClickBurst, NothingFollowsTheHandOnceTheButtonIsUp) {
    ASSERT_NO_FATAL_FAILURE(ShowOn(GetParam().desktop));
    ASSERT_NO_FATAL_FAILURE(Open("hall"));
    cObject* drawer = Find("hall", "drawer");
    ASSERT_NE(drawer, nullptr);
    auto placement = [&] {
        drawer->InvalidateTransform();
        std::ostringstream s;
        s << "at " << drawer->GetPosition().x << "," << drawer->GetPosition().y;
        for (cGraphics* g : drawer->GetGraphics()) {
            const GX50::TRect& r = g->GetScreenRect();
            s << "; " << g->GetName() << " [" << r.left << "," << r.top << "]";
        }
        s << "; pressed " << (controller->mPressedObject ? controller->mPressedObject->name : "-");
        s << "; held " << (controller->mHeldObject ? controller->mHeldObject->name : "-");
        return s.str();
    };
    std::string burst = Line(1, "move", {300, 200});
    for (int i = 0; i < GetParam().clicks; ++i) {
        const stPoint at{120 + i % 2, 335}, by{at.x + 1, at.y};
        burst += Line(3, "move", at) + Line(3, "down", at) + Line(3, "move", by) + Line(3, "up", by);
    }
    // The burst, and the frames it takes the game to see it click by click.
    Replay(burst, 160);
    const std::string rest = placement();
    EXPECT_EQ(controller->mPressedObject, nullptr);
    std::string away;
    for (int step = 1; step <= 8; ++step) away += Line(unsigned(2 * step), "move", {122 + 20 * step, 335});
    Replay(away, 30);
    EXPECT_EQ(placement(), rest) << "after the hand moved on with the button up";
    EXPECT_EQ(input.mMouseButtonStates[0], cInputManager::kUp);
}

INSTANTIATE_TEST_SUITE_P(Rows, DemoClickBurst, ::testing::ValuesIn(kBursts),
                         [](const ::testing::TestParamInfo<stBurst>& info) { return std::string(info.param.name); });

// The table above has a row for every object of a dragging kind that the demo shows.
TEST_F(DemoQuickHands, EveryObjectTheDemoDragsHasARow) {
    std::set<std::string> rows;
    for (const stDragged& d : kDragged)
        if (*d.object) rows.insert(std::string(d.location) + "/" + d.object);
    const std::set<std::string> found = DraggedInTheDemo();
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(rows, found);
}

} // namespace
