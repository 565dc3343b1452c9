// What the engine places by itself stays inside the picture on every display, where it stands at
// scale one: a tooltip of the awards', the shop's and the collections' screens over a thing at
// each edge of the picture (the things whose mouse-over shows it, read from the screens' files),
// a message shown at its place or at the mouse (the mouse at each corner of the display, the
// bars included), and objects aligned to the screen's centre, right or bottom. What the engine
// works out from the screen answers as at scale one: which side of the picture the hint finds a
// thing on (a thing in the bars is off screen), and the main menu's layers, which follow the
// mouse over the picture. On displays whose scale is below one and above one, fullscreen and in
// a window the window system keeps at another size than asked; measured in game units, which the
// display's matrix maps onto the picture alike at every scale.
#include "DemoFixture.h"
#include "PictureScreens.h"

#include "core/XmlHelpers.h"
#include "framework/TEvent.h"
#include "gui/cMessage.h"
#include "script/EventNames.h"
#include "states/cAchievementsState.h"
#include "states/cCollectionsState.h"
#include "states/cMainMenuState.h"
#include "states/cShopState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

enum class eThing {
    kAwardTooltip,
    kShopTooltip,
    kCollectionsTooltip,
    kMessage,
    kMessageAtCursor,
    kAlignedObjects,
    kHintSides,
    kMenuLayers
};
const char* const kThingNames[] = {"AwardTooltip",    "ShopTooltip",    "CollectionsTooltip", "Message",
                                   "MessageAtCursor", "AlignedObjects", "HintSides",          "MenuLayers"};

// The objects a screen's file names as the target of function called when the mouse enters
// something (the "object" of the call, the thing itself when the call names none), in file order.
void CollectTooltipTargets(TiXmlElement* element, const std::string& function, std::vector<std::string>* out) {
    for (TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string tag = e->Value();
        if (tag == "object") {
            for (TiXmlElement* event = e->FirstChildElement("event"); event; event = event->NextSiblingElement("event")) {
                const char* type = event->Attribute("type");
                if (!type || std::string(type) != "OnMouseEnter") continue;
                // The call may stand inside a condition.
                std::vector<TiXmlElement*> open{event};
                while (!open.empty()) {
                    TiXmlElement* at = open.back();
                    open.pop_back();
                    for (TiXmlElement* c = at->FirstChildElement(); c; c = c->NextSiblingElement()) {
                        open.push_back(c);
                        const char* called = c->Attribute("function");
                        if (!called || function != called) continue;
                        const char* object = c->Attribute("object");
                        const char* self = e->Attribute("name");
                        const std::string name = object ? object : self ? self : "";
                        if (!name.empty() && std::find(out->begin(), out->end(), name) == out->end())
                            out->push_back(name);
                    }
                }
            }
        }
        CollectTooltipTargets(e, function, out);
    }
}

// The first element of that tag and name in a file's tree (null when there is none).
TiXmlElement* FindNamed(TiXmlElement* element, const std::string& tag, const std::string& name) {
    for (TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* n = e->Attribute("name");
        if (tag == e->Value() && n && name == n) return e;
        if (TiXmlElement* found = FindNamed(e, tag, name)) return found;
    }
    return nullptr;
}

std::string Text(const GX50::TRect& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "]";
}

class DemoPictureEdges : public DemoGame, public ::testing::WithParamInterface<std::tuple<stScreen, eThing>> {
protected:
    const stScreen& Screen() const { return std::get<0>(GetParam()); }
    eThing Thing() const { return std::get<1>(GetParam()); }

    void SetUp() override {
        DemoGame::SetUp();
        OnADesktopOf(Screen().desktopWidth, Screen().desktopHeight);
        ShowOn(kScaleOne);
        Steps(3);
        ASSERT_EQ(controller->GetCurrentLocationName(), "hall");
    }
    void TearDown() override {
        GX50::TPlatform::SimulateWindowSize(0, 0);
        GX50::TPlatform::SetDisplay(DisplayTest::kScreenW, DisplayTest::kScreenH, false);
        input.SetHost(nullptr);
        cRenderTargetManager::Get().ReleaseAll();
        app.DeleteStates();
        DemoGame::TearDown();
    }

