#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/size.h"
#include "engine/fonts/font_attributes.h"

namespace Core {
class Document;
class MultipleAction;
class Page;
}  // namespace Core

// What the page-number dialog chose.
struct PageNumberSettings {
    // 0 "n", 1 "-n-", 2 "n of last", 3 "n/last", 4 "Page n", 5 "Page n of last"; any other
    // value numbers with the empty text.
    int32_t format = 0;
    // 0 top left, 1 bottom left, 2 top right, 3 bottom right, 4 top centre, 5 bottom centre, as
    // the page is shown.
    int32_t position = 0;
    // The number of the first page of the document (index 0).
    int32_t start = 1;
};

// One page that got its number.
struct NumberedPage {
    int32_t pageIndex = 0;
    std::u16string text;
    // What the number's block shows, axis-aligned in page space.
    Math::Rectangle box;
};

// Stamps a page number as real page text onto chosen pages: a new text block holding the
// number, as wide as its words and moved to one of six places of the page as it is shown. The
// blocks of one run are one entry of the document's undo history.
class PageNumbering {
public:
    // Called when the font cannot show a character of a number; the page gets its block all
    // the same (with what could be typed).
    using MissingFontReport = std::function<void()>;

    // The page count is taken now: "of N" counts the pages the document had then.
    PageNumbering(Core::Document& document, const PageNumberSettings& settings,
                  MissingFontReport missingFont = {});

    // The number's text of the page at the index.
    std::u16string FormatText(int32_t pageIndex) const;
    // Where the block's origin (its top-left corner as the page is shown) goes, in the page's
    // unturned space with the crop box's lower-left corner at (0, 0): for a page of the size,
    // turned by the rotation, and a block whose page box has the size. (0, 0) for a position
    // or rotation outside the table.
    static Math::Point Placement(int32_t position, int32_t rotation, const Math::Size& page,
                                 const Math::Size& block);

    // Numbers the pages at the indexes (from 0) in order, skipping those beyond the page
    // count, and records the run as one undoable entry when it numbered any; the caret is
    // detached afterwards and the document marked modified.
    std::vector<NumberedPage> Run(const std::vector<int32_t>& pageIndexes);

private:
    // Null when the caret could not make the block.
    std::optional<NumberedPage> NumberPage(Core::Page& page, int32_t pageIndex,
                                           Core::MultipleAction& run);

    Core::Document& document_;
    PageNumberSettings settings_;
    MissingFontReport missingFont_;
    int32_t pageCount_;
    Core::FontAttributes attributes_;
};
