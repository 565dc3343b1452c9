/*
 * Exercises the controller's modal stack, a vector whose last entry receives input. Pushing an
 * object suspends the sounds it covers and resumes its own. Removing it drops all of its entries,
 * and with retarget true resumes what it covered. It can also lift an auto-resuming input lock and
 * hide the item maker's group pages. The fixture builds a location with a hidden close-up and a
 * separate interface tree with a modal panel, and hands each sound-playing object a channel. Later
 * tests check that deleting an object or a location tree scrubs every controller pointer and stack
 * entry that named it.
 */
#include "GameFlowFixture.h"

#include "core/XmlHelpers.h"
#include "media/cSoundChannel.h"
#include "media/stSoundDesc.h"
#include "script/ActionNames.h"
#include "script/cAction.h"

#include <algorithm>
#include <tinyxml.h>

namespace {

using GameFlowTest::GameFlow;

// A location with a sound-playing object, a close-up (modal) with its own sound-playing
// object, and an interface tree with a modal panel.
const char* kLocation = R"(
<object name="loc">
  <object name="fountain"/>
  <object name="closeup" modal="true" visible="false">
    <object name="clock"/>
  </object>
</object>)";

// The fixture owns the interface tree and the channels, while the controller owns the location.
// Teardown therefore detaches the interface first, then clears the locations, then drops each
// channel's last reference.
class ModalStack : public GameFlow {
protected:
    ModalStack() {
        root = EnterLocation("loc", kLocation);
        closeup = Find("closeup");
        gui = ObjectTest::Parse(R"(<root><object name="gui"><object name="inventory_panel" modal="true"/></object></root>)");
        // The controller only borrows this pointer, so it must be cleared before gui is destroyed.
        gc().mGuiRoot = gui.get();
        panel = gui->FindChild("inventory_panel", false);
        fountainSound = Attach(Find("fountain"));
        clockSound = Attach(Find("clock"));
    }
    ~ModalStack() override {
        gc().mGuiRoot = nullptr;
        gui.reset();
        env.controller->mLocations.clear();
        // The objects released their references; the second one of each channel is the
        // sound manager's, which these tests do not have.
        for (cSoundChannel* channel : channels) channel->DropReference();
    }

    // A channel without playback that the object plays: pausing it starts its fade-out.
    cSoundChannel* Attach(cObject* object) {
        // Each channel starts with one reference for the object and one for the fixture. The list
        // lets the destructor release the second.
        auto* channel = new cSoundChannel(&desc, &id);
        object->AdoptSoundChannel(channel);
        channels.push_back(channel);
        return channel;
    }
    // A channel has no playback here, so a pause shows only as the start of its fade-out.
    static bool Paused(const cSoundChannel* channel) { return channel->IsFadingOut(); }
    // An object keeps the channels it suspended in a list, so membership shows it will resume
    // them.
    static bool Holds(const cObject* object, const cSoundChannel* channel) {
        const auto& list = object->GetSuspendedSounds();
        return std::find(list.begin(), list.end(), channel) != list.end();
    }

    stSoundDesc desc;
    std::string id = "tick";
    std::vector<cSoundChannel*> channels;
    cObject* root = nullptr;
    cObject* closeup = nullptr;
    std::unique_ptr<cObject> gui;
    cObject* panel = nullptr;
    cSoundChannel* fountainSound = nullptr;
    cSoundChannel* clockSound = nullptr;
};

TEST_F(ModalStack, TheTopReceivesInputAndEveryEntryOfAnObjectGoesOnRemoval) {
    // With the stack empty, the location's root receives input.
    EXPECT_EQ(gc().GetInputReceiver(false), root);
    gc().PushModalObject(nullptr);
    EXPECT_TRUE(gc().mModalObjects.empty());

    gc().PushModalObject(closeup);
    gc().PushModalObject(panel);
    gc().PushModalObject(closeup);  // a second entry, not a move
    // Entries are kept in push order, and the last one is the top.
    EXPECT_EQ(gc().mModalObjects, (std::vector<cObject*>{closeup, panel, closeup}));
    EXPECT_EQ(gc().GetInputReceiver(false), closeup);
    // Without an item maker nothing is skipped.
    EXPECT_EQ(gc().GetInputReceiver(true), closeup);

    gc().RemoveModalObject(root, true);  // not on the stack: nothing
    EXPECT_EQ(gc().mModalObjects.size(), 3u);
    // Every entry of the object goes, so both close-up entries leave and only the panel stays.
    gc().RemoveModalObject(closeup, false);
    EXPECT_EQ(gc().mModalObjects, (std::vector<cObject*>{panel}));
    EXPECT_EQ(gc().GetInputReceiver(false), panel);
    gc().RemoveModalObject(panel, false);
    EXPECT_EQ(gc().GetInputReceiver(false), root);

    // With no location and an empty stack there is no receiver, whether or not the item maker is
    // skipped.
    gc().mCurrentLocation = nullptr;
    EXPECT_EQ(gc().GetInputReceiver(false), nullptr);
    EXPECT_EQ(gc().GetInputReceiver(true), nullptr);
}