    // The game shown on that display.
    void ShowOn(const stScreen& screen) {
        GX50::TPlatform::SimulateWindowSize(screen.width, screen.height);
        app.SetDisplayMode(screen.fullscreen, false, false);
        ASSERT_EQ(app.mDisplayWidth, int(screen.width));
        ASSERT_EQ(app.mDisplayHeight, int(screen.height));
        // The demo's picture has no widescreen layout: in game units it is the game's own
        // rectangle on every display.
        ASSERT_FALSE(app.mWideLayout);
    }
    cObject* Gui(const std::string& name) { return controller->mGuiRoot->FindChild(name, true); }
    static GX50::TRect Picture() { return GX50::TRect(0, 0, 800, 600); }

    // Where each thing of the row lies now, in game units, by what it is; or, for what is worked
    // out rather than placed, the answer, which must be the same on every display.
    struct stPlace {
        std::string what;
        GX50::TRect rect;
        std::string answer;
    };
    using Places = std::vector<stPlace>;
    Places Measure();
    void MeasureTooltips(const char* button, const std::string& function, const std::vector<std::string>& targets,
                         cObject* screen, Places* out);
    void MeasureMessageAtCursor(Places* out);
    // The collections' screen in the demo has no tooltip: the awards' one, read from its file, is
    // given to it, as a game with one would have it.
    void GiveCollectionsATooltip();
    void MeasureAlignedObjects(Places* out);
    void MeasureHintSides(Places* out);
    void MeasureMenuLayers(Places* out);
    // The fixture's objects, made from that text, added under parent.
    cObject* AddFixture(cObject* parent, const char* text);

    cObject* cursorMessage = nullptr;
    cObject* aligned = nullptr;
    cObject* hintProbe = nullptr;
};

// The tooltip of every target over it at each edge of the picture: the target moved until its
// rectangle touches that edge, the tooltip asked for as the mouse entering it asks.
void DemoPictureEdges::MeasureTooltips(const char* button, const std::string& function,
                                       const std::vector<std::string>& targets, cObject* screen, Places* out) {
    ASSERT_NE(screen, nullptr) << button;
    EXPECT_FALSE(targets.empty()) << button;
    cObject* tooltip = screen->FindChild("tooltip", true);
    ASSERT_NE(tooltip, nullptr) << button;
    const char* const kEdges[] = {"left", "right", "top", "bottom"};
    for (const std::string& name : targets) {
        cObject* target = screen->FindChild(name, true);
        ASSERT_NE(target, nullptr) << name;
        // A collection's thing shows once found; the mouse rests on it then.
        if (!target->visible) target->SetVisible(true, 0.0f, false);
        target->RefreshBounds();
        const GX50::TVec2 place = target->GetPosition();
        for (int edge = 0; edge < 4; ++edge) {
            const GX50::TRect r = ScreenRect(target);
            ASSERT_FALSE(r.IsEmpty()) << name;
            GX50::TVec2 shift;
            if (edge == 0) shift.x = float(Picture().left - r.left);
            if (edge == 1) shift.x = float(Picture().right - r.right);
            if (edge == 2) shift.y = float(Picture().top - r.top);
            if (edge == 3) shift.y = float(Picture().bottom - r.bottom);
            target->SetPosition(target->GetPosition() + shift);
            target->InvalidateTransform();
            cGameState* state = app.mCurrentState;
            ASSERT_NE(state, nullptr);
            ASSERT_TRUE(state->CallLocal(function, 0, target, nullptr) ||
                        state->CallGlobal(function, 0, target, nullptr))
                << function;
            // A frame of the screen's state, which keeps an open tooltip where it may stand.
            Updates(1);
            ASSERT_TRUE(tooltip->visible) << name;
            out->push_back({name + " at the " + kEdges[edge] + " edge", ScreenRect(tooltip), ""});
            target->SetPosition(place);
            target->InvalidateTransform();
        }
    }
}

void DemoPictureEdges::GiveCollectionsATooltip() {
    stXmlDoc doc;
    XmlLoadDocument(&doc, "gui/achievements.xml");
    ASSERT_TRUE(doc.loaded);
    TiXmlElement* element = FindNamed(doc.document->RootElement(), "object", "tooltip");
    ASSERT_NE(element, nullptr);
    auto* tooltip = new cObject;
    tooltip->Load(&doc, element);
    XmlFreeDocument(&doc);
    Gui("collections_screen")->AddChild(tooltip, true);
    cCollectionsState* collections = cCollectionsState::Get();
    ASSERT_NE(collections, nullptr);
    collections->Reset();
    collections->LoadGui();
}

