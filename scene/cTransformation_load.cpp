/*
 * Fills a transformation from the child nodes of an XML element: position with alignment and size,
 * then scale, rotation, pivot, skew and opacity. Every child and every attribute is optional. A
 * missing one keeps the field's current value, so the target's earlier state serves as the
 * default. The cached matrix is marked stale at the end so that it is rebuilt from the new values.
 */
#include "scene/cTransformation.h"

#include "core/XmlHelpers.h"

#include <string>

void cTransformation::LoadFromXml(TiXmlNode* element, cTransformation* target, stXmlDoc* /*doc*/) {
    if (!element || !target) return;
    cTransformation& t = *target;

    if (TiXmlNode* node = XmlFindPath(element, "position")) {
        XmlAttrFloat(node, "x", &t.mPosition.x);
        XmlAttrFloat(node, "y", &t.mPosition.y);
        // Words other than these keep the alignment as it was.
        std::string align;
        if (XmlAttrString(node, "halign", &align)) {
            if (align == "left") t.mHAlign = kAlignLeft;
            else if (align == "center") t.mHAlign = kAlignCenter;
            else if (align == "right") t.mHAlign = kAlignRight;
        }
        if (XmlAttrString(node, "valign", &align)) {
            if (align == "top") t.mVAlign = kAlignTop;
            else if (align == "center") t.mVAlign = kAlignMiddle;
            else if (align == "bottom") t.mVAlign = kAlignBottom;
        }
        XmlAttrInt(node, "width", &t.mWidth);
        XmlAttrInt(node, "height", &t.mHeight);
    }
    if (TiXmlNode* node = XmlFindPath(element, "scale")) {
        float xy = 0.0f;
        // A single "xy" gives a uniform scale and wins over separate "x" and "y"; for example,
        // xy="2" sets (2, 2) whatever else the node holds.
        if (XmlAttrFloat(node, "xy", &xy)) {
            t.mScale = GX50::TVec2(xy, xy);
        } else {
            XmlAttrFloat(node, "x", &t.mScale.x);
            XmlAttrFloat(node, "y", &t.mScale.y);
        }
    }
    if (TiXmlNode* node = XmlFindPath(element, "rotation")) XmlAttrFloat(node, "angle", &t.mRotation);
    if (TiXmlNode* node = XmlFindPath(element, "pivot")) {
        XmlAttrFloat(node, "x", &t.mPivot.x);
        XmlAttrFloat(node, "y", &t.mPivot.y);
    }
    if (TiXmlNode* node = XmlFindPath(element, "skew")) {
        XmlAttrFloat(node, "x", &t.mSkew.x);
        XmlAttrFloat(node, "y", &t.mSkew.y);
    }
    if (TiXmlNode* node = XmlFindPath(element, "opacity")) {
        // This starts from the current opacity so that a node without "x" keeps it, and it goes
        // through SetOpacity rather than writing the field.
        float opacity = t.mOpacity;
        XmlAttrFloat(node, "x", &opacity);
        t.SetOpacity(opacity);
    }
    t.mMatrixValid = false;
}
