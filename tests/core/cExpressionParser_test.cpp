/*
 * Tests cExpressionParser by passing text to Evaluate and comparing the whole returned string:
 * "Ans = <value>" on success, "Error: <message> (col N)" on failure. Each test uses one parser for
 * all its cases, in order, so variables and Ans set by one case are seen by the next. The variable
 * tests also cover GetVariable, SetVariable and FindVariable directly.
 */
#include "core/cExpressionParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One expression and the exact text Evaluate must return for it.
struct Case {
    const char* expression;
    const char* answer;
};

// Runs the cases in list order on the same parser, so an assignment affects later rows. Streaming
// the expression labels any failing row.
void ExpectAnswers(cExpressionParser& parser, std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(parser.Evaluate(c.expression).std_string(), c.answer) << c.expression;
}

// Shows how each operator groups. "2^3^2" gives 64, so ^ groups left: (2^3)^2 = 8^2. "-2^2" gives
// 4, so unary minus binds tighter than ^. "10-4-3" is (10-4)-3 = 3.
TEST(cExpressionParser, PrecedenceAndAssociativity) {
    cExpressionParser parser;
    ExpectAnswers(parser, {
                              {"1+2*3", "Ans = 7"},
                              {"(1+2)*3", "Ans = 9"},
                              {"2^3^2", "Ans = 64"},
                              {"-2^2", "Ans = 4"},
                              {"10-4-3", "Ans = 3"},
                              {"1+-2", "Ans = -1"},
                              {"3! !", "Ans = 720"},
                              {"0!", "Ans = 1"},
                              {"-3!", "Ans = -3"},
                              {"1 < 2 = 1", "Ans = 1"},
                              {"1 + 2 & 6", "Ans = 2"},
                              {"5 % 3", "Ans = 2"},
                              {"7 || 2", "Ans = 5"},
                              {"1 << 4", "Ans = 16"},
                              {"-16 >> 2", "Ans = -4"},
                              {"2 <> 3", "Ans = 1"},
                              {"1/0", "Ans = inf"},
                              {"2e3", "Ans = 2000"},
                              {"2e", "Ans = 2"},
                              {"1.2.3", "Ans = 1.2"},
                              {".5", "Ans = 0.5"},
                          });
}

// Results print with six significant digits, so pi shows as 3.14159. Names of constants and
// functions match in any case.
TEST(cExpressionParser, FunctionsAndConstants) {
    cExpressionParser parser;
    ExpectAnswers(parser, {
                              {"pi", "Ans = 3.14159"},
                              {"PI", "Ans = 3.14159"},
                              {"e", "Ans = 2.71828"},
                              {"abs(-2)", "Ans = 2"},
                              {"Sqrt (16)", "Ans = 4"},
                              {"sign(-0.5) + sign(0)", "Ans = -1"},
                              {"log(exp(2))", "Ans = 2"},
                              {"log10(1000)", "Ans = 3"},
                              {"cos(0) + sin(0) + tan(0) + atan(0) + asin(0)", "Ans = 1"},
                              {"acos(1)", "Ans = 0"},
                              {"factorial(5)", "Ans = 120"},
                          });
    // Domain errors are values, not errors.
    EXPECT_NE(parser.Evaluate("sqrt(-1)").std_string().find("nan"), std::string::npos);
    // Domain errors come back as answers. log(0) yields -inf, not an error text.
    EXPECT_EQ(parser.Evaluate("log(0)").std_string(), "Ans = -inf");
}

TEST(cExpressionParser, VariablesAssignmentAndAns) {
    cExpressionParser parser;
    // "X" reads the x just assigned, and "ans" reads the previous answer: 6 + 1 = 7.
    ExpectAnswers(parser, {{"x = 3", "Ans = 3"}, {"X * 2", "Ans = 6"}, {"ans + 1", "Ans = 7"}});
    double x = 0;
    EXPECT_TRUE(parser.GetVariable("x", &x));
    EXPECT_EQ(x, 3.0);

    // Column 5 points at y in "z = y = 3". Once y exists, the result 1 shows that the second "="
    // compared y with 3.
    EXPECT_EQ(parser.Evaluate("z = y = 3").std_string(), "Error: Unknown variable y (col 5)");
    EXPECT_TRUE(parser.SetVariable("y", 3));
    EXPECT_EQ(parser.Evaluate("z = y = 3").std_string(), "Ans = 1");

    // The constant wins over a variable of the same name.
    EXPECT_EQ(parser.Evaluate("pi = 5").std_string(), "Ans = 5");
    // The assignment reports 5, yet pi still reads as the constant.
    EXPECT_EQ(parser.Evaluate("pi").std_string(), "Ans = 3.14159");

    // A failure keeps "Ans"; an assignment completed before the fault stays done.
    EXPECT_EQ(parser.Evaluate("w = 9 )").std_string(), "Error: Unknown operator ) (col 7)");
    double ans = 0, w = 0;
    EXPECT_TRUE(parser.GetVariable("Ans", &ans));
    EXPECT_DOUBLE_EQ(ans, 3.141592653589793);
    EXPECT_TRUE(parser.GetVariable("w", &w));
    EXPECT_EQ(w, 9.0);

    // Names compare case-insensitively; a Set replaces the stored name too.
    EXPECT_TRUE(parser.SetVariable("CURSOR_X", 4));
    // Both spellings find the same index; an unknown name gives -1.
    EXPECT_EQ(parser.FindVariable("cursor_x"), parser.FindVariable("Cursor_X"));
    EXPECT_EQ(parser.FindVariable("missing"), -1);
    // Preset to 7 to check that a failed GetVariable leaves the output untouched.
    double missing = 7;
    EXPECT_FALSE(parser.GetVariable("missing", &missing));
    EXPECT_EQ(missing, 7);
    EXPECT_FALSE(parser.SetVariable("", 1));
    EXPECT_FALSE(parser.SetVariable(std::string(30, 'v').c_str(), 1));
}