// The mouse at each corner of the display and at its middle: a message placed at the mouse.
void DemoPictureEdges::MeasureMessageAtCursor(Places* out) {
    if (!cursorMessage) {
        stXmlDoc doc;
        XmlParseDocument(&doc, R"(<root><object name="fixture">
            <object type="message" name="cursor_message" in_cursor_position="true">
              <object name="cursor_panel" visible="false" enabled="false">
                <graphics name="back" source="gui/awards/message.png"/>
                <object type="text" name="text" enabled="false"><text width="300" height="22" size="16" halign="center"/></object>
              </object>
            </object></object></root>)");
        cObject* fixture = CreateObjectFromDocument(&doc);
        XmlFreeDocument(&doc);
        ASSERT_NE(fixture, nullptr);
        fixture->Activate();
        controller->mGuiRoot->AddChild(fixture, true);
        cursorMessage = fixture->FindChild("cursor_message", false);
        ASSERT_NE(cursorMessage, nullptr);
    }
    auto* message = dynamic_cast<GUI::cMessage*>(cursorMessage);
    ASSERT_NE(message, nullptr);
    const int w = app.mDisplayWidth, h = app.mDisplayHeight;
    const std::pair<const char*, std::pair<int, int>> corners[] = {
        {"top left", {0, 0}},         {"top right", {w - 1, 0}},          {"bottom left", {0, h - 1}},
        {"bottom right", {w - 1, h - 1}}, {"middle", {w / 2, h / 2}},
    };
    for (const auto& corner : corners) {
        GX50::TEvent move;
        move.mType = GX50::TEvent::kMouseMove;
        move.mX = corner.second.first;
        move.mY = corner.second.second;
        input.HandleEvent(move);
        message->Reset();
        message->ShowText("demo_message", 5.0f);
        Updates(1);
        out->push_back({std::string("the mouse at the display's ") + corner.first, ScreenRect(message->GetPanel()), ""});
    }
}

cObject* DemoPictureEdges::AddFixture(cObject* parent, const char* text) {
    stXmlDoc doc;
    XmlParseDocument(&doc, text);
    cObject* fixture = CreateObjectFromDocument(&doc);
    XmlFreeDocument(&doc);
    if (!fixture || !parent) return nullptr;
    fixture->Activate();
    parent->AddChild(fixture, true);
    return fixture;
}

// Objects aligned to the screen's centre, right and bottom, each of the picture's size where it
// touches the picture's edges at scale one.
void DemoPictureEdges::MeasureAlignedObjects(Places* out) {
    if (!aligned) {
        // The picture is 300 x 88; a right-aligned object at x 0 stands half its width in from
        // the right edge.
        aligned = AddFixture(controller->mGuiRoot, R"(<root><object name="aligned">
            <object name="centred"><transform><position halign="center" valign="center" width="300" height="88"/></transform>
              <graphics name="back" source="gui/awards/message.png"/></object>
            <object name="right_at_zero"><transform><position halign="right" width="600" y="40"/></transform>
              <graphics name="back" source="gui/awards/message.png"/></object>
            <object name="right_and_bottom"><transform><position halign="right" valign="bottom" x="500" y="512"/></transform>
              <graphics name="back" source="gui/awards/message.png"/></object>
            <object name="bottom"><transform><position valign="bottom" x="20" y="512"/></transform>
              <graphics name="back" source="gui/awards/message.png"/></object>
            </object></root>)");
        ASSERT_NE(aligned, nullptr);
    }
    for (cObject* child : aligned->GetChildren()) {
        // The screen's extent is read where the matrix is made.
        child->InvalidateTransform();
        out->push_back({child->GetName(), ScreenRect(child), ""});
    }
}

