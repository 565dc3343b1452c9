/*
 * Walks a format from one '%' to the next and copies the literal text between them. kvFormatSpec
 * parses each specifier and renders it with the next argument in order. Invalid specifiers and
 * those left without an argument emit nothing and consume no argument; the first problem is logged
 * once for each distinct format.
 */
#include "kvStrFormat.h"
#include "kvFormatSpec.h"
#include "kvWriteDbg.h"

#include <cstring>
#include <string>

namespace GX50 {

str kvStrFormat::ProcessFormat(const str& format, const kvFormatArg* args, size_t count) {
    const std::string& text = format.std_string();
    std::string out;
    out.reserve(text.size() + 16);
    std::string problem;  // the first one, for the log
    size_t next = 0;
    size_t specifierNumber = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char* percent = static_cast<const char*>(std::memchr(text.data() + i, '%', text.size() - i));
        if (!percent) {
            out.append(text, i, std::string::npos);
            break;
        }
        const size_t at = size_t(percent - text.data());
        out.append(text, i, at - i);
        kvFormatSpec spec;
        const size_t used = spec.Parse(text.data() + at, text.size() - at);
        const std::string specText = text.substr(at, used);
        // Parse spans at least one byte and never goes past the end, so the scan always advances
        // and stays in bounds.
        i = at + used;
        if (spec.GetKind() == kvFormatSpec::kPercent) {
            out += '%';
            continue;
        }
        // The count includes invalid specifiers but not "%%", so the log gives the specifier's
        // position among them.
        ++specifierNumber;
        if (!spec.IsValid()) {
            if (problem.empty()) problem = "\"" + specText + "\": " + spec.GetError();
            continue;
        }
        // A null args pointer with a nonzero count counts as having no arguments.
        if (next >= count || !args) {
            if (problem.empty())
                problem = "\"" + specText + "\" (specifier " + std::to_string(specifierNumber) + ") has no argument";
            continue;
        }
        spec.Render(args[next++], out);
    }
    if (!problem.empty() && kvFormatSpec::FirstReport("format:" + text))
        kvWriteDbgLine("format \"" + text + "\": " + problem + "; rendered as nothing");
    return str(std::move(out));
}

} // namespace GX50
