#pragma once
// The room of the pawn boards (tests/data/minigames/pawns.xml): four chips at the corners of a
// 200-pixel square from (100, 100), clockwise from the top left, and a fifth below it; a pawn
// object on each chip, and a line object for pairs of pawns, each with its "line" graphic.
#include "MinigameFixture.h"

#include "minigames/cMinigameHandsPawns.h"
#include "scene/cGraphics.h"

#include <string>

namespace MinigameTest {

class PawnRoom : public Minigames {
protected:
    PawnRoom() : Minigames("minigames/pawns.xml") {
        for (int i = 1; i <= 5; ++i) {
            Place("chip_" + std::to_string(i), Corner(i));
            Place("pawn_" + std::to_string(i), Corner(i));
        }
        for (const char* name : {"12", "23", "34", "41", "13", "24"}) {
            cObject* line = AddChild(Room(), name);
            auto* graphics = new cGraphics();
            graphics->SetName("line");
            line->AddGraphics(graphics, true);
        }
        Room()->Activate();
    }
    static GX50::TVec2 Corner(int chip) {
        static const GX50::TVec2 corners[5] = {{100, 100}, {300, 100}, {300, 300}, {100, 300}, {200, 450}};
        return corners[(chip - 1) % 5];
    }
    cObject* Place(const std::string& name, const GX50::TVec2& position) {
        cObject* object = AddChild(Room(), name);
        object->SetPosition(position);
        return object;
    }
    cObject* Object(const std::string& name) { return Room()->FindChild(name, true); }
    cObject* Chip(int id) { return Object("chip_" + std::to_string(id)); }
    cObject* Pawn(int id) { return Object("pawn_" + std::to_string(id)); }
    cGraphics* LineGraphics(const std::string& name) { return Object(name)->FindGraphics("line"); }
    // Puts every pawn object on the chip the board says it stands on.
    static void SeatPawns(const cMinigameHandsPawns& board) {
        for (const auto& chip : board.GetChips())
            if (chip->pawn && chip->pawn->object.Get() && chip->object.Get())
                chip->pawn->object.Get()->SetPosition(chip->object.Get()->GetPosition());
    }
    // The pawn ids chip by chip (0 for an empty chip).
    static std::string Layout(const cMinigameHandsPawns& board) {
        std::string ids;
        for (const auto& chip : board.GetChips()) ids += char('0' + (chip->pawn ? chip->pawn->id : 0));
        return ids;
    }
};

} // namespace MinigameTest
