/*
 * Rebuilds parts of the game interface from the XML file named by the "gui" attribute of
 * "root/game_controller" in the game config. ResetSpecialHOPanel replaces the single panel kept in
 * mSpecialPanelsHos with a fresh copy of the object with the same name, and puts it back at its
 * old child index. RebuildInterface reloads every named top-level object and swaps each one for
 * the child of mGuiRoot that has its name. Both functions append through LoadChildElement and then
 * move the new object into place, and both free the loaded document before anything is activated.
 */
#include "game/cGameController.h"

#include "core/XmlHelpers.h"
#include "framework/kvWriteDbg.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>
#include <vector>

void cGameController::ResetSpecialHOPanel() {
    cObject* old = mSpecialPanelsHos;
    cObject* parent = old ? old->GetParent() : nullptr;
    // A panel outside the interface tree has no place to be rebuilt in.
    if (!parent) return;
    const std::string name = old->name;
    const auto& siblings = parent->GetChildren();
    // The index is taken before removal so that the rebuilt panel can go back to it; if old is not
    // among the siblings, it equals the sibling count.
    const size_t position = size_t(std::find(siblings.begin(), siblings.end(), old) - siblings.begin());
    parent->RemoveChild(old);
    delete old;  // the destructor clears mSpecialPanelsHos
    mSpecialPanelsHos = nullptr;

    std::string file;
    TiXmlNode* config = mGameConfig ? XmlFindPath(mGameConfig->document, "root/game_controller") : nullptr;
    if (!config || !XmlAttrString(config, "gui", &file) || file.empty()) {
        kvWriteDbg("ResetSpecialHOPanel: no \"gui\" file in \"root/game_controller\"; panel \"%s\" not rebuilt",
                   name.c_str());
        return;
    }
    stXmlDoc doc;
    XmlLoadDocument(&doc, file.c_str());
    TiXmlNode* root = doc.loaded ? XmlFindPath(doc.document, "root/object") : nullptr;
    TiXmlElement* found = nullptr;
    // Only direct "object" children of "root/object" are searched, and the first one whose name
    // matches is used.
    for (TiXmlElement* e = root ? root->FirstChildElement("object") : nullptr; e && !found; e = e->NextSiblingElement("object")) {
        std::string objectName;
        if (XmlAttrString(e, "name", &objectName) && objectName == name) found = e;
    }
    if (!found) {
        kvWriteDbg("%s: no object \"%s\" below \"root/object\"; panel not rebuilt", file.c_str(), name.c_str());
        XmlFreeDocument(&doc);
        return;
    }
    cObject* panel = parent->LoadChildElement(&doc, found);
    XmlFreeDocument(&doc);
    if (!panel) return;
    panel->Activate();
    // Back to its old place: LoadChildElement appended it.
    if (cObject* next = parent->GetChild(unsigned(position)); next && next != panel) {
        parent->RemoveChild(panel);
        parent->InsertChildBefore(next, panel);
    }
    mSpecialPanelsHos = panel;
}

void cGameController::RebuildInterface() {
    std::string file;
    TiXmlNode* config = mGameConfig && mGameConfig->loaded ? XmlFindPath(mGameConfig->document, "root/game_controller")
                                                            : nullptr;
    if (!mGuiRoot || !config || !XmlAttrString(config, "gui", &file) || file.empty()) return;
    stXmlDoc doc;
    XmlLoadDocument(&doc, file.c_str());
    TiXmlNode* root = doc.loaded ? XmlFindPath(doc.document, "root/object") : nullptr;
    if (!root) {
        kvWriteDbg("%s: no \"root/object\"; the interface is not rebuilt for the new game", file.c_str());
        XmlFreeDocument(&doc);
        return;
    }
    std::vector<cObject*> fresh;
    for (TiXmlElement* e = root->FirstChildElement("object"); e; e = e->NextSiblingElement("object")) {
        std::string name;
        if (!XmlAttrString(e, "name", &name) || name.empty()) continue;
        // The lookup runs before the new copy is loaded, so it cannot return the copy.
        cObject* old = mGuiRoot->FindChild(name, false);
        cObject* child = mGuiRoot->LoadChildElement(&doc, e);
        if (!child) continue;
        if (old) {
            // In the old one's place: LoadChildElement appended it.
            mGuiRoot->RemoveChild(child);
            mGuiRoot->InsertChildBefore(old, child);
            mGuiRoot->RemoveChild(old);
            cObject::Destroy(old);
        }
        fresh.push_back(child);
    }
    XmlFreeDocument(&doc);
    // Activation, binding and OnStart run only after every object is loaded and placed, so binding
    // sees the whole new tree and OnStart scripts run after it.
    for (cObject* child : fresh) child->Activate();
    BindInterfaceObjects(config);
    BindGoalsAndTaskBoard(false);
    for (cObject* child : fresh) child->FireEvent(EventType::OnStart, true);
}
