/*
 * Drives the main menu's animated layers from expressions in the game config. LoadLayers reads the
 * block "root/<state name>", finds the layer container, and for each "layer" element that names an
 * object inside it stores a stMenuLayer with its target handle, resting transform and one
 * expression text per attribute. UpdateLayers then evaluates those expressions with the cursor and
 * the layer's resting values as variables, and writes the results to the target. LoadLayers must
 * run before UpdateLayers; mLayerContainer and mLayers are the state they share. An attribute with
 * no expression leaves the target's value alone.
 */
#include "states/cMainMenuState.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "core/cExpressionParser.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "scene/cObject.h"

#include <tinyxml.h>

#include <cmath>

namespace {

// Indexed by the stMenuLayer expression constants: LoadLayers reads attribute i into
// expressions[i], and Evaluate names it in its log line, so this order must match those constants.
const char* const kAttributes[stMenuLayer::kExpressionCount] = {"pos_x", "pos_y", "scale_x", "scale_y", "rotation",
                                                                 "opacity"};

// The mouse over the picture, in game units as the layers' positions are. The input manager
// already reads the display's pixel back through the display matrix: mapping it through the
// matrix once more gave display pixels, which miss the picture's centre below and above scale
// one and wherever bars move the picture.
void CursorPosition(double* x, double* y) {
    *x = 0.0;
    *y = 0.0;
    // Without an application or input manager the cursor reads as 0,0, so expressions that use it
    // still evaluate.
    if (!gApplication || !gApplication->mInputManager) return;
    *x = double(gApplication->mInputManager->mMouseX);
    *y = double(gApplication->mInputManager->mMouseY);
}

// The expression's value, or fallback when it is empty or fails. A failure is logged once
// per layer and attribute: the value of another expression of the frame is no answer.
float Evaluate(cExpressionParser& parser, stMenuLayer& layer, int which, float fallback) {
    const std::string& text = layer.expressions[which];
    // An absent or empty attribute gives the resting value, so a layer with only pos_x keeps its
    // resting y.
    if (text.empty()) return fallback;
    const GX50::str answer = parser.Evaluate(text.c_str());
    double value = 0.0;
    // Three kinds of failure: an answer text that begins with "Error" (rfind at 0 is a prefix
    // test), no "Ans" variable after evaluating, or an infinite or NaN result such as one from a
    // division by zero.
    if (std::string(answer.c_str()).rfind("Error", 0) == 0 || !parser.GetVariable("Ans", &value) ||
        !std::isfinite(value)) {
        // The flag latches for this layer and attribute. LoadLayers builds fresh layers, so a
        // reload lets the message appear again.
        if (!layer.failed[which]) {
            layer.failed[which] = true;
            kvWriteDbg("main_menu: layer \"%s\": %s \"%s\": %s; the resting value is kept", layer.name.c_str(),
                       kAttributes[which], text.c_str(), answer.c_str());
        }
        return fallback;
    }
    return float(value);
}

} // namespace

void cMainMenuState::LoadLayers() {
    cGameController* controller = GetGameController();
    cObject* root = controller ? controller->GetCurrentLocationRoot() : nullptr;
    stXmlDoc* doc = controller ? controller->mGameConfig : nullptr;
    // Without a loaded config or a location root it returns before clearing, so the layers from an
    // earlier load stay.
    if (!doc || !doc->loaded || !root) return;
    TiXmlNode* block = XmlFindPath(doc->document, ("root/" + GetName()).c_str());
    if (!block) return;
    std::string containerName;
    if (XmlAttrString(block, "layer_container", &containerName) && !containerName.empty())
        if (cObject* container = root->FindChild(containerName, true)) mLayerContainer = cObjectHandle(container);
    mLayers.clear();
    cObject* container = mLayerContainer.Get();
    // With no container the cleared list stays empty, and UpdateLayers does nothing.
    if (!container) return;
    for (TiXmlElement* element = block->FirstChildElement("layer"); element;
         element = element->NextSiblingElement("layer")) {
        stMenuLayer layer;
        // Elements with no name, or whose name matches no object under the container, add no
        // layer.
        if (!XmlAttrString(element, "name", &layer.name) || layer.name.empty()) continue;
        cObject* target = container->FindChild(layer.name, true);
        if (!target) continue;
        layer.target = cObjectHandle(target);
        // Without a transform child, the resting values are stMenuLayer's defaults.
        if (TiXmlNode* transform = element->FirstChild("transform")) {
            cTransformation rest;
            cTransformation::LoadFromXml(transform, &rest, doc);
            layer.restPosition = rest.GetPosition();
            layer.restScale = rest.GetScale();
            layer.restRotation = rest.GetRotation();
            layer.restOpacity = rest.GetOpacity();
        }
        for (int i = 0; i < stMenuLayer::kExpressionCount; ++i) XmlAttrString(element, kAttributes[i], &layer.expressions[i]);
        // A pair counts as animated if either half has an attribute. For example, pos_x="cursor_x"
        // alone sets x from the cursor, and y falls back to restPosition.y.
        layer.hasPosition = element->Attribute("pos_x") || element->Attribute("pos_y");
        layer.hasScale = element->Attribute("scale_x") || element->Attribute("scale_y");
        layer.hasRotation = element->Attribute("rotation") != nullptr;
        layer.hasOpacity = element->Attribute("opacity") != nullptr;
        mLayers.push_back(std::move(layer));
    }
}

// One parser per call. The cursor is set once per frame, and the org_ variables are overwritten
// for each layer, so each expression sees its own layer's resting values.
void cMainMenuState::UpdateLayers() {
    if (!mLayerContainer) return;
    cExpressionParser parser;
    double cursorX = 0.0, cursorY = 0.0;
    CursorPosition(&cursorX, &cursorY);
    parser.SetVariable("cursor_x", cursorX);
    parser.SetVariable("cursor_y", cursorY);
    for (stMenuLayer& layer : mLayers) {
        cObject* target = layer.target.Get();
        // Layers whose object is gone are skipped without being removed.
        if (!target) continue;
        parser.SetVariable("org_pos_x", layer.restPosition.x);
        parser.SetVariable("org_pos_y", layer.restPosition.y);
        parser.SetVariable("org_scale_x", layer.restScale.x);
        parser.SetVariable("org_scale_y", layer.restScale.y);
        parser.SetVariable("org_rotation", layer.restRotation);
        parser.SetVariable("org_opacity", layer.restOpacity);
        if (layer.hasPosition) {
            const float x = Evaluate(parser, layer, stMenuLayer::kPosX, layer.restPosition.x);
            const float y = Evaluate(parser, layer, stMenuLayer::kPosY, layer.restPosition.y);
            target->SetPosition(GX50::TVec2(x, y));
        }
        if (layer.hasOpacity) {
            float opacity = Evaluate(parser, layer, stMenuLayer::kOpacity, layer.restOpacity);
            // Opacity is clamped to 0..1 after evaluating: 1.3 becomes 1 and -0.2 becomes 0.
            opacity = opacity < 0.0f ? 0.0f : (opacity > 1.0f ? 1.0f : opacity);
            target->SetOpacity(opacity);
        }
        if (layer.hasRotation) target->SetRotation(Evaluate(parser, layer, stMenuLayer::kRotation, layer.restRotation));
        if (layer.hasScale) {
            const float x = Evaluate(parser, layer, stMenuLayer::kScaleX, layer.restScale.x);
            const float y = Evaluate(parser, layer, stMenuLayer::kScaleY, layer.restScale.y);
            target->SetScale(GX50::TVec2(x, y));
        }
    }
}
