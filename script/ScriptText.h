#pragma once
#include <string>
#include <string_view>
#include <vector>

// Small text utilities of the script loaders and the condition parser.

// Splits text at every separator, dropping empty pieces, and appends the words to out.
void SplitWords(std::string_view text, char separator, std::vector<std::string>* out);

// True when text is not empty, begins with a digit, '+' or '-', and converts completely as
// a base-10 integer. value (when given) receives the conversion, saturated to the int range.
bool StrIsInteger(const std::string& text, int* value = nullptr);

// atoi semantics (leading blanks, optional sign, digits up to the first other character;
// no number gives 0), but a value beyond the int range saturates instead of being undefined.
int StrToIntSaturated(const std::string& text);

struct stBracketCount {
    int open = 0;
    int close = 0;
    // A ')' came before enough '(' to match it.
    bool closeAhead = false;
};
stBracketCount CountBrackets(std::string_view text);
