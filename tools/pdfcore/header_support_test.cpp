// The headers of a file's pagination artifacts are read back before a conversion without keeping
// the document parsed: afterwards the manager holds the header and no page is left loaded, and a
// page parsed again for the conversion no longer carries the artifact. The site pdfcore html
// writes then shows the header once on every page, where pdftotext reads it once per page.
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/document/model/colontitle.h"
#include "engine/document/model/colontitle_importer.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "tests/support/occurrences.h"
#include "tests/support/pdf_from_objects.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/engine_session.h"
#include "tools/pdfcore/header_support.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::Occurrences;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
constexpr int kPages = 4;

std::string Stream(const std::string& dictionary, const std::string& data) {
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

// Pages of one body line each under one running head: a form drawn as a header artifact.
std::string HeadedPages() {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        Stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font << /F1 3 "
               "0 R >> >>",
               "BT /F1 10 Tf 72 760 Td (Masthead) Tj ET")};
    std::string kids;
    for (int page = 1; page <= kPages; ++page) {
        const size_t number = objects.size() + 1;
        kids += std::to_string(number) + " 0 R ";
        objects.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << "
            "/Font << /F1 3 0 R >> /XObject << /X0 4 0 R >> >> /Contents " +
            std::to_string(number + 1) + " 0 R >>");
        objects.push_back(Stream("",
                                 "/Artifact <</Type /Pagination /Subtype /Header>> BDC /X0 Do EMC\n"
                                 "BT /F1 12 Tf 72 700 Td (Body of page " +
                                     std::to_string(page) + ") Tj ET"));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>";
    return PdfFromObjects::Write(objects);
}

class HeaderSupport : public ::testing::Test {
protected:
    void SetUp() override {
        pdf_ = scratch_ / "headed.pdf";
        std::ofstream(pdf_, std::ios::binary) << HeadedPages();
    }

    ScratchFolder scratch_;
    fs::path pdf_;
};

TEST_F(HeaderSupport, TheHeadersStayWithTheManagerAndNoPageStaysParsed) {
    const PdfcoreTool::EngineSession engine;
    PdfcoreTool::ToolDocument document;
    std::ostringstream err;
    ASSERT_TRUE(PdfcoreTool::LoadDocument(document, pdf_.string(), err)) << err.str();
    std::vector<std::pair<int32_t, std::exception_ptr>> unreadable;
    Core::CoreColontitleMng& manager = PdfcoreTool::ReadHeadersAndFooters(document, unreadable);
    EXPECT_TRUE(unreadable.empty());
    const std::vector<Core::Colontitle*> headers = manager.GetColontitles();
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0]->GetKind(), Core::AllPages);
    EXPECT_EQ(headers[0]->GetPhraseCount(), 1u);

    Core::PageRepository& pages = document.GetPageRepository();
    for (int32_t index = 0; index < kPages; ++index) {
        const Core::Page* page = pages.Find(index);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->IsLoaded()) << "page " << index + 1 << " is still held parsed";
    }
    // Parsed again, as a conversion does, the page draws the header through the manager only.
    for (int32_t index = 0; index < kPages; ++index) {
        Core::Page& page = *pages.GetLoadedPage(index);
        EXPECT_TRUE(Core::ColontitleImporter::FindPaginationArtifacts(page).empty())
            << "page " << index + 1;
    }
    EXPECT_EQ(manager.GetColontitles().size(), 1u) << "parsing again made no second header";
}

TEST_F(HeaderSupport, TheSiteShowsTheHeaderOnceOnEveryPageAsPdftotextReadsIt) {
    const fs::path site = scratch_ / "site";
    const ToolResult converted =
        RunTool(scratch_, {kPdfcore, "html", pdf_.string(), site.string()});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    for (int page = 1; page <= kPages; ++page) {
        const ToolResult text = RunTool(scratch_, {"pdftotext", "-f", std::to_string(page), "-l",
                                                   std::to_string(page), pdf_.string(), "-"});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        ASSERT_EQ(Occurrences(text.out, "Masthead"), 1u) << "pdftotext, page " << page;

        const std::string name = "pg_000" + std::to_string(page) + ".htm";
        const std::string bytes = ScratchFolder::Read(site / name);
        // The page file is UTF-16: the ASCII of its text is every other byte.
        std::string ascii;
        for (size_t at = 0; at + 1 < bytes.size(); at += 2)
            ascii += bytes[at + 1] == 0 ? bytes[at] : '?';
        EXPECT_EQ(Occurrences(ascii, "Masthead"), 1u) << name;
        EXPECT_EQ(Occurrences(ascii, "page"), 1u) << name << " keeps its own body";
    }
}

}  // namespace
