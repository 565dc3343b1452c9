#pragma once
#include <string>

class cDiary;
class cObject;
class cPrefs;
struct stXmlDoc;
class TiXmlElement;

// The program-wide list of diaries (owned, in creation order), built from the "diaries" list
// of the game configuration below the diary root, and the diary root itself (an interface
// object, not owned). Unknown diary names make every operation do nothing.

void SetDiaryRoot(cObject* root);
cObject* GetDiaryRoot();
// Every "root/diaries/diary" of the game configuration goes to CreateDiaryFromXml.
void LoadDiaryList();
// A diary of the element's "type" for the diary root's descendant "object_name"; nothing
// without the root or the object (logged).
void CreateDiaryFromXml(stXmlDoc* doc, TiXmlElement* element);
cDiary* FindDiary(const std::string& name);
bool UnlockDiaryPageByName(const std::string& diary, const std::string& page);
// False when the diary is not a narrative diary.
bool UnlockDiaryNarrativeByName(const std::string& diary, const std::string& narrative);
// "diary_notifier" for an unknown diary.
std::string GetDiaryNotifierName(const std::string& diary);
// A diary's root and the diary root are visible, and the diary root's parent with all its
// ancestors.
bool IsDiaryShown();
void HideDiaryRoot(float fadeTime);
void ClearAllDiaries();
void DestroyAllDiaries();
// One document per diary in the current profile: name + "_ce" on the bonus track, + "_se"
// otherwise. A diary without a stored document is left as it is.
void SaveDiaries(cPrefs& prefs, bool bonus);
void LoadDiaries(cPrefs& prefs, bool bonus);
// Forgets object everywhere in the family: roots, buttons, counters, the diary root, the video
// collector's containers.
void OnDiaryObjectDestroyed(const cObject* object);
// How many diaries the list holds.
size_t GetDiaryCount();
