/*
 * Checks how objects are built from XML: where indexed children and graphics land, how attributes,
 * the settings element and the area are read, how templates and user-data substitutions apply and
 * where they are cut off, which names and codes the factory turns into subclasses, and how deeply
 * nested input is refused or cut. Each test builds its objects inside an Env, either from inline
 * text through Parse or from fixture files through LoadFile, and reads the result back through the
 * object's getters. LogCapture collects the log lines that each refusal must produce.
 */
#include "ObjectTestSupport.h"

#include "scene/cGraphics.h"
#include "script/cEvent.h"
#include "script/cScriptBlock.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <climits>

using namespace ObjectTest;

namespace {

// Names of the object's graphics in list order, so that placement can be compared with a single
// vector.
std::vector<std::string> GraphicsNames(const cObject& o) {
    std::vector<std::string> names;
    for (const cGraphics* g : o.GetGraphics()) names.push_back(g->GetName());
    return names;
}

// Target object names of the plain actions of one event type, in order; an object with no event of
// that type gives an empty list. Blocks are not read here, so tests check mBlocks separately.
std::vector<std::string> ActionTargets(const cObject& o, int type) {
    std::vector<std::string> targets;
    if (const auto& event = o.GetEvent(type)) {
        for (const cAction* a : event->mActions) targets.push_back(a->object);
    }
    return targets;
}

} // namespace

TEST(ObjectLoad, IndexPlacesChildrenAndGraphicsAroundDocumentOrder) {
    Env env;
    auto box = LoadFile("scene/objects/placement.xml");
    // c (index 0) first, e (index 2) third, d (index 7, beyond the end) last; a and b keep
    // their document order around them.
    EXPECT_EQ(ChildNames(*box), (std::vector<std::string>{"c", "a", "e", "b", "d"}));
    EXPECT_EQ(GraphicsNames(*box), (std::vector<std::string>{"gc", "ga", "gb"}));
    // Placement must also set the back-references: every graphic reports the box as its owner and
    // every child reports the box as its parent.
    for (cGraphics* g : box->GetGraphics()) EXPECT_EQ(g->GetOwner(), box.get());
    for (cObject* c : box->GetChildren()) EXPECT_EQ(c->GetParent(), box.get());
}

TEST(ObjectLoad, InversionsComeAfterPlacement) {
    Env env;
    // Placement runs before the lists are reversed. Children a, b and first (index 0) are placed
    // as first, a, b and then inverted to b, a, first. Graphics g1, g0, g2 become g0, g1, g2 and
    // then g2, g1, g0.
    auto box = Parse(R"(<root><object children_inversion="true" graphics_inversion="true">
        <graphics name="g1"/><graphics name="g0" index="0"/><graphics name="g2"/>
        <object name="a"/><object name="b"/><object name="first" index="0"/>
    </object></root>)");
    EXPECT_EQ(ChildNames(*box), (std::vector<std::string>{"b", "a", "first"}));
    EXPECT_EQ(GraphicsNames(*box), (std::vector<std::string>{"g2", "g1", "g0"}));
}

TEST(ObjectLoad, AttributesSettingsAreaAndMaskSequence) {
    Env env;
    // The attributes are read first and the settings element afterwards, so any value the settings
    // give replaces the attribute's. mask_sequence is split at commas with every blank dropped, so
    // " m 2" becomes "m2".
    auto o = Parse(R"(<root><object name="o" visible="false" enabled="false" pickable="true" tool="true"
          pickable_group="grp" cursor="hand" hint_priority="42" clip_by_bbox="true" gears_sound="false"
          ignore_in_bbox="true" hint_scroller_up="up" mask_sequence=" m1 , m 2,m3" visible_typo="x">
        <hint_offset x="3" y="4"/>
        <transform><position x="10" y="20"/></transform>
        <settings><enabled>true</enabled><cursor>gears</cursor><hint_priority/><tool>maybe</tool></settings>
        <area x="5" y="6" w="10" h="20" relative="true"/>
    </object></root>)");
    EXPECT_FALSE(o->visible);
    EXPECT_EQ(o->GetOpacity(), 0.0f);  // hidden objects start transparent
    EXPECT_TRUE(o->enabled);           // the settings element wins over the attribute
    EXPECT_TRUE(o->pickable);
    EXPECT_TRUE(o->tool);              // an unknown word keeps the value
    EXPECT_EQ(o->pickable_group, "grp");
    EXPECT_EQ(o->cursor, "gears");
    EXPECT_EQ(o->hint_priority, 0);    // an element without text reads as 0
    EXPECT_TRUE(o->clip_by_bbox);
    EXPECT_FALSE(o->gears_sound);
    EXPECT_TRUE(o->ignore_in_bbox);
    EXPECT_EQ(o->hint_scroller_up, "up");
    EXPECT_EQ(o->hint_offset, GX50::TVec2(3, 4));
    EXPECT_EQ(o->GetPosition(), GX50::TVec2(10, 20));
    // Width and height are added to x and y: x 5 with w 10 gives right 15, and y 6 with h 20 gives
    // bottom 26.
    EXPECT_EQ(o->GetRawArea(), GX50::TRect(5, 6, 15, 26));
    EXPECT_TRUE(o->IsAreaRelative());
    EXPECT_TRUE(o->GetMaskSequence().active);
    EXPECT_EQ(o->GetMaskSequence().names, (std::vector<std::string>{"m1", "m2", "m3"}));
}

