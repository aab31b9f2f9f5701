/*
 * Appends the pages of each source to a result document, then saves that to a temporary PDF.
 * CombineSources runs the loop: a listed document goes through range parsing and the owner check,
 * a file is first converted and loaded, and both paths meet in InsertDocumentPages. Attachments of
 * listed documents are handled there, once their pages are in. Engine exceptions caught on the way
 * become a false, null or empty result, or skip one item. SaveResult has to come last, because it
 * drops the first page.
 */
#include "engine/document/combine/document_combiner.h"

#include <cwctype>
#include <exception>
#include <fstream>
#include <system_error>

#include "common/pagerange/page_range_parser.h"
#include "common/strings/string_helpers.h"
#include "engine/document/model/document.h"
#include "engine/document/model/insert_page_context.h"
#include "engine/document/model/page.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/structure/embedded_file_manager.h"
#include "engine/syntax/parser/save_context.h"

namespace Core {

namespace fs = std::filesystem;

namespace {

std::u16string Lower(std::u16string text) {
    for (char16_t& unit : text)
        unit = static_cast<char16_t>(std::towlower(static_cast<wint_t>(unit)));
    return text;
}

// Reads the path's narrow string as UTF-8, the reverse of Utf8Path.
std::u16string PathText(const fs::path& path) {
    return StringHelpers::FromUtf8(path.string());
}

fs::path Utf8Path(std::u16string_view text) {
    const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(text);
    return fs::path(std::string(bytes.begin(), bytes.end()));
}

// A count of zero or less gives an empty list.
std::vector<uint32_t> AllPages(int32_t count) {
    std::vector<uint32_t> pages;
    for (int32_t page = 0; page < count; ++page)
        pages.push_back(static_cast<uint32_t>(page));
    return pages;
}

}  // namespace

DocumentCombiner::DocumentCombiner(Host host) : host_(std::move(host)) {}

std::vector<uint32_t> DocumentCombiner::ParsePageRange(const std::u16string& range,
                                                       int32_t pageCount) {
    // Guards the cast below: a count of -5 would turn into a limit of 4294967292.
    if (pageCount <= 0)
        return {};
    PageRangeParser parser;
    // Typed numbers run from 1 to the count, so the limit is one beyond the last.
    parser.Parse(range, static_cast<uint32_t>(pageCount) + 1);
    if (!parser.IsValid(true))
        return {};
    // With 10 pages, "1-3, 7" is parsed to 1, 2, 3, 7 and becomes 0, 1, 2, 6. A zero rejects the
    // whole range, since subtracting one from it would wrap to 4294967295.
    std::vector<uint32_t> pages;
    for (const uint32_t page : parser.GetPages()) {
        if (page == 0)
            return {};
        pages.push_back(page - 1);
    }
    return pages;
}

std::u16string DocumentCombiner::DefaultPageRange(int32_t pageCount) {
    const std::string text = "1-" + std::to_string(pageCount > 0 ? pageCount : 1);
    // Digits and the dash are ASCII, so each char widens to exactly one UTF-16 unit.
    return std::u16string(text.begin(), text.end());
}

std::u16string DocumentCombiner::DisplayName(const Source& source) {
    if (source.document != nullptr)
        return PathText(source.document->GetFilePath());
    return PathText(source.path);
}

bool DocumentCombiner::CombineSources(Document& result, const std::vector<Source>& sources) {
    bool added = false;
    const size_t count = sources.size();
    for (size_t i = 0; i < count; ++i) {
        // Stopping returns false even when earlier sources were added; their pages stay in the
        // result, so false does not mean it is unchanged.
        if (host_.stopRequested && host_.stopRequested())
            return false;
        // Three sources report 0, 33 and 66; 100 is not reported from here.
        if (host_.progress)
            host_.progress(static_cast<int>(i * 100 / count));
        // Cleared for each source, so that LastFailure cannot show the error of an earlier one.
        failure_ = nullptr;
        if (CombineSource(result, sources[i])) {
            added = true;
            continue;
        }
        // Without a callback the loop goes on, and a single added source is enough for success.
        const bool last = i + 1 == count;
        if (host_.couldNotAdd && !host_.couldNotAdd(DisplayName(sources[i]), last))
            return false;
    }
    return added;
}

bool DocumentCombiner::CombineSource(Document& result, const Source& source) {
    // The document wins when a source has both a document and a path. An unusable range fails
    // here, before the host is asked about the owner.
    if (source.document != nullptr) {
        const std::vector<uint32_t> pages =
            ParsePageRange(source.range, source.document->GetPageCount());
        if (pages.empty())
            return false;
        return InsertDocument(result, *source.document, pages, true);
    }
    if (source.path.empty())
        return false;
    return ConvertAndInsertFile(result, source.path);
}

bool DocumentCombiner::InsertDocument(Document& result, Document& source,
                                      const std::vector<uint32_t>& pages, bool withAttachments) {
    // Asked first, so that a refusal costs no temporary copy.
    if (host_.checkOwner && !host_.checkOwner(source))
        return false;
    Document* taken = &source;
    // The local pointer to the copy ends with this block, but loaded_ also owns the copy, which
    // keeps the raw pointer valid for the insertion. When no copy can be made, the pages come from
    // the source itself.
    if (host_.isModified && host_.isModified(source)) {
        // The changes are in memory only: the pages come from a copy that has them.
        if (std::shared_ptr<Document> copy = CopyModifiedDocument(source))
            taken = copy.get();
    }
    return InsertDocumentPages(result, *taken, pages, withAttachments);
}

std::shared_ptr<Document> DocumentCombiner::CopyModifiedDocument(Document& document) {
    fs::path target;
    try {
        target = PDFCore::MakeTempFilePath(u"pdf");
    } catch (const std::exception&) {
        return nullptr;
    }
    if (target.empty())
        return nullptr;
    SaveContext context;
    Core::SaveResult saved = kSaveCancelled;
    try {
        saved = document.SaveCopy(target, false, false, context, FileInfoDefaults{});
    } catch (const std::exception&) {
        return nullptr;
    }
    if (saved != kSaved)
        return nullptr;
    // Loading through this method also puts the copy into loaded_.
    return LoadPdfDocument(target);
}

std::shared_ptr<Document> DocumentCombiner::LoadPdfDocument(const fs::path& path) {
    if (!host_.newDocument)
        return nullptr;
    std::shared_ptr<Document> document = host_.newDocument();
    if (document == nullptr)
        return nullptr;
    try {
        if (!document->Load(path, FileInfoDefaults{}))
            return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    // Only a document that loaded is kept; one that failed is released on return.
    loaded_.push_back(document);
    return document;
}

bool DocumentCombiner::InsertDocumentPages(Document& result, Document& source,
                                           const std::vector<uint32_t>& pages,
                                           bool withAttachments) {
    try {
        InsertPageContext context(static_cast<int64_t>(pages.size()));
        // The position is the 0-based index of the current last page: 0 while only the template is
        // there, 3 once three pages follow it. Reading the count anew on each call keeps the
        // sources in list order.
        if (!result.InsertPages(source, result.GetPageCount() - 1, pages, context))
            return false;
    } catch (const std::exception&) {
        // Kept for LastFailure; a plain false from InsertPages leaves it null.
        failure_ = std::current_exception();
        return false;
    }
    // The pages are already in, so trouble with attachments no longer changes the return value.
    if (withAttachments) {
        const std::vector<fs::path> extracted = ExtractAttachments(source);
        if (!extracted.empty()) {
            // The host is asked only if at least one attachment could be extracted; without the
            // callback they are attached.
            if (host_.combineAttachments && host_.combineAttachments())
                CombineExtractedFiles(result, extracted);
            else
                AttachExtractedFiles(result, extracted);
        }
    }
    return true;
}

std::vector<fs::path> DocumentCombiner::ExtractAttachments(Document& document) {
    std::vector<fs::path> paths;
    std::shared_ptr<EmbeddedFileManager> manager;
    fs::path temporary;
    try {
        manager = document.GetEmbeddedFileManager();
        if (manager == nullptr)
            return paths;
        temporary = PDFCore::GetTempDirectory();
    } catch (const std::exception&) {
        return paths;
    }
    for (const std::u16string& name : manager->GetNames()) {
        const std::string guid = PDFCore::CreateGuidString();
        if (guid.empty())
            continue;
        // A folder per attachment keeps two with the same file name from overwriting each other.
        const fs::path folder = temporary / guid;
        std::error_code error;
        // False also when the folder already exists, so an existing one is not reused.
        if (!fs::create_directory(folder, error))
            continue;
        try {
            if (!manager->SaveAs(name, folder))
                continue;
        } catch (const std::exception&) {
            continue;
        }
        // The path is rebuilt from the attachment's file name, so it has to match the name SaveAs
        // wrote in the folder.
        paths.push_back(folder /
                        Utf8Path(EmbeddedFileManager::SafeFileName(manager->GetFileName(name))));
    }
    return paths;
}

void DocumentCombiner::AttachExtractedFiles(Document& result, const std::vector<fs::path>& paths) {
    std::shared_ptr<EmbeddedFileManager> manager;
    try {
        manager = result.GetEmbeddedFileManager();
    } catch (const std::exception&) {
        return;
    }
    if (manager == nullptr)
        return;
    for (const fs::path& path : paths) {
        // A path that names a file that can be read.
        if (!path.has_filename() || !std::ifstream(path, std::ios::binary))
            continue;
        // A file that cannot be attached is passed over and the rest still go in.
        try {
            manager->Set(manager->MakeUniqueName(), manager->CreateFileSpecification(path));
        } catch (const std::exception&) {
        }
    }
}

void DocumentCombiner::CombineExtractedFiles(Document& result, const std::vector<fs::path>& paths) {
    for (const fs::path& path : paths) {
        const std::u16string extension = Lower(PathText(path.extension()));
        const bool supported = host_.isSupported ? host_.isSupported(path) : extension == u".pdf";
        if (!supported)
            continue;
        if (PathText(path.extension()) == u".pdf") {
            std::shared_ptr<Document> document = LoadPdfDocument(path);
            if (document == nullptr || document->GetPageCount() <= 0)
                continue;
            // Passing false ends the descent after one level: attachments inside an attached PDF
            // are not taken. The owner check still applies to it.
            InsertDocument(result, *document, AllPages(document->GetPageCount()), false);
        } else {
            ConvertAndInsertFile(result, path);
        }
    }
}

bool DocumentCombiner::ConvertAndInsertFile(Document& result, const fs::path& path) {
    std::shared_ptr<Document> document = ConvertFileToDocument(path);
    if (document == nullptr)
        return false;
    // Goes past InsertDocument, so a freshly converted file meets neither the owner check nor the
    // copy for unsaved changes.
    return InsertDocumentPages(result, *document, AllPages(document->GetPageCount()), false);
}

std::shared_ptr<Document> DocumentCombiner::ConvertFileToDocument(const fs::path& path) {
    if (!host_.convert)
        return nullptr;
    fs::path target;
    try {
        const std::string guid = PDFCore::CreateGuidString();
        // An empty identifier would give the bare name ".pdf", the same for every conversion.
        if (guid.empty())
            return nullptr;
        target = PDFCore::GetTempDirectory() / (guid + ".pdf");
        if (!host_.convert(path, target))
            return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return LoadPdfDocument(target);
}

fs::path DocumentCombiner::SaveResult(Document& result, SaveContext& context) {
    // Page 0 is the template's as long as pages were only appended. A count of 4 saves 3 pages,
    // while a lone template page stays, so the document is not emptied. A second call on the same
    // result would remove a real page.
    if (result.GetPageCount() > 1) {
        try {
            result.DiscardRemovedPage(result.RemovePage(0));
        } catch (const std::exception&) {
        }
    }
    fs::path target;
    try {
        target = PDFCore::MakeTempFilePath(u"pdf");
    } catch (const std::exception&) {
        return {};
    }
    if (target.empty())
        return {};
    try {
        if (result.SaveAs(target, false, false, context, FileInfoDefaults{}) != kSaved)
            return {};
    } catch (const std::exception&) {
        return {};
    }
    return target;
}

}  // namespace Core
