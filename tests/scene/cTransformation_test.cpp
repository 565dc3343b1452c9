/*
 * Checks cTransformation's own rules. Its matrix is cached, goes invalid on each change and
 * applies pivot, scale, rotation, skew and position in that order. Loading from XML changes only
 * the values present. Alignment places an object against a screen extent with its own formulas.
 * Opacity is clamped, CopyFrom copies values while keeping alignment and size, and Reset drops the
 * controller. The last tests drive run-time animation: AnimateChannel and AnimatePath build a
 * controller that Update advances, and StopMove and EndMove end a move in two different ways.
 */
#include "scene/cTransformation.h"

#include "core/XmlHelpers.h"
#include "scene/cController.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>

using GX50::TMat3;
using GX50::TVec2;

namespace {

::testing::AssertionResult Near(TVec2 v, float x, float y, float tol) {
    if (std::fabs(v.x - x) <= tol && std::fabs(v.y - y) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ") is not (" << x << ", " << y << ")";
}
#define EXPECT_VEC2_NEAR(actual, ex, ey, tol) EXPECT_TRUE(Near((actual), (ex), (ey), (tol)))

// Reads the children of the root element of an XML text into t.
void LoadXml(cTransformation& t, const char* text) {
    // ASSERT_TRUE here returns only from LoadXml, so the calling test goes on after a parse
    // failure.
    stXmlDoc doc;
    XmlParseDocument(&doc, text);
    ASSERT_TRUE(doc.loaded) << text;
    // FirstChild is the root element, <t> in every call here; its child elements carry the values.
    cTransformation::LoadFromXml(doc.document->FirstChild(), &t, &doc);
    XmlFreeDocument(&doc);
}

TEST(cTransformation, DefaultsGiveTheIdentityAndAPivotMovesTheOrigin) {
    cTransformation t;
    // A new transformation has no cached matrix; the first GetMatrix builds it.
    EXPECT_FALSE(t.IsMatrixValid());
    EXPECT_EQ(t.GetMatrix(), TMat3());
    EXPECT_TRUE(t.IsMatrixValid());
    t.SetPivot(TVec2(3, 4));
    EXPECT_FALSE(t.IsMatrixValid());
    // The pivot is subtracted first, so pivot (3, 4) lands on the origin.
    EXPECT_EQ(t.GetMatrix(), TMat3::Translation(-3, -4));
}

TEST(cTransformation, MatrixAppliesPivotScaleRotationSkewThenPosition) {
    cTransformation t;
    LoadXml(t, "<t><position x='100' y='50'/><scale x='2' y='3'/><rotation angle='90'/>"
               "<pivot x='10' y='20'/></t>");
    const TMat3& m = t.GetMatrix();
    // The pivot lands on the position; 90 degrees turns +x to +y on a y-down screen.
    EXPECT_VEC2_NEAR(m.Transform(TVec2(10, 20)), 100, 50, 1e-4f);
    // One unit of +x from the pivot: scale x 2 gives (2, 0), the 90-degree turn gives (0, 2), and
    // the position gives (100, 52).
    EXPECT_VEC2_NEAR(m.Transform(TVec2(11, 20)), 100, 52, 1e-4f);
    // One unit of +y: scale y 3 gives (0, 3), the turn gives (-3, 0), and the position gives (97,
    // 50).
    EXPECT_VEC2_NEAR(m.Transform(TVec2(10, 21)), 97, 50, 1e-4f);

    cTransformation s;
    s.SetSkew(TVec2(45, 0));  // x' = x + y tan(kx)
    EXPECT_VEC2_NEAR(s.GetMatrix().Transform(TVec2(0, 10)), 10, 10, 1e-4f);
    s.SetSkew(TVec2(0, 45));  // y' = x tan(ky) + y
    EXPECT_VEC2_NEAR(s.GetMatrix().Transform(TVec2(10, 0)), 10, 10, 1e-4f);

    // Skew comes after scale and rotation.
    s.SetScale(TVec2(1, 2));
    s.SetSkew(TVec2(45, 0));
    // (0, 1) is scaled to (0, 2), then the skew adds y times tan 45, which is 2, to x.
    EXPECT_VEC2_NEAR(s.GetMatrix().Transform(TVec2(0, 1)), 2, 2, 1e-4f);
    s.SetPosition(TVec2(5, 6));
    // (1, 1) is scaled to (1, 2) and skewed to (3, 2), then moved by (5, 6) to (8, 8).
    EXPECT_VEC2_NEAR(s.GetMatrix().Transform(TVec2(1, 1)), 8, 8, 1e-4f);
}

TEST(cTransformation, XmlReadsEachValueAndKeepsWhatIsMissing) {
    cTransformation t;
    t.SetPosition(TVec2(1, 2));
    t.SetScale(TVec2(3, 4));
    t.SetAlign(cTransformation::kAlignRight, cTransformation::kAlignBottom);
    // Only y is given for the position and only x for the scale; x 1 and y 4 must survive, and
    // opacity 1.7 is clamped to 1.
    LoadXml(t, "<t><position y='7' halign='middle' valign='centre'/><scale x='5'/><opacity x='1.7'/></t>");
    EXPECT_EQ(t.GetPosition(), TVec2(1, 7));
    EXPECT_EQ(t.GetScale(), TVec2(5, 4));
    EXPECT_EQ(t.GetHAlign(), cTransformation::kAlignRight);  // unknown words keep the alignment
    EXPECT_EQ(t.GetVAlign(), cTransformation::kAlignBottom);
    EXPECT_EQ(t.GetOpacity(), 1.0f);

    // xy sets both scale axes and wins over the x given beside it; opacity -3 clamps to 0.
    LoadXml(t, "<t><position halign='center' valign='top' width='64' height='32'/><scale xy='0.5' x='9'/>"
               "<rotation angle='-30'/><pivot x='8'/><skew y='12'/><opacity x='-3'/></t>");
    EXPECT_EQ(t.GetHAlign(), cTransformation::kAlignCenter);
    EXPECT_EQ(t.GetVAlign(), cTransformation::kAlignTop);
    EXPECT_EQ(t.GetWidth(), 64);
    EXPECT_EQ(t.GetHeight(), 32);
    EXPECT_EQ(t.GetScale(), TVec2(0.5f, 0.5f));
    EXPECT_EQ(t.GetRotation(), -30.0f);
    EXPECT_EQ(t.GetPivot(), TVec2(8, 0));
    EXPECT_EQ(t.GetSkew(), TVec2(0, 12));
    EXPECT_EQ(t.GetOpacity(), 0.0f);
    // Loading values drops the cached matrix like any setter.
    EXPECT_FALSE(t.IsMatrixValid());
}

TEST(cTransformation, AlignmentFormulas) {
    // Width 1200 and height 700 against a widescreen size of 1000 x 600, so half of the width
    // difference is 100 and the whole height difference is 100.
    const stScreenExtent screen{1200, 700, 1000, 600};
    struct Case {
        int h, v;
        TVec2 position;
        stScreenExtent screen;
        TVec2 expected;
    } const cases[] = {
        {0, 0, {3, 4}, screen, {3, 4}},
        {1, 1, {3, 4}, screen, {600 - 50, 350 - 25}},        // centred: position not used
        {2, 0, {0, 4}, screen, {1200 - 50, 4}},              // right edge with x = 0
        {2, 0, {10, 4}, screen, {100 + 10, 4}},              // half of W - wideW, plus x
        {2, 0, {10, 0}, {901, 700, 1000, 600}, {-50 + 10, 0}},  // negative difference rounds down
        {0, 2, {3, 5}, screen, {3, 100 + 5}},                // the whole H - wideH
        {2, 2, {10, 5}, {1000, 600, 1000, 600}, {10, 5}},    // screen of the widescreen size
    };
    for (const Case& c : cases) {
        cTransformation t;
        // The expectations use 50 and 25 for half of 101 and 51, so the odd sizes show how halves
        // are rounded.
        t.SetSize(101, 51);
        t.SetAlign(c.h, c.v);
        t.SetPosition(c.position);
        EXPECT_EQ(t.AlignedTranslation(c.screen), c.expected) << c.h << "/" << c.v << " x " << c.position.x;
    }
}

TEST(cTransformation, OpacityCopyAndReset) {
    cTransformation t;
    // Out-of-range values are clamped into 0 to 1; 0.25 is kept as it is.
    for (float v : {-0.5f, 1.5f, 0.25f}) {
        t.SetOpacity(v);
        EXPECT_GE(t.GetOpacity(), 0.0f);
        EXPECT_LE(t.GetOpacity(), 1.0f);
    }
    EXPECT_EQ(t.GetOpacity(), 0.25f);

    cTransformation other;
    other.SetPosition(TVec2(1, 2));
    other.SetScale(TVec2(3, 3));
    other.SetPivot(TVec2(4, 4));
    other.SetSkew(TVec2(5, 0));
    other.SetRotation(6);
    other.SetOpacity(0.5f);
    other.SetAlign(2, 2);
    t.SetSize(7, 8);
    // Builds the cached matrix, so that the check below sees CopyFrom invalidate it.
    t.GetMatrix();
    t.CopyFrom(other);
    EXPECT_FALSE(t.IsMatrixValid());
    EXPECT_EQ(t.GetSkew(), TVec2(5, 0));
    EXPECT_EQ(t.GetRotation(), 6.0f);
    EXPECT_EQ(t.GetHAlign(), 0);  // alignment and size stay
    EXPECT_EQ(t.GetWidth(), 7);
    // The matrices match even though other is aligned right and bottom and t keeps its own
    // alignment and size.
    EXPECT_EQ(t.GetMatrix(), other.GetMatrix());

    t.AnimateChannel(cController::kPosition, 1.0f, false, false, false, TVec2(9, 9));
    ASSERT_NE(t.GetController(), nullptr);
    // Reset drops the controller and restores position zero, scale one and full opacity.
    t.Reset();
    EXPECT_EQ(t.GetController(), nullptr);
    EXPECT_FALSE(t.IsControllerActive());
    EXPECT_EQ(t.GetPosition(), TVec2());
    EXPECT_EQ(t.GetScale(), TVec2(1, 1));
    EXPECT_EQ(t.GetOpacity(), 1.0f);
    EXPECT_EQ(t.GetSkew(), TVec2(5, 0));  // skew stays
}

TEST(cTransformation, AnimateChannelWithTimeZeroSetsTheValueAtOnce) {
    cTransformation t;
    const struct {
        int channel;
        TVec2 value;
    } cases[] = {{0, {4, 5}}, {1, {6, 7}}, {2, {200, 50}}, {3, {30, 0}}, {4, {40, 0}}};
    for (const auto& c : cases) t.AnimateChannel(c.channel, 0.0f, false, false, false, c.value);
    EXPECT_EQ(t.GetController(), nullptr);
    EXPECT_EQ(t.GetPivot(), TVec2(4, 5));
    EXPECT_EQ(t.GetPosition(), TVec2(6, 7));
    // Scale is given in percent: (200, 50) becomes (2, 0.5).
    EXPECT_EQ(t.GetScale(), TVec2(2, 0.5f));
    EXPECT_EQ(t.GetRotation(), 30.0f);
    // Opacity is also in percent: 40 becomes 0.4.
    EXPECT_NEAR(t.GetOpacity(), 0.4f, 1e-6f);

    // Time 0 on an attached controller with nothing else to do releases it.
    t.AnimateChannel(cController::kRotation, 1.0f, false, false, false, TVec2(90, 0));
    ASSERT_NE(t.GetController(), nullptr);
    t.AnimateChannel(cController::kRotation, 0.0f, false, false, false, TVec2(10, 0));
    EXPECT_EQ(t.GetController(), nullptr);
    EXPECT_EQ(t.GetRotation(), 10.0f);
}

TEST(cTransformation, AnimateChannelRunsTowardTheTarget) {
    cTransformation t;
    t.SetPosition(TVec2(10, 10));
    t.SetOpacity(0.0f);
    // Relative: the target is (10, 10) plus (100, -10), which is (110, 0), reached over 2 seconds,
    // so at 1 second the position is (60, 5).
    t.AnimateChannel(cController::kPosition, 2.0f, true, false, false, TVec2(100, -10));  // relative
    t.AnimateChannel(cController::kOpacity, 1.0f, false, false, false, TVec2(100, 0));
    cController* c = t.GetController();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(t.IsControllerActive());  // fading in from 0
    EXPECT_TRUE(c->Update(1.0f));
    EXPECT_VEC2_NEAR(t.GetPosition(), 60, 5, 1e-4f);
    EXPECT_EQ(t.GetOpacity(), 1.0f);
    // Update returns false once the move has run its 2 seconds, here at 2.5, and the position
    // stays at the target.
    EXPECT_FALSE(c->Update(1.5f));
    EXPECT_VEC2_NEAR(t.GetPosition(), 110, 0, 1e-4f);
}

TEST(cTransformation, AnimatePathVisitsEachPointAtItsTime) {
    cTransformation t;
    t.SetPosition(TVec2(0, 0));
    // Point times are measured from the start of the move; with the starting key that makes three
    // keys, at 0, 1 and 3 seconds.
    t.AnimatePath({{10, 0, 1.0f}, {10, 20, 3.0f}}, false, false);
    cController* c = t.GetController();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetKeyCount(cController::kPosition), 3);
    c->Update(1.0f);
    EXPECT_VEC2_NEAR(t.GetPosition(), 10, 0, 1e-4f);
    c->Update(1.0f);
    // At 2 seconds the move is halfway from the key at 1 to the key at 3, so y is 10.
    EXPECT_VEC2_NEAR(t.GetPosition(), 10, 10, 1e-4f);

    cTransformation one;
    one.AnimatePath({{8, 8, 2.0f}}, false, false);
    ASSERT_NE(one.GetController(), nullptr);
    one.GetController()->Update(1.0f);
    // A single point runs from the current (0, 0); halfway through its 2 seconds gives (4, 4).
    EXPECT_VEC2_NEAR(one.GetPosition(), 4, 4, 1e-4f);
}

// A plain move still running on the position (a glide somewhere) ends where it stands: its
// resting value was its last key, and once stopped the position is left alone; a controller
// left with nothing else is let go of. A looping, reversed or appended move, or one on another
// channel, is the object's own animation and runs on.
TEST(cTransformation, StopMoveEndsAPlainMoveWhereItStands) {
    struct Case {
        const char* name;
        void (*start)(cTransformation&);  // from (0, 0), half a second before the stop
        bool stops;
        bool keepsController;
    };
    const Case cases[] = {
        {"a plain move", [](cTransformation& t) { t.AnimateChannel(1, 1.0f, false, false, false, TVec2(100, 0)); }, true, false},
        {"a plain move beside a fade",
         [](cTransformation& t) {
             t.AnimateChannel(1, 1.0f, false, false, false, TVec2(100, 0));
             t.AnimateChannel(4, 1.0f, false, false, false, TVec2(50, 0));
         },
         true, true},
        {"a looping move",
         [](cTransformation& t) {
             t.AnimateChannel(1, 1.0f, false, false, false, TVec2(100, 0));
             t.GetController()->SetLoop(true);
         },
         false, true},
        {"an appended move", [](cTransformation& t) { t.AnimateChannel(1, 1.0f, true, false, false, TVec2(100, 0)); }, false, true},
        {"a turn", [](cTransformation& t) { t.AnimateChannel(3, 1.0f, false, false, false, TVec2(90, 0)); }, false, true},
        {"nothing running", [](cTransformation&) {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cTransformation t;
        c.start(t);
        // Half a second into each move, so a plain move stands at (50, 0).
        if (cController* running = t.GetController()) running->Update(0.5f);
        const TVec2 at = t.GetPosition();
        // Before the stop, the resting value of a plain move is its last key, x 100; for the other
        // cases it is where the object stands.
        EXPECT_VEC2_NEAR(t.GetRestingValue(cController::kPosition), c.stops ? 100.0f : at.x, 0, 1e-4f);
        t.StopMove(cController::kPosition);
        EXPECT_EQ(t.GetController() != nullptr, c.keepsController);
        // After the stop the resting value is where the object stands, in every case.
        EXPECT_VEC2_NEAR(t.GetRestingValue(cController::kPosition), at.x, at.y, 1e-4f);
        if (cController* running = t.GetController()) running->Update(0.25f);
        if (c.stops) {
            EXPECT_VEC2_NEAR(t.GetPosition(), at.x, at.y, 1e-4f);
        } else if (c.keepsController && t.GetController()->GetKeyCount(cController::kPosition) > 0) {
            // Only checked where the controller kept position keys, because only then must the
            // position go on moving.
            EXPECT_FALSE(Near(t.GetPosition(), at.x, at.y, 1e-4f)) << "its own move stopped";
        }
    }
}

// A move running when it is ended goes at once to where it was going, on every channel it
// runs, and the controller is let go of; one with no end to go to (looping, paused) stays. An
// appended move ends at its offset from where it set out, a reversed one at its first keys.
TEST(cTransformation, EndMoveGoesAtOnceWhereTheMoveWasGoing) {
    struct Case {
        const char* name;
        void (*start)(cTransformation&);  // from (0, 0) and upright, half a second before the end
        bool ends;
        TVec2 position;  // afterwards
        float rotation;
    };
    const Case cases[] = {
        {"a glide", [](cTransformation& t) { t.AnimateChannel(1, 1.0f, false, false, false, TVec2(100, 0)); }, true, {100, 0}, 0},
        {"a glide and a turn",
         [](cTransformation& t) {
             t.AnimateChannel(1, 1.0f, false, false, false, TVec2(100, 0));
             t.AnimateChannel(3, 2.0f, false, false, false, TVec2(90, 0));
         },
         true, {100, 0}, 90},
        {"an appended glide", [](cTransformation& t) { t.AnimateChannel(1, 1.0f, true, false, false, TVec2(100, 20)); }, true, {100, 20}, 0},
        {"a reversed path",
         [](cTransformation& t) {
             t.SetPosition(TVec2(40, 0));
             t.AnimatePath({{100, 0, 1.0f}}, false, true);
             // The reversed path runs from (100, 0) back toward its first key; SetTime(1.0) starts
             // it at that end, and ending it lands on (40, 0).
             t.GetController()->SetTime(1.0f);
         },
         true, {40, 0}, 0},
        {"a looping glide",
         [](cTransformation& t) {
             t.AnimateChannel(1, 1.0f, false, false, false, TVec2(100, 0));
             t.GetController()->SetLoop(true);
         },
         false, {50, 0}, 0},
        {"a paused glide",
         [](cTransformation& t) {
             t.AnimateChannel(1, 1.0f, false, false, false, TVec2(100, 0));
             t.GetController()->Update(0.5f);
             t.GetController()->SetPaused(true);
         },
         false, {50, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cTransformation t;
        c.start(t);
        // A paused controller is not advanced, so it stays at the (50, 0) reached before the
        // pause.
        if (cController* running = t.GetController(); running && !running->GetPaused()) running->Update(0.5f);
        // EndMove returns true only when it ended the move and released the controller.
        EXPECT_EQ(t.EndMove(), c.ends);
        EXPECT_EQ(t.GetController() == nullptr, c.ends);
        EXPECT_VEC2_NEAR(t.GetPosition(), c.position.x, c.position.y, 1e-3f);
        EXPECT_NEAR(t.GetRotation(), c.rotation, 1e-3f);
    }
    cTransformation still;
    // With no controller at all there is nothing to end, and the result is false.
    EXPECT_FALSE(still.EndMove());
}

} // namespace
