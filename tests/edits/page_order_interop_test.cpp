// `pdfcore edit delete-page` and `move-page` on a Ghostscript file of three pages: each state
// (applied, undone, redone) passes `qpdf --check`, pdftotext reads the pages in the new order, and
// undone the file reads and draws as it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/annotations/widget_interop_suite.h"
#include "tests/support/tool_runner.h"

namespace {

using AnnotationTesting::kPdfcore;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;

// Deletes and moves pages with pdfcore and compares the saved files with base.pdf, which pdfcore
// saved without an edit, so that changes made by saving alone don't count. SaveStates writes one
// file for each step string: "a" applies, "ar" also undoes and "ara" redoes. Pages and Drawn then
// reduce a file to its texts and its pixels. The files share one scratch folder, so each edit
// needs its own stem. The third page below differs in size, which lets a test follow it by its
// dimensions as well as its text.
constexpr const char* kPages = R"(%!PS
<< /PageSize [612 792] >> setpagedevice
/Helvetica findfont 24 scalefont setfont
72 700 moveto (Page one) show showpage
72 700 moveto (Page two) show showpage
<< /PageSize [400 500] >> setpagedevice
/Helvetica findfont 24 scalefont setfont
72 400 moveto (Page three) show showpage
)";

class PageOrderInterop : public AnnotationTesting::WidgetInteropSuite<PageOrderInterop> {
public:
    static void MakeFiles() {
        Make({"ps2pdf", Scratch().Write("pages.ps", kPages).string(), File("pages.pdf")});
        // A single blank page, for the refusal to delete the last one.
        Make({"ps2pdf", Scratch().Write("one.ps", "%!PS\nshowpage\n").string(), File("one.pdf")});
        // The file as pdfcore saves it without an edit.
        Make({kPdfcore, "edit", File("pages.pdf"), File("base.pdf"), "-"});
    }

protected:
    // Here out carries its extension while in does not. The result is returned unchecked, since
    // some tests expect a failure.
    static ToolResult Edit(const std::string& out, const std::string& steps,
                           const std::vector<std::string>& edit, const std::string& in = "pages") {
        std::vector<std::string> command = {kPdfcore, "edit", File(in + ".pdf"), File(out), steps};
        command.insert(command.end(), edit.begin(), edit.end());
        return RunTool(Scratch(), command);
    }
    // pdftotext's text of each page, trimmed.
    static std::vector<std::string> Pages(const std::string& name) {
        const ToolResult text = RunTool(Scratch(), {"pdftotext", File(name), "-"});
        EXPECT_EQ(text.exitCode, 0) << text.err;
        std::vector<std::string> pages;
        std::istringstream in(text.out);
        std::string page;
        // pdftotext ends each page with a form feed, so each piece is one page: "Page one\n\n" is
        // trimmed to "Page one".
        while (std::getline(in, page, '\f')) {
            const size_t first = page.find_first_not_of(" \n");
            // A page without text is left out of the list, not kept as an empty string.
            if (first != std::string::npos)
                pages.push_back(page.substr(first, page.find_last_not_of(" \n") - first + 1));
        }
        return pages;
    }
    // Saves the edit applied, undone and redone; each state passes qpdf.
    static void SaveStates(const std::string& stem, const std::vector<std::string>& edit) {
        // Each state starts again from pages.pdf, not from the file saved before it.
        for (const char* steps : {"a", "ar", "ara"}) {
            const std::string out = stem + "-" + steps + ".pdf";
            const ToolResult edited = Edit(out, steps, edit);
            ASSERT_EQ(edited.exitCode, 0) << steps << ": " << edited.err;
            const ToolResult check = RunTool(Scratch(), {"qpdf", "--check", File(out)});
            EXPECT_EQ(check.exitCode, 0) << out << "\n" << check.out << check.err;
        }
    }
    // Works for files of three pages, whose images end in -1 to -3. At 18 dpi a 612 by 792 page
    // becomes 153 by 198 pixels; the PPM headers are joined in too, so a changed size also shows.
    static std::string Drawn(const std::string& name) {
        Make({"pdftoppm", "-r", "18", File(name), File(name + "-drawn")});
        std::string pixels;
        for (const char* page : {"-1.ppm", "-2.ppm", "-3.ppm"})
            pixels += Core::Testing::ScratchFolder::Read(File(name + "-drawn" + page));
        return pixels;
    }
};

