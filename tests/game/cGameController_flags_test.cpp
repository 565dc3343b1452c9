/*
 * Exercises cGameController's named integer variables and flags. ModifyIntVar is run with each
 * operation code on a variable that exists and on one that is missing. Other cases cover
 * truncating division, 32-bit wrap, draws from the application's generator, an empty name, and the
 * replay maps that mUseReplayVariables selects. ClearFlags and ClearIntVars zero the game's
 * entries but leave the "$" entries tested here and the replay maps as they were.
 */
#include "game/cGameController.h"

#include "app/cApplication.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Operation codes in the order ModifyIntVar takes them; kRandom is 6, so the codes 7 and -1 below
// are outside the range.
enum { kSet = 0, kAdd, kSubtract, kMultiply, kDivide, kRemainder, kRandom };

TEST(ModifyIntVar, OperationsOnExistingAndMissingVariables) {
    // Each case runs on a fresh controller where "v" holds 17 and "new" does not exist. For
    // example, kAdd 3 gives 20 and kRemainder 5 gives 17 % 5 = 2.
    struct Case {
        int op;
        int value;
        int fromExisting;  // the variable held 17 before
        // A missing variable is taken as 0 before the operation, so kSubtract 3 gives 0 - 3 = -3,
        // while kSet still gives the value itself.
        int fromMissing;
    };
    const Case cases[] = {
        {kSet, 3, 3, 3},
        {kAdd, 3, 20, 3},
        {kSubtract, 3, 14, -3},
        {kMultiply, 3, 51, 0},   // created with 0, not 3
        {kDivide, 3, 5, 0},
        {kDivide, -3, 17, 0},    // only a positive divisor is used
        {kDivide, 0, 17, 0},
        {kRemainder, 5, 2, 0},
        {kRemainder, 0, 17, 0},
        {kRemainder, -5, 17, 0},
        {7, 3, 17, 0},           // unknown operation: nothing changes, a missing one is created as 0
        {-1, 3, 17, 0},
    };
    for (const Case& c : cases) {
        cGameController gc;
        gc.SetIntVar("v", 17);
        gc.ModifyIntVar("v", c.value, c.op);
        gc.ModifyIntVar("new", c.value, c.op);
        EXPECT_EQ(gc.GetIntVar("v"), c.fromExisting) << "op " << c.op << " value " << c.value;
        bool found = false;
        // The out-parameter reports presence, so found being true shows that every case, even an
        // operation that changes nothing, creates the missing variable.
        EXPECT_EQ(gc.FindIntVar("new", &found), c.fromMissing) << "op " << c.op << " value " << c.value;
        EXPECT_TRUE(found);
    }
}

// Integer division truncates toward zero: -7 / 2 is -3 (not -4), and -7 % 2 is -1, taking the sign
// of the dividend.
TEST(ModifyIntVar, SignedDivisionTruncates) {
    cGameController gc;
    gc.SetIntVar("v", -7);
    gc.ModifyIntVar("v", 2, kDivide);
    EXPECT_EQ(gc.GetIntVar("v"), -3);
    gc.SetIntVar("v", -7);
    gc.ModifyIntVar("v", 2, kRemainder);
    EXPECT_EQ(gc.GetIntVar("v"), -1);
}

// Results keep only the low 32 bits. INT_MAX + 1 becomes INT_MIN, 65536 * 65536 = 2^32 leaves 0,
// and INT_MIN * -1 comes back as INT_MIN.
TEST(ModifyIntVar, ArithmeticWrapsAt32Bits) {
    cGameController gc;
    gc.SetIntVar("v", INT_MAX);
    gc.ModifyIntVar("v", 1, kAdd);
    EXPECT_EQ(gc.GetIntVar("v"), INT_MIN);
    gc.ModifyIntVar("v", 1, kSubtract);
    EXPECT_EQ(gc.GetIntVar("v"), INT_MAX);
    gc.SetIntVar("v", 65536);
    gc.ModifyIntVar("v", 65536, kMultiply);
    EXPECT_EQ(gc.GetIntVar("v"), 0);
    gc.SetIntVar("v", INT_MIN);
    gc.ModifyIntVar("v", -1, kMultiply);
    EXPECT_EQ(gc.GetIntVar("v"), INT_MIN);
    gc.ModifyIntVar("m", INT_MIN, kSubtract);  // missing: -INT_MIN wraps to INT_MIN
    EXPECT_EQ(gc.GetIntVar("m"), INT_MIN);
}

