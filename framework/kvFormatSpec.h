#pragma once
#include <cstddef>
#include <string>

#include "kvFormatArg.h"

namespace GX50 {

// One printf-style conversion specifier, parsed from data and rendered type-safely:
// "%" flags* width? ("." precision)? length? conversion. The conversion decides the kind
// the argument is converted to (d i u o x X c: integer; e E f F g G a A: floating;
// s: text); the length modifiers (hh h l ll L q j z t I I32 I64) are accepted and only
// choose between 32- and 64-bit results of u o x X. "*" widths, positional arguments,
// "%p" and widths or precisions above kMaxWidth are refused: data cannot ask for memory
// addresses or huge allocations.
class kvFormatSpec {
public:
    enum Kind { kNone, kPercent, kInt, kUnsigned, kChar, kFloat, kText, kCount };
    static constexpr int kMaxWidth = 512;

    // Parses the specifier at text[0] (which must be '%'). Returns the bytes it spans
    // (at least 1, never past size); IsValid tells whether it may be rendered. A refused
    // specifier spans everything that looks like part of it.
    size_t Parse(const char* text, size_t size);

    bool IsValid() const { return mValid; }
    // True for a specifier that takes an argument ("%%" and "%n" do not).
    bool TakesArgument() const { return mValid && mKind != kPercent && mKind != kCount; }
    Kind GetKind() const { return mKind; }
    const std::string& GetError() const { return mError; }

    // Appends the rendering of value to out (a valid specifier taking an argument).
    void Render(const kvFormatArg& value, std::string& out) const;

    // True the first time a key is reported: problems of data formats are logged once.
    static bool FirstReport(const std::string& key);

private:
    Kind mKind = kNone;
    bool mValid = false;
    bool mLeft = false, mPlus = false, mSpace = false, mAlt = false, mZero = false;
    bool mWide = false;  // a 64-bit length modifier
    int mWidth = -1;
    int mPrecision = -1;
    char mConversion = 0;
    std::string mError;
};

} // namespace GX50
