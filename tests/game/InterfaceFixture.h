#pragma once
// Shared set-up of the interface tests: the game of tests/data/game/interface (the save tests'
// locations, an inventory strip, a diary and a video collector that start closed, an abilities
// panel with a particle ability, a tutorial panel and an in-game menu) in the hall, with a
// particles manager so that the particle ability runs.
#include "SaveFixture.h"

#include "game/cTutorial.h"
#include "game/cVideoCollector.h"
#include "media/cParticlesManager.h"
#include "scene/cGraphics.h"
#include "scene/cParticleKindPart.h"

#include <string>

namespace InterfaceTest {

class Interface : public SaveTest::Save {
protected:
    Interface() : Save("game/interface/config.xml") {
        EXPECT_TRUE(particles.Initialize());
        particles.SeedRandom(3);
        env.app.mParticlesManager = &particles;
        // The interface loaded before the manager was there: the spark takes its effect now.
        if (Gui("inv_spark")) {
            Spark()->UnloadResources();
            Spark()->LoadResources();
        }
        Enter("hall");
    }
    ~Interface() override {
        GetTutorial().Reset();
        // The effect goes before the manager that made it.
        if (Gui("inv_spark")) Spark()->UnloadResources();
        env.app.mParticlesManager = nullptr;
    }

    cObject* Gui(const std::string& name) { return gc().mGuiRoot ? gc().mGuiRoot->FindChild(name, true) : nullptr; }
    cInventory& inv() { return gc().mInventory; }
    // The particle ability's graphic (the first graphic of its panel button).
    cGraphics* Spark() { return Gui("inv_spark")->GetGraphics().front(); }
    static cParticleKindPart& Particles(cGraphics* g) { return *dynamic_cast<cParticleKindPart*>(g->GetKindPart()); }
    // Runs a global callback of the current state on target.
    bool Call(const std::string& name, cObject* target) {
        return env.app.mCurrentState && env.app.mCurrentState->CallGlobal(name, 0, target, nullptr);
    }

    cParticlesManager particles;
};

} // namespace InterfaceTest
