/*
 * Checks that cTransformation's saved state survives a real round trip. State is written with Save
 * or SaveCustomController into one cSaveDocument, serialized to bytes, and parsed into a second
 * document that Load or LoadCustomController reads. Controllers loaded from a file come back by
 * source and id, with their time, speed, loop, pause and append flags. Run-time controllers store,
 * for each channel, the time still to run. Null documents and missing keys leave a transformation
 * as it was, and a controller source leading outside the game folders is refused and logged while
 * the other saved values still load.
 */
#include "scene/cTransformation.h"

#include "core/cSaveDocument.h"
#include "scene/cController.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using GX50::TVec2;

namespace {

// Loaded through LoadController; after a load, GetSource must return this same string.
const char* const kFile = "scene/controllers.xml";

::testing::AssertionResult Near(TVec2 v, float x, float y, float tol) {
    if (std::fabs(v.x - x) <= tol && std::fabs(v.y - y) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ") is not (" << x << ", " << y << ")";
}
#define EXPECT_VEC2_NEAR(actual, ex, ey, tol) EXPECT_TRUE(Near((actual), (ex), (ey), (tol)))

// Saves through the stored form, as a saved game does, and reads it back.
class TransformationSave : public ::testing::Test {
protected:
    // mOut must hold everything saved before this runs; mIn is read only afterwards.
    void Store() {
        const uint8_t* data = nullptr;
        size_t size = 0;
        // The same key "k" is passed to Serialize and Parse; the round trip depends on the two
        // matching.
        ASSERT_TRUE(mOut.Serialize("k", &data, &size));
        // Copying into a separate vector means mIn is parsed from the bytes alone, as a saved game
        // would be, and not from mOut's own buffer.
        const std::vector<uint8_t> bytes(data, data + size);
        ASSERT_TRUE(mIn.Parse(bytes.data(), bytes.size(), "k"));
    }
    // Written by Save calls; Store turns it into bytes for mIn.
    cSaveDocument mOut;
    // Filled only by Store's Parse; every Load in these tests reads from here or from a document
    // built by hand.
    cSaveDocument mIn;
};

TEST_F(TransformationSave, FileControllerResumesWhereItWas) {
    cTransformation a;
    a.SetSkew(TVec2(1, 2));
    a.SetController(LoadController(kFile, "walk"), false);
    ASSERT_NE(a.GetController(), nullptr);
    a.GetController()->SetSpeed(2.0f);
    a.GetController()->Update(0.625f);  // time 1.25
    a.SetRotation(12.0f);               // values saved as they stand, over what the controller applied
    a.Save(&mOut, "obj");
    Store();

    cTransformation b;
    b.Load(&mIn, "obj");
    cController* c = b.GetController();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetSource(), kFile);
    EXPECT_EQ(c->GetId(), "walk");
    // Speed 2 times Update(0.625) gives the saved controller time of 1.25.
    EXPECT_FLOAT_EQ(c->GetTime(), 1.25f);
    EXPECT_EQ(c->GetSpeed(), 2.0f);
    EXPECT_FALSE(c->GetLoop());
    EXPECT_FALSE(c->GetPaused());
    EXPECT_VEC2_NEAR(b.GetPosition(), 100, 75, 1e-4f);
    // Opacity is restored from the saved value the controller had applied at time 1.25.
    EXPECT_NEAR(b.GetOpacity(), 0.6875f, 1e-5f);
    EXPECT_EQ(b.GetRotation(), 12.0f);
    EXPECT_TRUE(b.IsControllerActive());

    for (cTransformation* t : {&a, &b}) {
        // Update(0.125) at speed 2 moves each copy to time 1.5; true means the controller is still
        // running, and both land on the same position.
        EXPECT_TRUE(t->GetController()->Update(0.125f));
        EXPECT_VEC2_NEAR(t->GetPosition(), 100, 100, 1e-4f);
    }
}

TEST_F(TransformationSave, PausedLoopingAndAppendedControllers) {
    cTransformation paused, looping, appended;
    paused.SetController(LoadController(kFile, "walk"), false);
    // Paused only after reaching time 1.0, so the saved time is 1.0 and the position is the one at
    // that time.
    paused.GetController()->Update(1.0f);
    paused.GetController()->SetPaused(true);
    looping.SetController(LoadController(kFile, "walk"), false);
    looping.GetController()->SetLoop(true);
    looping.GetController()->Update(1.5f);
    appended.SetPosition(TVec2(500, 400));
    appended.SetController(LoadController(kFile, "walk"), true);
    appended.GetController()->Update(1.0f);
    // An appended controller adds its value to the starting position: (500, 400) plus (100, 50) at
    // time 1 gives (600, 450).
    EXPECT_VEC2_NEAR(appended.GetPosition(), 600, 450, 1e-4f);
    paused.Save(&mOut, "p");
    looping.Save(&mOut, "l");
    appended.Save(&mOut, "a");
    Store();

    cTransformation p, l, a;
    p.Load(&mIn, "p");
    ASSERT_NE(p.GetController(), nullptr);
    EXPECT_TRUE(p.GetController()->GetPaused());
    EXPECT_EQ(p.GetController()->GetTime(), 1.0f);
    // A paused controller's Update still returns true and leaves the position at (100, 50).
    EXPECT_TRUE(p.GetController()->Update(0.5f));
    EXPECT_VEC2_NEAR(p.GetPosition(), 100, 50, 1e-4f);

    l.Load(&mIn, "l");
    ASSERT_NE(l.GetController(), nullptr);
    EXPECT_TRUE(l.GetController()->GetLoop());
    EXPECT_EQ(l.GetController()->GetTime(), 0.0f);  // a loop restarts
    // The loop's time restarts, but the position is the saved one after 1.5 seconds, not the value
    // at time 0.
    EXPECT_VEC2_NEAR(l.GetPosition(), 100, 100, 1e-4f);

    a.Load(&mIn, "a");
    ASSERT_NE(a.GetController(), nullptr);
    EXPECT_TRUE(a.GetController()->GetAppend());
    EXPECT_VEC2_NEAR(a.GetPosition(), 600, 450, 1e-4f);
    for (cTransformation* t : {&appended, &a}) {
        t->GetController()->Update(1.0f);
        // Both copies reach time 2 and land the same offset (100, 150) from (500, 400), so the
        // append base was restored too.
        EXPECT_VEC2_NEAR(t->GetPosition(), 600, 550, 1e-4f);
    }
}

TEST_F(TransformationSave, RunTimeControllerSavesWhatIsLeftOfEachChannel) {
    cTransformation a;
    a.AnimateChannel(cController::kScale, 1.0f, true, false, false, TVec2(100, 0));       // to (200, 100) %
    a.AnimateChannel(cController::kRotation, 0.25f, false, false, false, TVec2(90, 0));
    // The fourth argument turns on a spline, which GetSpline reports after the reload.
    a.AnimateChannel(cController::kPosition, 2.0f, false, true, false, TVec2(100, 0));
    ASSERT_NE(a.GetController(), nullptr);
    // After 0.5 seconds the position has 1.5 of its 2 seconds left, the scale 0.5 of its 1 second,
    // and the 0.25-second rotation is done.
    a.GetController()->Update(0.5f);
    a.Save(&mOut, "obj");
    a.SaveCustomController(&mOut, "obj");
    Store();

    // Starts as true so that the check proves a stored false was read, not merely left untouched.
    bool has = true;
    // A controller built by AnimateChannel is saved as a custom controller, not as a file
    // controller, so has_controller is false.
    EXPECT_TRUE(mIn.GetBool("obj.has_controller", &has));
    EXPECT_FALSE(has);
    float remaining = 0.0f;
    EXPECT_TRUE(mIn.GetFloat("obj.cc_position.time", &remaining));
    EXPECT_EQ(remaining, 1.5f);
    EXPECT_TRUE(mIn.GetFloat("objcc_scale.time", &remaining));  // no dot before the last three
    EXPECT_EQ(remaining, 0.5f);
    EXPECT_FALSE(mIn.GetFloat("objcc_rotation.time", &remaining));  // already at its last key

    cTransformation b;
    b.Load(&mIn, "obj");
    b.LoadCustomController(&mIn, "obj");
    ASSERT_NE(b.GetController(), nullptr);
    EXPECT_TRUE(b.GetController()->GetSpline());
    // Reloading puts the position exactly where the original stood mid-move.
    EXPECT_VEC2_NEAR(b.GetPosition(), a.GetPosition().x, a.GetPosition().y, 1e-4f);
    EXPECT_EQ(b.GetRotation(), 90.0f);
    // Running the 1.5 seconds that were saved ends the position at its target and also finishes
    // the 0.5 seconds left on the scale.
    b.GetController()->Update(1.5f);
    EXPECT_VEC2_NEAR(b.GetPosition(), 100, 0, 1e-3f);
    EXPECT_VEC2_NEAR(b.GetScale(), 2, 1, 1e-5f);
}

TEST_F(TransformationSave, NullDocumentsAndMissingKeysChangeNothing) {
    cTransformation t;
    t.SetPosition(TVec2(3, 4));
    t.Save(nullptr, "x");
    t.Load(nullptr, "x");
    // mIn was never parsed; its current object is set to its root before any lookup, as the source
    // test does with its hand-built document.
    mIn.SetCurrentObject(mIn.GetRoot());
    t.Load(&mIn, "nothing");
    t.LoadCustomController(&mIn, "nothing");
    EXPECT_EQ(t.GetPosition(), TVec2(3, 4));
    EXPECT_EQ(t.GetController(), nullptr);
}

// The controller file name of a saved game comes from the player's folder: names that leave
// the game or user folder are refused, and the transformation keeps its saved values.
TEST_F(TransformationSave, SavedControllerSourcesStayInsideTheGameFolders) {
    // Each traversal is refused; the missing file fails without counting as refused; the path that
    // comes back into scene/ loads.
    const struct {
        const char* source;
        bool loads;
    } cases[] = {
        {"../../etc/passwd", false},
        {"/etc/passwd", false},
        {"scene/../../controllers.xml", false},
        {"user:../controllers.xml", false},
        {"scene/missing_controllers.xml", false},
        {"scene/../scene/controllers.xml", true},
    };
    for (const auto& c : cases) {
        cSaveDocument doc;
        // A position saved next to a refused controller must still load.
        doc.PutFloat("t.position_x", 7.0f);
        doc.PutBool("t.has_controller", true);
        doc.PutString("t.controller_source", c.source);
        doc.PutString("t.controller_id", "walk");
        doc.SetCurrentObject(doc.GetRoot());
        LogCapture log;
        cTransformation t;
        t.Load(&doc, "t");
        EXPECT_EQ(t.GetController() != nullptr, c.loads) << c.source;
        EXPECT_EQ(t.GetPosition().x, 7.0f) << c.source;
        if (!c.loads) {
            // Every failure, refused or missing, logs the source it tried.
            EXPECT_TRUE(log.Contains(c.source)) << c.source;
        }
        // Only the missing file is left out of the refused check; every traversal must log the
        // word "refused" next to its source.
        if (!c.loads && std::string(c.source).find("missing") == std::string::npos) {
            EXPECT_TRUE(log.Contains(c.source, "refused")) << c.source;
        }
    }
}

} // namespace
