#pragma once

// Test support: ruling grids drawn as text.
//
// Node lines hold node characters with arm characters between them; the lines between two
// node lines hold vertical arm characters under the node columns:
//
//     a--+--+        a letter: a node carrying the element of that name
//     |  !  |        +: a node without elements     .: an empty position
//     +==+--+        - | drawn arms                  = ! inferred arms
//
// An empty position in a node column may also be written as the line passing it ("+--.--+" and
// "+-----+" are the same). The character just right of a node is its Right arm, the one just left
// of it its Left arm; with one character between two nodes it serves both. Likewise the first line
// below a node line gives the upper nodes' Down arms, the last line above the next node line the
// lower nodes' Up arms. The top line is the highest row. Columns sit at x = 10 * column and rows at
// y = 10 * row unless given.

#include <cctype>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis/tables/ruling_grid.h"
#include "engine/analysis/tables/ruling_lines.h"
#include "engine/analysis/tables/table_items.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/vector_image.h"

namespace Math {

// Test output of rectangles: left, bottom, right, top.
inline void PrintTo(const Rectangle& r, std::ostream* out) {
    *out << "(" << r.left << ", " << r.bottom << ", " << r.right << ", " << r.top << ")";
}

}  // namespace Math

namespace Core::Testing {

// The page elements named by letters; each is an empty path that the grid only points at.
class ArtElements {
public:
    // Makes the element of a name with the given parameters and painting operator.
    VectorImage* Make(char name, const GraphicsParameters& parameters, int32_t paint) {
        auto& slot = elements_[name];
        slot = std::make_unique<VectorImage>(parameters);
        slot->SetPaintOperation(paint);
        return slot.get();
    }
    PageElement* operator[](char name) {
        auto& slot = elements_[name];
        if (!slot) {
            slot = std::make_unique<VectorImage>(GraphicsParameters());
        }
        return slot.get();
    }
    // The letter of an element, '?' for one not made here.
    char NameOf(const PageElement* element) const {
        for (const auto& [name, owned] : elements_) {
            if (owned.get() == element) {
                return name;
            }
        }
        return '?';
    }

private:
    std::map<char, std::unique_ptr<VectorImage>> elements_;
};

inline bool IsArtNode(char c) {
    return c == '+' || c == '.' || std::isalpha(c) != 0;
}
inline bool IsArtHorizontal(char c) {
    return c == '-' || c == '=';
}
inline bool IsArtVertical(char c) {
    return c == '|' || c == '!';
}

inline void SetArtArm(GridNode& node, Direction d, char c) {
    if (c == '=' || c == '!') {
        node.AddInferredArm(d);
    } else {
        node.SetArm(d);
    }
}

inline RulingGrid DrawGrid(const std::vector<std::string>& art, ArtElements& elements,
                           std::vector<float> xs = {}, std::vector<float> ys = {}) {
    auto at = [&](std::size_t line, std::size_t p) {
        return p < art[line].size() ? art[line][p] : ' ';
    };
    std::vector<std::size_t> nodeLines;
    std::set<std::size_t> columnSet;
    for (std::size_t i = 0; i < art.size(); ++i) {
        bool nodeLine = false;
        for (std::size_t p = 0; p < art[i].size(); ++p) {
            if (IsArtNode(art[i][p])) {
                nodeLine = true;
                columnSet.insert(p);
            }
        }
        if (nodeLine) {
            nodeLines.push_back(i);
        }
    }
    const std::vector<std::size_t> columns(columnSet.begin(), columnSet.end());
    RulingGrid grid;
    const std::size_t rows = nodeLines.size();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        grid.xs.push_back(c < xs.size() ? xs[c] : 10.0f * static_cast<float>(c));
    }
    for (std::size_t r = 0; r < rows; ++r) {
        grid.ys.push_back(r < ys.size() ? ys[r] : 10.0f * static_cast<float>(r));
    }
    grid.nodes.assign(rows, std::vector<GridNode>(columns.size()));
    for (std::size_t k = 0; k < rows; ++k) {
        const std::size_t line = nodeLines[k];
        const int row = static_cast<int>(rows - 1 - k);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::size_t p = columns[c];
            const char ch = at(line, p);
            GridNode& node = grid.NodeAt(row, static_cast<int>(c));
            if (!IsArtNode(ch) || ch == '.') {
                continue;  // an empty position, also where a line passes it
            }
            if (std::isalpha(ch) != 0) {
                node.elements.insert(elements[ch]);
            }
            if (p + 1 < art[line].size() && IsArtHorizontal(at(line, p + 1))) {
                SetArtArm(node, Right, at(line, p + 1));
            }
            if (p > 0 && IsArtHorizontal(at(line, p - 1))) {
                SetArtArm(node, Left, at(line, p - 1));
            }
            if (line + 1 < art.size() && IsArtVertical(at(line + 1, p))) {
                SetArtArm(node, Down, at(line + 1, p));
            }
            if (line > 0 && IsArtVertical(at(line - 1, p))) {
                SetArtArm(node, Up, at(line - 1, p));
            }
        }
    }
    return grid;
}

