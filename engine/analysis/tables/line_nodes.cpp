/*
 * Builds the nodes of single pieces of ruling, where an arm marks the side on which the ruling
 * goes on from its node. Axis-parallel segments and rectangles go through local helpers that set
 * one or two arms; other nodes stay bare. The y axis points up.
 */
#include "engine/analysis/tables/line_nodes.h"

namespace Core {

namespace {

LineNode MakeNode(const Math::Point& p, PageElement* element, Direction a) {
    LineNode node(p, element);
    node.node.SetArm(a);
    return node;
}

LineNode MakeNode(const Math::Point& p, PageElement* element, Direction a, Direction b) {
    LineNode node = MakeNode(p, element, a);
    node.node.SetArm(b);
    return node;
}

}  // namespace

LineNodeList MakeSegmentNodes(const Math::Point& start, const Math::Point& end,
                              PageElement* element) {
    // The comparison is exact: a segment from (0, 5) to (10, 5.01) gets no arms. One whose ends
    // coincide counts as horizontal, with Right at its start and Left at its end.
    if (start.y == end.y) {
        const bool leftwards = end.x < start.x;
        return {MakeNode(start, element, leftwards ? Left : Right),
                MakeNode(end, element, leftwards ? Right : Left)};
    }
    if (start.x == end.x) {
        const bool downwards = end.y < start.y;
        return {MakeNode(start, element, downwards ? Down : Up),
                MakeNode(end, element, downwards ? Up : Down)};
    }
    return {LineNode(start, element), LineNode(end, element)};
}

LineNodeList MakePointNodes(const Math::Point& point, PageElement* element) {
    return {LineNode(point, element)};
}

LineNodeList MakeRectangleNodes(const Math::Rectangle& r, PageElement* element) {
    return {MakeNode({r.left, r.top}, element, Right, Down),
            MakeNode({r.right, r.top}, element, Left, Down),
            MakeNode({r.right, r.bottom}, element, Up, Left),
            MakeNode({r.left, r.bottom}, element, Right, Up)};
}

}  // namespace Core