TEST_F(ModalStack, MovingTakesTheFirstObjectOfTheNameToTheTopOrTheBottom) {
    gc().PushModalObject(closeup);
    gc().PushModalObject(panel);
    const bool fountainPaused = Paused(fountainSound), clockPaused = Paused(clockSound);
    // True takes the first entry with that name to the end (the top). False takes it to the front
    // (the bottom).
    gc().MoveModalObject("closeup", true);
    EXPECT_EQ(gc().mModalObjects, (std::vector<cObject*>{panel, closeup}));
    gc().MoveModalObject("closeup", false);
    EXPECT_EQ(gc().mModalObjects, (std::vector<cObject*>{closeup, panel}));
    // An unknown or empty name leaves the order as it was.
    gc().MoveModalObject("nothing", true);
    gc().MoveModalObject("", false);
    EXPECT_EQ(gc().mModalObjects, (std::vector<cObject*>{closeup, panel}));
    // A move touches no sound.
    EXPECT_EQ(Paused(fountainSound), fountainPaused);
    EXPECT_EQ(Paused(clockSound), clockPaused);
}

TEST_F(ModalStack, OnlyTheTopPlaysItsSounds) {
    // The close-up's clock was suspended when the close-up was last covered.
    Find("clock")->SuspendSounds();
    ASSERT_TRUE(Paused(clockSound));

    // The push suspends the fountain, which the close-up covers, and resumes the close-up's own
    // clock.
    gc().PushModalObject(closeup);
    EXPECT_TRUE(Paused(fountainSound));
    EXPECT_TRUE(Holds(Find("fountain"), fountainSound));
    EXPECT_FALSE(Paused(clockSound));

    // Removing with retarget resumes the fountain and empties its list of suspended channels.
    gc().RemoveModalObject(closeup, true);
    EXPECT_FALSE(Paused(fountainSound));
    EXPECT_FALSE(Holds(Find("fountain"), fountainSound));
}

TEST_F(ModalStack, AnObjectTakenOffTheStackIsSuspended) {
    // Not modal itself: the covering walk of the location reaches it too, and the push
    // resumes it again.
    cObject* shelf = new cObject;
    shelf->name = "shelf";
    root->AddChild(shelf, true);
    cSoundChannel* musicBox = Attach(shelf);

    gc().PushModalObject(shelf);
    EXPECT_TRUE(Paused(fountainSound));
    EXPECT_FALSE(Paused(musicBox));
    // The shelf is taken off the stack, so its music box is suspended and kept for a later resume,
    // while the fountain it covered plays again.
    gc().RemoveModalObject(shelf, true);
    EXPECT_FALSE(Paused(fountainSound));
    EXPECT_TRUE(Paused(musicBox));
    EXPECT_TRUE(Holds(shelf, musicBox));
}

TEST_F(ModalStack, RemovingWithoutRetargetLeavesEverySoundAlone) {
    gc().PushModalObject(closeup);
    ASSERT_TRUE(Paused(fountainSound));
    // Without retarget the fountain stays paused and the clock the push resumed keeps playing.
    gc().RemoveModalObject(closeup, false);
    EXPECT_TRUE(Paused(fountainSound));
    EXPECT_FALSE(Paused(clockSound));
}

TEST_F(ModalStack, TheInputLockAndItsTimes) {
    // The second argument goes to mInputStateSet, the time becomes the full unlock time, and the
    // elapsed time restarts at 0.
    gc().SetAllowInput(false, false, 3.5f);
    EXPECT_FALSE(gc().mAllowInput);
    EXPECT_FALSE(gc().mInputStateSet);
    EXPECT_EQ(gc().mAutoUnlockFullTime, 3.5f);
    EXPECT_EQ(gc().mAutoUnlockCurrentTime, 0.0f);
    gc().mAutoUnlockCurrentTime = 1.0f;
    // When input is allowed, both times are cleared and the 9.0 passed is not stored.
    gc().SetAllowInput(true, true, 9.0f);
    EXPECT_TRUE(gc().mAllowInput);
    EXPECT_TRUE(gc().mInputStateSet);
    EXPECT_EQ(gc().mAutoUnlockFullTime, 0.0f);
    EXPECT_EQ(gc().mAutoUnlockCurrentTime, 0.0f);
}

