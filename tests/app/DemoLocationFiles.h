#pragma once
// The demo's location files as its "locations.xml" lists them, for tests that read their cases
// from the data (every route, every dragged object, every calendar, every kind of state), and the
// doors between the locations that those files make.
#include "core/XmlHelpers.h"

#include <tinyxml.h>

#include <deque>
#include <map>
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

// The first listed location of each kind of state, by the list of the demo.
inline std::map<std::string, std::string> LocationOfEachKind() {
    std::map<std::string, std::string> first;
    for (const auto& [id, kind] : DemoLocationStates()) first.emplace(kind, id);
    return first;
}

// The doors of the demo: for each location, the objects a click on which goes to another
// location, read from the locations' files. The title's Play leads to the hall.
using DoorMap = std::map<std::string, std::map<std::string, std::string>>;  // from -> to -> object

namespace DemoDoorsDetail {

// The location an event's actions go to whatever the game's flags say ("GotoLocation", or
// "OpenPuzzles" with the puzzle's location), leaving out those under a condition.
inline bool LeadsTo(TiXmlElement* node, std::string* target, int depth) {
    if (depth > 256) return false;
    for (TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
        // A child's own doors are its own; a conditional one need not open.
        if (e->ValueStr() == "object" || e->ValueStr() == "if") continue;
        const std::string type = e->Attribute("type") ? e->Attribute("type") : "";
        const char* function = e->Attribute("function");
        if (e->ValueStr() == "action" && type == "GotoLocation" && e->Attribute("location")) {
            *target = e->Attribute("location");
            return true;
        }
        if (e->ValueStr() == "action" && type == "CallFunction" && function && std::string(function) == "OpenPuzzles" &&
            e->Attribute("arguments")) {
            *target = e->Attribute("arguments");
            return true;
        }
        if (LeadsTo(e, target, depth + 1)) return true;
    }
    return false;
}

inline void CollectDoors(const std::string& location, TiXmlElement* node, DoorMap* doors, int depth) {
    if (depth > 256) return;
    for (TiXmlElement* e = node->FirstChildElement("object"); e; e = e->NextSiblingElement("object")) {
        std::string target;
        for (TiXmlElement* event = e->FirstChildElement("event"); event && target.empty(); event = event->NextSiblingElement("event"))
            if (const char* type = event->Attribute("type"); type && std::string(type) == "OnMouseClick") LeadsTo(event, &target, 0);
        if (!target.empty() && target != location && e->Attribute("name") && !(*doors)[location].count(target))
            (*doors)[location][target] = e->Attribute("name");
        CollectDoors(location, e, doors, depth + 1);
    }
}

} // namespace DemoDoorsDetail

inline DoorMap DemoDoors() {
    DoorMap doors;
    ForEachDemoLocationFile([&](const std::string& id, TiXmlDocument* document) {
        if (TiXmlElement* root = document->FirstChildElement("root")) DemoDoorsDetail::CollectDoors(id, root, &doors, 0);
    });
    doors["main_menu"]["hall"] = "play_btn";
    return doors;
}

// The shortest way by doors from one location to another: the locations passed, from first.
// Empty when none leads there.
inline std::vector<std::string> WayTo(const DoorMap& doors, const std::string& from, const std::string& location) {
    std::map<std::string, std::string> cameFrom{{from, ""}};
    std::deque<std::string> open{from};
    while (!open.empty()) {
        const std::string at = open.front();
        open.pop_front();
        if (at == location) {
            std::vector<std::string> way;
            for (std::string step = at; !step.empty(); step = cameFrom[step]) way.insert(way.begin(), step);
            return way;
        }
        const auto found = doors.find(at);
        if (found == doors.end()) continue;
        for (const auto& [to, object] : found->second)
            if (cameFrom.emplace(to, at).second) open.push_back(to);
    }
    return {};
}
