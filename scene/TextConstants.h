#pragma once
#include <string>

// The localized-text steps shared by text graphics and static texts.

// Replaces in place: every "$USERNAME$" by the current player profile's name; every token
// from "_$" to the next blank (or the end) by the integer variable named by the token without
// "_$"; then every token from "$" to the next blank by the variable named by the whole token.
// Missing variables read 0. The name is put in after the tokens were replaced, so a name that
// holds "$" or "_$" shows as typed.
void ReplaceTextConstants(std::string& text);

// The string table's text of id, or "#####" when the table has none (found tells which).
std::string LookupStringId(const std::string& id, bool* found = nullptr);
