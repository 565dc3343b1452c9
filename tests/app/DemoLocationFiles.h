#pragma once
// The demo's location files as its "locations.xml" lists them, for tests that read their cases
// from the data (every route, every dragged object, every calendar, every kind of state).
#include "core/XmlHelpers.h"

#include <tinyxml.h>

#include <string>
#include <utility>
#include <vector>

// Calls visit(id, source, gameState) for each entry of the list, in its order. False when the
// list itself does not load.
template <class Visit>
bool ForEachDemoLocationEntry(Visit visit) {
    stXmlDoc list;
    XmlLoadDocument(&list, "locations.xml");
    if (!list.loaded || !list.document) {
        XmlFreeDocument(&list);
        return false;
    }
    TiXmlElement* root = list.document->FirstChildElement("root");
    for (TiXmlElement* l = root ? root->FirstChildElement("location") : nullptr; l; l = l->NextSiblingElement("location")) {
        std::string id, source, state;
        XmlAttrString(l, "id", &id);
        XmlAttrString(l, "source", &source);
        XmlAttrString(l, "game_state", &state);
        visit(id, source, state);
    }
    XmlFreeDocument(&list);
    return true;
}

// Calls visit(id, document) for each listed location whose file loads, in the list's order.
// False when the list itself does not load.
template <class Visit>
bool ForEachDemoLocationFile(Visit visit) {
    return ForEachDemoLocationEntry([&](const std::string& id, const std::string& source, const std::string&) {
        stXmlDoc doc;
        XmlLoadDocument(&doc, source.c_str());
        if (doc.loaded && doc.document) visit(id, doc.document);
        XmlFreeDocument(&doc);
    });
}

// The listed locations with the kind of state each runs in (its "game_state"), in the list's
// order; empty when the list does not load.
inline std::vector<std::pair<std::string, std::string>> DemoLocationStates() {
    std::vector<std::pair<std::string, std::string>> states;
    ForEachDemoLocationEntry([&](const std::string& id, const std::string&, const std::string& state) {
        states.emplace_back(id, state);
    });
    return states;
}
