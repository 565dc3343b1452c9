#pragma once
// Shared set-up of the application tests: the display brought up headless, a recording desktop
// in place of the real one (no box, browser or screen-saver change reaches the machine), and the
// display given back at the test screen size afterwards; players made before a start.
#include "core/cPrefs.h"
#include "framework/DisplayFixture.h"
#include "framework/TDesktopRecorder.h"
#include "framework/TPrefsDB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DisplayTest::Up());
        auto owned = std::make_unique<GX50::TDesktopRecorder>();
        desktop = owned.get();
        GX50::TDesktop::SetInstance(std::move(owned));
    }
    void TearDown() override {
        GX50::TPlatform::SetDisplay(DisplayTest::kScreenW, DisplayTest::kScreenH, false);
        GX50::TDesktop::SetInstance(nullptr);
    }

    // How often the desktop was asked exactly this ("OpenBrowser https://...").
    size_t CountCalls(const std::string& call) const {
        const auto& calls = desktop->GetCalls();
        return size_t(std::count(calls.begin(), calls.end(), call));
    }

    // Players made before the first start, the first of them current, each playing in a window.
    static void MakePlayers(const std::vector<std::string>& names) {
        cPrefs prefs;
        prefs.Load();
        for (const std::string& name : names) {
            ASSERT_TRUE(prefs.CreateProfile(name));
            prefs.SetFullscreenMode(false);  // each player's own option
        }
        prefs.GetDatabase()->SetCurrentUser(0);
        ASSERT_TRUE(prefs.Save());
    }

    GX50::TDesktopRecorder* desktop = nullptr;
};
