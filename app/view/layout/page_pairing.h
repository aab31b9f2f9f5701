#pragma once

#include <algorithm>
#include <cstdint>

// How the pages of a document pair up in rows of two (indexes from 0). Without a lone first
// page the rows are (0, 1), (2, 3), ...; with one they are (0), (1, 2), (3, 4), ... A last row
// may hold one page.
struct PagePairing {
    int32_t count = 0;
    bool firstAlone = false;

    // In an open book (the first page alone on the right, then pairs) the left page of the
    // index's spread, -1 beside the first page; the right page is the next index.
    static constexpr int32_t BookLeftPage(int32_t index) {
        if (index <= 0) {
            return -1;
        }
        return index % 2 == 1 ? index : index - 1;
    }
    // The first index of the row that holds the index.
    constexpr int32_t RowStart(int32_t index) const {
        if (!firstAlone) {
            return index % 2 == 1 ? index - 1 : index;
        }
        if (index == 0) {
            return 0;
        }
        return index % 2 == 0 ? index - 1 : index;
    }
    constexpr bool IsLeftPage(int32_t index) const {
        return firstAlone ? index % 2 == 1 : index % 2 == 0;
    }
    constexpr int32_t LastRowStart() const {
        if (count <= 1) {
            return 0;
        }
        const bool even = count % 2 == 0;
        if (!firstAlone) {
            return even ? count - 2 : count - 1;
        }
        return even ? count - 1 : count - 2;
    }
    constexpr bool IsInLastRow(int32_t index) const { return RowStart(index) == LastRowStart(); }
    constexpr int32_t RowOfPage(int32_t index) const {
        if (!firstAlone) {
            return index / 2;
        }
        return index == 0 ? 0 : (index + 1) / 2;
    }
    // The rows that hold one page.
    constexpr int32_t SinglePageRows() const {
        if (!firstAlone) {
            return count % 2 == 1 ? 1 : 0;
        }
        return count % 2 == 1 ? 1 : 2;
    }
    // A one-page document has one row either way.
    constexpr int32_t RowCount() const {
        if (count <= 0) {
            return 0;
        }
        if (count == 1) {
            return 1;
        }
        return SinglePageRows() + (count - SinglePageRows()) / 2;
    }
    constexpr int32_t PreviousRowStart(int32_t rowStart) const {
        if (firstAlone && rowStart == 1) {
            return 0;
        }
        return std::max(rowStart - 2, 0);
    }
    // The first index of a row.
    constexpr int32_t StartOfRow(int32_t row) const {
        if (!firstAlone) {
            return 2 * row;
        }
        return row == 0 ? 0 : 2 * row - 1;
    }
    // The second page of the row that starts at the index, or -1 when the row has one page.
    constexpr int32_t PartnerOf(int32_t rowStart) const {
        if (firstAlone && rowStart == 0) {
            return -1;
        }
        return rowStart + 1 < count ? rowStart + 1 : -1;
    }
};
