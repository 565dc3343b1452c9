/*
 * Checks how objects find one another: the rules ResolveActionTarget follows for an action's
 * object name, graphics lookup by index or name, search by type, tree queries, reparenting and
 * ownership, clearing of the controller's pointers when objects die, and bounding rectangles.
 * Locations are registered on the Env's controller by hand through AddLocation. Child walks
 * slash-separated paths, so expected objects are named the way the fixtures nest them.
 */
#include "ObjectTestSupport.h"

#include "scene/cGraphics.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace ObjectTest;

namespace {

// Looks up one name per path segment, starting from root, and stops with null at the first segment
// not found. An empty path returns root itself.
cObject* Child(cObject* root, const char* path) {
    cObject* o = root;
    std::string p(path);
    size_t start = 0;
    while (o && start < p.size()) {
        size_t slash = p.find('/', start);
        if (slash == std::string::npos) slash = p.size();
        o = o->FindChild(p.substr(start, slash - start), false);
        start = slash + 1;
    }
    return o;
}

// A location registered with the controller and made current, with its root loaded from file.
cObject* AddLocation(cGameController& controller, const std::string& id, const std::string& file, bool current) {
    // operator[] creates the record when the id is new. The root is renamed to the id so that a
    // bare location name resolves to it.
    stLocationRecord& record = controller.mLocations[id];
    record.root = LoadFile(file);
    record.root->name = id;
    if (current) {
        controller.mCurrentLocation = &record;
        controller.mCurrentLocationName = id;
    }
    return record.root.get();
}

} // namespace

