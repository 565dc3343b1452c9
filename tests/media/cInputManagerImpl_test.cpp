/*
 * Tests the cursor side of the input managers. cHardwareInputManager loads a cursor set into a
 * custom map and a system map, selects from the map of the current mode, applies OS cursors or
 * platform textures, animates frame lists and caches faded copies. cDrawnInputManager instead
 * draws the chosen picture itself, through a cInputHost. WriteCursorImages writes a 4x4 PNG and a
 * one-picture .cur for each named colour, once per process, and ColourOf reads back the first
 * pixel, so each check identifies a picture by its colour. FakeHost supplies the display matrix
 * and the draw-default switch for the drawn manager.
 */
#include "media/cInputManagerImpl.h"

#include "framework/KorvendExec.h"
#include "framework/TEvent.h"
#include "framework/TImageCodec.h"
#include "framework/TOsCursor.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "media/cInputHost.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using GX50::TEvent;
using GX50::TOsCursor;
using GX50::TTexture;
using OsCursor = std::shared_ptr<TOsCursor>;

const char* const kCursorSet = "gui/cursors/cursors.xml";

// One opaque colour per picture, so that the picture shown can be told by its colour.
const std::map<std::string, uint32_t>& Colours() {
    static const std::map<std::string, uint32_t> colours = {
        {"arrow", 0xFFFF0000u}, {"hand", 0xFF00FF00u},  {"hand1", 0xFF0000FFu}, {"hand2", 0xFFFFFF00u},
        {"spin1", 0xFF00FFFFu}, {"spin2", 0xFFFF00FFu}, {"spin3", 0xFF808080u}, {"system", 0xFF404040u},
    };
    return colours;
}

// A ".cur" file holding one PNG picture.
std::string MakeCur(const std::string& png, int side) {
    std::string cur;
    // Values are stored little-endian, low byte first.
    auto u16 = [&](unsigned v) { cur += char(v & 0xFF); cur += char(v >> 8 & 0xFF); };
    auto u32 = [&](unsigned v) { u16(v & 0xFFFF); u16(v >> 16); };
    u16(0); u16(2); u16(1);                         // directory: cursor, one picture
    cur += char(side); cur += char(side); cur += '\0'; cur += '\0';
    u16(0); u16(0);                                 // hot spot
    // The picture's size is followed by its offset. 22 is the length of the header built so far (6
    // bytes plus 16), so the PNG data follows directly.
    u32(static_cast<unsigned>(png.size())); u32(22);
    return cur + png;
}

void WriteCursorImages() {
    // The static flag means the files are written once per process and then reused by every
    // CursorTest.
    static bool written = false;
    if (written) return;
    written = true;
    const int side = 4;
    for (const auto& [name, colour] : Colours()) {
        // Every pixel has the same colour, so the first pixel alone identifies the picture.
        std::vector<uint32_t> pixels(side * side, colour);
        std::string png;
        ASSERT_TRUE(GX50::TImageCodec::EncodePng(pixels.data(), side, side, side, png));
        const std::string base = TestEnv::UserDir() + "/cursors/" + name;
        TestEnv::WriteFile(base + ".png", png);
        TestEnv::WriteFile(base + ".cur", MakeCur(png, side));
    }
}

uint32_t ColourOf(const OsCursor& cursor) {
    // 0 stands for no cursor or no frames. No colour in Colours is 0, so it never matches a
    // picture.
    if (!cursor || cursor->GetAnimation().frames.empty()) return 0;
    return cursor->GetAnimation().frames[0].pixels[0];
}

uint32_t ColourOf(const std::shared_ptr<TTexture>& texture) {
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    if (!texture || !texture->Lock(TTexture::kLockRead, &pixels, &pitch)) return 0;
    uint32_t colour = pixels[0];
    texture->Unlock();
    return colour;
}

TEvent Event(int type) {
    TEvent e;
    e.mType = type;
    return e;
}

