// Animation sets: timing and the end event, looping, parent chains and cut cycles, binding to
// the owner's graphics, restarts, part pictures for an owner without graphics, saved state.
#include "scene/cObjectAnimation.h"

#include "core/cSaveDocument.h"
#include "scene/ObjectTestSupport.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "script/EventNames.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using GX50::TVec2;

namespace {

// The set file the tests run; the expected numbers below (a 2 s duration, the body at x = 10 after
// 1 s with the wing 5 further on, wing alpha 0.75) come from its contents.
const char* const kBird = "scene/animsets/bird.xml";

// Body and wing share names with parts of the set and get bound; plain matches no part and stays
// unbound.
const char* const kBirdObject = R"(<root><object name="bird">
    <graphics name="body" source="scene/graphics/red.png"/>
    <graphics name="wing" source="scene/graphics/white.png"/>
    <graphics name="plain" source="scene/graphics/white.png"/>
  </object></root>)";

class ObjectAnimation : public ::testing::Test {
protected:
    // Counts the end events of the object named bird in the shared recording log, entries of the
    // form "bird:<event number>".
    int EndEvents() const {
        const std::string end = "bird:" + std::to_string(EventType::OnAnimationEnd);
        const auto& log = ObjectTest::RecordingObject::Log();
        return int(std::count(log.begin(), log.end(), end));
    }
    void MakeBird() { ASSERT_TRUE(ObjectTest::LoadInto(bird, kBirdObject, true)); }

    // Declared before bird, so it is built before the object and destroyed after it.
    ObjectTest::Env env;
    ObjectTest::RecordingObject bird;
};

