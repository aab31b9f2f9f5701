// pdfcore headers FILE: opens the file with a header and footer manager, as the main program's
// documents are, parses every page and lists what came back, one record a line:
//   header N kind K pages WHICH images I bounds LEFT BOTTOM RIGHT TOP text "TEXT"
// (kind 1 every page, 2 even page numbers, 3 odd ones; WHICH the page numbers it stands on:
// "1-9", "2-8 even", "1-9 odd" or one number),
// then every page whose header artifacts stayed in its content:
//   artifacts-left page P count C
#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "base/core_exception.h"
#include "elements/phrase.h"
#include "elements/text_object.h"
#include "pdf_document/colontitle.h"
#include "pdf_document/colontitle_importer.h"
#include "pdf_document/colontitle_page.h"
#include "pdf_document/core_colontitle_mng.h"
#include "pdf_document/page.h"
#include "pdf_document/page_repository.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {
namespace {

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

// The page numbers from the first to the last it stands on: "1-9" every page, "2-8 even" and
// "1-9 odd" every other one, a single number for one page, "none" without a page.
std::string PagesOf(const Core::Colontitle& colontitle, int32_t count) {
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t index = 0; index < count; ++index) {
        if (!colontitle.AppliesTo(index))
            continue;
        if (first < 0)
            first = index;
        last = index;
    }
    if (first < 0)
        return "none";
    if (first == last)
        return std::to_string(first + 1);
    std::string pages = std::to_string(first + 1) + "-" + std::to_string(last + 1);
    if (colontitle.GetKind() == Core::EvenPages)
        pages += " even";
    else if (colontitle.GetKind() == Core::OddPages)
        pages += " odd";
    return pages;
}

std::string TextOf(const Core::Colontitle& colontitle) {
    std::u16string text;
    Core::ColontitlePage& page = colontitle.GetPage();
    std::lock_guard content(page.GetContentLock());
    for (const auto& element : page.GetContent().GetChildren()) {
        const auto* object = dynamic_cast<const Core::TextObject*>(element.get());
        if (object == nullptr)
            continue;
        // Text blocks split the runs at their spaces: the runs follow each other as they are.
        for (const auto& run : object->GetRuns())
            text += run->GetText();
    }
    return Utf8(text);
}

}  // namespace

int RunHeaders(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 1) {
        err << "usage: pdfcore headers FILE\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    auto owned = std::make_unique<Core::CoreColontitleMng>(document);
    Core::CoreColontitleMng& manager = *owned;
    document.SetColontitleManager(std::move(owned));
    Core::PageRepository& pages = document.GetPageRepository();
    const int32_t count = document.GetPageCount();
    // Pages the load parsed before the manager was there are parsed again through it.
    for (int32_t index = 0; index < count; ++index)
        pages.Find(index)->Unload(true);
    std::vector<size_t> left(static_cast<size_t>(count), 0);
    try {
        for (int32_t index = 0; index < count; ++index)
            pages.GetLoadedPage(index);
        // An import unloads the pages it examined; their parsing again strips them.
        for (int32_t index = 0; index < count; ++index) {
            Core::Page& page = *pages.GetLoadedPage(index);
            left[static_cast<size_t>(index)] =
                Core::ColontitleImporter::FindPaginationArtifacts(page).size();
        }
    } catch (const Core::CCore_Exception& e) {
        err << "pdfcore: the pages of " << arguments[0] << ": " << FailureText(e) << "\n";
        return 1;
    }
    const std::vector<Core::Colontitle*> list = manager.GetColontitles();
    for (size_t i = 0; i < list.size(); ++i) {
        Core::Colontitle& colontitle = *list[i];
        const Math::Rectangle bounds = colontitle.GetBounds();
        out << "header " << i + 1 << " kind " << colontitle.GetKind() << " pages "
            << PagesOf(colontitle, count) << " images " << colontitle.GetElementCount()
            << " bounds " << Number(std::min(bounds.left, bounds.right)) << " "
            << Number(std::min(bounds.bottom, bounds.top)) << " "
            << Number(std::max(bounds.left, bounds.right)) << " "
            << Number(std::max(bounds.bottom, bounds.top)) << " text \"" << TextOf(colontitle)
            << "\"\n";
    }
    for (int32_t index = 0; index < count; ++index) {
        if (left[static_cast<size_t>(index)] != 0)
            out << "artifacts-left page " << index + 1 << " count "
                << left[static_cast<size_t>(index)] << "\n";
    }
    return 0;
}

}  // namespace PdfcoreTool