TEST(ObjectLookup, ResolveActionTargetFollowsTheRulesInOrder) {
    Env env;
    cGameController& gc = *env.controller;
    cObject* loc = AddLocation(gc, "loc1", "scene/objects/location.xml", true);
    cObject* other = AddLocation(gc, "other", "scene/objects/location.xml", false);
    // Gives the other location an object "far" under its hall that exists only there, for the
    // "location:name" form.
    Child(other, "hall")->AddChild(new cObject, true);
    Child(other, "hall")->GetChildren().back()->name = "far";
    // The interface root and the held object are set on the controller so the "inventory", "gui"
    // and "$used_object" rows have targets.
    auto gui = Parse(R"(<root><object name="gui"><object name="inventory"/></object></root>)");
    gc.mGuiRoot = gui.get();
    cObject held;
    held.name = "held";
    gc.mHeldObject = &held;

    cObject* hall = Child(loc, "hall");
    cObject* closeup = Child(loc, "closeup");
    // Each row gives a context, a name and the object it must resolve to. The door rows show that
    // the context's own subtree is searched first, since both hall and cellar hold a door.
    struct Case {
        cObject* context;
        const char* name;
        cObject* expected;
    } cases[] = {
        {hall, "", hall},
        {hall, "hall", hall},
        {hall, "$parent", loc},
        {hall, "$used_object", &held},
        {hall, "door", Child(loc, "hall/door")},            // own subtree first
        {Child(loc, "cellar"), "door", Child(loc, "cellar/door")},
        {hall, "key", Child(loc, "closeup/key")},           // through the root
        {hall, "loc1", loc},
        {hall, "inventory", Child(gui.get(), "inventory")}, // interface roots
        {hall, "gui", gui.get()},
        {hall, "other:far", Child(other, "hall/far")},      // another location
        {hall, "other:missing", nullptr},
        {hall, "nowhere:far", nullptr},
        {hall, "nothing", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(c.context->ResolveActionTarget(c.name), c.expected) << c.name;
    // A null name gives null, not the context.
    EXPECT_EQ(hall->ResolveActionTarget(nullptr), nullptr);

    // Reaching into a location marks it for saving, found or not.
    EXPECT_TRUE(gc.mLocations["other"].save_also);
    // Only the location reached through "other:" is marked; the current location is not.
    EXPECT_FALSE(gc.mLocations["loc1"].save_also);

    // "$parent" on a root falls through to the searches.
    EXPECT_EQ(loc->ResolveActionTarget("$parent"), nullptr);

    // The input receiver (a modal object on top) is searched before the context's root: a
    // detached tree finds names inside the receiver.
    gc.mModalObjects.push_back(closeup);
    cObject detached;
    detached.name = "detached";
    // The detached object has no path to closeup, so finding key shows that the modal receiver is
    // searched.
    EXPECT_EQ(detached.ResolveActionTarget("key"), Child(loc, "closeup/key"));
    // A receiver resolving for itself searches the location root instead.
    EXPECT_EQ(closeup->ResolveActionTarget("lamp"), Child(loc, "hall/lamp"));
    // Clears the controller's pointers into this test's objects before they are destroyed.
    gc.mModalObjects.clear();
    gc.mGuiRoot = nullptr;
}

TEST(ObjectLookup, LongNamesHaveNoLengthLimit) {
    Env env;
    // A 600-character location name and a 700-character object name, resolved both through
    // "location:object" and as a plain child name.
    const std::string location(600, 'L');
    const std::string object(700, 'o');
    cObject* root = new cObject;
    root->name = location;
    cObject* deep = new cObject;
    deep->name = object;
    root->AddChild(deep, true);
    // The location record takes ownership of root, which already owns deep.
    env.controller->mLocations[location].root.reset(root);

    cObject context;
    EXPECT_EQ(context.ResolveActionTarget((location + ":" + object).c_str()), deep);
    cObject parent;
    cObject* child = new cObject;
    child->name = object;
    parent.AddChild(child, true);
    EXPECT_EQ(parent.ResolveActionTarget(object.c_str()), child);
}

TEST(ObjectLookup, FindGraphicsDescendantsAndTreeQueries) {
    Env env;
    auto box = LoadFile("scene/objects/placement.xml");
    ASSERT_EQ(box->GetGraphics().size(), 3u);
    // "#n" picks the graphic at index n. Out-of-range, negative, empty, non-numeric and
    // overflowing indices give null, as do unknown names. A plain name matches by graphic name.
    EXPECT_EQ(box->FindGraphics("#0"), box->GetGraphics()[0]);
    EXPECT_EQ(box->FindGraphics("#2"), box->GetGraphics()[2]);
    for (const char* bad : {"#3", "#-1", "#", "#x", "#99999999999999999999", "missing"})
        EXPECT_EQ(box->FindGraphics(bad), nullptr) << bad;
    EXPECT_EQ(box->FindGraphics("gb"), box->GetGraphics()[2]);

    // Breadth-first: a nearer match wins over a deeper one earlier in the list.
    auto tree = Parse(R"(<root><object>
        <object name="a"><object name="close_deep" type="btn"/></object>
        <object name="close_near" type="btn"/>
    </object></root>)");
    struct Button : cObject {
        Button() { SetTypeCode(kTypeButton); }
        static cObject* Make() { return new Button; }
    };
    // Registered only around the parse, because the factory picks the class while loading; objects
    // already built stay Buttons after unregistering.
    cObjectFactory::Register("btn", cObject::kTypeButton, &Button::Make);
    tree = Parse(R"(<root><object modal="true">
        <object name="a"><object name="close_deep" type="btn"/></object>
        <object name="close_near" type="btn"/>
        <object name="close_plain"/>
    </object></root>)");
    cObjectFactory::Unregister("btn");
    // close_near sits one level down and close_deep two, so breadth-first order picks close_near
    // even though close_deep comes first in the document. close_plain is not a button and is
    // skipped.
    EXPECT_EQ(tree->FindDescendantByType("close", cObject::kTypeButton), tree->FindChild("close_near", false));
    EXPECT_EQ(tree->GetCloseButton(), tree->FindChild("close_near", false));  // found at load
    EXPECT_EQ(tree->FindDescendantByType("nothing", cObject::kTypeButton), nullptr);

    cObject* deep = tree->FindChild("close_deep", true);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->GetRoot(), tree.get());
    EXPECT_EQ(deep->GetModalRoot(), tree.get());
    EXPECT_TRUE(deep->IsDescendantOf(tree.get()));
    EXPECT_FALSE(tree->IsDescendantOf(deep));
    // Hiding the intermediate object a makes deep count as hidden, though deep's own flag is
    // unchanged.
    tree->FindChild("a", false)->visible = false;
    EXPECT_FALSE(deep->IsVisibleInHierarchy());
    tree->SetOpacity(0.5f);
    deep->SetOpacity(0.5f);
    // Opacities multiply along the chain: 0.5 on tree and 0.5 on deep give 0.25.
    EXPECT_FLOAT_EQ(deep->GetAbsoluteAlpha(), 0.25f);
}

TEST(ObjectLookup, DuplicatedNamesAreLoggedOncePerRepeat) {
    Env env;
    auto loc = LoadFile("scene/objects/location.xml");
    LogCapture log;
    std::unordered_set<std::string> seen;
    // seen collects names across the whole walk. The second argument is the location name printed
    // in the message.
    loc->CheckDuplicateNames(seen, "loc1");
    // "door" twice; the "lamp" below "$internal" is not visited.
    EXPECT_TRUE(log.Contains("There is the duplicated object door in loc1"));
    EXPECT_FALSE(log.Contains("duplicated object lamp"));
    int lines = 0;
    for (const std::string& line : log.Lines()) lines += line.find("duplicated object") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST(ObjectTree, AddRemoveMoveAndOwnership) {
    Env env;
    cObject a, b;
    cObject* x = new cObject;
    cObject* y = new cObject;
    cObject* z = new cObject;
    x->name = "x";
    y->name = "y";
    z->name = "z";
    a.AddChild(x, true);
    a.AddChild(y, true);
    a.AddChild(z, false);
    // AddChild with true appends and with false puts the child in front, so adding x, y, then z
    // gives z, x, y.
    EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"z", "x", "y"}));
    a.MoveChildOnTop(z);
    a.MoveChildOnBottom(y);
    // MoveChildOnTop sends z to the end (x, y, z), then MoveChildOnBottom sends y to the front (y,
    // x, z).
    EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"y", "x", "z"}));

    // Adding to another parent moves the child; removing hands it back undeleted.
    b.AddChild(x, true);
    EXPECT_EQ(x->GetParent(), &b);
    EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"y", "z"}));
    EXPECT_EQ(b.RemoveChild(y), nullptr);  // not b's child
    // RemoveChild returns the child undeleted with its parent cleared, and the caller owns it from
    // then on.
    std::unique_ptr<cObject> handed(a.RemoveChild(y));
    EXPECT_EQ(handed->GetParent(), nullptr);
    // InsertChildBefore(z, y) puts y in front of z and takes ownership back. It returns false when
    // the reference child is null.
    EXPECT_TRUE(a.InsertChildBefore(z, handed.release()));
    EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"y", "z"}));
    EXPECT_FALSE(a.InsertChildBefore(nullptr, z));

    // Deleting a child directly takes it out of its parent's list.
    delete z;
    EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"y"}));
}