using Texts = std::vector<std::string>;

TEST_F(PageOrderInterop, ADeletedPageIsGoneAndUndoneComesBackAsItWas) {
    ASSERT_EQ(Pages("base.pdf"), (Texts{"Page one", "Page two", "Page three"}));
    SaveStates("deleted", {"delete-page", "2"});
    EXPECT_EQ(Pages("deleted-a.pdf"), (Texts{"Page one", "Page three"}));
    EXPECT_EQ(Pages("deleted-ar.pdf"), Pages("base.pdf"));
    EXPECT_EQ(Pages("deleted-ara.pdf"), (Texts{"Page one", "Page three"}));
    // Pixels reveal a change of layout or size that equal text would hide.
    EXPECT_EQ(Drawn("deleted-ar.pdf"), Drawn("base.pdf"));
    // The first page too, put back before the others.
    SaveStates("first", {"delete-page", "1"});
    EXPECT_EQ(Pages("first-a.pdf"), (Texts{"Page two", "Page three"}));
    EXPECT_EQ(Pages("first-ar.pdf"), Pages("base.pdf"));
}

TEST_F(PageOrderInterop, MovedPagesTakeTheirNewPlaceAndUndoneTheirOld) {
    struct Case {
        const char* stem;
        std::vector<std::string> edit;
        Texts moved;
    };
    // The second number names the old page after which the moved one goes, 0 being the front: "1",
    // "3" puts page one after page three, and "1", "2" puts it between two and three.
    const Case cases[] = {
        {"last", {"move-page", "1", "3"}, {"Page two", "Page three", "Page one"}},
        {"front", {"move-page", "3", "0"}, {"Page three", "Page one", "Page two"}},
        {"middle", {"move-page", "1", "2"}, {"Page two", "Page one", "Page three"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        SaveStates(c.stem, c.edit);
        EXPECT_EQ(Pages(std::string(c.stem) + "-a.pdf"), c.moved);
        EXPECT_EQ(Pages(std::string(c.stem) + "-ar.pdf"), Pages("base.pdf"));
        EXPECT_EQ(Pages(std::string(c.stem) + "-ara.pdf"), c.moved);
    }
    EXPECT_EQ(Drawn("last-ar.pdf"), Drawn("base.pdf"));
    // The smaller third page keeps its size where it goes.
    const ToolResult info =
        RunTool(Scratch(), {"pdfinfo", "-f", "1", "-l", "3", File("front-a.pdf")});
    // Cuts out pdfinfo's size line for one page; if it is missing, the empty string makes the
    // expectation fail.
    const auto size = [&](const std::string& page) {
        const size_t at = info.out.find("Page    " + page + " size:");
        return at == std::string::npos ? std::string()
                                       : info.out.substr(at, info.out.find('\n', at) - at);
    };
    // In front-a.pdf page 1 is the former third page, and page 3 the former second.
    EXPECT_NE(size("1").find("400 x 500"), std::string::npos) << info.out;
    EXPECT_NE(size("3").find("612 x 792"), std::string::npos) << info.out;
}

TEST_F(PageOrderInterop, RefusedPageEditsWriteNothing) {
    // Page numbers run from 1 to 3 and destinations from 0 to 3, so 4 is out of range for both.
    // The last two cases have an argument too few and one too many.
    const std::vector<std::vector<std::string>> refused = {
        {"delete-page", "4"},     {"delete-page", "0"}, {"move-page", "1", "4"},
        {"move-page", "1", "-1"}, {"move-page", "1"},   {"delete-page", "1", "2"},
    };
    for (const std::vector<std::string>& edit : refused) {
        const ToolResult result = Edit("refused.pdf", "a", edit);
        EXPECT_EQ(result.exitCode, 2) << edit[0] << " " << edit[1] << ": " << result.err;
        // All cases share this name, so a file written by one would fail the later ones too.
        EXPECT_FALSE(std::filesystem::exists(File("refused.pdf")));
    }
    // Page 1 exists here, so the message must show that it is refused for being the only page.
    const ToolResult last = Edit("refused.pdf", "a", {"delete-page", "1"}, "one");
    EXPECT_EQ(last.exitCode, 2);
    EXPECT_NE(last.err.find("a document keeps at least one page"), std::string::npos) << last.err;
    EXPECT_FALSE(std::filesystem::exists(File("refused.pdf")));
}

}  // namespace
