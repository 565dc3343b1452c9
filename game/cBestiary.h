#pragma once
#include "game/cDiary.h"

// A diary whose every page can be leafed through from the start: the pages (the children of
// the root's first child) take their locked look from "$lock" at reset and their found look
// from "$unlock" when a script finds them. The page list holds every page; the found list the
// indices found, in order.
class cBestiary : public cDiary {
public:
    // Binds the GUI, then Reset.
    void Init(cObject* root) override;
    // False for a name not in the page list (or not below the root) and for a page already
    // found; otherwise "$unlock" goes to the page and it is shown.
    bool UnlockPage(const std::string& name) override;
    // "found" = count, then "0", "1", ... = the found page indices.
    void Save(cSaveDocument& document) override;
    // Reset, then finds the stored pages again; indices outside the page list are skipped.
    void Load(cSaveDocument& document) override;
    // The diary list's clear: every page locked again.
    void Clear() override { Reset(); }
    std::string GetNotifierName() const override { return "bestiary_notifier"; }

    // Lists every page afresh with "$lock" on each, forgets what was found, shows page 0.
    void Reset();

    const std::vector<int>& GetFound() const { return mFound; }

private:
    std::vector<int> mFound;
};
