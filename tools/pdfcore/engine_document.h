#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"

namespace Core {
class Page;
}

namespace PdfcoreTool {

// An engine document opened without asking anyone: with the empty password, or the one given
// on the command line.
class ToolDocument final : public Core::Document {
public:
    bool RequestPassword() override;
};

// Loads the file; on failure reports why and answers false.
bool LoadDocument(ToolDocument& document, const std::string& path, std::ostream& err);

// Page `number` (from 1) loaded; null after reporting, as one line naming the page and the
// engine's reason, a page that cannot be loaded. `parts` says whether its annotations are read
// with it.
Core::Page* LoadPage(ToolDocument& document, int32_t number, std::ostream& err,
                     Core::Page::LoadParts parts = Core::Page::LoadParts::kContentAndAnnotations);
// The line of a page (`number` from 1) that cannot be loaded: "pdfcore: page N cannot be
// loaded: " and the reason. Every command over many pages names each such page so, does the
// others, and ends with the status 1.
void ReportUnloadablePage(int32_t number, const std::string& reason, std::ostream& err);

// The line of a page (`number` from 1) that was loaded but part of whose content could not be
// read (Core::Page::IsContentComplete): "pdfcore: page N: part of its content cannot be read".
// The command does what the page still holds, names it so, and ends with the status 1.
void ReportLostContent(int32_t number, std::ostream& err);

// Loads each page of `indexes` (from 0) not loaded yet and names, as LoadPage does, each that
// cannot be loaded; 1 when there was one, else 0. For the commands over many pages that do not
// load each page themselves.
int ReportUnloadablePages(ToolDocument& document, const std::vector<int32_t>& indexes,
                          std::ostream& err);

// Why a save failed, in words.
const char* ExplainSaveResult(Core::SaveResult result);
// "pdfcore: cannot save PATH: " the reason, the status, and the object that stopped the writer
// with its reason when one did.
void ReportSaveFailure(const ToolDocument& document, const std::string& path,
                       Core::SaveResult result, std::ostream& err);

// The status of a command whose save wrote objects of the file that cannot be read as null:
// the file is saved, but with losses.
constexpr int kSavedWithLosses = 3;
// After a save that succeeded: names on standard error each object written as null ("pdfcore:
// PATH saved with losses: object N G (page 2): cannot be read: REASON") and answers the status,
// 0 or kSavedWithLosses.
int ReportSaveLosses(const std::vector<std::string>& losses, const std::string& path,
                     std::ostream& err);
// The status of a command after its save: kSavedWithLosses when the document's last save had
// losses, else 0.
int SavedStatus(const ToolDocument& document);

// Saves the document to the path with SaveAs, every page's content written anew from its
// elements with `rewriteAll`; on failure reports why and answers false. Losses are named as
// ReportSaveLosses does; SavedStatus tells them.

bool SaveDocument(ToolDocument& document, const std::string& path, std::ostream& err,
                  bool rewriteAll = false);

// The pages of a range as a user types it ("1-3, 7, 9-"), numbered from 1, as 0-based indexes
// in the order given; empty when the text is malformed or names a page past `count`.
std::vector<uint32_t> PageIndexes(const std::string& range, int32_t count);
// Why a range gives no pages of a document of `count`: pages it does not have (NoPageText), or a
// text that is no range at all.
std::string PageRangeFault(const std::string& range, int32_t count);

}  // namespace PdfcoreTool
