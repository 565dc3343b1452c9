/*
 * Holds the abilities listed in an XML file as name and unlocked records, in file order, and keeps
 * the abilities panel's buttons enabled to match. Load appends records; Unlock, LockAll and
 * LoadUnlocked change the unlocked flags. The save form stores only unlocked names, each as a true
 * boolean. Duplicate names may sit in the list, but only the first record of a name is ever
 * unlocked or restored.
 */
#include "game/cAbilities.h"

#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"

#include <tinyxml.h>

#include <unordered_set>

void cAbilities::Load(const std::string& file) {
    stXmlDoc doc;
    XmlLoadDocument(&doc, file.c_str());
    // A failed load and a missing list both end here, with the document freed and the list left
    // unchanged.
    TiXmlNode* list = doc.loaded && doc.document ? XmlFindPath(doc.document, "root/abilities") : nullptr;
    if (!list) {
        kvWriteDbg("%s: no \"root/abilities\"; no abilities loaded", file.c_str());
        XmlFreeDocument(&doc);
        return;
    }
    GX50::TStringTable* strings = GX50::TPlatform::GetStringTable();
    for (TiXmlElement* e = list->FirstChildElement("item"); e; e = e->NextSiblingElement("item")) {
        std::string name;
        // An item without a name is skipped. An item without a string-table entry is logged but
        // still added, locked.
        if (!XmlAttrString(e, "name", &name)) continue;
        if (!strings || !strings->StringExists(name))
            kvWriteDbg("Abilities: strings.xml doesn't contain tooltip text for item %s", name.c_str());
        mAbilities.push_back({name, false});
    }
    XmlFreeDocument(&doc);
}

bool cAbilities::HasAbility(const std::string& name) const {
    for (const stAbility& a : mAbilities)
        if (a.name == name) return true;
    return false;
}

bool cAbilities::HasAbilityForGraphics(const cGraphics* graphics) const {
    // A null graphics is looked up under an empty name.
    return HasAbility(graphics ? graphics->GetName() : std::string());
}

void cAbilities::Unlock(const std::string& name) {
    for (stAbility& a : mAbilities) {
        if (a.name != name) continue;
        a.unlocked = true;
        // The panel is refreshed at once so the matching button becomes enabled; an unknown name
        // changes nothing and refreshes nothing.
        if (const cGameController* controller = GetGameController()) RefreshPanel(controller->mAbilitiesPanel);
        return;
    }
}

void cAbilities::LockAll() {
    for (stAbility& a : mAbilities) a.unlocked = false;
}

void cAbilities::SaveUnlocked(cSaveDocument& document) const {
    // Names already written are skipped, so a duplicate record never writes its key twice.
    std::unordered_set<std::string> saved;
    for (const stAbility& a : mAbilities)
        if (a.unlocked && saved.insert(a.name).second) document.PutBool(a.name, true);
}

void cAbilities::LoadUnlocked(cSaveDocument& document) {
    // Everything is locked first, so an ability missing from the document stays locked.
    LockAll();
    // Only the first record of a name is ever unlocked, as Unlock does it.
    std::unordered_set<std::string> seen;
    for (stAbility& a : mAbilities) {
        if (!seen.insert(a.name).second) continue;
        bool unlocked = false;
        // An ability is unlocked only when its key is present and holds true.
        a.unlocked = document.GetBool(a.name, &unlocked) && unlocked;
    }
}

void cAbilities::RefreshPanel(cObject* panel) const {
    if (!panel) return;
    for (const stAbility& a : mAbilities)
        if (cObject* object = panel->FindChild(a.name, true)) object->SetEnabled(a.unlocked, false);
}

cGraphics* GetAbilityGraphics(cObject* button, bool own) {
    if (!button) return nullptr;
    cObject* source = button;
    // With own false, the graphics come from the GUI root's object of the same name rather than
    // from the button itself; the result is null when there is no controller, no root or no such
    // object.
    if (!own) {
        const cGameController* controller = GetGameController();
        cObject* root = controller ? controller->mGuiRoot : nullptr;
        source = root ? root->FindChild(button->GetName(), true) : nullptr;
    }
    if (!source || source->GetGraphics().empty()) return nullptr;
    return source->GetGraphics().front();
}
