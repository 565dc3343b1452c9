/*
 * Thin wrappers that forward each argument combination to GX50::StrFormat, plus a text-to-number
 * conversion through str's to_float.
 */
#include "core/StrFormat.h"

using GX50::str;

str StrFormatDouble(const str& format, double value) { return GX50::StrFormat(format, value); }

str StrFormatCStrInt(const str& format, const char* text, int value) { return GX50::StrFormat(format, text, value); }

str StrFormatCStr(const str& format, const char* text) { return GX50::StrFormat(format, text); }

double StrToFloat(const char* text) { return str(text).to_float(); }