void ExpectNear(const TVec2& a, const TVec2& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

// StartAnimation takes source, loop, restart and speed. At speed 0.5 each 1 s update adds 0.5 s:
// 0.5, 1.0, 1.5, then 2.0 reaches the 2 s duration, fires the end event once and holds the time
// there; the next update fires nothing more.
TEST_F(ObjectAnimation, EndsOnceOnTheUpdateThatReachesTheDuration) {
    MakeBird();
    ASSERT_TRUE(bird.StartAnimation(kBird, false, true, 0.5f));
    cObjectAnimation* set = bird.GetAnimationSet();
    ASSERT_NE(set, nullptr);
    EXPECT_FLOAT_EQ(set->GetDuration(), 2.0f);
    for (int i = 1; i <= 3; ++i) {
        bird.Update(1.0f);
        EXPECT_EQ(EndEvents(), 0) << "update " << i;
    }
    bird.Update(1.0f);
    EXPECT_EQ(EndEvents(), 1);
    EXPECT_FLOAT_EQ(set->GetTime(), 2.0f);
    bird.Update(1.0f);
    EXPECT_EQ(EndEvents(), 1);
}

// Five updates of 1.5 s make 7.5 s; wrapping by the remainder leaves fmod(7.5, 2) = 1.5 s, and the
// loop flag reaches each part's controller.
TEST_F(ObjectAnimation, ALoopingSetWrapsByTheRemainderAndNeverEnds) {
    MakeBird();
    bird.StartAnimation(kBird, true, true, 1.0f);
    cObjectAnimation* set = bird.GetAnimationSet();
    for (int i = 0; i < 5; ++i) bird.Update(1.5f);
    EXPECT_NEAR(set->GetTime(), std::fmod(7.5f, 2.0f), 1e-4f);
    EXPECT_EQ(EndEvents(), 0);
    EXPECT_TRUE(set->GetNode(0)->transformation.GetController()->GetLoop());
}

TEST_F(ObjectAnimation, ChildPartsFollowTheirParentAndDriveTheNamedGraphics) {
    MakeBird();
    bird.StartAnimation(kBird, false, true, 1.0f);
    cObjectAnimation* set = bird.GetAnimationSet();
    set->SetTime(1.0f);
    stObjectAnimationNode* body = set->FindNode("body");
    stObjectAnimationNode* wing = set->FindNode("wing");
    ASSERT_TRUE(body && wing);
    EXPECT_EQ(wing->parent, body);
    EXPECT_EQ(set->FindNode("tail")->parent, nullptr);  // names no part
    ExpectNear(body->world.Transform(TVec2()), TVec2(10.0f, 0.0f));
    ExpectNear(wing->world.Transform(TVec2()), TVec2(15.0f, 0.0f));
    // A child's world matrix is its own matrix times its parent's world, so the wing's 5 adds to
    // the body's 10.
    EXPECT_TRUE(wing->world == wing->transformation.GetMatrix() * body->world);
    EXPECT_NEAR(wing->alpha, 0.75f, 1e-3f);

    cGraphics* wingGraphic = bird.FindGraphics("wing");
    // The graphic points at the part's world matrix and alpha rather than holding copies, so it
    // moves as the part does.
    EXPECT_EQ(wingGraphic->GetExternalMatrix(), &wing->world);
    EXPECT_EQ(wingGraphic->GetExternalOpacity(), &wing->alpha);
    ExpectNear(wingGraphic->GetMatrix().Transform(TVec2()), TVec2(15.0f, 0.0f));
    EXPECT_EQ(bird.FindGraphics("body")->GetBlendMode(), 2);  // "add"
    EXPECT_EQ(bird.FindGraphics("plain")->GetExternalMatrix(), nullptr);

    // The player moves the parts each update, and the bound graphic with them.
    bird.Update(1.0f);
    ExpectNear(wingGraphic->GetMatrix().Transform(TVec2()), TVec2(25.0f, 0.0f));
}

// The file's parent links form loops; a part whose link would close one has its parent cleared,
// and each cut is logged with the file name and the part's name, here "self" and "b".
TEST_F(ObjectAnimation, ParentCyclesAreCutAtLoad) {
    LogCapture log;
    cObjectAnimation set("scene/animsets/cycles.xml");
    EXPECT_EQ(set.FindNode("self")->parent, nullptr);
    EXPECT_EQ(set.FindNode("a")->parent, set.FindNode("b"));
    EXPECT_EQ(set.FindNode("b")->parent, nullptr);
    EXPECT_EQ(set.FindNode("c")->parent, set.FindNode("a"));
    EXPECT_TRUE(log.Contains("cycles.xml", "\"self\""));
    EXPECT_TRUE(log.Contains("cycles.xml", "\"b\""));
    // The chain c -> a -> b ends: a finite matrix.
    ExpectNear(set.FindNode("c")->GetWorldMatrix()->Transform(TVec2()), TVec2(1.0f, 3.0f));
}

TEST_F(ObjectAnimation, ANewOwnerTakesTheBindingsAndTheOldOnesGraphicsAreFreed) {
    MakeBird();
    ObjectTest::RecordingObject other;
    ASSERT_TRUE(ObjectTest::LoadInto(other, kBirdObject, true));
    bird.StartAnimation(kBird, false, true, 1.0f);
    cObjectAnimation* set = bird.GetAnimationSet();
    // Moving the set to another owner clears the first owner's pointer and unbinds its graphics,
    // then binds the new owner's graphics of the same names.
    set->SetOwner(&other);
    EXPECT_EQ(bird.GetAnimationSet(), nullptr);
    EXPECT_EQ(other.GetAnimationSet(), set);
    for (const char* name : {"body", "wing"}) {
        EXPECT_EQ(bird.FindGraphics(name)->GetExternalMatrix(), nullptr) << name;
        EXPECT_EQ(bird.FindGraphics(name)->GetExternalOpacity(), nullptr) << name;
        EXPECT_NE(other.FindGraphics(name)->GetExternalMatrix(), nullptr) << name;
    }
    // Another source replaces the set: the graphics are bound to the new one's parts.
    other.StartAnimation("scene/animsets/cycles.xml", false, true, 1.0f);
    // The wing's binding to the old set's part is dropped when the set is replaced.
    EXPECT_EQ(other.FindGraphics("wing")->GetExternalMatrix(), nullptr);
}

TEST_F(ObjectAnimation, StartingTheCurrentSourceRestartsOnlyWithRestart) {
    MakeBird();
    bird.StartAnimation(kBird, false, true, 1.0f);
    cObjectAnimation* set = bird.GetAnimationSet();
    bird.Update(0.5f);
    set->paused = true;

    // Same source without restart: the time of 0.5 s stays, while loop and speed are taken from
    // the call and the set is unpaused.
    bird.StartAnimation(kBird, true, false, 2.0f);
    EXPECT_EQ(bird.GetAnimationSet(), set);
    EXPECT_FLOAT_EQ(set->GetTime(), 0.5f);
    EXPECT_TRUE(set->GetLoop());
    EXPECT_FLOAT_EQ(set->speed, 2.0f);
    EXPECT_FALSE(set->paused);

    set->paused = true;
    // With restart the time returns to 0 and the pose is recomputed at once, putting the body back
    // at the origin.
    bird.StartAnimation(kBird, false, true, 1.0f);
    EXPECT_EQ(bird.GetAnimationSet(), set);
    EXPECT_FLOAT_EQ(set->GetTime(), 0.0f);
    EXPECT_FALSE(set->GetLoop());
    EXPECT_FALSE(set->paused);
    ExpectNear(set->FindNode("body")->world.Transform(TVec2()), TVec2(0.0f, 0.0f));
    // An empty source fails and leaves the current set in place.
    EXPECT_FALSE(bird.StartAnimation("", false, true, 1.0f));
    EXPECT_EQ(bird.GetAnimationSet(), set);
}

TEST_F(ObjectAnimation, AnOwnerWithoutGraphicsGetsThePartPicturesBesideTheFile) {
    // No MakeBird here: the object has a name but no graphics.
    bird.name = "bird";
    bird.StartAnimation(kBird, false, true, 1.0f);
    // Only the body has a picture (body.png); the other parts drive nothing.
    ASSERT_EQ(bird.GetGraphics().size(), 1u);
    cGraphics* body = bird.GetGraphics()[0];
    EXPECT_EQ(body->GetName(), "body");
    // The picture path is the set file's folder plus the part name and ".png".
    EXPECT_EQ(body->GetSource(), "scene/animsets/body.png");
    EXPECT_EQ(body->GetExternalMatrix(), &bird.GetAnimationSet()->FindNode("body")->world);
}

TEST_F(ObjectAnimation, AFileThatDoesNotLoadLeavesAnEmptySetThatNeverEnds) {
    MakeBird();
    LogCapture log;
    // A file that fails to load still starts a set and logs its path; with no parts it never
    // reaches an end, so no end event comes.
    ASSERT_TRUE(bird.StartAnimation("scene/animsets/missing.xml", false, true, 1.0f));
    EXPECT_TRUE(log.Contains("scene/animsets/missing.xml"));
    EXPECT_EQ(bird.GetAnimationSet()->GetNodeCount(), 0u);
    for (int i = 0; i < 3; ++i) bird.Update(1.0f);
    EXPECT_EQ(EndEvents(), 0);
}

TEST_F(ObjectAnimation, SourceTimeAndLoopRoundTripThroughTheSavedState) {
    MakeBird();
    bird.StartAnimation(kBird, true, true, 1.0f);
    // Looping at speed 1, the time is 1.25 s when saved.
    bird.Update(1.25f);
    cSaveDocument doc;
    bird.SaveState(doc);
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    // A full trip through bytes: serialized under "objects" and parsed back into a fresh document.
    ASSERT_TRUE(doc.Serialize("objects", &bytes, &size));
    cSaveDocument stored;
    ASSERT_TRUE(stored.Parse(bytes, size, "objects"));

    ObjectTest::RecordingObject restored;
    // The same graphics are loaded before the state, so the restored set has graphics to bind.
    ASSERT_TRUE(ObjectTest::LoadInto(restored, kBirdObject, true));
    restored.LoadState(stored);
    cObjectAnimation* set = restored.GetAnimationSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetName(), kBird);
    EXPECT_FLOAT_EQ(set->GetTime(), 1.25f);
    EXPECT_TRUE(set->GetLoop());
    // The pose of that time shows before the first update.
    ExpectNear(restored.FindGraphics("body")->GetMatrix().Transform(TVec2()), TVec2(12.5f, 0.0f));

    // An object without a set saves no "th_*" keys and keeps none on load.
    ObjectTest::RecordingObject plain;
    plain.name = "bird";
    cSaveDocument empty;
    plain.SaveState(empty);
    ObjectTest::RecordingObject target;
    target.name = "bird";
    target.LoadState(empty);
    EXPECT_EQ(target.GetAnimationSet(), nullptr);
}

} // namespace