// The hint's answer for a thing at each edge of the picture, just inside and outside it and well
// into where bars stand: the thing itself while its point is on the picture, else the location's
// scroller toward its side.
void DemoPictureEdges::MeasureHintSides(Places* out) {
    cObject* root = controller->GetCurrentLocationRoot();
    ASSERT_NE(root, nullptr);
    if (!hintProbe) {
        cObject* fixture = AddFixture(root, R"(<root><object name="hint_fixture">
            <object name="hint_probe"/>
            <object name="scroll_up"/><object name="scroll_down"/><object name="scroll_left"/><object name="scroll_right"/>
            </object></root>)");
        ASSERT_NE(fixture, nullptr);
        hintProbe = fixture->FindChild("hint_probe", false);
        root->hint_scroller_up = "scroll_up";
        root->hint_scroller_down = "scroll_down";
        root->hint_scroller_left = "scroll_left";
        root->hint_scroller_right = "scroll_right";
    }
    ASSERT_TRUE(controller->mModalObjects.empty());
    const struct {
        const char* what;
        float x, y;
        const char* answer;
    } kProbes[] = {
        {"the picture's top left corner", 0, 0, "hint_probe"},
        {"the picture's bottom right corner", 799, 599, "hint_probe"},
        {"just left of the picture", -1, 300, "scroll_left"},
        {"left of the picture, where bars stand", -20, 300, "scroll_left"},
        {"just right of the picture", 800, 300, "scroll_right"},
        {"right of the picture, where bars stand", 820, 300, "scroll_right"},
        {"just above the picture", 400, -1, "scroll_up"},
        {"above the picture, where bars stand", 400, -20, "scroll_up"},
        {"just below the picture", 400, 600, "scroll_down"},
        {"below the picture, where bars stand", 400, 620, "scroll_down"},
    };
    for (const auto& probe : kProbes) {
        hintProbe->SetPosition(GX50::TVec2(probe.x, probe.y));
        hintProbe->InvalidateTransform();
        cObject* target = controller->GetReachableHintTarget(hintProbe);
        const std::string answer = target ? target->GetName() : "nothing";
        EXPECT_EQ(answer, probe.answer) << probe.what;
        out->push_back({std::string("a thing ") + probe.what, GX50::TRect(), answer});
    }
}

// The main menu's layers of the demo's settings, with the mouse over points of the picture: the
// display pixel over each point, the point read back as the mouse's place in game units.
void DemoPictureEdges::MeasureMenuLayers(Places* out) {
    if (controller->GetCurrentLocationName() != "main_menu") {
        controller->ChangeLocation("main_menu", 0.0f, 0.0f, 0);
        Updates(60);
        ASSERT_EQ(controller->GetCurrentLocationName(), "main_menu");
    }
    auto* menu = dynamic_cast<cMainMenuState*>(app.mCurrentState);
    ASSERT_NE(menu, nullptr);
    Updates(1);
    ASSERT_FALSE(menu->GetLayers().empty());
    const float scale = app.mDisplayMatrix[0], left = app.mDisplayMatrix[12], top = app.mDisplayMatrix[13];
    // Points every display in the table has a pixel over (their pixel's centre falls in them).
    const std::pair<int, int> kPoints[] = {{0, 0}, {400, 300}, {600, 150}, {200, 450}};
    for (const auto& point : kPoints) {
        GX50::TEvent move;
        move.mType = GX50::TEvent::kMouseMove;
        move.mX = int(std::floor(left + (float(point.first) + 0.5f) * scale));
        move.mY = int(std::floor(top + (float(point.second) + 0.5f) * scale));
        input.HandleEvent(move);
        ASSERT_EQ(input.mMouseX, point.first);
        ASSERT_EQ(input.mMouseY, point.second);
        Updates(1);
        std::string answer;
        for (const stMenuLayer& layer : menu->GetLayers()) {
            cObject* target = layer.target.Get();
            ASSERT_NE(target, nullptr);
            char text[160];
            std::snprintf(text, sizeof text, "%s at (%.3f, %.3f) opacity %.3f; ", layer.name.c_str(),
                          target->GetPosition().x, target->GetPosition().y, target->GetOpacity());
            answer += text;
        }
        out->push_back({"the mouse over (" + std::to_string(point.first) + ", " + std::to_string(point.second) + ")",
                        GX50::TRect(), answer});
    }
}

