#include "scene/cTransformation.h"

stScreenExtent cTransformation::GetScreenExtent() {
    return stScreenExtent();
}
