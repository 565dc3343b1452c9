#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

namespace GX50 {

class str;

// One argument of the printf-style formatter: an integer, an unsigned integer, a floating
// value or a text. Formats come from data, so the value carries its kind and the formatter
// converts it to whatever a specifier asks for instead of trusting the format.
class kvFormatArg {
public:
    enum Kind { kInt, kUInt, kFloat, kText };

    kvFormatArg() = default;  // the integer 0
    kvFormatArg(bool v) : mKind(kInt), mInt(v ? 1 : 0) {}
    kvFormatArg(char v) : mKind(kInt), mInt(v) {}
    kvFormatArg(signed char v) : mKind(kInt), mInt(v) {}
    kvFormatArg(unsigned char v) : mKind(kUInt), mUInt(v) {}
    kvFormatArg(short v) : mKind(kInt), mInt(v) {}
    kvFormatArg(unsigned short v) : mKind(kUInt), mUInt(v) {}
    kvFormatArg(int v) : mKind(kInt), mInt(v) {}
    kvFormatArg(unsigned v) : mKind(kUInt), mUInt(v) {}
    kvFormatArg(long v) : mKind(kInt), mInt(v) {}
    kvFormatArg(unsigned long v) : mKind(kUInt), mUInt(v) {}
    kvFormatArg(long long v) : mKind(kInt), mInt(v) {}
    kvFormatArg(unsigned long long v) : mKind(kUInt), mUInt(v) {}
    kvFormatArg(float v) : mKind(kFloat), mFloat(v) {}
    kvFormatArg(double v) : mKind(kFloat), mFloat(v) {}
    kvFormatArg(const char* v) : mKind(kText), mText(v ? v : "") {}  // null reads as ""
    kvFormatArg(char* v) : kvFormatArg(static_cast<const char*>(v)) {}
    kvFormatArg(const std::string& v) : mKind(kText), mText(v) {}
    kvFormatArg(std::string&& v) : mKind(kText), mText(std::move(v)) {}
    kvFormatArg(const str& v);
    // Any other pointer would silently become a bool: refuse it at compile time.
    template <typename T>
    kvFormatArg(T*) = delete;

    Kind GetKind() const { return mKind; }
    // The value converted to each kind: texts read as their leading number
    // (str::to_float); floats are truncated toward zero and clamped; NaN gives 0.
    int64_t AsInt() const;
    uint64_t AsUInt() const;
    double AsFloat() const;
    // The default text of the value: integers in decimal, floats as "%g".
    std::string AsText() const;

private:
    Kind mKind = kInt;
    int64_t mInt = 0;
    uint64_t mUInt = 0;
    double mFloat = 0.0;
    std::string mText;
};

} // namespace GX50