// Columns are 1-based. An error at the end points one past the last character, e.g. col 3 for
// "1+".
TEST(cExpressionParser, ErrorTextsNameTheColumn) {
    cExpressionParser parser;
    ExpectAnswers(parser, {
                              {"2.5!", "Error: Integer value expected in function factorial (col 5)"},
                              {"factorial(2.5)", "Error: Integer value expected in function factorial (col 15)"},
                              {"(1+2", "Error: Parentesis ) missing (col 5)"},
                              {"", "Error: Empty expression (col 1)"},
                              {"1+", "Error: Unexpected end of expression (col 3)"},
                              {"1+*2", "Error: Unknown operator +* (col 2)"},
                              {"foo(1)", "Error: Unknown function foo (col 7)"},
                              {"foo+1", "Error: Unknown variable foo (col 1)"},
                              {"1 # 2", "Error: Syntax error in part \"# 2\" (col 3)"},
                              {"1 )", "Error: Unknown operator ) (col 3)"},
                              {"2 3", "Error: Unexpected part \"3\" (col 3)"},
                              {"--5", "Error: Value expected (col 2)"},
                              {"1 == 1", "Error: Unknown operator == (col 3)"},
                          });
    // A 256-character input is refused as a whole, at col 1.
    EXPECT_EQ(parser.Evaluate(std::string(256, '1').c_str()).std_string(),
              "Error: Too long expression, maximum number of characters exceeded (col 1)");
    // A null pointer is answered like an empty string.
    EXPECT_EQ(parser.Evaluate(nullptr).std_string(), "Error: Empty expression (col 1)");
}

TEST(cExpressionParser, OverlongTokensAreRefusedNotCopied) {
    cExpressionParser parser;
    const std::string number(40, '7');
    // A 40-digit number is too long to read, so it is reported as a syntax error at its own
    // column, col 3 after "1+".
    EXPECT_EQ(parser.Evaluate(("1+" + number).c_str()).std_string(), "Error: Syntax error in part \"" + number + "\" (col 3)");
    const std::string name(32, 'n');
    EXPECT_EQ(parser.Evaluate(name.c_str()).std_string(), "Error: Syntax error in part \"" + name + "\" (col 1)");
    EXPECT_EQ(parser.Evaluate(std::string(31, 'n').c_str()).std_string(),
              "Error: Unknown variable " + std::string(31, 'n') + " (col 1)");
    // The faulty rest of a long text is reported whole, up to the message limit.
    const std::string rest = "1 $" + std::string(250, 'x');
    const std::string text = parser.Evaluate(rest.c_str()).std_string();
    EXPECT_EQ(text.rfind("Error: Syntax error in part \"$xxx", 0), 0u) << text;
    // The quoted part would be 22 + 251 + 1 = 274 characters. It is cut so that 254 characters
    // remain between "Error: " and " (col 3)".
    EXPECT_EQ(text.size(), std::string("Error: ").size() + 254 + std::string(" (col 3)").size());
}

// Large or non-finite values must not hang or trap. 170! is the last finite factorial and 171!
// gives inf. A shift of 32 or more, or a negative shift, yields 0, or -1 for a negative value
// shifted right. 1<<31 comes back as a signed 32-bit value, -2147483648, printed as -2.14748e+09.
TEST(cExpressionParser, HugeFactorialsAndIntegerEdgeCasesDoNotHangOrTrap) {
    cExpressionParser parser;
    ExpectAnswers(parser, {
                              {"170!", "Ans = 7.25742e+306"},
                              {"171!", "Ans = inf"},
                              {"1e9!", "Ans = inf"},
                              {"1e300!", "Ans = inf"},
                              {"factorial(1e18)", "Ans = inf"},
                              {"(1/0)!", "Ans = inf"},
                              {"5 % 0", "Ans = nan"},
                              {"(0-2147483648) % (0-1)", "Ans = 0"},
                              {"1e20 & 3", "Ans = 3"},
                              {"sqrt(-1) | 1", "Ans = 1"},
                              {"(0/0) % 3", "Ans = 0"},
                              {"1 << 32", "Ans = 0"},
                              {"1 << (0-1)", "Ans = 0"},
                              {"(0-8) >> 40", "Ans = -1"},
                              {"1 << 31", "Ans = -2.14748e+09"},
                          });
}

} // namespace
