#pragma once
#include "script/EventNames.h"
#include "script/cAction.h"

#include <memory>
#include <vector>

class TiXmlNode;
class cScriptBlock;
struct stXmlDoc;

// The script of one event type of a scene object, read from an "event" element: its plain
// actions (the "action" children) and its script blocks (the "if" children). When the event
// fires, all plain actions run first and then the blocks in order, whatever the order of the
// children in the XML.
//
// The event owns every action record and block in its lists. Not copyable: Clone makes the
// deep copy an object copy needs.
class cEvent {
public:
    cEvent() = default;
    ~cEvent();
    cEvent(const cEvent&) = delete;
    cEvent& operator=(const cEvent&) = delete;

    // Reads "type" and, only when it names one of the event types, the children. A missing
    // or unknown type leaves the event empty with type EventType::kNone.
    void Load(TiXmlNode* element);
    // A new event with the same type and a deep copy of every action and block.
    std::unique_ptr<cEvent> Clone() const;
    // Moves other's actions and blocks to the end of this event's lists (a second "event"
    // element of a type the object already has); other is left empty.
    void Append(cEvent& other);

    int mType = EventType::kNone;
    cActionList mActions;  // owned
    std::vector<std::unique_ptr<cScriptBlock>> mBlocks;

private:
    static bool LoadActionChild(stXmlDoc* doc, TiXmlNode* node, void* context);
    static bool LoadBlockChild(stXmlDoc* doc, TiXmlNode* node, void* context);
};
