#pragma once

#include <filesystem>
#include <string>

#include "convert/base_style_manager.h"
#include "convert/html/html_objects.h"

namespace Converter::HtmlConverter {

using CellStyle = BaseCellStyle<CellRecord>;

// The border and background classes of the table cells of a conversion, "BorderStyle0" and on
// as they are first met, written at the end as the pages' style sheet.
class StyleManager final : public BaseStyleManager<CellRecord, CellStyle> {
public:
    // "style.css" in the folder; false (and no file) when it cannot be written.
    bool WriteStyleSheet(const std::filesystem::path& folder) const;
    // The sheet's text.
    std::u16string StyleSheetText() const;

protected:
    CellStyle MakeStyle(const CellRecord& cell) const override { return CellStyle(cell); }
    std::u16string GetStylePrefix() const override;
};

}  // namespace Converter::HtmlConverter