// IsWindowActive always returns true, so only the matrix and drawDefault change between checks.
class FakeHost : public cInputHost {
public:
    GX50::TMat4 GetDisplayMatrix() const override { return matrix; }
    bool IsWindowActive() const override { return true; }
    bool GetDrawDefaultPointer() const override { return drawDefault; }

    GX50::TMat4 matrix;
    bool drawDefault = true;
};

class CursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvGXInit());
        WriteCursorImages();
    }
};

} // namespace

TEST_F(CursorTest, CursorSetLoadsIntoTheSystemAndCustomMaps) {
    LogCapture log;
    cHardwareInputManager input;
    input.LoadCursors(kCursorSet);
    EXPECT_EQ(input.GetDefaultCursorName(), "arrow");

    const auto& custom = input.GetCustomCursors();
    const auto& system = input.GetSystemCursors();
    std::vector<std::string> names;
    for (const auto& entry : custom) names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string>{"arrow", "framesonly", "hand", "spin"}));
    names.clear();
    for (const auto& entry : system) names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string>{"arrow", "wait"}));

    const auto& arrow = custom.at("arrow");
    EXPECT_EQ(ColourOf(arrow.image), Colours().at("arrow"));
    // Arrow has hot spot (1, 2) and attach offset (10, -5). The attach-point and drawing tests
    // below rely on these values.
    EXPECT_EQ((std::vector<int>{arrow.hotSpotX, arrow.hotSpotY, arrow.attachX, arrow.attachY}),
              (std::vector<int>{1, 2, 10, -5}));
    EXPECT_TRUE(arrow.frames.empty());

    const auto& hand = custom.at("hand");
    ASSERT_EQ(hand.frames.size(), 2u);
    EXPECT_EQ(ColourOf(hand.frames[1]), Colours().at("hand2"));
    EXPECT_FLOAT_EQ(hand.frameTime, 0.1f);
    EXPECT_FALSE(hand.loop);
    EXPECT_EQ(ColourOf(custom.at("framesonly").image), Colours().at("spin2"));

    // System entries hold a platform texture and no OS image.
    EXPECT_EQ(ColourOf(system.at("arrow").platformTexture), Colours().at("system"));
    EXPECT_EQ(system.at("arrow").image, nullptr);

    // "fps" 0 would make a zero period: the default rate is used and the file named.
    EXPECT_FLOAT_EQ(custom.at("spin").frameTime, 0.25f);
    EXPECT_TRUE(custom.at("spin").loop);
    EXPECT_TRUE(log.Contains(kCursorSet, "\"spin\": \"fps\" 0"));
    EXPECT_TRUE(log.Contains(kCursorSet, "missing \"id\""));
    EXPECT_TRUE(log.Contains(kCursorSet, "\"nosource\": missing \"source\""));
    EXPECT_TRUE(log.Contains(kCursorSet, "\"noimage\": no image"));
}

TEST_F(CursorTest, BadFpsValuesFallBackToTheDefault) {
    const std::string dir = TestEnv::UserDir() + "/cursors/";
    // Zero, negative, not-a-number, infinite and non-numeric values all give a frameTime of 0.25,
    // the period at 4 fps, and each logs a line that names fps.
    for (const char* fps : {"0", "-3", "nan", "inf", "abc"}) {
        SCOPED_TRACE(fps);
        TestEnv::WriteFile(dir + "fps.xml", std::string("<root><cursor id=\"c\" source=\"user:cursors/arrow\" fps=\"") +
                                                fps + "\"><frame source=\"user:cursors/spin1\"/></cursor></root>");
        LogCapture log;
        cHardwareInputManager input;
        input.LoadCursors("user:cursors/fps.xml");
        ASSERT_EQ(input.GetCustomCursors().count("c"), 1u);
        EXPECT_FLOAT_EQ(input.GetCustomCursors().at("c").frameTime, 0.25f);
        EXPECT_TRUE(log.Contains("user:cursors/fps.xml", "\"fps\""));
    }
}

