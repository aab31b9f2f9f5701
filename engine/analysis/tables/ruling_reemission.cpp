/*
 * Puts ruling back into the page content for path elements that the tables have used. Released
 * lines become single-line paths, and refused grids give back the outer frame that the element
 * drew. In both cases the new path copies the source element's parameters, matrix included, so
 * page coordinates go through the inverse of that matrix first. The path is then inserted directly
 * before its source, wherever that is nested.
 */
#include "engine/analysis/tables/ruling_reemission.h"

#include <cmath>
#include <optional>

#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/path_element.h"
#include "engine/page/elements/vector_image.h"

namespace Core {

namespace {

// The inverse of the element's matrix; none for a singular or non-finite one, whose inverse
// would put infinities into the content.
std::optional<Math::Matrix> PageToElement(const VectorImage& element) {
    const Math::Matrix& m = element.params.ctm;
    // The translation is checked as well, since a non-finite offset would spoil the mapped points
    // even with a good determinant.
    const float coefficients[] = {m.a(), m.b(), m.c(), m.d(), m.e(), m.f()};
    for (float v : coefficients) {
        if (!std::isfinite(v)) {
            return std::nullopt;
        }
    }
    const float det = m.a() * m.d() - m.c() * m.b();
    // A tiny determinant is refused too: 1e-39 is not zero, but its reciprocal exceeds the float
    // range.
    if (det == 0.0f || !std::isfinite(1.0f / det)) {
        return std::nullopt;
    }
    // Inverting works in place, so it is done on a copy and the element keeps its own matrix.
    Math::Matrix inverse = Math::Matrix::MatrixCopy(m);
    inverse.Invert();
    return inverse;
}

Math::Point Mapped(const Math::Matrix& m, float x, float y) {
    Math::Point p(x, y);
    m.TransformPoint(p);
    return p;
}

// One side's walk: nodes in order, the arm that carries the run on and the one that closes it.
template <typename Next>
void CollectSide(std::vector<GridSegment>& segments, const RulingGrid& grid, PageElement* target,
                 int count, Next&& at, Direction on, Direction back) {
    // While this is true, prev is a node of the target whose forward arm is set; otherwise prev
    // must not be used.
    bool open = false;
    GridPos prev;
    for (int i = 0; i < count; ++i) {
        const GridPos pos = at(i);
        const GridNode& node = grid.NodeAt(pos);
        // An empty position leaves the run open, so a segment can span it.
        if (node.IsEmpty()) {
            continue;
        }
        // A node that the target has no part in breaks the run, and the next segment has to start
        // at a later node.
        if (!node.elements.contains(target)) {
            open = false;
            continue;
        }
        // Both ends must agree: prev points forward and this node points back. On the top side
        // that is a right arm followed by a left arm.
        if (open && node.HasArm(back)) {
            segments.push_back({prev, pos});
        }
        // The node that closes one segment can open the next, so three linked nodes give two
        // segments that share the middle one.
        prev = pos;
        open = node.HasArm(on);
    }
}

}  // namespace

void ReemitTableRuling(PageElementSequence& content, const TableList& tables,
                       const std::vector<ReleasedLine>& released,
                       const std::vector<RulingGrid>& refusedFrames) {
    // Gathered from all tables before anything is inserted, as both loops below skip elements that
    // are not in it.
    ElementRefSet used;
    for (const auto& table : tables) {
        table->CollectElements(used, true);
    }
    for (const ReleasedLine& line : released) {
        if (used.contains(line.element)) {
            MakeReleasedLinePath(content, line);
        }
    }
    for (const RulingGrid& grid : refusedFrames) {
        // Collected anew for each grid, so an element found in two refused grids is handled once
        // for each.
        ElementRefSet elements;
        grid.CollectAllElements(elements);
        for (PageElement* element : elements) {
            if (used.contains(element)) {
                EmitGridFrame(content, grid, element);
            }
        }
    }
}

// Ownership moves into the sequence only when the target is found. On false the caller still holds
// the element.
bool InsertBeforeElement(PageElementSequence& sequence, const PageElement* target,
                         std::unique_ptr<PageElement>& element) {
    // Marked content nests as deep as the content says: walked with a stack.
    struct Level {
        PageElementSequence* sequence;
        std::size_t index;
    };
    std::vector<Level> stack{{&sequence, 0}};
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.index >= level.sequence->size()) {
            stack.pop_back();
            continue;
        }
        // The index advances before a nested sequence is entered, so the walk goes on behind that
        // child once its level is popped.
        const std::size_t index = level.index++;
        PageElement* child = level.sequence->GetChild(index);
        switch (child->GetType()) {
            case PageElement::kSequence:
            case PageElement::kMarkedSequence:
            case PageElement::kMarkedSequenceWithProperties:
                if (auto* inner = dynamic_cast<PageElementSequence*>(child)) {
                    // Pushing may reallocate the stack and leave level dangling, so it must not be
                    // used after this.
                    stack.push_back({inner, 0});
                }
                break;
            case PageElement::kVectorImage:
                if (child == target) {
                    // Inserting at the target's index puts the new element in front of it. The
                    // walk ends here, so the shifted indices do no harm.
                    level.sequence->Insert(std::move(element), index);
                    return true;
                }
                break;
            default:
                break;
        }
    }
    return false;
}

