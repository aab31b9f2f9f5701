#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "engine/base/geometry/size.h"

namespace Core {

class Document;

// Pages of a document written as image files, one a page, each drawn at its display size (one
// pixel per unit, 96 per inch) on white; the extension of the file chooses the format (".png",
// ".jpg", ".gif", ".bmp").
class PageImageExport {
public:
    // A longer side in pixels is a page whose image cannot be made.
    static constexpr double kMaxSide = 30000.0;

    // Files are "<prefix><label or index><extension>"; the prefix ends with the folder and the
    // base name, e.g. "out/report/report_".
    PageImageExport(std::filesystem::path prefix, std::string extension);

    // The file of the page with index `index` (from 0) and its label (empty: none): the label
    // without the characters no file name may hold, or the index. A name already given by this
    // export gets "_2", "_3", ... before the extension, so no page overwrites another.
    std::filesystem::path NextFile(const std::u16string& label, int32_t index);

    // The label of page `index` (from 0), empty when the document has no page labels.
    static std::u16string LabelOf(const Document& document, int32_t index);
    // The label, or the index as a decimal number: how a page is named in a report.
    static std::u16string PageName(const std::u16string& label, int32_t index);

    // Draws the page onto a white image of its size and writes the file. False with the reason
    // in `error` when the image cannot be made (an empty or oversized page) or not written.
    static bool WritePage(Document& document, int32_t index, const std::filesystem::path& file,
                          std::string& error);

private:
    std::filesystem::path prefix_;
    std::string extension_;
    std::set<std::string> used_;
};

}  // namespace Core
