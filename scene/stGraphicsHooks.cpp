/*
 * Defines the one global hook table; all of its function pointers start as null.
 */
#include "scene/stGraphicsHooks.h"

stGraphicsHooks gGraphicsHooks;
