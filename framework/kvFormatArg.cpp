/*
 * Converts a formatter argument between kinds. Each getter switches on the stored kind, texts are
 * read as a number through str::to_float, and floats become integers through a clamping helper.
 */
#include "kvFormatArg.h"
#include "str.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace GX50 {

kvFormatArg::kvFormatArg(const str& v) : mKind(kText), mText(v.std_string()) {}

namespace {

int64_t FloatToInt(double d) {
    // NaN fails both limit comparisons, so it has to be caught first.
    if (std::isnan(d)) return 0;
    // 2^63 is exact in a double; anything at or beyond it clamps.
    if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

} // namespace

int64_t kvFormatArg::AsInt() const {
    switch (mKind) {
    case kInt: return mInt;
    // A value above INT64_MAX comes out negative, e.g. UINT64_MAX gives -1.
    case kUInt: return static_cast<int64_t>(mUInt);
    case kFloat: return FloatToInt(mFloat);
    case kText: return FloatToInt(str(mText).to_float());
    }
    return 0;
}

uint64_t kvFormatArg::AsUInt() const {
    if (mKind == kUInt) return mUInt;
    // Other kinds go through AsInt, so -1 becomes 2^64-1 and the text "3.9" becomes 3.
    return static_cast<uint64_t>(AsInt());
}

double kvFormatArg::AsFloat() const {
    switch (mKind) {
    case kInt: return double(mInt);
    case kUInt: return double(mUInt);
    case kFloat: return mFloat;
    case kText: return str(mText).to_float();
    }
    return 0.0;
}

std::string kvFormatArg::AsText() const {
    // 64 bytes hold any 64-bit integer in decimal and any "%g" rendering.
    char buffer[64];
    switch (mKind) {
    case kInt: std::snprintf(buffer, sizeof(buffer), "%lld", static_cast<long long>(mInt)); return buffer;
    case kUInt: std::snprintf(buffer, sizeof(buffer), "%llu", static_cast<unsigned long long>(mUInt)); return buffer;
    case kFloat: std::snprintf(buffer, sizeof(buffer), "%g", mFloat); return buffer;
    case kText: return mText;
    }
    return std::string();
}

} // namespace GX50
