// The dialog frame: shared style templates, the border laid out around a box, the close
// button of a modal dialog, and the interface's tooltip frame.
#include "gui/WidgetFixture.h"
#include "gui/cFrame.h"
#include "scene/cGraphics.h"
#include "support/TestEnv.h"

#include <algorithm>

using GUI::cFrame;

namespace {

// Path of the style file that every framed object here uses; the shared template takes its name
// from it with a "$" in front, as the style-object check in the first test shows.
const char* const kStyle = "gui/widgets/frame_style.xml";

// Builds one frame element with the given name, the style above, any extra attributes in the
// opening tag and optional child elements.
std::string FrameXml(const std::string& name, const std::string& attributes, const std::string& inner = "") {
    return R"(<object type="frame" name=")" + name + R"(" style=")" + kStyle + R"(" )" + attributes + ">" + inner +
           "</object>";
}

class Frame : public WidgetTest::Widgets {
protected:
    // Wraps the objects in an object named "scene", enters that scene and returns the frame of the
    // given name.
    cFrame* Load(const std::string& objects, const std::string& name = "f") {
        EnterScene(R"(<object name="scene">)" + objects + "</object>");
        return Get<cFrame>(name);
    }
    // Position of one border piece in the frame's space; ScaleOf reads the scale of that piece's
    // graphics instead.
    static GX50::TVec2 At(cFrame* f, int piece) { return f->GetPiece(piece)->GetPosition(); }
    static GX50::TVec2 ScaleOf(cFrame* f, int piece) { return GetFramePartGraphics(f, piece)->GetScale(); }
    // Leaves the scene: the location's tree is deleted.
    void Unload() {
        // The current location is cleared as well, so no pointer to a location survives the
        // clearing of the list.
        gc().mCurrentLocation = nullptr;
        gc().mLocations.clear();
    }
};

// Two frames of one style add a single template; destroying one frame keeps it, and only leaving
// the scene, which deletes the other frame, brings the count back.
TEST_F(Frame, FramesShareOneTemplatePerStyleUntilTheLastIsGone) {
    const size_t before = cFrame::GetStyleTemplateCount();
    Load(FrameXml("f", R"(width="100" height="60")") + FrameXml("g", R"(width="50" height="50")"));
    EXPECT_EQ(cFrame::GetStyleTemplateCount(), before + 1);
    cFrame* g = Get<cFrame>("g");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetTypeCode(), 3);
    ASSERT_NE(g->GetStyleObject(), nullptr);
    EXPECT_EQ(g->GetStyleObject()->GetName(), std::string("$") + kStyle);
    cObject::Destroy(g);
    EXPECT_EQ(cFrame::GetStyleTemplateCount(), before + 1);
    Unload();
    EXPECT_EQ(cFrame::GetStyleTemplateCount(), before);
}

