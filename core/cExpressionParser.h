#pragma once
#include "framework/str.h"

#include <string>
#include <vector>

// One variable of the expression parser; names compare case-insensitively.
struct stExprVariable {
    std::string name;
    double value = 0.0;
};

// Evaluates one-line arithmetic over doubles: variables and assignment, comparisons,
// integer and bitwise operators, "^", postfix "!" and a fixed set of functions. Evaluate
// answers "Ans = <value>" and stores the value in the variable "Ans", or answers
// "Error: <message> (col <n>)" and leaves "Ans" as it was. Nothing escapes Evaluate.
class cExpressionParser {
public:
    static constexpr size_t kMaxExpression = 255;  // characters
    static constexpr size_t kMaxToken = 31;        // characters of a number or a name
    static constexpr size_t kMaxVariableName = 29;

    cExpressionParser();

    GX50::str Evaluate(const char* expression);
    const GX50::str& GetResultText() const { return mResultText; }
    double GetResult() const { return mResult; }

    // Stores value under name, replacing a variable of that name (its stored name too).
    // False for an empty name or one longer than kMaxVariableName.
    bool SetVariable(const char* name, double value);
    // False (out untouched) when there is no such variable.
    bool GetVariable(const char* name, double* out) const;
    int FindVariable(const char* name) const;

private:
    // Raised inside the evaluation and caught by Evaluate.
    struct Error {
        int row = -1;
        int column = 0;
        int code = 0;
        std::string message;
    };
    enum TokenType { kNone = -1, kDelimiter = 0, kNumber = 1, kVariable = 2, kFunction = 3, kUnknown = 4 };

    void GetToken();
    bool AtEnd() const { return mTokenType == kDelimiter && mToken.empty(); }
    bool TokenIs(const char* text) const { return mTokenType == kDelimiter && mToken == text; }
    [[noreturn]] void Raise(int code, const std::string& argument = std::string()) const;

    double ParseAssignment();
    double ParseBitwise();
    double ParseComparison();
    double ParseSum();
    double ParseProduct();
    double ParsePower();
    double ParseFactorial();
    double ParseNegation();
    double ParseFunction();
    double ParseParentheses();
    double ParseValue();

    double Factorial(double value) const;
    double ApplyFunction(const std::string& name, double value) const;

    std::string mExpression;
    size_t mCursor = 0;
    std::string mToken;
    int mTokenType = kNone;
    double mResult = 0.0;
    GX50::str mResultText;
    std::vector<stExprVariable> mVariables;
};