TEST(ObjectTree, DestroyedObjectsLeaveTheController) {
    Env env;
    cGameController& gc = *env.controller;
    auto root = LoadFile("scene/objects/location.xml");
    cObject* door = root->FindChild("door", true);
    cObject* closeup = root->FindChild("closeup", false);
    gc.mMouseTarget = door;
    gc.mHoverObject = door;
    gc.mPressedObject = door;
    gc.mHeldObject = closeup->FindChild("key", false);
    // closeup is listed twice, and both entries must go.
    gc.mModalObjects = {closeup, root.get(), closeup};
    root->RemoveChild(closeup);
    delete closeup;  // the held key goes with it
    EXPECT_EQ(gc.mHeldObject, nullptr);
    EXPECT_EQ(gc.mModalObjects, (std::vector<cObject*>{root.get()}));
    root.reset();
    // Destroying the root destroys door with it, so the three pointers to door are cleared, along
    // with the root's own modal entry.
    EXPECT_EQ(gc.mMouseTarget, nullptr);
    EXPECT_EQ(gc.mHoverObject, nullptr);
    EXPECT_EQ(gc.mPressedObject, nullptr);
    EXPECT_TRUE(gc.mModalObjects.empty());
}

TEST(ObjectBounds, UnionOfGraphicsAreaAndChildren) {
    Env env;
    // The hidden child and the ignore_in_bbox child add nothing, despite their 900x900 areas.
    auto o = Parse(R"(<root><object>
        <transform><position x="100" y="50"/></transform>
        <graphics><source_rect x="0" y="0" w="10" h="20"/></graphics>
        <graphics visible="false"><source_rect x="0" y="0" w="500" h="500"/></graphics>
        <object name="child"><transform><position x="30" y="0"/></transform>
            <area x="0" y="0" w="5" h="5" relative="true"/></object>
        <object name="hidden" visible="false"><area x="0" y="0" w="900" h="900"/></object>
        <object name="ignored" ignore_in_bbox="true"><area x="0" y="0" w="900" h="900"/></object>
    </object></root>)");
    // Own bounds only: position (100, 50) plus the visible 10x20 source rect. The hidden 500x500
    // graphic is not counted.
    EXPECT_EQ(o->GetBoundingRect(false), GX50::TRect(100, 50, 110, 70));
    // The child's relative area moves with both matrices: (130, 50) to (135, 55).
    EXPECT_EQ(o->GetBoundingRect(true), GX50::TRect(100, 50, 135, 70));
    // Each variant keeps its own cache.
    EXPECT_EQ(o->GetBoundingRect(false), GX50::TRect(100, 50, 110, 70));

    // After the move and InvalidateTransform the rectangle is recomputed, and everything shifts by
    // (-100, -50). The child's area now ends at (35, 5), inside the graphic's bottom of 20.
    o->SetPosition(GX50::TVec2(0, 0));
    o->InvalidateTransform();
    EXPECT_EQ(o->GetBoundingRect(true), GX50::TRect(0, 0, 35, 20));
}

