#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/excel/excel_objects.h"
#include "convert/markup_text.h"

namespace Converter::ExcelConverter {

class StyleManager;

// How a run of rich cell text is shown.
struct RunStyle {
    std::u16string fontName;
    int32_t pointSize = 12;
    // 0xRRGGBB.
    uint32_t colour = 0;
    bool bold = false;
    bool italic = false;
};

// The workbook of a job as an XML Spreadsheet 2003 file in the engine's temporary folder: the
// header, the styles, every worksheet in order and the end; the file is added to the
// temporary files. An empty path when it cannot be written (the partial file is removed).
std::filesystem::path WriteWorkbook(const std::vector<std::u16string>& worksheets,
                                    const StyleManager& styles,
                                    std::vector<std::filesystem::path>& temporaryFiles);
// The same into the file given; false when it cannot be written.
bool WriteWorkbookFile(const std::filesystem::path& path,
                       const std::vector<std::u16string>& worksheets, const StyleManager& styles);

// One worksheet of the table, named "Table " and the count of worksheets before it, appended
// to the list; nothing for a table without cells. Registers its cells' styles.
void WriteWorksheet(const TableObject& table, std::vector<std::u16string>& worksheets,
                    StyleManager& styles);
std::u16string WriteColumns(const std::vector<float>& columnEdges);
std::u16string WriteSheetRow(const std::vector<std::shared_ptr<CellRecord>>& row, int32_t index,
                             float height, StyleManager& styles);
std::u16string WriteSheetCell(const CellRecord& cell, int32_t column, StyleManager& styles);
void WriteCellData(const TextObject& text, std::u16string& out);
void WriteNumberData(const TextObject& text, std::u16string& out);
void WriteRichText(const TextObject& text, std::u16string& out);
void WriteRichRun(const std::u16string& escaped, const RunStyle& style, std::u16string& out,
                  bool lineBreak);
RunStyle InitialRunStyle(const std::vector<TextLine>& lines);
RunStyle RunStyleOf(const Preprocessing::TextRun& run);

// "&", "<", ">" and the double quote as entities, in that order; the apostrophe as well when
// the text stands in an attribute written by the converter's own texts.
void EscapeCellText(std::u16string& text);
std::u16string EscapeAttribute(const std::u16string& text);
using Converter::FormatColour;
using Converter::XmlCharacters;
// Centimetres to points by 28.35.
double ToPoints(float centimetres);

}  // namespace Converter::ExcelConverter
