#pragma once

// Test support: a suite of files made once by real tools (reportlab, LibreOffice, Ghostscript,
// mutool, pdfcore) in a scratch folder the suite owns, listed by pdfcore annots and drawn by
// poppler and MuPDF.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/annotations/annotation_listing.h"
#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace AnnotationTesting {

inline const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// Suite is the derived fixture: its static MakeFiles runs once, in the fresh scratch folder,
// before the suite's first test; the folder goes after its last.
template <class Suite>
class WidgetInteropSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<Core::Testing::ScratchFolder>();
        Suite::MakeFiles();
    }
    static void TearDownTestSuite() { scratch_.reset(); }

    static Core::Testing::ScratchFolder& Scratch() { return *scratch_; }
    static std::string File(const std::string& name) { return (*scratch_ / name).string(); }

    // Runs the command in the scratch folder; a failure is reported, and its result returned.
    static CodecInterop::ToolResult Make(const std::vector<std::string>& command) {
        const CodecInterop::ToolResult made = CodecInterop::RunTool(*scratch_, command);
        EXPECT_EQ(made.exitCode, 0) << command[0] << " " << command[1] << ": " << made.err;
        return made;
    }

    // LibreOffice's PDF export of the HTML form, as `stem`.pdf in the scratch folder.
    static void ExportForm(const std::string& stem, const std::string& html) {
        Make({"soffice", "-env:UserInstallation=file://" + File("profile"), "--headless",
              "--convert-to", "pdf:writer_pdf_Export", "--outdir", scratch_->Path().string(),
              scratch_->Write(stem + ".html", html).string()});
    }

    // The widgets of the file by field name (without its parentheses); the second widget of a
    // field as "NAME 2".
    static std::map<std::string, ListedAnnotation> Widgets(const std::string& name) {
        std::map<std::string, ListedAnnotation> widgets;
        for (const ListedAnnotation& entry :
             ParseListing(Make({kPdfcore, "annots", File(name)}).out)) {
            std::string field = entry.Field("field");
            field = field.size() >= 2 ? field.substr(1, field.size() - 2) : field;
            if (widgets.count(field) != 0)
                field += " 2";
            widgets[field] = entry;
        }
        return widgets;
    }

    // Page 1 of the file drawn in RGB at `dpi` by "pdftoppm" or "mutool".
    static DocumentInterop::Raster Draw(const std::string& tool, const std::string& name, int dpi) {
        const std::string stem = File(name + "-" + tool);
        const std::string resolution = std::to_string(dpi);
        if (tool == "pdftoppm")
            Make({"pdftoppm", "-r", resolution, "-singlefile", File(name), stem});
        else
            Make({"mutool", "draw", "-q", "-r", resolution, "-c", "rgb", "-F", "pnm", "-o",
                  stem + ".ppm", File(name), "1"});
        return DocumentInterop::ReadPpm(stem + ".ppm");
    }

private:
    inline static std::unique_ptr<Core::Testing::ScratchFolder> scratch_;
};

}  // namespace AnnotationTesting