TEST_F(CursorTest, FilesThatDoNotLoadAddNothing) {
    const std::string dir = TestEnv::UserDir() + "/cursors/";
    TestEnv::WriteFile(dir + "noroot.xml", "<cursors><cursor id=\"c\" source=\"user:cursors/arrow\"/></cursors>");
    TestEnv::WriteFile(dir + "broken.xml", "<root><cursor id=\"c\" source=\"user:cursors/arrow\"></root>");
    // A missing file, a root other than <root>, and unclosed XML each log exactly one line naming
    // the file. They leave no cursor to select, even with custom cursors on.
    for (const char* file : {"user:cursors/none.xml", "user:cursors/noroot.xml", "user:cursors/broken.xml"}) {
        SCOPED_TRACE(file);
        LogCapture log;
        cHardwareInputManager input;
        input.LoadCursors(file);
        EXPECT_TRUE(input.GetCustomCursors().empty());
        EXPECT_TRUE(log.Contains(file));
        EXPECT_EQ(log.Lines().size(), 1u);
        input.SetCustomCursors(true);
        EXPECT_EQ(input.GetCurrentRecord(), nullptr);
    }
}

TEST_F(CursorTest, SetCursorSearchesTheMapOfTheCurrentMode) {
    cHardwareInputManager input;
    input.LoadCursors(kCursorSet);

    // Custom cursors off: only system cursors can be selected.
    input.SetCursor("hand");
    EXPECT_EQ(input.GetCurrentRecord(), nullptr);
    input.SetCursor("wait");
    // Wait exists only in the system map, and selecting it applies the system platform texture.
    EXPECT_EQ(input.GetCurrentRecord(), &input.GetSystemCursors().at("wait"));
    EXPECT_EQ(input.GetAppliedPlatformTexture(), TTexture::Get("user:cursors/system"));

    input.SetCustomCursors(true);
    // Turning custom cursors on selects the default cursor, arrow. It applies arrow's OS cursor
    // and its hot spot (1, 2), with no platform texture.
    EXPECT_EQ(input.GetCurrentRecord(), &input.GetCustomCursors().at("arrow"));
    EXPECT_EQ(ColourOf(input.GetShownImage()), Colours().at("arrow"));
    EXPECT_EQ(ColourOf(input.GetAppliedOsCursor()), Colours().at("arrow"));
    EXPECT_EQ(input.GetAppliedPlatformTexture(), nullptr);
    EXPECT_EQ((std::pair{input.mHotSpotX, input.mHotSpotY}), (std::pair{1, 2}));

    input.SetCursor("hand");
    EXPECT_EQ(input.GetCurrentCursorName(), "hand");
    EXPECT_EQ(ColourOf(input.GetAppliedOsCursor()), Colours().at("hand"));
    // In custom mode wait is not found and an unknown name is ignored, so hand stays current.
    input.SetCursor("wait");  // system only
    input.SetCursor("nonexistent");
    EXPECT_EQ(input.GetCurrentCursorName(), "hand");

    // Back to the platform cursor: the default of the system map, with its hot spot.
    input.SetCustomCursors(false);
    EXPECT_EQ(input.GetCurrentRecord(), &input.GetSystemCursors().at("arrow"));
    EXPECT_EQ((std::pair{input.mHotSpotX, input.mHotSpotY}), (std::pair{4, 4}));
    EXPECT_EQ(input.GetAppliedPlatformTexture(), TTexture::Get("user:cursors/system"));
    EXPECT_EQ(input.GetAppliedOsCursor(), nullptr);
}

