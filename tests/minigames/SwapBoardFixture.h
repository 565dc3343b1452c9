#pragma once
// Helpers shared by the tests of the stones and coat-of-arms boards.
#include "core/cSaveDocument.h"
#include "minigames/cMinigameCoatOfArms.h"
#include "scene/cObject.h"

#include <string>

namespace MinigameTest {

// A new board of class T running under name; with started, loaded as a started one.
template <class T>
T* MakeBoard(const std::string& name, bool started) {
    auto* board = new T;
    board->SetName(name);
    if (started) {
        cSaveDocument document;
        document.PutBool("started", true);
        document.SetCurrentObject(document.GetRoot());
        board->Load(document);
    }
    return board;
}

// The name of the item each place of a coat-of-arms board records, "-" for none.
inline std::string Currents(const cMinigameCoatOfArms* board) {
    std::string s;
    for (const auto& couple : board->GetCouples()) {
        const cObject* current = couple->current.Get();
        s += (s.empty() ? "" : " ") + (current ? current->name : std::string("-"));
    }
    return s;
}

// Runs the scene below root (its animations) for seconds.
inline void RunScene(cObject* root, float seconds) {
    for (float t = 0.0f; t < seconds; t += 0.01f) root->Update(0.01f);
}

} // namespace MinigameTest
