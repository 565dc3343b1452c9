/*
 * A handle stays empty unless a non-null object gives its liveness token.
 */
#include "scene/cObjectHandle.h"

#include "scene/cObject.h"

cObjectHandle::cObjectHandle(cObject* object) {
    if (object) mToken = object->GetLivenessToken();
}
