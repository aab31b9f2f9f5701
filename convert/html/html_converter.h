#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "convert/base_converter.h"
#include "convert/html/html_extractors.h"
#include "convert/html/html_style_manager.h"
#include "convert/html/written_files.h"

namespace Converter {
class Utf16FileWriter;
}

namespace Converter::HtmlConverter {

// "pg_", the page number with at least four digits, ".htm".
std::u16string GetPageFileName(int32_t pageIndex);

// Chosen pages of a document as a site in one folder: a frameset ("index.htm") with the list
// of pages ("pg_index.htm") on the left and the pages on the right, one file of absolutely
// positioned text boxes, table grids and pictures per page, the cell style sheet and the
// picture files. A stopped conversion is kept as far as it came or removed, as the user says.
class Converter final : public BaseConverter {
public:
    Converter(Core::Document* document, std::vector<int32_t> pages, std::filesystem::path folder);
    ~Converter() override;

    std::filesystem::path GetOutputFolder() const { return outputFolder_; }
    // Set when the user chose not to keep a stopped conversion: there is nothing to open.
    bool IsDiscarded() const noexcept { return discarded_; }
    // Whether the job began its site and kept it: only then is there an index file to show.
    bool HasSite() const noexcept { return begun_ && !discarded_; }
    // Every file the job wrote, in order.
    const WrittenFiles& GetWrittenFiles() const noexcept { return writtenFiles_; }

    bool WriteIndexFile(const std::vector<int32_t>& pages, const std::filesystem::path& folder);
    bool WritePageIndexFile(const std::vector<int32_t>& pages, const std::filesystem::path& folder);
    bool WritePageFile(const std::filesystem::path& path, const ObjectList& objects,
                       const ObjectList& headerFooterObjects);
    // The objects of the page and then those of its headers and footers, until a stop.
    void WriteObjects(Utf16FileWriter& file, const ObjectList& objects,
                      const ObjectList& headerFooterObjects);
    // The header, footer and background objects of the document's sets drawn on the page.
    void AddHeaderFooterObjects(int32_t pageIndex, Core::Page& page, const Math::Matrix& transform,
                                ObjectList& objects);

protected:
    bool Begin() override;
    void ProcessPage(PageData& page) override;
    void Finish() override;
    std::shared_ptr<Core::BaseCellTextParamAnalyser> CreateAnalyser() override;

private:
    // Makes the folder with its parents when it is missing; when that fails, asks for another
    // one. False when the user declines.
    bool EnsureOutputFolder();
    // The folder browser: the chosen folder joined with the last name of the old one.
    bool ChooseOutputFolder();
    // Whether the user wants another folder, and has chosen one.
    bool AskForOtherFolder();
    // Every file written, then the folder when the job made it and it is empty.
    void RemoveOutput();
    bool WriteSiteFile(const std::filesystem::path& path, const std::u16string& text);

    std::filesystem::path outputFolder_;
    std::unique_ptr<Extractors> extractors_;
    StyleManager styles_;
    bool discarded_ = false;
    bool begun_ = false;
    bool folderCreated_ = false;
    WrittenFiles writtenFiles_;
};

}  // namespace Converter::HtmlConverter