// Right and bottom arrive as width and height; their sums saturate at the int range.
TEST(ObjectLoad, AreaSumsStayInTheIntRange) {
    Env env;
    // Each sum is clamped, not wrapped: 1 + 2147483647 stays at INT_MAX and -2 + -2147483647 stays
    // at INT_MIN. -5 + INT_MAX fits, and 7 + -3 gives 4. A missing w or h counts as 0, so right
    // and bottom equal x and y.
    const struct {
        const char* area;
        GX50::TRect expected;
    } cases[] = {
        {R"(<area x="1" w="2147483647"/>)", GX50::TRect(1, 0, INT_MAX, 0)},
        {R"(<area y="-2" h="-2147483647"/>)", GX50::TRect(0, -2, 0, INT_MIN)},
        {R"(<area x="-5" y="7" w="2147483647" h="-3"/>)", GX50::TRect(-5, 7, INT_MAX - 5, 4)},
        {R"(<area x="4"/>)", GX50::TRect(4, 0, 4, 0)},
    };
    for (const auto& c : cases) {
        auto o = Parse(std::string("<root><object>") + c.area + "</object></root>");
        // Stops this case before the next line dereferences a null result.
        ASSERT_NE(o, nullptr) << c.area;
        EXPECT_EQ(o->GetRawArea(), c.expected) << c.area;
    }
}

TEST(ObjectLoad, TemplateComesFirstAndResolvesAgainstItsOwnFolder) {
    Env env;
    // The folder is set before loading so the test can see it come back unchanged once the
    // template has loaded.
    env.controller->mLoadFolder = "scene/objects/";
    auto room = LoadFile("scene/objects/templated.xml");
    EXPECT_EQ(env.controller->mLoadFolder, "scene/objects/");  // restored after the template

    cObject* door = room->FindChild("door", false);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->name, "door");          // own attributes override the template's
    EXPECT_EQ(door->hint_priority, 7);
    EXPECT_EQ(door->cursor, "hand");        // the template's value where the object has none
    // The template's graphics and children come before the object's own.
    EXPECT_EQ(GraphicsNames(*door), (std::vector<std::string>{"tpl_pic", "own_pic"}));
    // Each source resolves against the folder of the file that names it: the template's picture
    // under templates/, and the object's own picture and the room's picture under the room file's
    // folder.
    EXPECT_EQ(door->GetGraphics()[0]->GetSource(), "scene/objects/templates/door.png");
    EXPECT_EQ(door->GetGraphics()[1]->GetSource(), "scene/objects/own.png");
    EXPECT_EQ(room->GetGraphics()[0]->GetSource(), "scene/objects/room.png");
    // The template loads under the object's substitutions.
    EXPECT_NE(door->FindChild("P_inner", false), nullptr);

    // Events of one type merge: the template's, then each element's plain actions in order;
    // blocks follow in a list of their own.
    EXPECT_EQ(ActionTargets(*door, EventType::OnMouseClick),
              (std::vector<std::string>{"from_template", "own_first", "own_second"}));
    EXPECT_EQ(door->GetEvent(EventType::OnMouseClick)->mBlocks.size(), 1u);
    // An event of no known type is not kept.
    for (int t = 0; t < cObject::kEventCount; ++t) {
        if (t != EventType::OnMouseClick) {
            EXPECT_EQ(door->GetEvent(t), nullptr) << t;
        }
    }
}

