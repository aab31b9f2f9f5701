/*
 * Writes chosen pages of a document as a folder of linked HTML files. Begin settles the output
 * folder, writes the frameset and the page list, and builds the extractors on that folder;
 * ProcessPage then turns one page into objects and writes them to its file; Finish writes the
 * style sheet or removes the output. The style manager is handed to the objects while they are
 * written, so the sheet has to come last. The site's own files are entered in writtenFiles_ once
 * complete, and the removal of files works from that list.
 */
#include "convert/html/html_converter.h"

#include <exception>
#include <mutex>
#include <system_error>

#include "common/localization/localization.h"
#include "common/system/create_directories.h"
#include "convert/converter_constants.h"
#include "convert/html_cell_text_param_analyser.h"
#include "convert/number_format.h"
#include "convert/preprocessing/image_data_source.h"
#include "convert/preprocessing/page_transform.h"
#include "convert/utf16_file_writer.h"
#include "convert/worker_dialogs.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/graphics_object.h"

namespace Converter::HtmlConverter {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kFolderLockedQuestion = 5455;
constexpr uint32_t kChooseFolderTitle = 1072;

constexpr char16_t kDoctype[] =
    u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n";

// Each UTF-16 unit is narrowed to one char, so names must be ASCII, as GetPageFileName's are.
fs::path PathOf(const fs::path& folder, const std::u16string& name) {
    return folder / fs::path(std::string(name.begin(), name.end()));
}

// Without a separator at its end, so that its last name is the folder's own.
fs::path WithoutTrailingSeparator(fs::path folder) {
    // "a/b/" has an empty last name and becomes "a/b". The second test ends the loop at a root
    // such as "/", whose parent is itself.
    while (!folder.has_filename() && folder.has_relative_path())
        folder = folder.parent_path();
    return folder;
}

}  // namespace

std::u16string GetPageFileName(int32_t pageIndex) {
    // Widened before the addition so that the largest index cannot overflow. Index 41 gives "42",
    // padded to "0042"; five digits are left as they are.
    std::u16string number = FormatInteger(static_cast<long long>(pageIndex) + 1);
    if (number.size() < 4)
        number.insert(0, 4 - number.size(), u'0');
    return u"pg_" + number + u".htm";
}

Converter::Converter(Core::Document* document, std::vector<int32_t> pages, fs::path folder)
    : BaseConverter(document, std::move(pages)),
      outputFolder_(WithoutTrailingSeparator(std::move(folder))) {}

Converter::~Converter() = default;

bool Converter::Begin() {
    // Another round is needed after a new folder is chosen, since that one must be made and looked
    // at too. A plain file at the path ends the start without a question.
    for (;;) {
        if (!EnsureOutputFolder())
            return false;
        try {
            if (!fs::is_directory(outputFolder_))
                return false;
            break;
        } catch (const fs::filesystem_error&) {
            // The folder cannot even be looked at: as when it cannot be made.
            if (!AskForOtherFolder())
                return false;
        }
    }
    if (!WriteIndexFile(GetPages(), outputFolder_) ||
        !WritePageIndexFile(GetPages(), outputFolder_))
        return false;
    // Built only now, because the extractors take the final folder, which the user may have
    // changed above. The table extractor shares the text extractor.
    auto text = std::make_shared<TextExtractor>(outputFolder_, writtenFiles_);
    extractors_ = std::make_unique<Extractors>(
        Preprocessing::kHtmlInchesPerPoint, std::make_shared<PageElementExtractor>(), text,
        std::make_shared<RasterImageExtractor>(
            outputFolder_, Preprocessing::ImageDataSource(GetDocument()), writtenFiles_),
        std::make_shared<VectorImageExtractor>(outputFolder_, writtenFiles_),
        std::make_shared<ComplexImageExtractor>(outputFolder_, writtenFiles_),
        std::make_shared<TableExtractor>(text),
        std::make_shared<ShadingImageExtractor>(outputFolder_, writtenFiles_));
    // Set last, so HasSite stays false when a step above fails.
    begun_ = true;
    return true;
}