TEST_F(CursorTest, AttachPointFollowsTheMouseAndTheCurrentCursor) {
    cHardwareInputManager input;
    input.mMouseX = 100;
    input.mMouseY = 50;
    // With no cursor set, the attach point is the mouse position. With arrow, it is offset by (10,
    // -5): (100, 50) becomes (110, 45).
    EXPECT_EQ(input.GetCursorAttachPoint(), (stIntPoint{100, 50}));
    input.LoadCursors(kCursorSet);
    input.SetCustomCursors(true);
    EXPECT_EQ(input.GetCursorAttachPoint(), (stIntPoint{110, 45}));
}

TEST_F(CursorTest, RestoreWithoutDefaultFallsBackToThePlatformArrow) {
    TestEnv::WriteFile(TestEnv::UserDir() + "/cursors/nodefault.xml",
                       "<root><cursor id=\"c\" source=\"user:cursors/arrow\"/></root>");
    cHardwareInputManager input;
    input.LoadCursors("user:cursors/nodefault.xml");
    input.mCustomCursors = true;
    input.SetCursor("c");
    ASSERT_NE(input.GetCurrentRecord(), nullptr);
    input.ShowCursor(false);
    // The set names no default, so RestoreCursor has nothing to return to. It clears the record,
    // turns custom cursors off and applies neither an OS cursor nor a platform texture, and the
    // cursor stays hidden.
    input.RestoreCursor();
    EXPECT_EQ(input.GetCurrentRecord(), nullptr);
    EXPECT_FALSE(input.mCustomCursors);
    EXPECT_FALSE(input.mCursorVisible);
    EXPECT_EQ(input.GetAppliedOsCursor(), nullptr);
    EXPECT_EQ(input.GetAppliedPlatformTexture(), nullptr);
}

TEST_F(CursorTest, OneShotAnimationPlaysOncePerPress) {
    cHardwareInputManager input;
    input.LoadCursors(kCursorSet);
    input.SetCustomCursors(true);
    input.SetCursor("hand");  // 2 frames at 10 fps

    input.Update(0.5f);  // no loop: nothing starts by itself
    EXPECT_EQ(input.GetAnimatingRecord(), nullptr);
    EXPECT_EQ(ColourOf(input.GetShownImage()), Colours().at("hand"));

    input.HandleEvent(Event(TEvent::kMouseDown));
    ASSERT_NE(input.GetAnimatingRecord(), nullptr);
    // At 10 fps each frame lasts 0.1 s. At 0.05 s hand1 shows and at 0.15 s hand2. At 0.25 s both
    // frames are past, so the still image hand returns and the animation ends.
    const std::pair<float, const char*> steps[] = {
        {0.05f, "hand1"}, {0.1f, "hand2"}, {0.1f, "hand"}, {0.1f, "hand"},
    };
    for (auto [dt, expected] : steps) {
        input.Update(dt);
        EXPECT_EQ(ColourOf(input.GetShownImage()), Colours().at(expected)) << expected;
        EXPECT_EQ(ColourOf(input.GetAppliedOsCursor()), Colours().at(expected)) << expected;
    }
    EXPECT_EQ(input.GetAnimatingRecord(), nullptr);

    // Selecting the current cursor again does not restart a running animation.
    input.HandleEvent(Event(TEvent::kMouseDown));
    input.Update(0.15f);
    input.SetCursor("hand");
    // Elapsed stays at the 0.15 s reached since the press, so hand2 is still shown.
    EXPECT_FLOAT_EQ(input.GetCurrentRecord()->elapsed, 0.15f);
    EXPECT_EQ(ColourOf(input.GetShownImage()), Colours().at("hand2"));

    // Another cursor ends the animation: its frames never show over the new cursor.
    input.SetCursor("arrow");
    EXPECT_EQ(input.GetAnimatingRecord(), nullptr);
    input.Update(0.05f);
    EXPECT_EQ(ColourOf(input.GetShownImage()), Colours().at("arrow"));
}

