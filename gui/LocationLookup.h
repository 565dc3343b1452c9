#pragma once
#include <string>

class cObject;

// The object of that name found recursively below the current location's root, else below the
// root of self's own tree (an interface tree, a tree loaded before its location is current, a
// tool's). Null for an empty name or when none is found. The object kinds resolve the objects
// they refer to by name with it.
cObject* FindLocationObject(cObject* self, const std::string& name);
