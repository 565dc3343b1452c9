/*
 * Keeps one brightness overlay object: LoadOverlay builds and activates it from the "root/object"
 * element of an XML file. Update copies the brightness option from the preferences every frame.
 * Draw picks the overlay's "white" or "black" graphic by the sign of brightness minus 50 and fades
 * it by the distance from 50. Reset, or any failed load, leaves no overlay.
 */
#include "scene/cBrightnessController.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "framework/kvWriteDbg.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"

#include <cmath>

cBrightnessController::~cBrightnessController() = default;

cBrightnessController& cBrightnessController::Get() {
    static cBrightnessController controller;
    return controller;
}

void cBrightnessController::LoadOverlay(const std::string& file) {
    stXmlDoc doc;
    XmlLoadDocument(&doc, file.c_str());
    if (!doc.loaded) {
        // A text that does not parse was reported by the loader already.
        const std::string why = XmlDescribeError(doc);
        // Only errors whose text starts with "missing" are logged here.
        if (why.rfind("missing", 0) == 0) kvWriteDbg("%s: brightness overlay %s; no overlay", file.c_str(), why.c_str());
        mOverlay.reset();
        XmlFreeDocument(&doc);
        return;
    }
    TiXmlNode* node = XmlFindPath(doc.document, "root/object");
    if (!node || !node->ToElement()) {
        kvWriteDbg("%s: no \"root/object\" for the brightness overlay; no overlay", file.c_str());
        mOverlay.reset();
        XmlFreeDocument(&doc);
        return;
    }
    mOverlay = std::make_shared<cObject>();
    mOverlay->Load(&doc, node->ToElement());
    mOverlay->Activate();
    XmlFreeDocument(&doc);
}

void cBrightnessController::Update(float /*dt*/) {
    // Follows the option in the frame the options dialog changes it.
    mBrightness = gApplication ? float(gApplication->mPrefs.GetBrightnessVolume()) : 50.0f;
}

void cBrightnessController::Draw(float alpha) {
    if (!mOverlay) return;
    const float offset = mBrightness - 50.0f;
    cGraphics* g = mOverlay->FindGraphics(offset > 0.0f ? "white" : "black");
    if (!g) return;
    // Brightness 80 at alpha 1 gives offset 30 and draws "white" at 0.3; exactly 50 picks "black"
    // and draws it at opacity 0.
    g->Draw(std::fabs(offset) * 0.01f * alpha);
}

void cBrightnessController::Reset() { mOverlay.reset(); }