TEST(ObjectBounds, ClipByBBoxAndFrames) {
    Env env;
    auto clip = Parse(R"(<root><object clip_by_bbox="true">
        <object><area x="0" y="0" w="50" h="50"/></object></object></root>)");
    // A clip_by_bbox object with no area or graphics of its own yields an empty rect; its 50x50
    // child does not widen it.
    EXPECT_EQ(clip->GetBoundingRect(true), GX50::TRect(0, 0, 0, 0));

    struct Frame : cObject {
        Frame() { SetTypeCode(kTypeFrame); }
    } frame;
    LoadInto(frame, R"(<root><object>
        <object name="body"><area x="0" y="0" w="10" h="10"/></object>
        <object name="$shadow"><area x="0" y="0" w="90" h="90"/></object></object></root>)", true);
    // The frame's "$shadow" child is left out, so only body's 10x10 area counts.
    EXPECT_EQ(frame.GetBoundingRect(true), GX50::TRect(0, 0, 10, 10));

    // A modal object's close button is left out.
    struct Button : cObject {
        Button() { SetTypeCode(kTypeButton); }
        static cObject* Make() { return new Button; }
    };
    cObjectFactory::Register("btn", cObject::kTypeButton, &Button::Make);
    auto modal = Parse(R"(<root><object modal="true"><area x="0" y="0" w="10" h="10"/>
        <object name="close" type="btn"><area x="50" y="50" w="10" h="10"/></object></object></root>)");
    cObjectFactory::Unregister("btn");
    // Counted, the close button at (50, 50) would widen the rect to (0, 0, 60, 60).
    EXPECT_EQ(modal->GetBoundingRect(true), GX50::TRect(0, 0, 10, 10));
}