inline char ArtArm(const GridNode& node, Direction d, bool vertical) {
    if (!node.HasArm(d)) {
        return ' ';
    }
    if (node.inferredArms.test(d)) {
        return vertical ? '!' : '=';
    }
    return vertical ? '|' : '-';
}

// The grid drawn in the same notation: two arm characters between columns, one line between
// rows when every column's two halves agree, else two. Without elements, nodes are '+'.
inline std::vector<std::string> GridArt(const RulingGrid& grid,
                                        const ArtElements* elements = nullptr) {
    std::vector<std::string> out;
    const int columns = grid.ColumnCount();
    for (int r = grid.RowCount() - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < columns; ++c) {
            const GridNode& node = grid.NodeAt(r, c);
            if (c > 0) {
                line += ArtArm(grid.NodeAt(r, c - 1), Right, false);
                line += ArtArm(node, Left, false);
            }
            if (elements != nullptr && !node.elements.empty()) {
                line += elements->NameOf(*node.elements.begin());
            } else {
                line += node.IsEmpty() ? '.' : '+';
            }
        }
        out.push_back(line);
        if (r == 0) {
            break;
        }
        std::string down(line.size(), ' ');
        std::string up(line.size(), ' ');
        for (int c = 0; c < columns; ++c) {
            const auto p = static_cast<std::size_t>(3 * c);
            down[p] = ArtArm(grid.NodeAt(r, c), Down, true);
            up[p] = ArtArm(grid.NodeAt(r - 1, c), Up, true);
        }
        auto trim = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
        if (down == up) {
            out.push_back(trim(down));
        } else {
            out.push_back(trim(down));
            out.push_back(trim(up));
        }
    }
    return out;
}

// The ruling of a drawn grid: one piece for each drawn arm pair between neighbouring nodes,
// with the element of the piece's first node (left or lower) when it carries one, else
// `fallback`. Pieces are given increasing drawing orders row by row from the bottom, then
// column by column.
inline RulingLines ArtRulings(const RulingGrid& grid, const VectorImage* fallback = nullptr) {
    RulingLines lines;
    int32_t order = 1;
    auto elementOf = [&](const GridNode& node) -> const VectorImage* {
        if (!node.elements.empty()) {
            return static_cast<const VectorImage*>(*node.elements.begin());
        }
        return fallback;
    };
    for (int r = 0; r < grid.RowCount(); ++r) {
        for (int c = 0; c + 1 < grid.ColumnCount(); ++c) {
            const GridNode& node = grid.NodeAt(r, c);
            if (!node.HasArm(Right) || node.inferredArms.test(Right)) {
                continue;
            }
            int next = c + 1;
            while (next < grid.ColumnCount() && grid.NodeAt(r, next).IsEmpty()) {
                ++next;
            }
            if (next < grid.ColumnCount()) {
                lines.horizontal.insert(Border(MakeBorderParams(elementOf(node), false), order++,
                                               grid.YAt(r), grid.XAt(c), grid.XAt(next)));
            }
        }
    }
    for (int c = 0; c < grid.ColumnCount(); ++c) {
        for (int r = 0; r + 1 < grid.RowCount(); ++r) {
            const GridNode& node = grid.NodeAt(r, c);
            if (!node.HasArm(Up) || node.inferredArms.test(Up)) {
                continue;
            }
            int next = r + 1;
            while (next < grid.RowCount() && grid.NodeAt(next, c).IsEmpty()) {
                ++next;
            }
            if (next < grid.RowCount()) {
                lines.vertical.insert(Border(MakeBorderParams(elementOf(node), false), order++,
                                             grid.XAt(c), grid.YAt(r), grid.YAt(next)));
            }
        }
    }
    return lines;
}

// A tree as text: T table, R row, C column, c cell (with its nested tables in brackets).
inline std::string DescribeTree(const Item& item) {
    std::string out;
    if (const auto* cell = dynamic_cast<const Cell*>(&item)) {
        out = "c";
        if (!cell->nestedTables.empty()) {
            out += "[";
            for (std::size_t i = 0; i < cell->nestedTables.size(); ++i) {
                out += (i > 0 ? " " : "") + DescribeTree(*cell->nestedTables[i]);
            }
            out += "]";
        }
        return out;
    }
    out = dynamic_cast<const Table*>(&item) != nullptr ? "T"
          : dynamic_cast<const Row*>(&item) != nullptr ? "R"
                                                       : "C";
    if (item.GetChildCount() > 0) {
        out += "(";
        for (std::size_t i = 0; i < item.GetChildCount(); ++i) {
            out += (i > 0 ? " " : "") + DescribeTree(*item.GetChildren()[i]);
        }
        out += ")";
    }
    return out;
}

}  // namespace Core::Testing