TEST_F(ModalStack, ClosingACloseUpOfTheLocationLiftsAnAutoResumingLock) {
    auto other = ObjectTest::Parse(R"(<root><object name="other" modal="true"/></root>)");
    struct Case {
        const char* what;
        cObject* object;
        bool autoResume;
        bool unlocked;
    };
    // Only a close-up inside the current location, with mAutoResumeInput on, lifts the lock. The
    // other rows keep both times as set, 20 and 2.
    const Case cases[] = {
        {"close-up of the location", closeup, true, true},
        {"close-up without auto resume", closeup, false, false},
        {"interface panel", panel, true, false},
        {"object of another tree", other.get(), true, false},
    };
    for (const Case& c : cases) {
        gc().mAutoResumeInput = c.autoResume;
        gc().SetAllowInput(false, false, 20.0f);
        gc().mAutoUnlockCurrentTime = 2.0f;
        gc().PushModalObject(c.object);
        // Removing without retarget still applies the lock rule; the retarget flag concerns only
        // sounds.
        gc().RemoveModalObject(c.object, false);
        EXPECT_EQ(gc().mAllowInput, c.unlocked) << c.what;
        EXPECT_EQ(gc().mInputStateSet, c.unlocked) << c.what;
        EXPECT_EQ(gc().mAutoUnlockFullTime, c.unlocked ? 0.0f : 20.0f) << c.what;
        EXPECT_EQ(gc().mAutoUnlockCurrentTime, c.unlocked ? 0.0f : 2.0f) << c.what;
    }
}

// Every pointer of the controller that may point at a scene object, and the tests that put
// the dying object there.
TEST_F(ModalStack, ADestroyedObjectLeavesNoPointerBehind) {
    using Field = cObject* cGameController::*;
    // Each entry is a pointer-to-member, so one loop can set and then check every field through
    // gc().*field.
    const Field fields[] = {
        &cGameController::mActiveItemObject,  &cGameController::mMouseTarget,
        &cGameController::mHoverObject,       &cGameController::mPressedObject,
        &cGameController::mHeldObject,        &cGameController::mHeldObjectCompanion,
        &cGameController::mHeldObjectReturnTarget, &cGameController::mHeldObjectClip,
        &cGameController::mTooltipObject,     &cGameController::mTransitionObject,
        &cGameController::mMainPanel,         &cGameController::mAbilitiesPanel,
        &cGameController::mLocationTooltip,   &cGameController::mCutsceneObject,
        &cGameController::mInventoryObjects,  &cGameController::mSpecialPanelsHos,
    };
    cObject* victim = Find("fountain");
    cObject* survivor = Find("clock");
    for (Field field : fields) gc().*field = victim;
    // Flight objects are checked by position: the victim's slot becomes nullptr and is not erased,
    // so the size stays 2.
    gc().mItemFlightObjects = {survivor, victim};
    gc().PushModalObject(closeup);
    // Two entries of the victim, to show that deletion drops every entry and not just one.
    gc().PushModalObject(victim);
    gc().PushModalObject(victim);
    cAction action;
    action.type = ActionType::SetFlag;
    action.flag = "ran";
    action.value = true;
    // Both calls share one action. Only the call aimed at the victim is expected to go.
    gc().QueueDeferredAction(victim, 0, &action);
    gc().QueueDeferredAction(survivor, 0, &action);
    GetHintTeleportTarget()->window = victim;
    GetHintTeleportTarget()->container = victim;

    // Deleting the object alone must clear everything set above; the controller is not called in
    // between.
    root->RemoveChild(victim);
    delete victim;
    // The deleted object released its own reference. The fixture drops its reference now and takes
    // the channel off its list so the destructor does not drop it twice.
    channels.erase(std::find(channels.begin(), channels.end(), fountainSound));
    fountainSound->DropReference();

    for (Field field : fields) EXPECT_EQ(gc().*field, nullptr);
    EXPECT_EQ(gc().mItemFlightObjects, (std::vector<cObject*>{survivor, nullptr}));
    EXPECT_EQ(gc().mModalObjects, (std::vector<cObject*>{closeup}));
    ASSERT_EQ(gc().mDeferredCalls.size(), 1u);
    EXPECT_EQ(gc().mDeferredCalls[0].target, survivor);
    EXPECT_EQ(GetHintTeleportTarget()->window, nullptr);
    EXPECT_EQ(GetHintTeleportTarget()->container, nullptr);

    // A frame's worth of use of what is left.
    gc().RunDeferredActions();
    EXPECT_TRUE(gc().GetFlag("ran"));
    EXPECT_EQ(gc().GetInputReceiver(false), closeup);
    gc().RemoveModalObject(closeup, true);
    GetGlintScheduler().mTimer = 10.0f;
    GetGlintScheduler().Update(0.1f);
}

