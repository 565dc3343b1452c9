#pragma once
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "kvFormatArg.h"
#include "str.h"

namespace GX50 {

// The printf-style formatter. Formats come from data (the string table, XML), so nothing
// in them is trusted:
//  - literal text is copied, "%%" gives "%";
//  - each specifier renders the next argument converted to the specifier's kind: a text
//    met by a numeric specifier reads as its leading number (str::to_float), "%s" of a
//    number gives its default text ("%d" / "%g"); widths and precisions apply as in printf,
//    counted in code points for texts;
//  - a specifier with no argument left, "%n", or a malformed specifier ("%", "%y", "%*d",
//    "%1$s", "%p", a width above 512) renders nothing and takes no argument;
//  - extra arguments are ignored (a translation may leave one out).
// Each format with a problem is logged once, naming the format and the problem.
class kvStrFormat {
public:
    static str ProcessFormat(const str& format, const kvFormatArg* args, size_t count);
    static str ProcessFormat(const str& format, const std::vector<kvFormatArg>& args) {
        return ProcessFormat(format, args.data(), args.size());
    }
    static str ProcessFormat(const str& format, std::initializer_list<kvFormatArg> args) {
        return ProcessFormat(format, args.begin(), args.size());
    }
};

// StrFormat("%s/track_%d.mp3", "music", 3) == "music/track_3.mp3".
template <typename... Args>
str StrFormat(const str& format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return kvStrFormat::ProcessFormat(format, nullptr, 0);
    } else {
        const kvFormatArg list[] = {kvFormatArg(args)...};
        return kvStrFormat::ProcessFormat(format, list, sizeof...(Args));
    }
}

} // namespace GX50

// A framework name the engine uses unqualified, like kvWriteDbg.
using GX50::kvStrFormat;
