#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "str.h"

namespace GX50 {

// UTF-8 helpers. Decoding never reads past the given text; every ill-formed sequence
// (stray continuation byte, truncated or overlong sequence, surrogate, value above
// U+10FFFF) becomes one U+FFFD per maximal ill-formed part, as Unicode recommends, so
// counts and conversions agree with each other on any input.
namespace kv_utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at text[0..size); size must be > 0. Returns the number of bytes
// it spans (1..4); cp gets U+FFFD for an ill-formed sequence.
size_t decode(const char* text, size_t size, char32_t& cp);

// Appends the UTF-8 form of cp to out; surrogates and values above U+10FFFF append U+FFFD.
void append(std::string& out, char32_t cp);

// The number of code points, counted as to_utf32 would produce them.
size_t length(std::string_view text);

std::u32string to_utf32(const str& text);
str from_utf32(std::u32string_view text);
str from_utf32(char32_t cp);

// Simple (one to one) lower-case mapping: ASCII, Latin-1, Latin Extended-A, Latin
// Extended Additional, Greek and Cyrillic. Other code points are returned unchanged.
char32_t to_lower(char32_t cp);
// The text with every code point lower-cased; ill-formed bytes become U+FFFD.
str to_lower(const str& text);

} // namespace kv_utf8
} // namespace GX50

// The engine calls these as kv_utf8::..., like the other kv-prefixed framework names.
namespace kv_utf8 = GX50::kv_utf8;
