// The target search of the hint and the automatic player: which objects qualify, in which
// kind, how the ranking orders them, and the finders that follow a thing to its user.
#include "HintFixture.h"

#include "game/HintSearch.h"

#include <algorithm>

namespace {

using HintTest::AddNamedGraphic;
using HintTest::Hints;

std::vector<std::string> Names(const std::vector<cObject*>& list) {
    std::vector<std::string> names;
    for (const cObject* o : list) names.push_back(o->name);
    return names;
}

// A hall with every kind of candidate: a plain click target, one that hides what lies below
// it, a close-up opener, decoration, an urgent object, and one that only takes an item.
const char* kHall = R"(
<object name="hall">
  <object name="decor" hint_priority="0">
    <event type="OnMouseClick"><action type="ShowObject" object="coin"/></event>
  </object>
  <object name="coin" visible="false"/>
  <object name="drawer">
    <event type="OnMouseClick"><action type="ShowObject" object="coin"/></event>
    <object name="inside">
      <event type="OnMouseClick"><action type="EnableObject" object="coin"/></event>
    </object>
  </object>
  <object name="shut">
    <event type="OnMouseClick"><action type="ShowObject" object="coin" value="false"/></event>
  </object>
  <object name="picture">
    <event type="OnMouseClick"><action type="ShowObject" object="closeup"/></event>
  </object>
  <object name="closeup" modal="true" visible="false">
    <object name="close_btn" type="button"/>
    <object name="clue">
      <event type="OnMouseClick"><action type="AddToInventory" item="inv_clue"/></event>
    </object>
  </object>
  <object name="urgent" hint_priority="150">
    <event type="OnMouseClick"><action type="SetFlag" flag="x"/></event>
  </object>
  <object name="lock">
    <event type="OnUseItem">
      <if condition="inv_key"><action type="ShowObject" object="coin"/></if>
    </event>
    <object name="latch">
      <event type="OnMouseClick"><action type="RemoveFromInventory" item="inv_key"/></event>
    </object>
  </object>
  <object name="key_spot">
    <event type="OnMouseClick"><action type="AddToInventory" item="inv_key"/></event>
  </object>
  <object name="lamp">
    <event type="OnMouseClick">
      <if condition="not lit"><action type="ShowObject" object="coin"/></if>
    </event>
  </object>
</object>)";

class Search : public Hints {
protected:
    Search() {
        root = EnterLocation("hall", kHall);
        SetGui(R"(<object name="gui"><object name="helper"/></object>)");
        helper = GuiFind("helper");
    }
    // The player has the key ready: the inventory's helper slot shows it.
    void HoldKey() {
        AddNamedGraphic(helper, "inv_key");
        gc().mInventory.mHelperSlot = helper;
    }
    std::vector<cObject*> Collect(bool keepDescending) {
        std::vector<cObject*> list;
        CollectHintTargets(root, root, list, keepDescending, false);
        return list;
    }
    cObject* root = nullptr;
    cObject* helper = nullptr;
};

TEST_F(Search, QualifiesClicksThatAdvanceTheGameAndSkipsTheRest) {
    const std::vector<cObject*> list = Collect(false);
    // Priority above 100 goes to the front; decoration, a hide, a close-up opener without an
    // item and an item user without the item are no targets; the lamp's block qualifies.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"urgent", "drawer", "latch", "key_spot", "lamp"}));
    EXPECT_EQ(Find("urgent")->hint_kind, HintKind::kPriority);
    EXPECT_EQ(Find("drawer")->hint_kind, HintKind::kClick);
    EXPECT_EQ(Find("lamp")->hint_kind, HintKind::kUseOrBlock);

    gc().SetFlag("lit", true);
    EXPECT_EQ(Names(Collect(false)), (std::vector<std::string>{"urgent", "drawer", "latch", "key_spot"}));
}

TEST_F(Search, ClickTargetsHideWhatLiesBelowUnlessAskedToDescend) {
    HoldKey();
    // The lock qualifies through the key and is descended into; the drawer hides "inside".
    EXPECT_EQ(Names(Collect(false)), (std::vector<std::string>{"urgent", "drawer", "lock", "latch", "key_spot", "lamp"}));
    EXPECT_EQ(Names(Collect(true)),
              (std::vector<std::string>{"urgent", "drawer", "inside", "lock", "latch", "key_spot", "lamp"}));
}

TEST_F(Search, CloseUpsAreSearchedByTheirOwnWalk) {
    std::vector<cObject*> openers, modals, inside;
    CollectZoomTargets(root, root, openers, modals, false);
    ASSERT_EQ(Names(openers), (std::vector<std::string>{"picture"}));
    EXPECT_EQ(Names(modals), (std::vector<std::string>{"closeup"}));
    CollectModalHintTargets(modals[0], modals[0], inside, true);
    // Only plain objects: the close button is a button.
    EXPECT_EQ(Names(inside), (std::vector<std::string>{"clue"}));
}