TEST_F(CursorTest, LoopingAnimationWrapsAround) {
    cHardwareInputManager input;
    input.LoadCursors(kCursorSet);
    input.SetCustomCursors(true);
    input.SetCursor("spin");  // 3 frames at 4 fps: a 0.75 s cycle

    input.Update(0.0f);  // starts by itself
    ASSERT_NE(input.GetAnimatingRecord(), nullptr);
    // Elapsed wraps modulo 0.75 s. 0.1 gives frame 0, 0.3 frame 1, 0.55 frame 2, and 0.8 wraps to
    // 0.05, frame 0. 0.5 gives frame 2, and 8.0 wraps to 0.5, frame 2 again.
    const std::pair<float, const char*> steps[] = {
        {0.1f, "spin1"}, {0.2f, "spin2"}, {0.25f, "spin3"}, {0.25f, "spin1"},  // 0.8 -> 0.05
        {0.45f, "spin3"}, {7.5f, "spin3"},                                     // whole cycles skipped
    };
    for (auto [dt, expected] : steps) {
        input.Update(dt);
        EXPECT_EQ(ColourOf(input.GetShownImage()), Colours().at(expected)) << expected;
    }
    EXPECT_LT(input.GetAnimatingRecord()->elapsed, 0.75f);

    // Hidden, or with custom cursors off, nothing animates.
    input.ShowCursor(false);
    input.Update(0.25f);
    // If the animation ran, 0.5 + 0.25 would wrap to frame 0. spin3 staying on screen shows it did
    // not advance.
    EXPECT_EQ(ColourOf(input.GetShownImage()), Colours().at("spin3"));
}

TEST_F(CursorTest, FadedCursorsAreCachedWithinABound) {
    cHardwareInputManager input;
    input.LoadCursors(kCursorSet);
    input.SetCustomCursors(true);  // arrow, opaque red

    // A factor of 0.5 gives alpha 127 on the same colour. A factor of 1 returns the record's own
    // image, and asking for 0.5 again returns the cached copy.
    input.SetCursorScale(0.5f);
    OsCursor half = input.GetAppliedOsCursor();
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(ColourOf(half), (Colours().at("arrow") & 0xFFFFFFu) | 127u << 24);
    input.SetCursorScale(1.0f);
    EXPECT_EQ(input.GetAppliedOsCursor(), input.GetCustomCursors().at("arrow").image);
    input.SetCursorScale(0.5f);
    EXPECT_EQ(input.GetAppliedOsCursor(), half);  // reused

    // A fade asks for a new factor every frame; only a few copies are kept, the rest freed.
    std::weak_ptr<TOsCursor> first = half;
    half.reset();
    // 601 factors run from 1 down to 0, switching cursor every 100 frames, and the cache never
    // exceeds kCapacity. The first half-faded copy is evicted, and it is freed once the test's own
    // pointer is dropped.
    for (int frame = 0; frame <= 600; ++frame) {
        input.SetCursorScale(1.0f - frame / 600.0f);
        if (frame % 100 == 0) input.SetCursor(frame % 200 ? "hand" : "arrow");
        EXPECT_LE(input.GetFadeCache().GetSize(), cCursorFadeCache::kCapacity);
    }
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(ColourOf(input.GetAppliedOsCursor()) >> 24, 0u);  // fully faded
}

TEST(cCursorFadeCache, QuantisesFactors) {
    // Factors are clamped to 0..1 and rounded to the nearest 1/32. For example, 0.51 gives 0.5,
    // 0.99 gives 1, 0.01 gives 0 and 0.02 gives 1/32.
    const std::pair<float, float> cases[] = {
        {0.5f, 0.5f}, {0.51f, 0.5f}, {0.99f, 1.0f}, {1.5f, 1.0f}, {-1.0f, 0.0f}, {0.01f, 0.0f}, {0.02f, 1 / 32.0f},
    };
    for (auto [in, out] : cases) EXPECT_FLOAT_EQ(cCursorFadeCache::Quantise(in), out) << in;
    cCursorFadeCache cache;
    // A null source gives null and stores nothing.
    EXPECT_EQ(cache.Get("a", 0.5f, nullptr), nullptr);
    EXPECT_EQ(cache.GetSize(), 0u);
}

