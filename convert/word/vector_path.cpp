/*
 * Turns the segments of a drawing into path commands and writes them to a VML path builder. The
 * visitor appends one command per segment and carries the current point along, since lines and
 * curves name only where they go. Each command must then be transformed once before it is emitted:
 * apart from the rectangle, commands that hold points overwrite them, so a second Transform would
 * apply the matrices twice.
 */
#include "convert/word/vector_path.h"

#include "convert/word/vml_path_builder.h"
#include "engine/page/elements/path_element.h"

namespace Converter::WordConverter {

// The order matters because matrix products do not commute. With an element scale of 2 and a page
// that mirrors y about 10, (1, 1) becomes (2, 2) and then (2, 8).
void Path::Apply(const Math::Matrix& page, const Math::Matrix& element, Math::Point& point) {
    element.TransformPoint(point);
    page.TransformPoint(point);
}

void PathBegin::Emit(VmlPathBuilder& builder) const {
    builder.MoveTo(to_.x, to_.y, true, true);
    builder.MarkNotEmpty();
}

void PathBegin::Transform(const Math::Matrix& page, const Math::Matrix& element, int) {
    Apply(page, element, to_);
}

void PathLine::Emit(VmlPathBuilder& builder) const {
    builder.LineTo(to_.x, to_.y);
    builder.MarkNotEmpty();
}

void PathLine::Transform(const Math::Matrix& page, const Math::Matrix& element, int) {
    Apply(page, element, from_);
    Apply(page, element, to_);
}

void PathCCurve::Emit(VmlPathBuilder& builder) const {
    builder.CurveTo(control1_.x, control1_.y, control2_.x, control2_.y, to_.x, to_.y);
    builder.MarkNotEmpty();
}

void PathCCurve::Transform(const Math::Matrix& page, const Math::Matrix& element, int) {
    for (Math::Point* point : {&from_, &control1_, &control2_, &to_})
        Apply(page, element, *point);
}

void PathVCurve::Emit(VmlPathBuilder& builder) const {
    // The start point doubles as the first control point, so from_ must be in page space here,
    // unlike in the full curve, which emits only its own controls and end.
    builder.CurveTo(from_.x, from_.y, control2_.x, control2_.y, to_.x, to_.y);
    builder.MarkNotEmpty();
}

void PathVCurve::Transform(const Math::Matrix& page, const Math::Matrix& element, int) {
    for (Math::Point* point : {&from_, &control2_, &to_})
        Apply(page, element, *point);
}

void PathYCurve::Emit(VmlPathBuilder& builder) const {
    builder.CurveTo(control1_.x, control1_.y, to_.x, to_.y, to_.x, to_.y);
    builder.MarkNotEmpty();
}

void PathYCurve::Transform(const Math::Matrix& page, const Math::Matrix& element, int) {
    for (Math::Point* point : {&from_, &control1_, &to_})
        Apply(page, element, *point);
}

void PathClose::Emit(VmlPathBuilder& builder) const {
    builder.ClosePath();
    builder.MarkNotEmpty();
}

void PathRect::Emit(VmlPathBuilder& builder) const {
    // The corners exist only after Transform; before it the rectangle emits nothing.
    if (!tetragon_)
        return;
    const auto& c = tetragon_->corners;
    // The outline starts at corner 1, goes through 2, 3 and 0 and returns to 1 before closing. For
    // x 10, y 10, width 2 and height 1 under identity matrices that is (10, 10), (12, 10), (12,
    // 11), (10, 11), (10, 10).
    builder.MoveTo(c[1].x, c[1].y, true, true);
    builder.LineTo(c[2].x, c[2].y);
    builder.LineTo(c[3].x, c[3].y);
    builder.LineTo(c[0].x, c[0].y);
    builder.LineTo(c[1].x, c[1].y);
    builder.ClosePath();
    builder.MarkNotEmpty();
}

void PathRect::Transform(const Math::Matrix& page, const Math::Matrix& element, int) {
    // Four separate corners can hold a rotated or skewed shape, which a Rectangle cannot. They are
    // built from the untouched rect_, so a repeated call starts afresh.
    auto tetragon = std::make_shared<Math::Tetragon>(rect_);
    for (Math::Point& corner : tetragon->corners)
        Apply(page, element, corner);
    tetragon_ = std::move(tetragon);
}

void PathVisitor::VisitCloser(Core::CPE_Closer&) {
    commands_.push_back(std::make_shared<PathClose>());
}

void PathVisitor::VisitYCurve(Core::CPE_Y_Curve& segment) {
    const Math::Point end(segment.x3, segment.y3);
    // The command takes current_ as its start, so current_ may move to the end only afterwards.
    commands_.push_back(
        std::make_shared<PathYCurve>(current_, Math::Point(segment.x1, segment.y1), end));
    current_ = end;
}

void PathVisitor::VisitVCurve(Core::CPE_V_Curve& segment) {
    const Math::Point end(segment.x3, segment.y3);
    commands_.push_back(
        std::make_shared<PathVCurve>(current_, Math::Point(segment.x2, segment.y2), end));
    current_ = end;
}

void PathVisitor::VisitCCurve(Core::CPE_C_Curve& segment) {
    const Math::Point end(segment.x3, segment.y3);
    commands_.push_back(std::make_shared<PathCCurve>(current_, Math::Point(segment.x1, segment.y1),
                                                     Math::Point(segment.x2, segment.y2), end));
    current_ = end;
}

void PathVisitor::VisitRect(Core::CPE_Rect& segment) {
    // Left x, top y, right x + width, bottom y + height: the corners in PDF's order.
    commands_.push_back(std::make_shared<PathRect>(Math::Rectangle(
        segment.x, segment.y, segment.x + segment.width, segment.y + segment.height)));
}

void PathVisitor::VisitLine(Core::CPE_Line& segment) {
    const Math::Point to(segment.x, segment.y);
    commands_.push_back(std::make_shared<PathLine>(current_, to));
    current_ = to;
}

void PathVisitor::VisitMove(Core::CPE_Move& segment) {
    current_ = Math::Point(segment.x, segment.y);
    commands_.push_back(std::make_shared<PathBegin>(current_));
}

}  // namespace Converter::WordConverter