TEST_F(ModalStack, DeletingALocationTreeEmptiesTheStackOfItsObjects) {
    gc().PushModalObject(closeup);
    gc().PushModalObject(panel);
    gc().mHoverObject = Find("clock");
    // Nulled first so that no controller pointer refers to a location record once the records are
    // cleared.
    gc().mCurrentLocation = nullptr;
    // The references the absent sound manager would end; the objects end theirs below.
    for (cSoundChannel* channel : channels) channel->DropReference();
    channels.clear();
    // Clearing the records deletes the location trees. The close-up entries leave the stack and
    // the hover pointer is cleared, while the panel, which is in the interface tree, stays.
    gc().mLocations.clear();
    EXPECT_EQ(gc().mModalObjects, (std::vector<cObject*>{panel}));
    EXPECT_EQ(gc().mHoverObject, nullptr);
    // The stack alone decides the receiver, even with no current location.
    EXPECT_EQ(gc().GetInputReceiver(false), panel);
}

TEST_F(ModalStack, TheItemMakerPanelHidesItsVisibleGroupPagesInNameOrder) {
    // Groups "a", "b", "Z" and "hidden" have pages; "lone" has none, "other" is no group.
    stXmlDoc doc;
    doc.fileName = "maker.xml";
    doc.document = new TiXmlDocument;
    doc.document->Parse(R"(<root><makingitems container="maker_box" name="item_maker">
        <object type="recorder" name="b"/>
        <object type="recorder" name="pages">
          <object type="recorder" name="a"><object type="recorder" name="a_part" visible="false"/></object>
        </object>
        <object type="recorder" name="Z"/>
        <object type="recorder" name="hidden" visible="false"/>
        <object type="recorder" name="other"/>
      </makingitems></root>)");
    // Only a document that parsed counts as loaded.
    doc.loaded = !doc.document->Error();
    cObject* box = new cObject;
    box->name = "maker_box";
    gui->AddChild(box, true);
    gc().mInventory.LoadItemsFromDocument(&doc);
    // The items must be loaded before the maker is built from the same document, and the document
    // is freed only after the build.
    gc().mInventory.BuildItemMaker(&doc, gui.get());
    XmlFreeDocument(&doc);
    cObject* maker = gc().mInventory.GetItemMaker();
    ASSERT_NE(maker, nullptr);
    // operator[] creates an empty group entry for each name. "lone" gets an entry but no page, and
    // "other" gets no entry.
    for (const char* group : {"b", "a", "Z", "hidden", "lone"}) gc().mInventory.mModifyGroups[group];

    // Collects the recorded events whose code ends in ":40", the events this test counts as a page
    // hide.
    const auto hidden = [] {
        std::vector<std::string> fired;
        for (const std::string& entry : ObjectTest::RecordingObject::Log())
            if (entry.size() > 3 && entry.compare(entry.size() - 3, 3, ":40") == 0) fired.push_back(entry);
        return fired;
    };
    ObjectTest::RecordingObject::Log().clear();
    gc().PushModalObject(maker);
    gc().PushModalObject(closeup);
    // Covering and uncovering the maker hides nothing; only its own removal does.
    gc().RemoveModalObject(closeup, true);
    EXPECT_TRUE(hidden().empty());
    // Pages of "b", "a" and "Z" are hidden. The page of "hidden" is skipped because it is
    // invisible, even though the group exists. The page of "a" is found inside "pages".
    gc().RemoveModalObject(maker, false);
    // Byte order puts "Z" first; the event runs down into the page's children.
    EXPECT_EQ(hidden(), (std::vector<std::string>{"Z:40", "a:40", "a_part:40", "b:40"}));
    // The groups are cleared so that the next test starts without them.
    gc().mInventory.mModifyGroups.clear();
}

} // namespace
