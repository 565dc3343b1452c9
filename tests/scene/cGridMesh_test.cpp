// The grid mesh shared by the cloth and the distortion: grids read from data are brought into
// range (a side of 0 or 1 would divide the spacing by zero, more than 256 x 256 points would
// overflow the 16-bit indices).
#include "KindTestSupport.h"

#include "scene/cCloth.h"
#include "scene/cDistortion.h"
#include "scene/cGridMesh.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Fixture for the tests that load objects from XML; the layout test needs none and uses a plain
// TEST.
class GridMesh : public KindTest::Fixture {};

// A vertex's index is row * width + column, so cell (0,0) of the 3 x 3 grid has corners 0, 1, 3
// and 4 and gives triangles 0-4-1 and 0-3-4; the four cells follow row by row, 24 indices in all.
TEST(GridMeshLayout, TwoTrianglesPerCellRowByRow) {
    cGridMesh mesh;
    mesh.Build(3, 3);
    EXPECT_EQ(mesh.GetVertices().size(), 9u);
    const std::vector<uint16_t> indices = {0, 4, 1, 0, 3, 4, 1, 5, 2, 1, 4, 5,
                                           3, 7, 4, 3, 6, 7, 4, 8, 5, 4, 7, 8};
    EXPECT_EQ(mesh.GetIndices(), indices);
    // 256 x 256 is the largest grid the 16-bit indices hold: 255 * 255 cells of 6 indices, the
    // last being the bottom-right vertex 255 * 256 + 255 = 65535.
    mesh.Build(256, 256);
    EXPECT_EQ(mesh.GetIndices().size(), 255u * 255u * 6u);
    EXPECT_EQ(mesh.GetIndices().back(), 65535);
}

TEST_F(GridMesh, BothKindsClampTheirGridAndSayWhichObject) {
    // Attribute strings and the size each side must end at: below 2 becomes 2 and above 256
    // becomes 256, each side on its own, so "1" x "4" gives 2 x 4.
    const struct {
        const char* width;
        const char* height;
        unsigned w, h;
    } cases[] = {
        {"1", "4", 2, 4}, {"0", "0", 2, 2}, {"-3", "5", 2, 5}, {"300", "300", 256, 256}, {"2", "70000", 2, 256},
    };
    for (const char* kind : {"cloth", "distortion"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind) + " " + c.width + " x " + c.height);
            LogCapture log;
            const std::string xml = std::string("<root><object type=\"") + kind +
                                    "\" name=\"wavy\" simulation_steps=\"1\" grid_width=\"" + c.width +
                                    "\" grid_height=\"" + c.height + "\"><graphics name=\"p\"/></object></root>";
            std::unique_ptr<cObject> object(cObject::CreateByTypeName(kind));
            ObjectTest::LoadInto(*object, xml, true);
            const cGridMesh& mesh = std::string(kind) == "cloth" ? static_cast<cCloth&>(*object).GetMesh()
                                                                 : static_cast<cDistortion&>(*object).GetMesh();
            EXPECT_EQ(mesh.GetWidth(), c.w);
            EXPECT_EQ(mesh.GetHeight(), c.h);
            EXPECT_EQ(mesh.GetVertices().size(), size_t(c.w) * c.h);
            // The log line quotes the object's name.
            EXPECT_TRUE(log.Contains("\"wavy\"", "clamped to"));
            // It runs and draws with the clamped grid.
            Paint(*object, 0, 16, 16, [](unsigned, unsigned) { return DisplayTest::Argb(255, 255, 255, 255); });
            object->Activate();
            object->Update(0.02f);
            object->Draw();
        }
    }
}

// 2 and 256 are the ends of the range and pass unchanged.
TEST_F(GridMesh, AGridInRangeIsNotLogged) {
    LogCapture log;
    auto cloth = Load<cCloth>(R"(<root><object type="cloth" grid_width="2" grid_height="256"/></root>)");
    EXPECT_EQ(cloth->GetMesh().GetHeight(), 256u);
    EXPECT_FALSE(log.Contains("clamped"));
}

} // namespace