void MakeReleasedLinePath(PageElementSequence& content, const ReleasedLine& line) {
    // A line whose element is not a vector image is skipped without adding anything.
    const auto* source = dynamic_cast<const VectorImage*>(line.element);
    if (source == nullptr) {
        return;
    }
    const std::optional<Math::Matrix> m = PageToElement(*source);
    if (!m) {
        return;
    }
    auto path = std::make_unique<VectorImage>(source->params);
    int32_t op = source->GetPaintOperation();
    if (op == VectorImage::Fill || op == VectorImage::EvenOddFill ||
        op == VectorImage::CloseFillStroke || op == VectorImage::CloseEvenOddFillStroke) {
        // A filled bar's piece is drawn as a line in the bar's colour.
        op = VectorImage::Stroke;
        if (path->params.fillColor) {
            path->params.strokeColor = path->params.fillColor;
        }
    }
    path->SetPaintOperation(op);
    // The line is given in page coordinates, while the path is drawn through the copied matrix;
    // mapping by the inverse makes the two cancel out.
    const Math::Point from = Mapped(*m, line.x1, line.y1);
    const Math::Point to = Mapped(*m, line.x2, line.y2);
    path->AddPathElement(std::make_unique<CPE_Move>(from.x, from.y));
    path->AddPathElement(std::make_unique<CPE_Line>(to.x, to.y));
    // InsertBeforeElement takes a reference to a base-class pointer, so the path needs a variable
    // of that type. If the source is not found, the path is freed on return.
    std::unique_ptr<PageElement> element = std::move(path);
    InsertBeforeElement(content, source, element);
}

void EmitGridFrame(PageElementSequence& content, const RulingGrid& grid, PageElement* target) {
    // Without rows, the top side would ask for row -1.
    if (grid.RowCount() == 0) {
        return;
    }
    const auto* source = dynamic_cast<const VectorImage*>(target);
    if (source == nullptr) {
        return;
    }
    std::vector<GridSegment> segments;
    // The sides are taken clockwise from the top left, so the end of one is the start of the next
    // and the path can run on around the corners.
    CollectTopBorder(segments, grid, target);
    CollectRightBorder(segments, grid, target);
    CollectBottomBorder(segments, grid, target);
    CollectLeftBorder(segments, grid, target);
    if (segments.empty()) {
        return;
    }
    std::unique_ptr<PageElement> path = MakeGridSegmentsPath(grid, *source, segments);
    if (path) {
        InsertBeforeElement(content, target, path);
    }
}

void CollectTopBorder(std::vector<GridSegment>& segments, const RulingGrid& grid,
                      PageElement* target) {
    // Row 0 is at the bottom, so the last row is the top edge.
    const int row = grid.RowCount() - 1;
    CollectSide(
        segments, grid, target, grid.ColumnCount(),
        [&](int i) {
            return GridPos{row, i};
        },
        Right, Left);
}

void CollectRightBorder(std::vector<GridSegment>& segments, const RulingGrid& grid,
                        PageElement* target) {
    const int last = grid.ColumnCount() - 1;
    const int top = grid.RowCount() - 1;
    CollectSide(
        segments, grid, target, grid.RowCount(),
        [&](int i) {
            // Walks from the top row down, so Down carries the run on and Up closes it.
            return GridPos{top - i, last};
        },
        Down, Up);
}

void CollectBottomBorder(std::vector<GridSegment>& segments, const RulingGrid& grid,
                         PageElement* target) {
    const int last = grid.ColumnCount() - 1;
    CollectSide(
        segments, grid, target, grid.ColumnCount(),
        [&](int i) {
            // Walks from the last column back to column 0, so the arms swap roles compared with
            // the top side.
            return GridPos{0, last - i};
        },
        Left, Right);
}

void CollectLeftBorder(std::vector<GridSegment>& segments, const RulingGrid& grid,
                       PageElement* target) {
    CollectSide(
        segments, grid, target, grid.RowCount(),
        [&](int i) {
            return GridPos{i, 0};
        },
        Up, Down);
}

std::unique_ptr<VectorImage> MakeGridSegmentsPath(const RulingGrid& grid, const VectorImage& target,
                                                  const std::vector<GridSegment>& segments) {
    const std::optional<Math::Matrix> m = PageToElement(target);
    if (!m) {
        return nullptr;
    }
    auto path = std::make_unique<VectorImage>(target.params);
    // Unlike a released line, the frame keeps the painting operator of its source unchanged.
    path->SetPaintOperation(target.GetPaintOperation());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const GridSegment& s = segments[i];
        // A new subpath starts just where the chain breaks. A complete frame of one cell has four
        // linked segments and gives one move and four lines; with its right side missing, a second
        // move is needed before the bottom.
        if (i == 0 || !(s.from == segments[i - 1].to)) {
            const Math::Point p = Mapped(*m, grid.XAt(s.from.column), grid.YAt(s.from.row));
            path->AddPathElement(std::make_unique<CPE_Move>(p.x, p.y));
        }
        const Math::Point p = Mapped(*m, grid.XAt(s.to.column), grid.YAt(s.to.row));
        path->AddPathElement(std::make_unique<CPE_Line>(p.x, p.y));
    }
    return path;
}

}  // namespace Core
