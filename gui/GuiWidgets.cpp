/*
 * Registers the button, slider, spinner and skip widget kinds with the object factory, each under
 * its keyword and type code, with a creator that allocates a fresh widget.
 */
#include "gui/GuiWidgets.h"

#include "gui/cButton.h"
#include "gui/cSkip.h"
#include "gui/cSlider.h"
#include "gui/cSpinner.h"
#include "scene/cObject.h"
#include "scene/cObjectFactory.h"

#include <new>

namespace {

// One creator per type; the nothrow allocation yields null instead of throwing when memory runs
// out.
template <typename T>
cObject* Make() {
    return new (std::nothrow) T;
}

} // namespace

void RegisterGuiWidgets() {
    cObjectFactory::Register("button", cObject::kTypeButton, &Make<GUI::cButton>);
    cObjectFactory::Register("slider", cObject::kTypeSlider, &Make<GUI::cSlider>);
    cObjectFactory::Register("spinner", cObject::kTypeSpinner, &Make<GUI::cSpinner>);
    cObjectFactory::Register("skip", cObject::kTypeSkip, &Make<GUI::cSkip>);
}
