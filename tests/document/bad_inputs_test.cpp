// Files damaged in their catalog, page tree, name trees, information and labels, written here
// object by object and read by pdfcore: each stops with its error or reads with its default.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::PdfBuilder;
using Core::Testing::ScratchFolder;
using ::testing::HasSubstr;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// One damaged document and the outcome it must have. The catalog and pages texts become objects 1
// and 2; the other four objects are the same in every case.
struct BadInput {
    const char* what;
    std::string catalog;
    std::string pages;
    std::string trailer;
    std::vector<std::string> command;
    int exitCode;
    std::string expected;  // in stdout for exit 0, in stderr otherwise
    std::string absent;
};

TEST(BadInputs, StopWithTheirErrorsOrDefaults) {
    // The page tree that names itself as its second kid stops `pages` with exit 1. The label
    // dictionary typed /Foo is passed over instead, so page 1 prints as "1" and not as the roman
    // "i" its /S /r asks for.
    const BadInput cases[] = {
        {"catalog typed as a page tree",
         "<< /Type /Pages /Pages 2 0 R >>",
         "<< /Type /Pages /Kids [3 0 R] >>",
         "",
         {"pages"},
         1,
         "Root key /Type doesn't have /Catalog value",
         ""},
        {"kids cycle",
         "<< /Type /Catalog /Pages 2 0 R >>",
         "<< /Type /Pages /Kids [3 0 R 2 0 R] >>",
         "",
         {"pages"},
         1,
         "error code 45: Kids\n",
         ""},
        {"name tree cycle",
         "<< /Type /Catalog /Pages 2 0 R /Names << /Dests 4 0 R >> >>",
         "<< /Type /Pages /Kids [3 0 R] >>",
         "",
         {"pages"},
         0,
         "1 media 0 0 612 792",
         ""},
        {"title of the wrong type",
         "<< /Type /Catalog /Pages 2 0 R >>",
         "<< /Type /Pages /Kids [3 0 R] >>",
         " /Info 5 0 R",
         {"info"},
         0,
         "  Author: A\n",
         "Title"},
        {"label of the wrong type",
         "<< /Type /Catalog /Pages 2 0 R /PageLabels << /Nums [0 << /Type /Foo /S /r >>] >> >>",
         "<< /Type /Pages /Kids [3 0 R] >>",
         "",
         {"labels"},
         0,
         "1\n",
         "i"},
    };
    for (const BadInput& c : cases) {
        ScratchFolder scratch;
        PdfBuilder pdf;
        pdf.Object(1, c.catalog);
        pdf.Object(2, c.pages);
        pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
        // Objects 4 and 6 name each other as kids, which closes the loop of the name tree case.
        // Only that case's catalog leads to them, through /Dests 4 0 R.
        pdf.Object(4, "<< /Kids [6 0 R] >>");
        // The title is a number where a string belongs, beside a sound author. It matters only
        // when the trailer adds /Info 5 0 R; the author must then still be printed.
        pdf.Object(5, "<< /Title 5 /Author (A) >>");
        pdf.Object(6, "<< /Kids [4 0 R] >>");
        // /Size is the highest object number plus one, so it has to grow with any object added
        // above.
        const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 7 /Root 1 0 R" + c.trailer);
        const fs::path file = scratch.Write("bad.pdf", pdf.Finish(xref));
        std::vector<std::string> args{kPdfcore};
        args.insert(args.end(), c.command.begin(), c.command.end());
        args.push_back(file.string());
        ToolResult result = RunTool(scratch, args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.what << ": " << result.err;
        EXPECT_THAT(c.exitCode == 0 ? result.out : result.err, HasSubstr(c.expected)) << c.what;
        // Every string contains the empty one, so without this guard a case that forbids no text
        // would fail.
        if (!c.absent.empty()) {
            EXPECT_THAT(result.out, ::testing::Not(HasSubstr(c.absent))) << c.what;
        }
    }
}

}  // namespace