TEST_F(Search, RankingPutsGiversOfReadyItemsAfterPlainTargetsAndUrgentLast) {
    HoldKey();
    std::vector<cObject*> list = Collect(false);
    RankHintTargets(list);
    // key_spot gives the key the lock can already use: kind 3, after every plain target.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"lock", "lamp", "drawer", "latch", "key_spot", "urgent"}));
    EXPECT_EQ(Find("key_spot")->hint_kind, HintKind::kGivesReadyItem);
}

TEST_F(Search, RankingHandlesListsLongerThanAByteCounts) {
    // 300 plain targets and one urgent one at the very end: the whole list is ranked.
    std::string xml = "<object name=\"big\">";
    for (int i = 0; i < 300; ++i)
        xml += "<object name=\"o" + std::to_string(i) + "\"><event type=\"OnMouseClick\"><action type=\"ShowObject\" object=\"x\"/></event></object>";
    xml += "</object>";
    cObject* big = AddLocation("big", xml);
    std::vector<cObject*> list;
    CollectHintTargets(big, big, list, false, true);
    ASSERT_EQ(list.size(), 300u);
    list.back()->hint_kind = HintKind::kPriority;
    list.front()->hint_kind = HintKind::kGivesReadyItem;
    RankHintTargets(list);
    EXPECT_EQ(list.back()->name, "o299");
    EXPECT_EQ(list[298]->name, "o0");
    EXPECT_EQ(list.front()->name, "o1");
}

TEST_F(Search, FindersFollowEventsButNeverTheCheatEvent) {
    cObject* r = AddLocation("finders", R"(
<object name="r">
  <object name="cheater"><event type="OnCheat"><action type="ShowObject" object="gem"/></event></object>
  <object name="enterer" visible="false">
    <event type="OnEnterLocation">
      <if condition="a"><action type="SetFlag" flag="b"/><else><action type="ShowObject" object="gem"/></else></if>
    </event>
  </object>
  <object name="enabler"><event type="OnMouseClick"><action type="EnableObject" object="gem" value="false"/></event></object>
  <object name="giver"><event type="OnStart"><action type="AddToInventory" item="inv_gem"/></event></object>
</object>)");
    EXPECT_EQ(FindObjectThatShows(r, "gem"), r->FindChild("enterer", true));
    // "EnableObject" counts whatever its value.
    EXPECT_EQ(FindObjectThatEnables(r, "gem"), r->FindChild("enabler", true));
    EXPECT_EQ(FindObjectThatGives(r, "inv_gem"), r->FindChild("giver", true));
    EXPECT_EQ(FindObjectThatShows(r, "nothing"), nullptr);
}

TEST_F(Search, UsersAndGivenNamesFollowAPickUpToItsPlace) {
    cObject* r = AddLocation("pick", R"(
<object name="r">
  <object name="key"><event type="OnMouseClick"><action type="SetObjectOnCursor" object="key"/></event></object>
  <object name="rope"><event type="OnMouseClick"><action type="SetObjectOnCursor"/></event></object>
  <object name="shelf">
    <event type="OnMouseClick">
      <if condition="not taken"><action type="AddToInventory" item="inv_book"/></if>
    </event>
  </object>
  <object name="chest">
    <event type="OnUseItem"><if condition="key"><action type="ShowObject" object="lid"/></if></event>
  </object>
  <object name="gate" enabled="false">
    <event type="OnUseItem"><if condition="rope"><action type="ShowObject" object="lid"/></if></event>
  </object>
  <object name="lid" visible="false"/>
</object>)");
    EXPECT_EQ(GetClickGivenName(r->FindChild("key", true), false), "key");
    // An empty object name is the clicked object's own.
    EXPECT_EQ(GetClickGivenName(r->FindChild("rope", true), false), "rope");
    EXPECT_EQ(GetClickGivenName(r->FindChild("shelf", true), false), "inv_book");
    EXPECT_EQ(GetClickGivenName(r->FindChild("shelf", true), true), "");
    EXPECT_EQ(FindObjectThatUses(r, "key"), r->FindChild("chest", true));
    // A disabled user does not count; the flag tested for the use is put back.
    EXPECT_EQ(FindObjectThatUses(r, "rope"), nullptr);
    EXPECT_FALSE(gc().GetFlag("key"));
    EXPECT_EQ(gc().mFlags.count("key"), 1u);
}

TEST_F(Search, LocationLinksAreObjectsNamedLikeLocations) {
    EnterLocation("hall", R"(
<object name="hall">
  <object name="garden"><event type="OnMouseClick"><action type="GotoLocation" location="garden"/></event></object>
  <object name="cellar" hint_priority="0"><event type="OnMouseClick"><action type="GotoLocation" location="cellar"/></event></object>
  <object name="attic"><event type="OnMouseClick"><action type="GotoLocation" location="attic"/></event></object>
</object>)");
    AddLocation("garden", "<object name=\"garden\"/>");
    AddLocation("cellar", "<object name=\"cellar\"/>");
    std::vector<cObject*> links;
    CollectLocationLinks(gc().GetCurrentLocationRoot(), links, false);
    // "cellar" is decoration, "attic" is no registered location.
    EXPECT_EQ(Names(links), (std::vector<std::string>{"garden"}));
}

} // namespace
