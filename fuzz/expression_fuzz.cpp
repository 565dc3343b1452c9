// The expression calculator over arbitrary text, twice on one parser so that variables
// assigned by the first line reach the second.
#include "core/cExpressionParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t newline = text.find('\n');
    cExpressionParser parser;
    parser.Evaluate(text.substr(0, newline).c_str());
    if (newline != std::string::npos) parser.Evaluate(text.substr(newline + 1).c_str());
    return 0;
}