TEST(ObjectLoad, UserDataReplacesTheTableForTheSubtree) {
    Env env;
    // The names below carry the substitutions made while the fixture loads. XmlSubstitutionTable
    // is the table that is swapped per subtree.
    auto root = LoadFile("scene/objects/userdata.xml");
    EXPECT_EQ(root->name, "P_root");
    EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"C_child", "@_only_pairs", "P_after"}));
    // Inherited by a child without user data of its own.
    EXPECT_NE(root->FindChild("C_grandchild", true), nullptr);
    // A child's own pairs replace the parent's "@"; their values read through the parent's table.
    cObject* pairs = root->FindChild("@_only_pairs", false);
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(ChildNames(*pairs), (std::vector<std::string>{"P-x_lock_@"}));
    // After the children the parent's table applies again (its events).
    EXPECT_EQ(ActionTargets(*root, EventType::OnMouseClick), (std::vector<std::string>{"P_target"}));
    EXPECT_TRUE(XmlSubstitutionTable.empty());
}

TEST(ObjectLoad, SubstitutionsThatWouldNeverEndAreBoundedAndLogged) {
    Env env;
    LogCapture log;
    // A value holding its own pattern, and an empty pattern.
    auto o = Parse(R"(<root><object user_data="a@b" name="@-@">
        <user_data f="" val="never"/>
        <object name="x@y"/>
    </object></root>)");
    // Each "@" in the name is replaced by "a@b" once, and the result is not scanned again. So
    // "@-@" becomes "a@b-a@b" and the child "x@y" becomes "xa@by", instead of growing without end.
    // The user_data entry with the empty pattern only produces a log line.
    EXPECT_EQ(o->name, "a@b-a@b");
    EXPECT_EQ(ChildNames(*o), (std::vector<std::string>{"xa@by"}));
    EXPECT_TRUE(log.Contains("empty pattern"));
    EXPECT_TRUE(log.Contains("replacement contains its pattern"));
}

TEST(ObjectLoad, TemplateCyclesAreSkippedAndLogged) {
    Env env;
    struct Case {
        const char* file;
        const char* child;  // what the object still gets
    } cases[] = {
        {"scene/objects/self_template.xml", "self_child"},
        {"scene/objects/cycle_a.xml", "from_a"},
        {"scene/objects/child_cycle.xml", "inner"},
    };
    // For each fixture the load must still finish, keep the named child and log the template it
    // skipped.
    for (const Case& c : cases) {
        LogCapture log;
        auto o = LoadFile(c.file);
        EXPECT_NE(o->FindChild(c.child, true), nullptr) << c.file;
        EXPECT_TRUE(log.Contains("includes itself", "skipped")) << c.file;
    }
}

TEST(ObjectLoad, TemplateChainsDeeperThanSixteenStop) {
    Env env;
    // tpl0 -> tpl1 -> ... -> tpl29, each a different file.
    for (int i = 0; i < 30; ++i) {
        const std::string next = i + 1 < 30 ? " template=\"user:tpl" + std::to_string(i + 1) + ".xml\"" : "";
        TestEnv::WriteFile(TestEnv::UserDir() + "/tpl" + std::to_string(i) + ".xml",
                           "<root><object" + next + "><object name=\"level" + std::to_string(i) +
                               "\"/></object></root>");
    }
    LogCapture log;
    auto o = Parse(R"(<root><object name="deep" template="user:tpl0.xml"/></root>)");
    EXPECT_TRUE(log.Contains("nested more than 16"));
    // level0 to level15 come from the first sixteen templates. level16 would need a seventeenth,
    // which is refused.
    EXPECT_NE(o->FindChild("level15", false), nullptr);
    EXPECT_EQ(o->FindChild("level16", false), nullptr);
    EXPECT_EQ(o->name, "deep");
}

TEST(ObjectLoad, TemplatesOutsideTheGameAndUserFoldersAreRefused) {
    Env env;
    // Climbing out with "..", an absolute path and a file that does not exist are all refused the
    // same way. The object keeps its own attributes, gets no children, and the log line names the
    // path.
    for (const char* path : {"../../../../etc/hostname", "/etc/hostname", "scene/../../../etc/hostname",
                             "scene/objects/missing.xml"}) {
        LogCapture log;
        auto o = Parse(std::string("<root><object name=\"kept\" template=\"") + path + "\"/></root>");
        EXPECT_EQ(o->name, "kept") << path;
        EXPECT_TRUE(o->GetChildren().empty()) << path;
        EXPECT_TRUE(log.Contains(path, "not loaded")) << path;
    }
}

