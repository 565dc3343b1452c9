/*
 * Keeps the program-wide list of diaries, built from the game configuration's "root/diaries"
 * entries, together with the diary root they live under. SetDiaryRoot must come before
 * LoadDiaryList, because CreateDiaryFromXml looks for each diary's object below that root and does
 * nothing without it. Lookups match the diary's own name and take the first match in creation
 * order. Save and load give each diary its own document per track. OnDiaryObjectDestroyed has to
 * run when a scene object dies, so that neither the root pointer nor the diaries keep naming it.
 */
#include "game/DiaryList.h"

#include "core/XmlHelpers.h"
#include "core/cPrefs.h"
#include "core/cSaveDocument.h"
#include "framework/kvWriteDbg.h"
#include "game/cBestiary.h"
#include "game/cDiary.h"
#include "game/cDiaryMultipleNarratives.h"
#include "game/cGameController.h"
#include "game/cVideoCollector.h"
#include "scene/cObject.h"

#include <memory>
#include <vector>

namespace {

// Never destroyed itself (a controller among the statics empties it at exit); emptied with the
// controller that built it.
std::vector<std::unique_ptr<cDiary>>& Diaries() {
    static auto* diaries = new std::vector<std::unique_ptr<cDiary>>;
    return *diaries;
}

cObject* gDiaryRoot = nullptr;

// Example: a diary named "map" is stored under "map_ce" on the bonus track and under "map_se"
// otherwise, so the two tracks never share a document.
std::string DocumentKey(const cDiary& diary, bool bonus) { return diary.GetName() + (bonus ? "_ce" : "_se"); }

} // namespace

void SetDiaryRoot(cObject* root) { gDiaryRoot = root; }
cObject* GetDiaryRoot() { return gDiaryRoot; }
size_t GetDiaryCount() { return Diaries().size(); }

void LoadDiaryList() {
    cGameController* controller = GetGameController();
    stXmlDoc* config = controller ? controller->mGameConfig : nullptr;
    if (!config || !config->loaded) return;
    TiXmlNode* list = XmlFindPath(config->document, "root/diaries");
    for (TiXmlElement* e = list ? list->FirstChildElement("diary") : nullptr; e; e = e->NextSiblingElement("diary"))
        CreateDiaryFromXml(config, e);
}

void CreateDiaryFromXml(stXmlDoc* doc, TiXmlElement* element) {
    if (!gDiaryRoot || !element) return;
    std::string name, type;
    XmlAttrString(element, "object_name", &name);
    // An empty object_name skips the search and ends in the logged failure below.
    cObject* object = name.empty() ? nullptr : gDiaryRoot->FindChild(name, true);
    if (!object) {
        kvWriteDbg("%s: diary \"%s\": no such object below \"diary_root\"; no diary made", XmlDocName(doc), name.c_str());
        return;
    }
    XmlAttrString(element, "type", &type);
    std::unique_ptr<cDiary> diary;
    // A missing or unrecognised type gives a plain cDiary.
    if (type == "bestiary") diary = std::make_unique<cBestiary>();
    else if (type == "multiple_narratives_diary") diary = std::make_unique<cDiaryMultipleNarratives>();
    else diary = std::make_unique<cDiary>();
    // Init runs before the push_back, so the list holds only initialised diaries.
    diary->Init(object);
    Diaries().push_back(std::move(diary));
}

cDiary* FindDiary(const std::string& name) {
    // The first diary with the name wins; a later diary with the same name is never found.
    for (const auto& diary : Diaries())
        if (diary->GetName() == name) return diary.get();
    return nullptr;
}

bool UnlockDiaryPageByName(const std::string& diary, const std::string& page) {
    cDiary* found = FindDiary(diary);
    return found && found->UnlockPage(page);
}

bool UnlockDiaryNarrativeByName(const std::string& diary, const std::string& narrative) {
    // dynamic_cast gives null both for an unknown name and for a diary of another type, and either
    // case answers false.
    auto* found = dynamic_cast<cDiaryMultipleNarratives*>(FindDiary(diary));
    return found && found->UnlockNarrative(narrative);
}

std::string GetDiaryNotifierName(const std::string& diary) {
    const cDiary* found = FindDiary(diary);
    return found ? found->GetNotifierName() : "diary_notifier";
}

bool IsDiaryShown() {
    // Every diary is checked; one diary with a visible root object is enough.
    bool anyShown = false;
    for (const auto& diary : Diaries())
        if (diary->GetRoot() && diary->GetRoot()->visible) anyShown = true;
    // The diary root must also be visible, and so must its parent chain; a diary root without a
    // parent counts as shown.
    if (!anyShown || !gDiaryRoot || !gDiaryRoot->visible) return false;
    cObject* parent = gDiaryRoot->GetParent();
    return !parent || parent->IsVisibleInHierarchy();
}

void HideDiaryRoot(float fadeTime) {
    if (gDiaryRoot) gDiaryRoot->SetVisible(false, fadeTime, false);
}

void ClearAllDiaries() {
    for (const auto& diary : Diaries()) diary->Clear();
}

void DestroyAllDiaries() { Diaries().clear(); }

void SaveDiaries(cPrefs& prefs, bool bonus) {
    for (const auto& diary : Diaries()) {
        // A fresh document for each diary, so entries from one diary never carry into the next
        // diary's save.
        cSaveDocument document;
        diary->Save(document);
        prefs.SaveDocument(DocumentKey(*diary, bonus), &document);
    }
}

void LoadDiaries(cPrefs& prefs, bool bonus) {
    for (const auto& diary : Diaries()) {
        cSaveDocument document;
        // When the profile has no document under the key, the diary keeps whatever state it
        // already has.
        if (prefs.LoadDocument(DocumentKey(*diary, bonus), &document)) diary->Load(document);
    }
}

void OnDiaryObjectDestroyed(const cObject* object) {
    // The root pointer is cleared only when the root itself is dying; the diaries and the video
    // collector then drop their own references.
    if (gDiaryRoot == object) gDiaryRoot = nullptr;
    for (const auto& diary : Diaries()) diary->OnObjectDestroyed(object);
    cVideoCollector::Instance().OnObjectDestroyed(object);
}
