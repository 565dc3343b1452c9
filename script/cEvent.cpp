/*
 * Builds a cEvent from an "event" element and manages the ownership of its contents. Action
 * records are raw pointers that the event deletes, and blocks are unique_ptrs. Clone copies both
 * lists deeply, and Append transfers both lists from another event.
 */
#include "script/cEvent.h"

#include "core/XmlHelpers.h"
#include "script/cScriptBlock.h"

cEvent::~cEvent() {
    // Deletes only mActions. The blocks free their own actions through their unique_ptrs.
    for (cAction* action : mActions) delete action;
}

void cEvent::Load(TiXmlNode* element) {
    std::string typeText;
    if (!XmlAttrString(element, "type", &typeText)) return;
    mType = EventTypeFromName(typeText);
    if (mType == EventType::kNone) return;

    // All "action" children are collected before any "if" child, whatever their order in the XML.
    XmlForEachChild(nullptr, element, "action", &cEvent::LoadActionChild, this);
    XmlForEachChild(nullptr, element, "if", &cEvent::LoadBlockChild, this);
}

bool cEvent::LoadActionChild(stXmlDoc*, TiXmlNode* node, void* context) {
    auto* event = static_cast<cEvent*>(context);
    auto* action = new cAction();
    action->Load(node);
    // A child without a type is still added, as a typeless record.
    event->mActions.push_back(action);
    return true;
}

bool cEvent::LoadBlockChild(stXmlDoc*, TiXmlNode* node, void* context) {
    auto* event = static_cast<cEvent*>(context);
    auto block = std::make_unique<cScriptBlock>();
    block->Load(node);
    event->mBlocks.push_back(std::move(block));
    return true;
}

std::unique_ptr<cEvent> cEvent::Clone() const {
    auto copy = std::make_unique<cEvent>();
    copy->mType = mType;
    copy->mActions.reserve(mActions.size());
    // cAction is a plain record, so copy-constructing it gives a separate action that the copy
    // owns.
    for (const cAction* action : mActions) copy->mActions.push_back(new cAction(*action));
    copy->mBlocks.reserve(mBlocks.size());
    for (const auto& block : mBlocks) copy->mBlocks.push_back(block->Clone());
    return copy;
}

void cEvent::Append(cEvent& other) {
    mActions.insert(mActions.end(), other.mActions.begin(), other.mActions.end());
    // Clearing other's list after the transfer keeps other's destructor from deleting the moved
    // actions a second time.
    other.mActions.clear();
    for (auto& block : other.mBlocks) mBlocks.push_back(std::move(block));
    other.mBlocks.clear();
}
