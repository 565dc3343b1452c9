#pragma once
#include "framework/kvStrFormat.h"
#include "framework/str.h"

// The engine's formatting family over the framework formatter. Formats may come from data
// (string table, XML): each specifier renders the next argument converted to its kind, a
// specifier without an argument renders nothing, and nothing is passed to printf.

GX50::str StrFormatDouble(const GX50::str& format, double value);
GX50::str StrFormatCStrInt(const GX50::str& format, const char* text, int value);
GX50::str StrFormatCStr(const GX50::str& format, const char* text);
// The leading number of text as atof reads it (locale-independent); 0 for null or no number.
double StrToFloat(const char* text);
