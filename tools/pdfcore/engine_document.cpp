/*
 * Opens, loads and saves an engine document for the commands, turning exceptions and result codes
 * into lines on the error stream plus a bool, a null or a status. LoadDocument comes first,
 * because the page functions and the save work on what it loaded; RequestPassword answers for the
 * password without a prompt. A save leaves its losses in the document, where SavedStatus reads
 * them for the exit status. Page numbers count from 1 and indexes from 0, so calls between the two
 * shift by one.
 */
#include "tools/pdfcore/engine_document.h"

#include <algorithm>
#include <cstdint>
#include <ostream>

#include "common/pagerange/page_range_parser.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/structure/file_info.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/syntax/parser/save_context.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

// kSaved has no case and would read as a failure through the default, so callers pass failed
// results only.
const char* Explain(Core::SaveResult result) {
    switch (result) {
        case Core::kTargetNotWritable:
            return "the target cannot be created or replaced";
        case Core::kTemporaryFileFailed:
            return "the new file cannot be created beside the target";
        case Core::kSaveCancelled:
            return "the document could not be written";
        case Core::kWriteFailed:
            return "writing the new file failed";
        case Core::kReplaceFailed:
            return "the new file could not take the target's place";
        case Core::kSavedNotReopened:
            return "saved, but the saved file cannot be opened again";
        default:
            return "the save failed";
    }
}

}  // namespace

const char* ExplainSaveResult(Core::SaveResult result) {
    return Explain(result);
}

void ReportSaveFailure(const ToolDocument& document, const std::string& path,
                       Core::SaveResult result, std::ostream& err) {
    err << "pdfcore: cannot save " << path << ": " << Explain(result) << " (status "
        << static_cast<uint32_t>(result) << ")";
    if (!document.GetSaveError().empty()) {
        err << ": " << document.GetSaveError();
    }
    err << "\n";
}

// A file without encryption passes at once. The empty password is tried first, so a file that
// needs none still opens when a wrong one was given.
bool ToolDocument::RequestPassword() {
    const std::shared_ptr<Core::CryptSystem> crypt = GetFile().GetCryptSystem();
    return crypt == nullptr || crypt->CheckUserPassword(u"") ||
           crypt->CheckUserPassword(ToolPassword());
}

bool LoadDocument(ToolDocument& document, const std::string& path, std::ostream& err) {
    try {
        // A false answer is reported as a password refusal; failures that arrive as exceptions are
        // worded in the catch.
        if (!document.Load(path, Core::FileInfoDefaults{})) {
            if (ToolPassword().empty()) {
                err << "pdfcore: " << path << " needs a password\n";
            } else {
                err << "pdfcore: " << path << ": wrong password\n";
            }
            return false;
        }
    } catch (const std::exception& e) {
        err << "pdfcore: cannot load " << path << ": " << FailureText(e) << "\n";
        return false;
    }
    return true;
}

void ReportUnloadablePage(int32_t number, const std::string& reason, std::ostream& err) {
    err << "pdfcore: page " << number << " cannot be loaded: " << reason << "\n";
}

void ReportLostContent(int32_t number, std::ostream& err) {
    err << "pdfcore: page " << number << ": part of its content cannot be read\n";
}

int ReportUnloadablePages(ToolDocument& document, const std::vector<int32_t>& indexes,
                          std::ostream& err) {
    int status = 0;
    for (const int32_t index : indexes) {
        // An index without a page is passed over silently. LoadPage writes the line for a failure,
        // and the loop goes on so that later pages are named too.
        const Core::Page* page = document.GetPageRepository().Find(index);
        if (page != nullptr && !page->IsLoaded() &&
            LoadPage(document, index + 1, err, Core::Page::LoadParts::kContent) == nullptr) {
            status = 1;
        }
    }
    return status;
}

// A page already loaded comes back as it is, so `parts` counts only for the first load.
Core::Page* LoadPage(ToolDocument& document, int32_t number, std::ostream& err,
                     Core::Page::LoadParts parts) {
    try {
        if (Core::Page* page = document.GetPageRepository().Find(number - 1)) {
            if (!page->IsLoaded())
                page->Load(parts);
            return page;
        }
        err << "pdfcore: page " << number << " cannot be loaded: no such page\n";
    } catch (const std::exception& e) {
        ReportUnloadablePage(number, FailureText(e), err);
    }
    return nullptr;
}

int ReportSaveLosses(const std::vector<std::string>& losses, const std::string& path,
                     std::ostream& err) {
    for (const std::string& loss : losses) {
        err << "pdfcore: " << path << " saved with losses: " << loss << "\n";
    }
    return losses.empty() ? 0 : kSavedWithLosses;
}

int SavedStatus(const ToolDocument& document) {
    return document.GetSaveLosses().empty() ? 0 : kSavedWithLosses;
}

bool SaveDocument(ToolDocument& document, const std::string& path, std::ostream& err,
                  bool rewriteAll) {
    SaveContext context;
    const Core::SaveResult result =
        document.SaveAs(path, false, rewriteAll, context, Core::FileInfoDefaults{});
    // kSavedNotReopened lands here too, so a false answer does not mean that no file was written.
    if (result != Core::kSaved) {
        ReportSaveFailure(document, path, result, err);
        return false;
    }
    ReportSaveLosses(document.GetSaveLosses(), path, err);
    return true;
}

std::vector<uint32_t> PageIndexes(const std::string& range, int32_t count) {
    // A negative count would turn into a huge limit in the unsigned cast below.
    if (count <= 0) {
        return {};
    }
    const std::u16string text(range.begin(), range.end());
    PageRangeParser parser;
    // Numbers run from 1 to count, so the limit is one beyond the last.
    parser.Parse(text, static_cast<uint32_t>(count) + 1);
    std::vector<uint32_t> indexes;
    for (uint32_t page : parser.GetPages()) {
        // A single page 0 voids the whole range; subtracting 1 from it would wrap to 4294967295.
        if (page == 0) {
            return {};
        }
        indexes.push_back(page - 1);
    }
    return indexes;
}

// Call it only after PageIndexes gave nothing, since a range that fits is blamed on missing pages
// too. With 10 pages, "2-12" has 12 as its largest number and parses against 12, so pages are
// missing; "abc" has 0, gives no indexes and is a bad range.
std::string PageRangeFault(const std::string& range, int32_t count) {
    // A range that a document as long as its largest number allows names pages this one does
    // not have; any other is no range.
    int64_t largest = 0;
    int64_t number = 0;
    for (const char c : range) {
        // A character other than a digit starts a new number. The cap stops a long run of digits
        // from overflowing.
        number = c >= '0' && c <= '9' ? std::min<int64_t>(number * 10 + (c - '0'), INT32_MAX) : 0;
        largest = std::max(largest, number);
    }
    if (largest >= INT32_MAX - 1 || !PageIndexes(range, static_cast<int32_t>(largest)).empty())
        return NoPageText(range, count);
    return "bad page range '" + range + "'";
}

}  // namespace PdfcoreTool
