#pragma once
#include <string>
#include <string_view>
#include <vector>

// Small text helpers shared by the loaders.

// Splits text at every occurrence of delimiter. Empty pieces are kept only with keepEmpty.
// When the delimiter does not occur at all, the result is the whole text as one piece with
// wholeWhenNoDelimiter, else empty.
std::vector<std::string> SplitString(std::string_view text, std::string_view delimiter, bool keepEmpty = false,
                                     bool wholeWhenNoDelimiter = true);

// True when text holds only "+", "-" and decimal digits; an empty text counts as a number.
bool StrIsNumber(std::string_view text);

// text as one component of a path (a folder name from data, such as the game name that names
// the user folder): path separators and control characters are dropped, then leading dots;
// fallback when nothing is left.
std::string ToPathComponent(std::string_view text, std::string_view fallback);

// Bytes a..z become A..Z; every other byte stays, so UTF-8 text is never corrupted (letters
// outside ASCII keep their case).
void UpperCaseAscii(std::string& text);
