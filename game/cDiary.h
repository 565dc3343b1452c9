#pragma once
#include <string>
#include <vector>

class cObject;
class cSaveDocument;
namespace GUI {
class cStaticText;
}

// A book-like part of the interface whose pages scripts unlock one by one: each page is a
// scene object below the diary's root, hidden until unlocked; the player leafs through the
// unlocked pages with two buttons and reads a page counter. Base of the narrative diary, the
// bestiary and the video collector.
//
// The root, the buttons and the counter belong to the interface (not owned); the diary forgets
// them when they are destroyed (OnObjectDestroyed). The diaries of the game live in the
// program-wide list of DiaryList.h.
class cDiary {
public:
    cDiary() = default;
    virtual ~cDiary() = default;
    cDiary(const cDiary&) = delete;
    cDiary& operator=(const cDiary&) = delete;

    // Binds the GUI: the buttons "diary_next" and "diary_prev" (hidden at once) and the static
    // text "page_counter" below root.
    virtual void Init(cObject* root);
    // False without a root, for a name that is not below the root, or for a page already
    // unlocked; otherwise the page is appended and shown.
    virtual bool UnlockPage(const std::string& name);
    // Members "0", "1", ... hold the unlocked page names in unlock order.
    virtual void Save(cSaveDocument& document);
    // Clears, then unlocks the stored pages in their order (the last one is shown).
    virtual void Load(cSaveDocument& document);
    // Forgets every unlocked page (hidden), hides the buttons and raises "$clear" on the root.
    virtual void Clear();
    virtual std::string GetNotifierName() const { return "diary_notifier"; }
    // Drops every pointer to object (the root, a button, the counter, ...).
    virtual void OnObjectDestroyed(const cObject* object);

    // Moves by delta over the unlocked pages; nothing when that leaves them.
    void TurnPage(int delta);
    // Shows page index; nothing for an index at or past the count (negative indices are the
    // caller's to refuse).
    void ShowPage(int index);
    void UpdatePageCounter();
    // The root's name; "#none" without a root.
    std::string GetName() const;

    cObject* GetRoot() const { return mRoot; }
    int GetCurrentPage() const { return mCurrentPage; }
    const std::vector<std::string>& GetUnlockedPages() const { return mUnlockedPages; }
    cObject* GetNextButton() const { return mNextButton; }
    cObject* GetPrevButton() const { return mPrevButton; }
    GUI::cStaticText* GetPageCounter() const { return mPageCounter; }

protected:
    // The descendant of the root of that name; null without a root.
    cObject* FindPage(const std::string& name) const;
    // "$name" true, OnMessage on object, "$name" false.
    static void RaiseSignal(cObject* object, const std::string& flag);
    static void HideAtOnce(cObject* object);
    // The number of members of the document's current object (a bound on stored counts).
    static unsigned MemberCount(cSaveDocument& document);

    cObject* mRoot = nullptr;
    int mCurrentPage = -1;
    cObject* mNextButton = nullptr;
    cObject* mPrevButton = nullptr;
    GUI::cStaticText* mPageCounter = nullptr;
    std::vector<std::string> mUnlockedPages;
};
