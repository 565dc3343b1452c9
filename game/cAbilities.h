#pragma once
#include <string>
#include <vector>

class cGraphics;
class cObject;
class cSaveDocument;

// Tools the player unlocks and takes from the abilities panel, like items that are never used
// up. Filled once from the abilities file; records keep file order, duplicates stay and the
// first record of a name wins every lookup.
class cAbilities {
public:
    struct stAbility {
        std::string name;
        bool unlocked = false;
    };

    // "root/abilities/item@name"; a file that does not load, or lacks "root/abilities", changes
    // nothing. A name without a string-table text is logged and still loads.
    void Load(const std::string& file);
    bool HasAbility(const std::string& name) const;
    // HasAbility of the graphic's name (the empty name for null).
    bool HasAbilityForGraphics(const cGraphics* graphics) const;
    // Unlocks the first record of that name and refreshes the controller's abilities panel.
    void Unlock(const std::string& name);
    // Each panel descendant named like a record gets the record's unlocked state as its
    // enabled flag; only a change fires "OnEnabled" / "OnDisabled".
    void RefreshPanel(cObject* panel) const;
    // Every record locked again (a new game, another player's); the panel is not refreshed.
    void LockAll();
    // What a game has unlocked belongs to its save: one true member per unlocked name.
    void SaveUnlocked(cSaveDocument& document) const;
    // Unlocks the records the document names with true, after LockAll; other members are
    // ignored. The panel is not refreshed.
    void LoadUnlocked(cSaveDocument& document);
    const std::vector<stAbility>& GetAbilities() const { return mAbilities; }

private:
    std::vector<stAbility> mAbilities;
};

// own: the button's first graphics; else the first graphics of the object of the button's
// name below the interface root. Null when any of them is missing.
cGraphics* GetAbilityGraphics(cObject* button, bool own);
