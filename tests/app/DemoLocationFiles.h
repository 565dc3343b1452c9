#pragma once
// The demo's location files as its "locations.xml" lists them, for tests that read their cases
// from the data (every route, every dragged object, every calendar).
#include "core/XmlHelpers.h"

#include <tinyxml.h>

#include <string>

// Calls visit(id, document) for each listed location whose file loads, in the list's order.
// False when the list itself does not load.
template <class Visit>
bool ForEachDemoLocationFile(Visit visit) {
    stXmlDoc list;
    XmlLoadDocument(&list, "locations.xml");
    if (!list.loaded || !list.document) {
        XmlFreeDocument(&list);
        return false;
    }
    TiXmlElement* root = list.document->FirstChildElement("root");
    for (TiXmlElement* l = root ? root->FirstChildElement("location") : nullptr; l; l = l->NextSiblingElement("location")) {
        std::string id, source;
        XmlAttrString(l, "id", &id);
        XmlAttrString(l, "source", &source);
        stXmlDoc doc;
        XmlLoadDocument(&doc, source.c_str());
        if (doc.loaded && doc.document) visit(id, doc.document);
        XmlFreeDocument(&doc);
    }
    XmlFreeDocument(&list);
    return true;
}