bool Converter::EnsureOutputFolder() {
    for (;;) {
        try {
            if (fs::exists(outputFolder_)) {
                // Set on each try, as the path may have changed; it decides whether RemoveOutput
                // may delete the folder.
                folderCreated_ = false;
            } else {
                Common::CreateDirectories(outputFolder_);
                folderCreated_ = true;
            }
            return true;
        } catch (const fs::filesystem_error&) {
            if (!AskForOtherFolder())
                return false;
        }
    }
}

bool Converter::AskForOtherFolder() {
    return AskYesNo(kFolderLockedQuestion) && ChooseOutputFolder();
}

bool Converter::ChooseOutputFolder() {
    FolderRequest request;
    request.title = Localization::LoadText(kChooseFolderTitle);
    const fs::path chosen = GetDialogs().ChooseFolder(request);
    if (chosen.empty())
        return false;
    // Keeps the site's own name: choosing "chosen" in place of "file/site" gives "chosen/site".
    outputFolder_ = WithoutTrailingSeparator(chosen) / outputFolder_.filename();
    return true;
}

// Header and footer objects are collected first but written after the body. The content lock is
// held until the file is written, as the objects still refer to the page's runs then.
void Converter::ProcessPage(PageData& page) {
    const Math::Matrix transform = extractors_->GetPageTransform(*page.page, 1.0f);
    // The runs the text boxes refer to belong to the page's content.
    std::lock_guard content(page.page->GetContentLock());
    ObjectList headerFooterObjects;
    AddHeaderFooterObjects(page.pageIndex, *page.page, transform, headerFooterObjects);
    ObjectList objects = extractors_->CollectPageObjects(page, transform);
    // A page whose file cannot be written is missing from the site; the others follow.
    WritePageFile(PathOf(outputFolder_, GetPageFileName(page.pageIndex)), objects,
                  headerFooterObjects);
}

void Converter::AddHeaderFooterObjects(int32_t pageIndex, Core::Page& page,
                                       const Math::Matrix& transform, ObjectList& objects) {
    // A set applies when its kind is AllPages or equals this page's code, so index 0 takes the
    // OddPages sets and index 1 does not.
    const int32_t selector = Core::ColontitlePageCode(pageIndex);
    std::vector<Extractors::HeaderFooterPair> pairs;
    if (Core::CoreColontitleMng* manager = GetDocument()->GetColontitleManager()) {
        for (Core::Colontitle* set : manager->GetColontitles()) {
            if (IsCancelled())
                break;
            if (set->GetKind() != Core::AllPages && set->GetKind() != selector)
                continue;
            // The set's graphics are gathered once and paired with each of its pages; elements of
            // other kinds are left out.
            std::vector<Core::GraphicsObject*> elements;
            for (Core::PageElement* element : set->GetElements()) {
                if (auto* graphic = dynamic_cast<Core::GraphicsObject*>(element))
                    elements.push_back(graphic);
            }
            for (Core::Page* headerPage : set->GetPages())
                pairs.emplace_back(headerPage, elements);
        }
    }
    ObjectList found = extractors_->CollectHeaderFooterObjects(page, pairs, transform);
    objects.insert(objects.end(), found.begin(), found.end());
}

bool Converter::WriteSiteFile(const fs::path& path, const std::u16string& text) {
    try {
        Utf16FileWriter file(path);
        file.Write(text);
        file.Close();
    } catch (const std::exception&) {
        RemovePartialFile(path);
        return false;
    }
    writtenFiles_.push_back(path);
    return true;
}

