#pragma once
#include "minigames/cMinigameState.h"
#include "minigames/stStonePlace.h"

#include <map>
#include <string>
#include <vector>

class TiXmlElement;
class TiXmlNode;

// The stones board (id 17, "minigame_stones"): items lie on places joined by one-way links. The
// player selects an item ("ClickOnItem"), the places it can reach light up, and a click on one
// of them ("ClickOnSlot") moves it there along the link's path; the puzzle is solved when every
// place that asks for particular items holds one of them. The board is built from the current
// location's "grid" (one child per place) and "items" (one child per item) and the settings
// block at the first Enter after construction or Reset, shuffled with the application's random
// generator when the settings ask for it.
//
// The scripts report an item's arrival through "ItemOnPlace" (for example from the item's
// "OnTransformEnd"); the board counts a moved item on its new place as soon as the move starts.
// Only the items' visibility is restored from a save: a started board is built and shuffled
// again at its first Enter.
class cMinigameStones : public cMinigameState {
public:
    cMinigameStones();
    ~cMinigameStones() override;

    int GetId() const override { return StateId::kFirstMinigame; }
    void Enter() override;
    void Save(cSaveDocument& document) override;
    void Load(cSaveDocument& document) override;
    void Reset() override;

    // Selects the place of the clicked item (a started board, an item at rest).
    void ClickOnItem(cObject* target);
    // Moves the selected item to the clicked place; false when no move was made.
    virtual bool ClickOnSlot(cObject* target);
    // An item's arrival: events on a needed item, then (a started board, a real event) the win
    // test.
    virtual void ItemOnPlace(int eventType, cObject* target);
    // Every place's first needed item goes onto it (a solving aid).
    void PlaceItemsOnPlaces(cObject* target);
    // A started, unfinished board's items go back to their start places at once. The
    // selection stays: the "ResetMinigame" handlers clear it (Deselect).
    void ResetItems();
    // Nothing selected any more: the selection ring and the lit places go.
    void Deselect();
    // Items are drawn in the ascending z order of their places.
    void SortItems();
    virtual void RefreshSelection();
    virtual void CheckComplete();
    void SetPlaceReachable(stStonePlace& place, bool reachable, float fade);
    void ClearSelection();

    const std::vector<stStonePlace>& GetPlaces() const { return mPlaces; }
    int GetSelectedPlace() const { return mSelectedPlace; }
    const std::string& GetEffectsPathMask() const { return mEffectsPathMask; }
    const std::map<std::string, bool>& GetSavedVisibility() const { return mSavedVisibility; }
    // Whether a path mask can be formatted with one place index: exactly one integer
    // conversion, "%%" aside.
    static bool IsPathMaskValid(const std::string& mask);

protected:
    // Whether a place takes a moved item.
    virtual bool IsFree(const stStonePlace& place) const { return !place.item.Get(); }
    // Called once the places, links and needs are read, before the shuffle and the start
    // announcement.
    virtual void OnPlacesBuilt() {}
    // The place index holding object, or -1.
    int FindPlaceOf(const cObject* object) const;
    // The place index whose place object is object, or -1.
    int FindPlaceObject(const cObject* object) const;
    static bool IsMoving(const cObject* object);
    float FadeTime() const;
    // Puts every place's start item back at once, firing the reset events; quiet. With
    // showItems each of them is also shown at once and enabled, as on a started board built anew.
    void PutStartItemsBack(bool fireReset, bool showItems);

    std::vector<stStonePlace> mPlaces;
    int mSelectedPlace = -1;
    std::string mEffectsPathMask;
    float mMoveTime = 0.5f;
    std::map<std::string, bool> mSavedVisibility;
    bool mBoardBuilt = false;

private:
    bool ResetItemsCallback(int eventArgument, cObject* target);
    bool SortItemsCallback(int eventArgument, cObject* target);
    void BuildBoard();
    void ReadLink(TiXmlElement* element, cObject* root, const char* docName);
    void ReadPlace(TiXmlElement* element, const char* docName);
    void Shuffle();
    void ReleasePaths();
};
