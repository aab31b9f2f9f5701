#include "convert/word/vector_path.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "convert/word/vml_path_builder.h"
#include "convert/word/word_test_support.h"
#include "engine/page/elements/path_element.h"
#include "engine/page/elements/path_subpath.h"

namespace Converter::WordConverter {
namespace {

using Testing::Utf8;

// The drawing's commands, transformed by the matrices, as VML path text.
std::string Emitted(Core::CPE_Subpath& root, const Math::Matrix& page = Math::Matrix(),
                    const Math::Matrix& element = Math::Matrix()) {
    PathCommands commands;
    PathVisitor visitor(commands);
    root.Accept(visitor);
    VmlPathBuilder builder;
    for (const auto& command : commands) {
        command->Transform(page, element, 0);
        command->Emit(builder);
    }
    return Utf8(builder.PathText());
}

TEST(VectorPath, CurvesTakeTheirMissingControlPointsAsPdfDoes) {
    Core::CPE_Subpath root;
    // No move first: the current point is (0, 0).
    root.AddElement(std::make_unique<Core::CPE_Line>(2, 0));
    root.AddElement(std::make_unique<Core::CPE_Closer>());
    // After the close the current point is still (2, 0): the v curve's first control.
    root.AddElement(std::make_unique<Core::CPE_V_Curve>(3, 3, 4, 4));
    // A y curve repeats its end as the second control point.
    root.AddElement(std::make_unique<Core::CPE_Y_Curve>(5, 1, 6, 0));
    root.AddElement(std::make_unique<Core::CPE_C_Curve>(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(Emitted(root),
              "l2000,0 x  c2000,0,3000,3000,4000,4000  c5000,1000,6000,0,6000,0  "
              "c1000,2000,3000,4000,5000,6000 ");
}

TEST(VectorPath, ARectangleLeavesTheCurrentPointAndNestedSubpathsGoDepthFirst) {
    Core::CPE_Subpath root;
    root.AddElement(std::make_unique<Core::CPE_Move>(0, 0));
    auto inner = std::make_unique<Core::CPE_Subpath>();
    inner->AddElement(std::make_unique<Core::CPE_Rect>(10, 10, 2, 1));
    auto deeper = std::make_unique<Core::CPE_Subpath>();
    deeper->AddElement(std::make_unique<Core::CPE_V_Curve>(1, 1, 20, 0));
    inner->AddElement(std::move(deeper));
    root.AddElement(std::move(inner));
    root.AddElement(std::make_unique<Core::CPE_Line>(30, 0));
    // The v curve after the rectangle starts at (0, 0), where the move left it.
    EXPECT_EQ(Emitted(root),
              "m0,0 m10000,10000 l12000,10000 l12000,11000 l10000,11000 l10000,10000 x "
              " c0,0,1000,1000,20000,0 l30000,0 ");
}

TEST(VectorPath, PointsGoThroughTheElementMatrixThenThePageMatrix) {
    Core::CPE_Subpath root;
    root.AddElement(std::make_unique<Core::CPE_Rect>(1, 1, 2, 1));
    // Element: scale by 2; page: mirror y about 10.
    const Math::Matrix element = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 0, 0);
    const Math::Matrix page = Math::Matrix::MatrixFromCoefficients(1, 0, 0, -1, 0, 10);
    EXPECT_EQ(Emitted(root, page, element),
              "m2000,8000 l6000,8000 l6000,6000 l2000,6000 l2000,8000 x ");
}

}  // namespace
}  // namespace Converter::WordConverter