TEST(ObjectLoad, CollectingClickGetsTheDefaultGlintOnce) {
    Env env("scene/objects/game_config.xml");
    // gGlintOnCollectables is global, so the test sets it itself and clears it again before the
    // last check.
    gGlintOnCollectables = true;
    const char* collect = R"(<event type="OnMouseClick"><action type="AddToInventory" object="x" item="key"/></event>)";
    auto plain = Parse(std::string("<root><object>") + collect + "</object></root>");
    ASSERT_EQ(plain->GetGraphics().size(), 1u);
    // The added glint is the object's only graphic and is owned by the object it was added to.
    EXPECT_TRUE(plain->GetGraphics()[0]->IsGlint());
    EXPECT_EQ(plain->GetGraphics()[0]->GetOwner(), plain.get());

    // A second collecting click adds no second glint; an object with a glint of its own gets none.
    auto twice = Parse(std::string("<root><object>") + collect + collect + "</object></root>");
    EXPECT_EQ(twice->GetGraphics().size(), 1u);
    auto own = Parse(std::string("<root><object><graphics glint=\"true\"/>") + collect + "</object></root>");
    EXPECT_EQ(own->GetGraphics().size(), 1u);

    gGlintOnCollectables = false;
    auto off = Parse(std::string("<root><object>") + collect + "</object></root>");
    EXPECT_TRUE(off->GetGraphics().empty());
}

TEST(ObjectFactory, KeywordsAndCodes) {
    Env env;
    // Kind sets its type code in its constructor, so an object made by code can be recognised as a
    // Kind. Panel is registered with kNoTypeCode and sets no code.
    struct Kind : cObject {
        Kind() { SetTypeCode(kTypeSlider); }
        static cObject* Make() { return new Kind; }
    };
    struct Panel : cObject {
        static cObject* Make() { return new Panel; }
    };
    cObjectFactory::Register("slider", cObject::kTypeSlider, &Kind::Make);
    cObjectFactory::Register("panel", cObjectFactory::kNoTypeCode, &Panel::Make);

    // Plain means exactly cObject, not a subclass, with type code 0. Empty, unknown and
    // differently capitalised keywords, and unknown or negative codes, must all give one.
    auto isPlain = [](cObject* o) { return o && typeid(*o) == typeid(cObject) && o->GetTypeCode() == 0; };
    for (const char* keyword : {"", "simple", "unknown", "Slider", "Panel"}) {
        std::unique_ptr<cObject> o(cObject::CreateByTypeName(keyword));
        EXPECT_TRUE(isPlain(o.get())) << keyword;
    }
    std::unique_ptr<cObject> slider(cObject::CreateByTypeName("slider"));
    EXPECT_EQ(slider->GetTypeCode(), cObject::kTypeSlider);
    std::unique_ptr<cObject> byCode(cObject::CreateByTypeCode(cObject::kTypeSlider));
    EXPECT_TRUE(dynamic_cast<Kind*>(byCode.get()));
    std::unique_ptr<cObject> panel(cObject::CreateByTypeName("panel"));
    EXPECT_TRUE(dynamic_cast<Panel*>(panel.get()));
    for (int code : {0, 99, -1}) {
        std::unique_ptr<cObject> o(cObject::CreateByTypeCode(code));
        EXPECT_TRUE(isPlain(o.get())) << code;
    }
    // A cloned panel is a plain object with the panel's graphics, children and events.
    auto source = Parse(R"(<root><object><object type="panel" name="p"><graphics name="g"/><object name="c"/>
        <event type="OnShow"><action type="ShowObject" object="t"/></event></object></object></root>)");
    cObject* p = source->FindChild("p", false);
    ASSERT_TRUE(dynamic_cast<Panel*>(p));
    // The panel has no type code of its own, so creating by its code gives a plain cObject.
    // CopyFrom then fills it from the panel, with fresh graphics and events owned by the copy.
    std::unique_ptr<cObject> copy(cObject::CreateByTypeCode(p->GetTypeCode()));
    copy->CopyFrom(*p);
    EXPECT_TRUE(isPlain(copy.get()));
    EXPECT_EQ(copy->name, "p");
    EXPECT_EQ(GraphicsNames(*copy), (std::vector<std::string>{"g"}));
    EXPECT_NE(copy->GetGraphics()[0], p->GetGraphics()[0]);
    EXPECT_EQ(copy->GetGraphics()[0]->GetOwner(), copy.get());
    EXPECT_EQ(ChildNames(*copy), (std::vector<std::string>{"c"}));
    ASSERT_NE(copy->GetEvent(EventType::OnShow), nullptr);
    EXPECT_NE(copy->GetEvent(EventType::OnShow), p->GetEvent(EventType::OnShow));
    EXPECT_EQ(ActionTargets(*copy, EventType::OnShow), (std::vector<std::string>{"t"}));

    // Registrations are global, so unregistering restores the default for later tests; the last
    // check shows the slider code now gives a plain object.
    cObjectFactory::Unregister("slider");
    cObjectFactory::Unregister("panel");
    std::unique_ptr<cObject> gone(cObject::CreateByTypeCode(cObject::kTypeSlider));
    EXPECT_TRUE(isPlain(gone.get()));
}