// The numbers imply 8 x 8 pieces: the right corner starts at 100 - 8 = 92, the bottom at 60 - 8 =
// 52, an edge stretches 84 / 8 = 10.5 times and the background 100 / 8 = 12.5 by 60 / 8 = 7.5.
TEST_F(Frame, PiecesAreLaidOutAroundTheBox) {
    cFrame* f = Load(FrameXml("f", R"(width="100" height="60")"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(At(f, cFrame::kLu), GX50::TVec2(0, 0));
    EXPECT_EQ(At(f, cFrame::kRuBtn), GX50::TVec2(92, 0));
    EXPECT_EQ(At(f, cFrame::kLd), GX50::TVec2(0, 52));
    EXPECT_EQ(At(f, cFrame::kRd), GX50::TVec2(92, 52));
    EXPECT_EQ(At(f, cFrame::kR), GX50::TVec2(92, 8));
    EXPECT_EQ(At(f, cFrame::kD), GX50::TVec2(8, 52));
    EXPECT_EQ(ScaleOf(f, cFrame::kU), GX50::TVec2(10.5f, 1.0f));   // 84 pixels between the corners
    EXPECT_EQ(ScaleOf(f, cFrame::kD), GX50::TVec2(10.5f, 1.0f));
    EXPECT_EQ(ScaleOf(f, cFrame::kL), GX50::TVec2(1.0f, 5.5f));    // 44 pixels
    EXPECT_EQ(ScaleOf(f, cFrame::kR), GX50::TVec2(1.0f, 5.5f));
    EXPECT_EQ(ScaleOf(f, cFrame::kBack), GX50::TVec2(12.5f, 7.5f));
    // The close button rides on its corner.
    EXPECT_FALSE(f->GetPiece(cFrame::kRu)->visible);
    EXPECT_TRUE(f->GetPiece(cFrame::kRuBtn)->visible);
    EXPECT_EQ(f->GetCloseButtonObject(), f->GetPiece(cFrame::kCloseBtn));
    // kPieceCount is one past the last piece, and a null frame has no pieces; both give null.
    EXPECT_EQ(GetFramePartGraphics(f, cFrame::kPieceCount), nullptr);
    EXPECT_EQ(GetFramePartGraphics(nullptr, cFrame::kLu), nullptr);
    Render(f, 100, 60);
}

// Building at the size already laid out leaves a hand-moved piece alone; a new size places
// everything again: 40 - 8 = 32, 30 - 8 = 22, and the top edge spans (40 - 16) / 8 = 3.
TEST_F(Frame, BuildWithTheSameSizeChangesNothingAndANewSizeStartsFromTheStyle) {
    cFrame* f = Load(FrameXml("f", R"(width="100" height="60")"));
    f->GetPiece(cFrame::kRd)->SetPosition(GX50::TVec2(1, 1));
    f->Build(100, 60, true);
    EXPECT_EQ(At(f, cFrame::kRd), GX50::TVec2(1, 1));
    f->Build(40, 30, true);
    EXPECT_EQ(At(f, cFrame::kRd), GX50::TVec2(32, 22));
    EXPECT_EQ(At(f, cFrame::kRuBtn), GX50::TVec2(32, 0));
    EXPECT_EQ(ScaleOf(f, cFrame::kU), GX50::TVec2(3.0f, 1.0f));
    // 100 x 60 differs from the last build (40 x 30), so the layout is redone and the moved corner
    // is overwritten.
    f->Build(100, 60, true);
    EXPECT_EQ(At(f, cFrame::kRd), GX50::TVec2(92, 52));
}

TEST_F(Frame, AFrameWithoutASizeIsLaidOutByItsFirstBuildFromTheStylesPlaces) {
    // Both values of the restore flag must give the same first layout.
    for (const bool restore : {false, true}) {
        SCOPED_TRACE(restore);
        cFrame* f = Load(FrameXml("f", ""));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->width, 0);
        // Not laid out at load: the pieces stand where the style puts them.
        EXPECT_EQ(At(f, cFrame::kRuBtn), GX50::TVec2(0, 0));
        EXPECT_EQ(At(f, cFrame::kU), GX50::TVec2(8, 0));
        // The first build lays the frame out whatever the flag, since no size was laid out at
        // load.
        f->Build(100, 60, restore);
        EXPECT_EQ(At(f, cFrame::kRuBtn), GX50::TVec2(92, 0));
        EXPECT_EQ(At(f, cFrame::kRd), GX50::TVec2(92, 52));
        EXPECT_EQ(At(f, cFrame::kD), GX50::TVec2(8, 52));
        EXPECT_EQ(ScaleOf(f, cFrame::kU), GX50::TVec2(10.5f, 1.0f));
        EXPECT_EQ(f->GetCloseButtonObject(), f->GetPiece(cFrame::kCloseBtn));
        EXPECT_FALSE(f->GetPiece(cFrame::kRu)->visible);
    }
}

// With close_button="false" the plain upper-right corner shows in the button corner's place, and
// there is no close button to return.
TEST_F(Frame, WithoutCloseButtonThePlainCornerShows) {
    cFrame* f = Load(FrameXml("f", R"(width="100" height="60" close_button="false")"));
    EXPECT_TRUE(f->GetPiece(cFrame::kRu)->visible);
    EXPECT_FALSE(f->GetPiece(cFrame::kRuBtn)->visible);
    EXPECT_FALSE(f->GetPiece(cFrame::kCloseBtn)->visible);
    EXPECT_EQ(f->GetCloseButtonObject(), nullptr);
    EXPECT_EQ(At(f, cFrame::kRu), GX50::TVec2(92, 0));
}

TEST_F(Frame, AModalFramesCloseButtonHidesItAndADialogKeepsItsOwnButton) {
    cFrame* f = Load(FrameXml("f", R"(width="100" height="60" modal="true")",
                              R"(<object name="text"/><object name="more"/>)"));
    ASSERT_TRUE(f->modal);
    ASSERT_NE(f->GetCloseButtonObject(), nullptr);
    EXPECT_EQ(f->GetCloseButton(), f->GetCloseButtonObject());
    // The close button sits at (92, 0) of the frame, 12 x 12.
    Click(97, 5);
    Frames(10);
    EXPECT_FALSE(f->visible);

    // When the modal parent has a button of its own, the frame inside builds no close button piece
    // at all, and the dialog keeps its button named "close".
    Load(R"(<object name="dialog" modal="true"><object type="button" name="close">)"
         R"(<graphics source=")" + WidgetTest::Pic("close.png") + R"("/></object>)" +
         FrameXml("f", R"(width="100" height="60")") + "</object>");
    cFrame* inner = Get<cFrame>("f");
    EXPECT_EQ(inner->GetCloseButtonObject(), nullptr);
    EXPECT_EQ(inner->GetPiece(cFrame::kCloseBtn), nullptr);
    EXPECT_EQ(Find("dialog")->GetCloseButton()->GetName(), "close");
}

TEST_F(Frame, FrameWithoutStyleIsAPlainObjectAndEmptyPiecesAreNotStretched) {
    // Without a style the frame gets no pieces: its one declared child stays its only child.
    cFrame* plain = Load(R"(<object type="frame" name="f" width="10" height="10"><object name="a"/></object>)");
    EXPECT_EQ(plain->GetStyleObject(), nullptr);
    EXPECT_EQ(plain->GetChildren().size(), 1u);

    LogCapture log;
    // The empty style still gives 8-pixel corners (60 - 8 = 52, 40 - 8 = 32), but its top edge
    // cannot be stretched and stays at scale 1, with a log line naming it.
    cFrame* f = Load(R"(<object type="frame" name="f" style="gui/widgets/frame_style_empty.xml" width="60" height="40" close_button="false"/>)");
    ASSERT_NE(f->GetStyleObject(), nullptr);
    EXPECT_EQ(ScaleOf(f, cFrame::kU), GX50::TVec2(1.0f, 1.0f));
    EXPECT_TRUE(log.Contains("\"u\"", "not stretched"));
    EXPECT_EQ(At(f, cFrame::kRd), GX50::TVec2(52, 32));
    // A piece without any picture is named once, whatever the builds that follow.
    auto noPicture = [&] {
        // Counts the log lines that name the "back" piece, the empty style file and the missing
        // picture together.
        return std::count_if(log.Lines().begin(), log.Lines().end(), [](const std::string& line) {
            return line.find("\"back\"") != std::string::npos && line.find("frame_style_empty.xml") != std::string::npos &&
                   line.find("no picture") != std::string::npos;
        });
    };
    EXPECT_EQ(noPicture(), 1);
    f->Build(80, 50, false);
    EXPECT_EQ(noPicture(), 1);

    LogCapture missing;
    // A style file that cannot be found gives no style object and a log line naming the file.
    cFrame* lost = Load(R"(<object type="frame" name="f" style="gui/widgets/no_such_style.xml"/>)");
    EXPECT_EQ(lost->GetStyleObject(), nullptr);
    EXPECT_TRUE(missing.Contains("no_such_style.xml", "no border"));
}

TEST_F(Frame, TheTooltipIsKeptOnlyWhenItIsAFrame) {
    struct Case { const char* tree; bool kept; };
    // The first tree finds the frame nested under "a"; in the second a plain object named
    // "tooltip" is reached first, so nothing is kept; the third has no tooltip at all.
    const Case cases[] = {
        {R"(<object name="gui"><object name="a"><object type="frame" name="tooltip"/></object></object>)", true},
        {R"(<object name="gui"><object name="tooltip"/><object name="a"><object type="frame" name="tooltip"/></object></object>)", false},
        {R"(<object name="gui"><object name="a"/></object>)", false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<cObject> gui = ObjectTest::Parse("<root>" + std::string(c.tree) + "</root>");
        ASSERT_NE(gui, nullptr);
        EXPECT_EQ(GUI::FindTooltipFrame(gui.get()) != nullptr, c.kept) << c.tree;
    }
}

} // namespace
