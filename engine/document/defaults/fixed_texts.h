#pragma once

#include <string>

namespace Core {

// The control words the RTF builder writes.
struct RtfFragments {
    std::string font;          // "\f", then the font's index in the font table
    std::string fontSize;      // "\fs", then the size in half points
    std::string colour;        // "\cf", then the colour number plus one
    std::string paragraph;     // "\par", in place of a phrase at a line break
    std::string tableOpening;  // "{\rtf1\par\intbl", then the font and colour tables
    std::string tableClosing;  // "}"
    std::string cellBoundary;  // "\cellx", then the cell's right boundary
    std::string rowStart;      // "\trowd\trautofit1"
    std::string rowEnd;        // "\row"
    std::string cellStart;     // "{"
    std::string cellEnd;       // "\cell}", after a cell's text
    std::string emptyCell;     // "{\cell}"
    char16_t plainRowEnd;      // a line feed ends a row of the plain text
    char16_t plainCellEnd;     // a tab follows each cell of it
};

// The texts of the annotations that mark the differences document comparison finds.
struct CompareReportTexts {
    std::string deleted;            // "Compare : delete"
    std::string inserted;           // "Compare : insert"
    std::string replaced;           // "Compare : replace"
    std::string changed;            // "Compare : change"
    std::string oldText;            // "Old text:"
    std::string newText;            // "New text:"
    std::string attributesChanged;  // "Text attributes were changed:"
    std::string oldFont;            // "Old font: "
    std::string newFont;            // "New font: "
    std::string oldFontSize;        // "Old font size: "
    std::string newFontSize;        // "New font size: "
    std::string oldColour;          // "Old color: "
    std::string newColour;          // "New color: "
};

// The names the header and footer manager marks its additions to pages with.
struct HeaderFooterNames {
    std::string artifact;   // the marked-content tag
    std::string header;     // /Subtype of its properties (/Type is /Pagination)
    std::string imageName;  // the form that carries the added content
};

// Built on first use and read-only afterwards.
struct FixedTexts {
    RtfFragments rtf;
    CompareReportTexts compare;
    HeaderFooterNames headerFooter;
};

const FixedTexts& GetFixedTexts();

}  // namespace Core
