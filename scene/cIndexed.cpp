/*
 * Defines cIndexed's virtual destructor out of line.
 */
#include "scene/cIndexed.h"

cIndexed::~cIndexed() = default;
