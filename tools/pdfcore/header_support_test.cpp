// The headers of a file's pagination artifacts are read back before a conversion without keeping
// the document parsed: afterwards the manager holds the header and no page is left loaded, and a
// page parsed again for the conversion no longer carries the artifact.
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
#include "tests/support/header_artifact_pages.h"
#include "tests/support/test_scratch_folder.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/engine_session.h"
#include "tools/pdfcore/header_support.h"

namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

constexpr int kPages = 4;

class HeaderSupport : public ::testing::Test {
protected:
    void SetUp() override {
        pdf_ = scratch_ / "headed.pdf";
        std::ofstream(pdf_, std::ios::binary) << HeaderArtifactPages::Write(kPages, "Masthead");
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

}  // namespace
