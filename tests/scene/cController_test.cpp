/*
 * Checks how a keyed animation controller drives a cTransformation it is attached to. Controllers
 * are either loaded by id from an XML fixture or taken from a pool and filled with AddKey. Each
 * test sets a time with SetTime and applies it with Update(0), or steps with Update(dt), then
 * reads the owner's position, opacity and other channels back. Cases cover linear and spline
 * curves, finishing, looping, reverse, pausing, zero duration, equal key times, appended offsets
 * and the reference-counted pool. The registry tests show each file is parsed once per run and
 * each failure is logged once. Clear closes the pool, so that test reopens it for the tests that
 * follow, which share this static state.
 */
#include "scene/cController.h"
#include "scene/cControllerRegistry.h"
#include "scene/cTransformation.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using GX50::TVec2;

namespace {

// Fixture shared by most tests; the walk cases below expect position keys (0,0), (100,50) and
// (100,150) at times 0, 1 and 2, with opacity falling from 1 to 0.5 over the same two seconds.
const char* const kFile = "scene/controllers.xml";

// A transformation with a controller from the fixture file attached.
struct Attached {
    cTransformation t;
    cController* c = nullptr;

    // A false second argument to SetController keeps the keys absolute, while true turns them into
    // offsets, as the append test shows. If loading fails, c stays null and nothing is attached,
    // so every test asserts c before using it.
    explicit Attached(const char* id, bool spline = false) {
        c = LoadController(kFile, id);
        if (!c) return;
        c->SetSpline(spline);
        t.SetController(c, false);
    }
    // The values applied at time s.
    void At(float s) {
        // Update with a zero step applies the values at the time just set without moving that
        // time, so a test can seek anywhere, backwards too.
        c->SetTime(s);
        c->Update(0.0f);
    }
};

::testing::AssertionResult Near(TVec2 v, float x, float y, float tol) {
    // Compares each component against an absolute tolerance and, on failure, prints both points so
    // the failing case shows the actual vector.
    if (std::fabs(v.x - x) <= tol && std::fabs(v.y - y) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ") is not (" << x << ", " << y << ")";
}
#define EXPECT_VEC2_NEAR(actual, ex, ey, tol) EXPECT_TRUE(Near((actual), (ex), (ey), (tol)))

TEST(cController, LinearChannelsGiveKeyValuesAtKeyTimesAndInterpolateBetween) {
    Attached a("walk");
    ASSERT_NE(a.c, nullptr);
    EXPECT_EQ(a.c->GetDuration(), 2.0f);
    // Opacity drops by 0.25 per second, so at time 0.5 it is 1 - 0.125 = 0.875, and the position
    // is halfway along the first leg at (50, 25).
    struct Case {
        float time, x, y, opacity;
    } const cases[] = {
        {0.0f, 0, 0, 1.0f}, {0.5f, 50, 25, 0.875f}, {1.0f, 100, 50, 0.75f},
        {1.5f, 100, 100, 0.625f}, {2.0f, 100, 150, 0.5f}, {0.25f, 25, 12.5f, 0.9375f},  // seeks back too
    };
    for (const Case& k : cases) {
        a.At(k.time);
        EXPECT_VEC2_NEAR(a.t.GetPosition(), k.x, k.y, 1e-4f) << "time " << k.time;
        EXPECT_NEAR(a.t.GetOpacity(), k.opacity, 1e-5f) << "time " << k.time;
    }
    // Stepping frame by frame walks the same curve.
    a.At(0.0f);
    // Eight steps of 0.25 land exactly on 2.0, the end. Every Update returns true because the time
    // has not yet passed the end.
    for (int i = 1; i <= 8; ++i) {
        ASSERT_TRUE(a.c->Update(0.25f));
        const float s = 0.25f * i;
        // Piecewise linear: up to time 1 both coordinates scale with s, and after it only y grows,
        // by 100 per second; s = 1.5 gives (100, 100).
        const TVec2 expect = s <= 1.0f ? TVec2(100 * s, 50 * s) : TVec2(100, 50 + 100 * (s - 1));
        EXPECT_VEC2_NEAR(a.t.GetPosition(), expect.x, expect.y, 1e-4f) << "time " << s;
    }
}

TEST(cController, FinishesOnTheUpdateThatPassesTheEndAndAppliesTheLastKeys) {
    Attached a("walk");
    ASSERT_NE(a.c, nullptr);
    // Four half-second steps land exactly on the duration 2.0, which still counts as running.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(a.c->Update(0.5f)) << i;
    // The position is spoiled first, so the check below proves that the finishing Update writes
    // the last keys itself.
    a.t.SetPosition(TVec2(-7, -7));
    EXPECT_FALSE(a.c->Update(0.5f));
    EXPECT_EQ(a.t.GetPosition(), TVec2(100, 150));
    EXPECT_TRUE(a.c->IsFinished());
    // Later calls report the end at once and apply nothing.
    a.t.SetPosition(TVec2(-7, -7));
    EXPECT_FALSE(a.c->Update(0.5f));
    EXPECT_FALSE(a.c->Update(0.0f));
    EXPECT_EQ(a.t.GetPosition(), TVec2(-7, -7));
}

TEST(cController, LoopingWrapsTheTimeAndKeepsRunning) {
    Attached a("walk");
    ASSERT_NE(a.c, nullptr);
    a.c->SetLoop(true);
    // 2.3 wraps to 2.3 - 2 = 0.3, a point on the first leg: (100 * 0.3, 50 * 0.3) = (30, 15).
    EXPECT_TRUE(a.c->Update(2.3f));
    EXPECT_NEAR(a.c->GetTime(), 0.3f, 1e-5f);
    EXPECT_VEC2_NEAR(a.t.GetPosition(), 30, 15, 1e-3f);
    // 0.3 + 4.5 = 4.8 drops two laps to 0.8, giving (80, 40).
    EXPECT_TRUE(a.c->Update(4.5f));  // several laps in one step
    EXPECT_NEAR(a.c->GetTime(), 0.8f, 1e-4f);
    EXPECT_VEC2_NEAR(a.t.GetPosition(), 80, 40, 1e-2f);

    // In reverse, a step longer than the loop still lands inside it.
    a.c->SetReverse(true);
    a.c->SetTime(0.0f);
    // In reverse the time counts down from the end, so SetTime(0) stores the duration, 2.0.
    EXPECT_EQ(a.c->GetTime(), 2.0f);
    EXPECT_TRUE(a.c->Update(0.5f));
    EXPECT_NEAR(a.c->GetTime(), 1.5f, 1e-5f);
    // 1.5 - 1.7 = -0.2 wraps up by one duration to 1.8.
    EXPECT_TRUE(a.c->Update(1.7f));
    EXPECT_NEAR(a.c->GetTime(), 1.8f, 1e-5f);
    // 1.8 - 4.5 = -2.7 needs two laps: -2.7 + 4 = 1.3, on the second leg at (100, 50 + 30).
    EXPECT_TRUE(a.c->Update(4.5f));
    EXPECT_NEAR(a.c->GetTime(), 1.3f, 1e-4f);
    EXPECT_VEC2_NEAR(a.t.GetPosition(), 100, 80, 1e-2f);
}

TEST(cController, PausedControllerChangesNothingAndReportsWhetherInRange) {
    Attached a("walk");
    ASSERT_NE(a.c, nullptr);
    a.At(1.0f);
    a.c->SetPaused(true);
    a.t.SetPosition(TVec2(-7, -7));
    // While paused, Update leaves both the time and the owner alone, yet returns true because 1.0
    // lies inside the range.
    EXPECT_TRUE(a.c->Update(0.5f));
    EXPECT_EQ(a.c->GetTime(), 1.0f);
    EXPECT_EQ(a.t.GetPosition(), TVec2(-7, -7));

    a.c->SetPaused(false);
    // Five seconds from 1.0 overshoots the end at 2.0, so the controller finishes, and pausing it
    // afterwards does not make it report running again.
    EXPECT_FALSE(a.c->Update(5.0f));
    a.c->SetPaused(true);
    EXPECT_FALSE(a.c->Update(0.5f));
}

TEST(cController, ReverseRunsFromTheEndToTheStart) {
    Attached a("walk");
    ASSERT_NE(a.c, nullptr);
    a.c->SetReverse(true);
    a.At(0.0f);  // time 0 in reverse is the end
    EXPECT_EQ(a.c->GetTime(), 2.0f);
    EXPECT_VEC2_NEAR(a.t.GetPosition(), 100, 150, 1e-4f);
    // Each step subtracts dt: 2 → 1.5 → 0.5 → 0 keeps running, since 0 is still inside the range.
    // The last step goes below 0, ends the run and applies the first keys.
    const struct {
        float dt, x, y;
        bool running;
    } steps[] = {{0.5f, 100, 100, true}, {1.0f, 50, 25, true}, {0.5f, 0, 0, true}, {0.5f, 0, 0, false}};
    for (const auto& s : steps) {
        EXPECT_EQ(a.c->Update(s.dt), s.running);
        EXPECT_VEC2_NEAR(a.t.GetPosition(), s.x, s.y, 1e-4f) << "time " << a.c->GetTime();
    }
    // Once a reverse run has ended, GetTime reports -1 rather than a time clamped to 0.
    EXPECT_EQ(a.c->GetTime(), -1.0f);
}

// Keys (0, 0), (90, 30), (30, 60) at times 0, 1, 2: the curve passes key k at u = k / 3,
// that is at time 2k / 3, not at the key's own time.
TEST(cController, SplineChannelsFollowTheCurveUniformInU) {
    Attached a("curve", true);
    ASSERT_NE(a.c, nullptr);
    const struct {
        float time, x, y;
    } cases[] = {
        {0.0f, 0, 0},
        {0.5f, 75.9375f, 21.796875f},           // u = 1/4: between P0 and P1
        {2.0f / 3.0f, 90, 30},                  // u = 1/3: P1
        {0.667f, 90, 30},
        {1.0f, 65.625f, 46.875f},               // key 1's time is not P1 on the curve
        {4.0f / 3.0f, 30, 60},                  // u = 2/3: P2
        {1.5f, 25.78125f, 62.109375f},          // past the last point the curve settles back
        {2.0f, 30, 60},
    };
    // The 0.05 tolerance also admits 0.667, just off the u = 1/3 point where the curve passes (90,
    // 30).
    for (const auto& k : cases) {
        a.At(k.time);
        EXPECT_VEC2_NEAR(a.t.GetPosition(), k.x, k.y, 0.05f) << "time " << k.time;
    }
    // The linear path through the same keys, for contrast.
    a.c->SetSpline(false);
    // The linear path halfway between (0,0) and (90,30) is (45, 15), far from the spline's 75.9 at
    // the same time.
    a.At(0.5f);
    EXPECT_VEC2_NEAR(a.t.GetPosition(), 45, 15, 1e-4f);
}

TEST(cController, ChannelsApplyInTheirUnits) {
    Attached a("glow");
    ASSERT_NE(a.c, nullptr);
    // The glow object's channels are applied when it is attached, before any Update, and applying
    // them leaves the owner's matrix marked not valid.
    EXPECT_EQ(a.c->GetBlendMode(), 2);
    EXPECT_EQ(a.t.GetPivot(), TVec2(8, 4));
    EXPECT_EQ(a.t.GetScale(), TVec2(2.0f, 0.5f));
    EXPECT_EQ(a.t.GetRotation(), 45.0f);
    EXPECT_EQ(a.t.GetOpacity(), 0.5f);
    EXPECT_FALSE(a.t.IsMatrixValid());

    // shade is never attached, so its single reference is released by hand at the end; it carries
    // a blend mode but no keys.
    cController* shade = LoadController(kFile, "shade");
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->GetBlendMode(), 4);
    EXPECT_TRUE(shade->IsEmpty());
    EXPECT_EQ(shade->GetSource(), kFile);
    EXPECT_EQ(shade->GetId(), "shade");
    shade->Release();
}

TEST(cController, FirstObjectWithTheIdWins) {
    Attached a("walk");
    ASSERT_NE(a.c, nullptr);
    // Three position keys is what the walk object used by the other tests has, so the first object
    // found with this id is the one built.
    EXPECT_EQ(a.c->GetKeyCount(cController::kPosition), 3);
}

// All keys at time 0: nothing to wrap into, yet the controller must neither produce NaN
// nor stop a looping owner.
TEST(cController, ZeroDurationKeepsTheTimeAtZero) {
    Attached a("still");
    ASSERT_NE(a.c, nullptr);
    // The duration is the time of the last key; with every key at 0 it is 0, and SetTime clamps 5
    // down to it.
    EXPECT_EQ(a.c->GetDuration(), 0.0f);
    a.c->SetTime(5.0f);
    EXPECT_EQ(a.c->GetTime(), 0.0f);

    a.c->SetLoop(true);
    for (int i = 0; i < 3; ++i) {
        a.t.SetPosition(TVec2(-7, -7));
        // With nothing to wrap into, a looping controller holds the time at 0, keeps returning
        // true and reapplies the keys on each call.
        EXPECT_TRUE(a.c->Update(0.1f));
        EXPECT_EQ(a.c->GetTime(), 0.0f);
        EXPECT_EQ(a.t.GetPosition(), TVec2(20, 20));  // applied again on every update
    }
    a.c->SetReverse(true);
    // Reverse over a zero duration also stays at 0 and keeps running.
    EXPECT_TRUE(a.c->Update(0.1f));
    EXPECT_EQ(a.c->GetTime(), 0.0f);

    a.c->SetReverse(false);
    a.c->SetLoop(false);
    EXPECT_FALSE(a.c->Update(0.1f));  // a one-shot finishes at once
    EXPECT_EQ(a.t.GetPosition(), TVec2(20, 20));
}

TEST(cController, KeysAtTheSameTimeTakeTheLaterValue) {
    cTransformation t;
    cController* c = cController::FromPool();
    c->AddKey(cController::kPosition, 0.0f, 1, 1);
    c->AddKey(cController::kPosition, 1.0f, 5, 5);
    c->AddKey(cController::kPosition, 1.0f, 3, 3);  // goes before the key already at 1
    c->AddKey(cController::kPosition, 0.5f, 2, 2);
    float times[4] = {}, xs[4] = {};
    // GetKey accepts null for an output it should not fill. The sorted order is 0:1, 0.5:2, 1:3,
    // 1:5, because a key with an equal time is inserted ahead of the one already there.
    for (int i = 0; i < 4; ++i) c->GetKey(cController::kPosition, i, &xs[i], nullptr, &times[i]);
    EXPECT_EQ(times[0], 0.0f);
    EXPECT_EQ(times[1], 0.5f);
    EXPECT_EQ(xs[2], 3.0f);
    EXPECT_EQ(xs[3], 5.0f);

    cController* flat = cController::FromPool();
    flat->AddKey(cController::kRotation, 0.0f, 10, 0);
    flat->AddKey(cController::kRotation, 0.0f, 20, 0);
    for (bool spline : {false, true}) {
        flat->SetSpline(spline);
        t.SetController(flat, false);
        flat->AddRef();  // kept for the next round
        EXPECT_EQ(t.GetRotation(), 10.0f) << "spline " << spline;  // inserted first, so later in time order
        // Two keys at one time span zero seconds; the value must stay finite on both the linear
        // and the spline path.
        EXPECT_FALSE(std::isnan(t.GetRotation()));
    }
    t.SetController(nullptr, false);
    flat->Release();
    c->Release();
}

TEST(cController, KeyLookupOutOfRangeLeavesTheOutputs) {
    cController* c = cController::FromPool();
    c->AddKey(cController::kScale, 2.0f, 150, 50);
    float x = -1, y = -1, time = -1;
    // Index 1 is past the single key, -1 is negative and channel 7 is not one the controller has;
    // each call must leave x, y and time at -1.
    c->GetKey(cController::kScale, 1, &x, &y, &time);
    c->GetKey(cController::kScale, -1, &x, &y, &time);
    c->GetKey(7, 0, &x, &y, &time);
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(time, -1.0f);
    c->GetKey(cController::kScale, 0, &x, &y, &time);
    EXPECT_EQ(x, 150.0f);
    EXPECT_EQ(time, 2.0f);
    EXPECT_EQ(c->GetDuration(), 2.0f);

    // The scale key's y goes from 50 to 100.
    c->MultiplyScaleKeys(2.0f);
    c->GetKey(cController::kScale, 0, &x, &y, &time);
    EXPECT_EQ(y, 100.0f);

    c->SetLastPositionKey(9, 9);  // no Position key: nothing
    EXPECT_EQ(c->GetKeyCount(cController::kPosition), 0);
    // This call takes effect even with no keys present. After the AddKey the delta reads (10 - 4,
    // 25 - 5) = (6, 20), last minus first, so the first key is at (4, 5).
    c->SetFirstPositionKey(4, 5);
    c->AddKey(cController::kPosition, 1.0f, 10, 25);
    EXPECT_EQ(c->GetPositionDelta(), TVec2(6, 20));
    c->Release();
}

// The keys become offsets from where the owner stands, so the animation starts there.
TEST(cController, AppendStartsFromTheOwnersValues) {
    cTransformation t;
    t.SetPosition(TVec2(500, 400));
    cController* c = LoadController(kFile, "walk");
    ASSERT_NE(c, nullptr);
    c->SetTime(1.0f);
    t.SetController(c, true);  // appended mid-animation: keeps its time
    EXPECT_TRUE(c->GetAppend());
    EXPECT_EQ(c->GetTime(), 1.0f);
    // Appending uses the owner's values and the keys at the current time as the base. At time 1
    // walk's own position is (100, 50), so the owner stays at (500, 400) and its opacity at 1.
    EXPECT_VEC2_NEAR(t.GetPosition(), 500, 400, 1e-4f);
    EXPECT_NEAR(t.GetOpacity(), 1.0f, 1e-5f);
    c->SetTime(2.0f);
    c->Update(0.0f);
    // From time 1 to time 2 the keys move by (0, +100) and opacity by -0.25, giving (500, 500) and
    // 0.75.
    EXPECT_VEC2_NEAR(t.GetPosition(), 500, 500, 1e-4f);
    EXPECT_NEAR(t.GetOpacity(), 0.75f, 1e-5f);
    c->SetTime(0.0f);
    c->Update(0.0f);
    // Going back to time 0 applies the key offset (-100, -50), ending at (400, 350).
    EXPECT_VEC2_NEAR(t.GetPosition(), 400, 350, 1e-4f);
}

TEST(cController, ReleasedControllersAreResetAndReused) {
    std::vector<cController*> drained;
    while (cController::PoolSize() > 0) drained.push_back(cController::FromPool());
    cController* c = LoadController(kFile, "walk");
    ASSERT_NE(c, nullptr);
    c->SetLoop(true);
    c->SetSpeed(3.0f);
    c->AddRef();
    c->Release();
    EXPECT_EQ(cController::PoolSize(), 0u);  // still held once
    c->Release();
    ASSERT_EQ(cController::PoolSize(), 1u);
    cController* again = cController::FromPool();
    EXPECT_EQ(again, c);
    // Release resets everything: keys, loop, speed, source, and the reference count, which starts
    // again at 1.
    EXPECT_TRUE(again->IsEmpty());
    EXPECT_FALSE(again->GetLoop());
    EXPECT_EQ(again->GetSpeed(), 1.0f);
    EXPECT_EQ(again->GetSource(), "");
    EXPECT_EQ(again->GetRefCount(), 1);
    again->Release();
    for (cController* d : drained) d->Release();
}

TEST(cControllerRegistry, ReadsEachFileOncePerRun) {
    const std::string path = TestEnv::UserDir() + "/once.xml";
    // The fixture is copied into the user folder so the test can overwrite it after the first
    // read.
    TestEnv::WriteFile(path, TestEnv::ReadFile(TestEnv::DataDir() + "/" + kFile));
    cController* first = LoadController("user:once.xml", "walk");
    ASSERT_NE(first, nullptr);
    const size_t count = cControllerRegistry::Count();
    TestEnv::WriteFile(path, "<root/>");
    // The file on disk now holds only an empty root, yet a different id from the same path still
    // loads, and the registry count does not grow.
    cController* second = LoadController("user:once.xml", "curve");
    ASSERT_NE(second, nullptr);  // built from the document read the first time
    EXPECT_EQ(cControllerRegistry::Count(), count);
    first->Release();
    second->Release();
}

TEST(cControllerRegistry, MissingFilesAndIdsGiveNoController) {
    LogCapture log;
    EXPECT_EQ(LoadController("scene/no_such_file.xml", "walk"), nullptr);
    // The first failure logs the path, and the registry remembers that failure.
    EXPECT_TRUE(log.Contains("scene/no_such_file.xml"));
    log.Clear();
    EXPECT_EQ(LoadController("scene/no_such_file.xml", "walk"), nullptr);  // not read again
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(LoadController(kFile, "nobody"), nullptr);
    // An unknown id logs both the file and the id in quotes.
    EXPECT_TRUE(log.Contains(kFile, "\"nobody\""));

    // XML whose open elements are never closed fails to parse and is logged under its path.
    TestEnv::WriteFile(TestEnv::UserDir() + "/broken.xml", "<root><objects><object id=\"a\">");
    EXPECT_EQ(LoadController("user:broken.xml", "a"), nullptr);
    EXPECT_TRUE(log.Contains("user:broken.xml"));
}

TEST(cControllerRegistry, ClearClosesThePool) {
    cController* kept = LoadController(kFile, "walk");
    ASSERT_NE(kept, nullptr);
    // Returning a controller puts at least one entry in the pool, so the zero after Clear shows
    // the pool was emptied.
    cController::FromPool()->Release();
    EXPECT_GT(cController::PoolSize(), 0u);
    // Clear drops every cached document and empties the pool.
    cControllerRegistry::Clear();
    EXPECT_EQ(cControllerRegistry::Count(), 0u);
    EXPECT_EQ(cController::PoolSize(), 0u);
    kept->Release();  // destroyed, not pooled
    EXPECT_EQ(cController::PoolSize(), 0u);
    cController::OpenPool();  // for the tests that follow
}

} // namespace
