#include "gui/GuiWidgets.h"

#include "gui/cButton.h"
#include "gui/cSkip.h"
#include "scene/cObject.h"
#include "scene/cObjectFactory.h"

#include <new>

namespace {

template <typename T>
cObject* Make() {
    return new (std::nothrow) T;
}

} // namespace

void RegisterGuiWidgets() {
    cObjectFactory::Register("button", cObject::kTypeButton, &Make<GUI::cButton>);
    cObjectFactory::Register("skip", cObject::kTypeSkip, &Make<GUI::cSkip>);
}