bool Converter::WriteIndexFile(const std::vector<int32_t>& pages, const fs::path& folder) {
    // An empty list still needs a target for the right frame and names page 1's file.
    const std::u16string first = GetPageFileName(pages.empty() ? 0 : pages.front());
    return WriteSiteFile(
        PathOf(folder, GetConverterConstants().framesetFileName),
        std::u16string(kDoctype) +
            u"<html>\r\n<head>\r\n</head>\r\n<frameset cols=\"150,*\">\r\n"
            u"<frame name=\"pageindex\" src=\"" +
            GetConverterConstants().pageIndexFileName + u"\">\r\n<frame name=\"contents\" src=\"" +
            first +
            u"\">\r\n</frameset>\r\n<noframes>\r\n<body>\r\n<p>This page uses frames, but your "
            u"browser doesn't support them.</p>\r\n</body>\r\n</noframes>\r\n</html>\r\n");
}

bool Converter::WritePageIndexFile(const std::vector<int32_t>& pages, const fs::path& folder) {
    std::u16string text =
        std::u16string(kDoctype) + u"<html>\r\n<head>\r\n</head>\r\n<body><center>\r\n";
    for (const int32_t page : pages) {
        text += u"<a target=\"contents\" href=\"" + GetPageFileName(page) + u"\">Page " +
                FormatInteger(static_cast<long long>(page) + 1) + u"</a><br/>\r\n";
    }
    text += u"</center></body>\r\n</html>\r\n";
    return WriteSiteFile(PathOf(folder, GetConverterConstants().pageIndexFileName), text);
}

// The link to style.css is written before Finish makes that file. After a stop WriteObjects
// returns early, and the closing tags are still written, so the file stays whole.
bool Converter::WritePageFile(const fs::path& path, const ObjectList& objects,
                              const ObjectList& headerFooterObjects) {
    try {
        Utf16FileWriter file(path);
        file.Write(std::u16string(kDoctype) +
                   u"<html>\r\n<head>\r\n<link rel=\"stylesheet\" type=\"text/css\" "
                   u"href=\"style.css\"/>\r\n</head>\r\n<body>\r\n");
        WriteObjects(file, objects, headerFooterObjects);
        file.Write(u"</body>\r\n</html>\r\n");
        file.Close();
    } catch (const std::exception&) {
        RemovePartialFile(path);
        return false;
    }
    writtenFiles_.push_back(path);
    return true;
}

void Converter::WriteObjects(Utf16FileWriter& file, const ObjectList& objects,
                             const ObjectList& headerFooterObjects) {
    const size_t total = objects.size() + headerFooterObjects.size();
    size_t written = 0;
    std::u16string markup;
    for (const ObjectList* list : {&objects, &headerFooterObjects}) {
        for (const std::shared_ptr<ExtractedObject>& object : *list) {
            // This leaves the inner loop only; the second list is then left at its first object by
            // the same test.
            if (IsCancelled())
                break;
            markup.clear();
            object->Write(markup, styles_);
            file.Write(markup);
            // Counts the objects before this one: four objects report 0, 0.25, 0.5 and 0.75. A
            // page without objects does not get here, so the total is not zero.
            SetPageProgress(static_cast<float>(written++) / static_cast<float>(total));
        }
    }
}

void Converter::Finish() {
    if (ShouldSave(true)) {
        if (styles_.WriteStyleSheet(outputFolder_))
            writtenFiles_.push_back(outputFolder_ / "style.css");
        return;
    }
    discarded_ = true;
    RemoveOutput();
}

// Goes through the recorded files and not the folder's contents, so other files in the folder
// stay. Errors are swallowed so that one stuck file does not keep the rest. Only the last folder
// of the path is removed; parents made along with it stay.
void Converter::RemoveOutput() {
    for (const fs::path& path : writtenFiles_) {
        std::error_code error;
        fs::remove(path, error);
    }
    if (!folderCreated_)
        return;
    std::error_code error;
    if (fs::is_empty(outputFolder_, error) && !error)
        fs::remove(outputFolder_, error);
}

std::shared_ptr<Core::BaseCellTextParamAnalyser> Converter::CreateAnalyser() {
    return std::make_shared<CellTextParamAnalyser>();
}

}  // namespace Converter::HtmlConverter
