/*
 * Evaluates one line of text as arithmetic by recursive descent. GetToken scans the next token
 * from mExpression at mCursor into mToken and mTokenType. Each Parse method handles one precedence
 * level: it calls the next tighter level for its operands and loops while its own operators
 * follow. From loosest to tightest the levels are: assignment, bitwise and shifts, comparisons,
 * sums, products, "^", postfix "!", unary minus, functions, parentheses, values. Every error is
 * thrown as Error by Raise and caught only in Evaluate, while mVariables persists across
 * evaluations.
 */
#include "core/cExpressionParser.h"

#include "core/StrFormat.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

using GX50::str;

namespace {

// The '\0' test is needed because strchr also matches the terminator.
bool IsOperatorChar(char c) { return c != '\0' && std::strchr("&|<>=+/*%^!", c) != nullptr; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Case-insensitive for ASCII letters only; a length mismatch fails before any character is
// compared.
bool SameName(const std::string& a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

// Message formats for each code raised; "%s" receives Raise's argument.
const char* ErrorText(int code) {
    switch (code) {
    case 1: return "Syntax error in part \"%s\"";
    case 2: return "Syntax error";
    case 3: return "Parentesis ) missing";
    case 4: return "Empty expression";
    case 5: return "Unexpected part \"%s\"";
    case 6: return "Unexpected end of expression";
    case 7: return "Value expected";
    case 101: return "Unknown operator %s";
    case 102: return "Unknown function %s";
    case 103: return "Unknown variable %s";
    case 200: return "Too long expression, maximum number of characters exceeded";
    case 300: return "Defining variable failed";
    case 400: return "Integer value expected in function %s";
    default: return "Unknown error";
    }
}

// double -> int32 for the integer operators: toward zero, saturating, NaN as 0 (a plain
// conversion of such values is undefined).
int32_t ToInt32(double v) {
    if (std::isnan(v)) return 0;
    // Example: 3e9 saturates to INT32_MAX, and -2.7 truncates to -2.
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(v);
}

// A token such as "1.2.3" reads as 1.2, because from_chars stops at the second dot; "." alone
// reads as 0. On overflow from_chars leaves value untouched, so strtod supplies HUGE_VAL for
// "1e999".
double ReadNumber(const std::string& token) {
    double value = 0.0;
    const char* begin = token.data();
    const char* end = begin + token.size();
    // from_chars reads like strtod but ignores the locale.
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec == std::errc::result_out_of_range) return std::strtod(token.c_str(), nullptr);
    return ptr == begin ? 0.0 : value;
}

} // namespace

cExpressionParser::cExpressionParser() {
    // Reserved once so that evaluations do not allocate for the text and its tokens.
    mExpression.reserve(kMaxExpression + 1);
    mToken.reserve(kMaxExpression + 1);
}

void cExpressionParser::Raise(int code, const std::string& argument) const {
    Error error;
    error.code = code;
    // The 1-based column where the current token starts. For "2 + x" with x unknown, mCursor is 5
    // after x and the token length is 1, so the column is 5. std::min keeps the subtraction from
    // wrapping.
    error.column = int(mCursor - std::min(mCursor, mToken.size())) + 1;
    std::string message = StrFormatCStr(ErrorText(code), argument.c_str());
    if (message.size() > 254) message.resize(254);
    error.message = std::move(message);
    throw error;
}

void cExpressionParser::GetToken() {
    mToken.clear();
    mTokenType = kNone;
    const std::string& e = mExpression;
    while (mCursor < e.size() && (e[mCursor] == ' ' || e[mCursor] == '\t')) ++mCursor;
    if (mCursor >= e.size()) {
        // AtEnd recognises this state: a delimiter with an empty token.
        mTokenType = kDelimiter;  // the end marker
        return;
    }
    const char c = e[mCursor];
    // '-' always stands alone, so "2*-3" splits into "*" and "-" and reads as 2 * -(3).
    if (c == '-' || c == '(' || c == ')') {
        mTokenType = kDelimiter;
        mToken = c;
        ++mCursor;
        return;
    }
    if (IsOperatorChar(c)) {
        mTokenType = kDelimiter;
        while (mCursor < e.size() && IsOperatorChar(e[mCursor])) mToken += e[mCursor++];
        return;
    }
    if (IsDigit(c) || c == '.') {
        mTokenType = kNumber;
        while (mCursor < e.size() && (IsDigit(e[mCursor]) || e[mCursor] == '.')) mToken += e[mCursor++];
        if (mCursor < e.size() && (e[mCursor] == 'E' || e[mCursor] == 'e')) {
            mToken += e[mCursor++];
            if (mCursor < e.size() && (e[mCursor] == '+' || e[mCursor] == '-')) mToken += e[mCursor++];
            while (mCursor < e.size() && IsDigit(e[mCursor])) mToken += e[mCursor++];
        }
        if (mToken.size() > kMaxToken) Raise(1, mToken);
        return;
    }
    if (IsLetter(c)) {
        while (mCursor < e.size() && (IsLetter(e[mCursor]) || IsDigit(e[mCursor]))) mToken += e[mCursor++];
        if (mToken.size() > kMaxToken) Raise(1, mToken);
        size_t look = mCursor;
        while (look < e.size() && (e[look] == ' ' || e[look] == '\t')) ++look;
        // Peeks past blanks for '(' without moving the cursor, so "sin (x)" is still a function.
        mTokenType = look < e.size() && e[look] == '(' ? kFunction : kVariable;
        return;
    }
    // Anything else: the rest of the text is the faulty part.
    mTokenType = kUnknown;
    mToken.assign(e, mCursor, std::string::npos);
    mCursor = e.size();
    Raise(1, mToken);
}

// Only Evaluate calls this level; parentheses restart at ParseBitwise, so "(a=1)" compares rather
// than assigns. The right side is not an assignment either: "a = b = 2" stores the comparison b =
// 2 in a.
double cExpressionParser::ParseAssignment() {
    if (mTokenType == kVariable) {
        const size_t cursor = mCursor;
        const std::string name = mToken;
        GetToken();
        if (TokenIs("=")) {
            GetToken();
            const double value = ParseBitwise();
            // Names of 30 or 31 characters pass the token limit but fail SetVariable, which raises
            // 300.
            if (!SetVariable(name.c_str(), value)) Raise(300);
            return value;
        }
        // Not an assignment: put the variable back.
        mCursor = cursor;
        mToken = name;
        mTokenType = kVariable;
    }
    return ParseBitwise();
}

double cExpressionParser::ParseBitwise() {
    double value = ParseComparison();
    while (TokenIs("&") || TokenIs("|") || TokenIs("<<") || TokenIs(">>")) {
        // The first character is enough to tell the four operators apart, since "<<" and ">>" are
        // the only accepted tokens starting with '<' or '>'.
        const char op0 = mToken[0];
        GetToken();
        // Operands are truncated to int32: 6.9 & 3 gives 6 & 3 = 2.
        const int32_t a = ToInt32(value);
        const int32_t b = ToInt32(ParseComparison());
        if (op0 == '&') {
            value = double(a & b);
        } else if (op0 == '|') {
            value = double(a | b);
        } else if (op0 == '<') {
            // Counts outside 0..31 shift every bit out instead of being undefined.
            value = b < 0 || b > 31 ? 0.0 : double(int32_t(uint32_t(a) << b));
        } else {
            // Counts outside 0..31 fill the result with the sign: -1 for a negative a, 0
            // otherwise.
            value = b < 0 || b > 31 ? (a < 0 ? -1.0 : 0.0) : double(a >> b);
        }
    }
    return value;
}

double cExpressionParser::ParseComparison() {
    double value = ParseSum();
    while (TokenIs("=") || TokenIs("<>") || TokenIs("<") || TokenIs(">") || TokenIs("<=") || TokenIs(">=")) {
        const std::string op = mToken;
        GetToken();
        const double right = ParseSum();
        bool result;
        if (op == "=") result = value == right;
        else if (op == "<>") result = value != right;
        else if (op == "<") result = value < right;
        else if (op == ">") result = value > right;
        else if (op == "<=") result = value <= right;
        else result = value >= right;
        // Comparisons chain left to right on 1/0: "3 > 2 > 1" is (1) > 1, which gives 0.
        value = result ? 1.0 : 0.0;
    }
    return value;
}

double cExpressionParser::ParseSum() {
    double value = ParseProduct();
    while (TokenIs("+") || TokenIs("-")) {
        const bool add = mToken[0] == '+';
        GetToken();
        const double right = ParseProduct();
        value = add ? value + right : value - right;
    }
    return value;
}

double cExpressionParser::ParseProduct() {
    double value = ParsePower();
    while (TokenIs("*") || TokenIs("/") || TokenIs("%") || TokenIs("||")) {
        const std::string op = mToken;
        GetToken();
        const double right = ParsePower();
        if (op == "*") {
            value = value * right;
        } else if (op == "/") {
            // Division by zero follows IEEE and yields an infinity or NaN; it does not raise.
            value = value / right;
        } else if (op == "%") {
            const int32_t a = ToInt32(value), b = ToInt32(right);
            // A remainder by 0 would trap, and INT_MIN % -1 overflows.
            value = b == 0 ? NAN : b == -1 ? 0.0 : double(a % b);
        } else {
            // "||" is exclusive or at product level: 5 || 3 gives 6.
            value = double(ToInt32(value) ^ ToInt32(right));
        }
    }
    return value;
}

double cExpressionParser::ParsePower() {
    double value = ParseFactorial();
    // Left-associative: 2^3^2 is (2^3)^2 = 64. Unary minus binds tighter: -2^2 gives 4.
    while (TokenIs("^")) {
        GetToken();
        value = std::pow(value, ParseFactorial());
    }
    return value;
}

double cExpressionParser::ParseFactorial() {
    double value = ParseNegation();
    while (TokenIs("!")) {
        GetToken();
        // Applied after negation, so "-3!" is the factorial of -3, which returns -3.
        value = Factorial(value);
    }
    return value;
}

double cExpressionParser::ParseNegation() {
    if (TokenIs("-")) {
        GetToken();
        // Only one minus is taken; in "--3" the second reaches ParseValue, which raises 7.
        return -ParseFunction();
    }
    return ParseFunction();
}

double cExpressionParser::ParseFunction() {
    if (mTokenType == kFunction) {
        const std::string name = mToken;
        GetToken();
        // A function token is only produced when '(' follows it, so the argument is always
        // parenthesised; sin(x)^2 squares the sine.
        const double argument = ParseParentheses();
        return ApplyFunction(name, argument);
    }
    return ParseParentheses();
}

double cExpressionParser::ParseParentheses() {
    if (TokenIs("(")) {
        GetToken();
        const double value = ParseBitwise();
        if (!TokenIs(")")) Raise(3);
        GetToken();
        return value;
    }
    return ParseValue();
}

double cExpressionParser::ParseValue() {
    double value = 0.0;
    if (mTokenType == kNumber) {
        value = ReadNumber(mToken);
    } else if (mTokenType == kVariable) {
        // E and PI are checked before the variables, so a variable assigned under either name is
        // never read back.
        if (SameName(mToken, "E")) value = 2.718281828459045;
        else if (SameName(mToken, "PI")) value = 3.141592653589793;
        else if (!GetVariable(mToken.c_str(), &value)) Raise(103, mToken);
    } else if (AtEnd()) {
        Raise(6);
    } else {
        // Any other token, such as ")" or "*", where a value belongs.
        Raise(7);
    }
    GetToken();
    return value;
}

double cExpressionParser::Factorial(double value) const {
    // NaN and fractions raise 400; an infinity passes the check and comes back infinite.
    if (std::trunc(value) != value) Raise(400, "factorial");
    if (value < 0) return value;
    if (value < 2) return 1.0;
    // Past 170! a double is infinite: stop there rather than count down from a huge n.
    double result = value;
    // 5 gives 5*4*3*2 = 120. Values 0 and 1 return 1 from the check above.
    for (double k = value - 1; k >= 2 && !std::isinf(result); k -= 1) result *= k;
    return result;
}

double cExpressionParser::ApplyFunction(const std::string& name, double v) const {
    // Names match case-insensitively, and out-of-domain arguments yield <cmath> results such as
    // sqrt(-1) = NaN. The argument is parsed before the name is checked, so errors inside it are
    // reported first.
    if (SameName(name, "ABS")) return std::fabs(v);
    if (SameName(name, "EXP")) return std::exp(v);
    if (SameName(name, "SIGN")) return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0;
    if (SameName(name, "SQRT")) return std::sqrt(v);
    if (SameName(name, "LOG")) return std::log(v);
    if (SameName(name, "LOG10")) return std::log10(v);
    if (SameName(name, "SIN")) return std::sin(v);
    if (SameName(name, "COS")) return std::cos(v);
    if (SameName(name, "TAN")) return std::tan(v);
    if (SameName(name, "ASIN")) return std::asin(v);
    if (SameName(name, "ACOS")) return std::acos(v);
    if (SameName(name, "ATAN")) return std::atan(v);
    if (SameName(name, "FACTORIAL")) return Factorial(v);
    Raise(102, name);
}

str cExpressionParser::Evaluate(const char* expression) {
    // A null pointer ends up as error 4, "Empty expression".
    if (!expression) expression = "";
    try {
        mExpression.clear();
        mToken.clear();
        mCursor = 0;
        // This check raises before mResult is zeroed, so an over-long text leaves mResult as it
        // was; any later error leaves 0.
        if (std::strlen(expression) > kMaxExpression) Raise(200);
        mExpression.assign(expression);
        mResult = 0.0;
        GetToken();
        if (AtEnd()) Raise(4);
        const double value = ParseAssignment();
        if (!AtEnd()) {
            // Leftover operators report 101, for example "**"; any other leftover reports 5, as "2
            // 3" does with "3".
            if (mTokenType == kDelimiter) Raise(101, mToken);
            Raise(5, mToken);
        }
        // Only a successful evaluation reaches this, so "Ans" keeps its value after an error.
        SetVariable("Ans", value);
        mResult = value;
        mResultText = StrFormatDouble("Ans = %g", value);
    } catch (const Error& error) {
        mResultText = StrFormatCStrInt("Error: %s (col %i)", error.message.c_str(), error.column);
    }
    return mResultText;
}

// Linear, case-insensitive search; -1 for a null or unknown name.
int cExpressionParser::FindVariable(const char* name) const {
    if (!name) return -1;
    for (size_t i = 0; i < mVariables.size(); ++i)
        if (SameName(mVariables[i].name, name)) return int(i);
    return -1;
}

bool cExpressionParser::SetVariable(const char* name, double value) {
    if (!name || !*name || std::strlen(name) > kMaxVariableName) return false;
    const int index = FindVariable(name);
    if (index >= 0) {
        // The stored spelling follows the latest call: setting "ans" after "Ans" stores "ans".
        mVariables[size_t(index)].name = name;
        mVariables[size_t(index)].value = value;
    } else {
        mVariables.push_back({name, value});
    }
    return true;
}

bool cExpressionParser::GetVariable(const char* name, double* out) const {
    const int index = FindVariable(name);
    if (index < 0) return false;
    *out = mVariables[size_t(index)].value;
    return true;
}