TEST_F(CursorTest, DrawnCursorIsDrawnAtTheMouseMinusTheHotSpot) {
    FakeHost host;
    host.matrix = GX50::TMat4::Scale(2.0f, 2.0f, 1.0f);
    host.matrix[12] = 10.0f;
    // A scale of 2 with translation (10, 20) in elements 12 and 13 maps a point (x, y) to (2x +
    // 10, 2y + 20).
    host.matrix[13] = 20.0f;
    cDrawnInputManager input;
    input.SetHost(&host);
    input.LoadCursors(kCursorSet);
    input.SetCustomCursors(true);  // arrow: hot spot (1, 2)
    ASSERT_EQ(input.GetShownImage(), TTexture::Get("user:cursors/arrow"));
    EXPECT_FALSE(input.IsSystemCursorActive());

    // The drawn kind animates too; a press does not start a one-shot animation for it.
    input.SetCursor("spin");
    input.Update(0.0f);
    // 0.3 s at 4 fps is frame 1, spin2.
    input.Update(0.3f);
    EXPECT_EQ(input.GetShownImage(), TTexture::Get("user:cursors/spin2"));
    input.SetCursor("arrow");

    input.mMouseX = 11;
    // Mouse (11, 7) minus hot spot (1, 2) is the corner (10, 5).
    input.mMouseY = 7;  // corner (10, 5) -> screen (30, 30)
    std::shared_ptr<TTexture> target = TTexture::Create(64, 64);
    ASSERT_NE(target, nullptr);
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    auto render = [&] {
        // The target is cleared to fully transparent before each render, so alpha 0 marks pixels
        // the cursor did not touch.
        renderer->FillRect(GX50::TURect(0, 0, 64, 64), GX50::TColor(0, 0, 0, 0), target);
        ASSERT_TRUE(renderer->BeginRenderTarget(target));
        renderer->SetWorldMatrix(GX50::TMat4::Scale(3.0f, 3.0f, 1.0f));  // ignored by the cursor
        input.Draw();
        renderer->EndRenderTarget();
    };
    auto pixel = [&](unsigned x, unsigned y) {
        uint32_t* pixels = nullptr;
        unsigned pitch = 0;
        EXPECT_TRUE(target->Lock(TTexture::kLockRead, &pixels, &pitch));
        uint32_t p = pixels ? pixels[y * pitch + x] : 0;
        target->Unlock();
        return p;
    };
    render();
    EXPECT_EQ(pixel(30, 30), Colours().at("arrow"));
    // Pixels 30 to 33 hold the 4x4 sprite, and 29 and 34 lie just outside it.
    EXPECT_EQ(pixel(33, 33), Colours().at("arrow"));  // drawn at its own size: 4x4
    EXPECT_EQ(pixel(29, 30) >> 24, 0u);
    EXPECT_EQ(pixel(34, 30) >> 24, 0u);

    // Without the draw-default-pointer switch the default cursor is not drawn; others are.
    host.drawDefault = false;
    render();
    EXPECT_EQ(pixel(30, 30) >> 24, 0u);
    input.SetCursor("hand");  // hot spot (3, 3): corner (8, 4) -> (26, 28)
    render();
    EXPECT_EQ(pixel(26, 28), Colours().at("hand"));

    // The opacity factor fades the sprite; hidden, nothing is drawn.
    input.SetCursorScale(0.5f);
    render();
    // Factor 0.5 gives an alpha near 128, with a tolerance of 2 for rounding.
    EXPECT_NEAR(static_cast<double>(pixel(26, 28) >> 24), 128.0, 2.0);
    input.ShowCursor(false);
    render();
    EXPECT_EQ(pixel(26, 28) >> 24, 0u);
}
