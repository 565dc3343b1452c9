/*
 * Defined here, where cObject is a complete type, so the owned root can be deleted.
 */
#include "game/stLocationRecord.h"

#include "scene/cObject.h"

stLocationRecord::stLocationRecord() { linked_locations.reserve(8); }

stLocationRecord::~stLocationRecord() = default;