DemoPictureEdges::Places DemoPictureEdges::Measure() {
    Places places;
    switch (Thing()) {
    case eThing::kAwardTooltip:
    case eThing::kShopTooltip:
    case eThing::kCollectionsTooltip: {
        struct stScreenTips {
            const char* button;
            const char* file;  // where the targets are read; the configuration's items when null
            const char* function;
        };
        const stScreenTips kTips[] = {{"awards_button", "gui/achievements.xml", "ShowAwardTooltip"},
                                      {"shop_button", "gui/shop.xml", "ShowItemTooltip"},
                                      {"collections_button", nullptr, "ShowCollectionsTooltip"}};
        const stScreenTips& tips = kTips[int(Thing())];
        // The screen opened by its round button, as a click on it opens it.
        if (!app.mCurrentState || app.mCurrentState->GetId() == StateId::kPlay) {
            Gui(tips.button)->FireEvent(EventType::OnMouseClick, false);
            Updates(30);
        }
        std::vector<std::string> targets;
        cObject* screen = nullptr;
        if (tips.file) {
            stXmlDoc doc;
            XmlLoadDocument(&doc, tips.file);
            EXPECT_TRUE(doc.loaded) << tips.file;
            if (doc.loaded) CollectTooltipTargets(doc.document->RootElement(), tips.function, &targets);
            XmlFreeDocument(&doc);
            screen = Thing() == eThing::kAwardTooltip ? cAchievementsState::Get()->GetScreen()
                                                      : cShopState::Get()->GetScreen();
        } else {
            for (const stCollectionItem& item : cCollectionsState::Get()->GetItems()) targets.push_back(item.name);
            screen = cCollectionsState::Get()->GetScreen();
        }
        MeasureTooltips(tips.button, tips.function, targets, screen, &places);
        break;
    }
    case eThing::kMessage: {
        controller->ShowMessage("demo_message", 5.0f, "inv_message", false);
        Updates(2);
        places.push_back({"the inventory's message", ScreenRect(Gui("inv_message_panel")->FindChild("text", true)), ""});
        break;
    }
    case eThing::kMessageAtCursor: MeasureMessageAtCursor(&places); break;
    case eThing::kAlignedObjects: MeasureAlignedObjects(&places); break;
    case eThing::kHintSides: MeasureHintSides(&places); break;
    case eThing::kMenuLayers: MeasureMenuLayers(&places); break;
    }
    return places;
}

TEST_P(DemoPictureEdges, StaysInsideThePictureWhereItStandsAtScaleOne) {
    if (Thing() == eThing::kCollectionsTooltip) {
        GiveCollectionsATooltip();
        if (HasFatalFailure()) return;
    }
    const Places atScaleOne = Measure();
    if (HasFatalFailure()) return;
    ShowOn(Screen());
    const Places here = Measure();
    if (HasFatalFailure()) return;
    ASSERT_EQ(here.size(), atScaleOne.size());
    ASSERT_FALSE(here.empty());
    for (size_t i = 0; i < here.size(); ++i) {
        const std::string& what = here[i].what;
        ASSERT_EQ(what, atScaleOne[i].what);
        if (!here[i].answer.empty()) {
            EXPECT_EQ(here[i].answer, atScaleOne[i].answer) << what << ": not as at scale one";
            continue;
        }
        const GX50::TRect& r = here[i].rect;
        ASSERT_FALSE(r.IsEmpty()) << what;
        EXPECT_TRUE(r.left >= Picture().left && r.top >= Picture().top && r.right <= Picture().right &&
                    r.bottom <= Picture().bottom)
            << what << ": " << Text(r) << " reaches out of the picture " << Text(Picture());
        EXPECT_EQ(Text(r), Text(atScaleOne[i].rect)) << what << ": not where it stands at scale one";
    }
}

std::string RowName(const ::testing::TestParamInfo<std::tuple<stScreen, eThing>>& info) {
    return std::string(std::get<0>(info.param).name) + kThingNames[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Screens, DemoPictureEdges,
                         ::testing::Combine(::testing::ValuesIn(kScreens),
                                            ::testing::Values(eThing::kAwardTooltip, eThing::kShopTooltip,
                                                              eThing::kCollectionsTooltip, eThing::kMessage,
                                                              eThing::kMessageAtCursor, eThing::kAlignedObjects,
                                                              eThing::kHintSides, eThing::kMenuLayers)),
                         RowName);

} // namespace