TEST(ObjectLoad, BackRenderTargetShiftsByTheWidescreenOffsetOnNarrowModes) {
    Env env;
    // With a widescreen offset of (10, 0), position x 1 becomes 11 in the 800x600 and 1024x768
    // modes. It stays 1 in 1280x720 and when the height is 0. y is never shifted.
    env.app.mWidescreenOffset = GX50::TVec2(10, 0);
    struct Case {
        unsigned width, height;
        float x;
    } cases[] = {{800, 600, 11}, {1024, 768, 11}, {1280, 720, 1}, {800, 0, 1}};
    for (const Case& c : cases) {
        env.app.mModeWidth = c.width;
        env.app.mModeHeight = c.height;
        auto o = Parse(R"(<root><object><transform><position x="1" y="2"/></transform>
            <graphics name="back_render_target"/></object></root>)");
        EXPECT_NE(o->GetBackRenderTarget(), nullptr);
        EXPECT_EQ(o->GetPosition(), GX50::TVec2(c.x, 2)) << c.width << "x" << c.height;
    }
}

// Nesting far beyond any real file: the parser's guard refuses the text (naming the file),
// and a tree joined in memory stops at the loader's own depth limit.
TEST(ObjectLoad, DeepNestingIsRefusedOrCutWithoutOverflowingTheStack) {
    Env env;
    // 20000 nested elements, far past the 256 levels the parser accepts.
    std::string text = "<root>";
    for (int i = 0; i < 20000; ++i) text += "<object name=\"o" + std::to_string(i) + "\">";
    for (int i = 0; i < 20000; ++i) text += "</object>";
    text += "</root>";
    TestEnv::WriteFile(TestEnv::UserDir() + "/deep_objects.xml", text);
    {
        LogCapture log;
        cObject target;
        EXPECT_FALSE(LoadInto(target, "user:deep_objects.xml"));
        EXPECT_TRUE(log.Contains("user:deep_objects.xml: not parsed: elements nested deeper than 256 levels"));
    }

    // Built directly in memory, so the parser's depth guard never runs and the loader's own limit
    // is reached. The chain is an unnamed top element with o1 to o399 below it.
    TiXmlDocument doc("joined.xml");
    TiXmlNode* parent = doc.LinkEndChild(new TiXmlElement("object"));
    for (int i = 1; i < 400; ++i) {
        auto* child = new TiXmlElement("object");
        child->SetAttribute("name", "o" + std::to_string(i));
        parent = parent->LinkEndChild(child);
    }
    stXmlDoc wrapper;
    wrapper.document = &doc;
    wrapper.fileName = "joined.xml";
    wrapper.loaded = true;
    LogCapture log;
    cObject top;
    // The wrapper borrows the stack document only for this call, and its pointer is cleared right
    // after.
    top.Load(&wrapper, doc.FirstChildElement());
    wrapper.document = nullptr;
    EXPECT_TRUE(log.Contains("joined.xml: object \"o256\": objects nested deeper than 256 levels"));
    int depth = 0;
    // Walks down the first child from top: top to o1 is one step, so reaching o256 counts 256.
    for (const cObject* o = &top; !o->GetChildren().empty(); o = o->GetChild(0)) ++depth;
    EXPECT_EQ(depth, 256);  // o256 itself is there, empty
}