// The application's mRandom and a separate TRandom get the same seed, so the draws made by
// ModifyIntVar can be predicted from the second generator.
TEST(ModifyIntVar, RandomUsesTheApplicationsGenerator) {
    cApplication app;
    cGameController gc;
    app.mRandom.Seed(42);
    GX50::TRandom expected(42);
    const uint32_t first = expected.Rand32();
    const uint32_t second = expected.Rand32();

    gc.ModifyIntVar("dice", 6, kRandom);
    EXPECT_EQ(gc.GetIntVar("dice"), int(first % 6u));
    // The modulo is taken as unsigned: a negative value is a large divisor.
    gc.ModifyIntVar("dice", -1, kRandom);
    // -1 read as unsigned is 0xFFFFFFFF, which is the divisor here.
    EXPECT_EQ(gc.GetIntVar("dice"), int(second % 0xFFFFFFFFu));
}

// A value of 0 would be a modulo by zero; the existing variable keeps 9, and a missing one is
// still created, as 0.
TEST(ModifyIntVar, RandomWithValueZeroLeavesTheVariable) {
    cApplication app;
    cGameController gc;
    gc.SetIntVar("v", 9);
    gc.ModifyIntVar("v", 0, kRandom);
    EXPECT_EQ(gc.GetIntVar("v"), 9);
    gc.ModifyIntVar("new", 0, kRandom);
    bool found = false;
    EXPECT_EQ(gc.FindIntVar("new", &found), 0);
    EXPECT_TRUE(found);
}

// With an empty name neither the game's map nor the replay map gains an entry.
TEST(ModifyIntVar, EmptyNameDoesNothing) {
    cGameController gc;
    gc.ModifyIntVar("", 5, kSet);
    EXPECT_TRUE(gc.mIntVars.empty());
    EXPECT_TRUE(gc.mReplayIntVars.empty());
}

// In the replay map "v" is missing, so kAdd 5 creates it as 0 + 5. The game's "v" stays 1.
TEST(ModifyIntVar, WorksOnTheReplayMapsWhileTheyAreSelected) {
    cGameController gc;
    gc.SetIntVar("v", 1);
    gc.mUseReplayVariables = true;
    gc.ModifyIntVar("v", 5, kAdd);
    EXPECT_EQ(gc.GetIntVar("v"), 5);
    gc.mUseReplayVariables = false;
    EXPECT_EQ(gc.GetIntVar("v"), 1);
}

// Cleared entries keep their keys and read false or 0. "$survey_version" reads true afterwards,
// though the test never set it.
TEST(ClearFlagsAndIntVars, KeepEngineStateAndTheReplayMaps) {
    cGameController gc;
    gc.SetFlag("door_open", true);
    gc.SetFlag("$collectors_edition", true);
    gc.SetIntVar("coins", 4);
    gc.SetIntVar("$hidden", 4);
    gc.mReplayFlags["replay"] = true;
    gc.mReplayIntVars["replay"] = 2;
    gc.mUseReplayVariables = true;  // the clear works on the game's maps regardless

    gc.ClearFlags();
    gc.ClearIntVars();
    gc.mUseReplayVariables = false;

    EXPECT_FALSE(gc.GetFlag("door_open"));
    EXPECT_EQ(gc.mFlags.count("door_open"), 1u);  // entries stay
    EXPECT_TRUE(gc.GetFlag("$survey_version"));
    EXPECT_TRUE(gc.GetFlag("$collectors_edition"));
    EXPECT_EQ(gc.GetIntVar("coins"), 0);
    EXPECT_EQ(gc.mIntVars.count("coins"), 1u);
    EXPECT_EQ(gc.GetIntVar("$hidden"), 4);
    EXPECT_TRUE(gc.mReplayFlags["replay"]);
    EXPECT_EQ(gc.mReplayIntVars["replay"], 2);
}

// A flag set in one map is invisible while the other map is selected.
TEST(Flags, ReplayFlagsAreSeparate) {
    cGameController gc;
    gc.SetFlag("seen", true);
    gc.mUseReplayVariables = true;
    EXPECT_FALSE(gc.GetFlag("seen"));
    gc.SetFlag("replayed", true);
    gc.mUseReplayVariables = false;
    EXPECT_FALSE(gc.GetFlag("replayed"));
    EXPECT_TRUE(gc.GetFlag("seen"));
}

} // namespace
