// `pdfcore edit` makes each kind of undoable edit on real files (annotations made by mutool, a
// Ghostscript page with an image, a reportlab form) and saves the states apply, apply-undo and
// apply-undo-redo: every state passes `qpdf --check`, the redone state is the applied one in
// qpdf's normalised form, and pdftoppm draws the undone state as the file was where the edit
// shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/annotations/widget_interop_suite.h"
#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

using AnnotationTesting::kPdfcore;
const std::string kScripts = VORLA_TEST_SOURCE_DIR;

struct EditCase {
    const char* name;
    const char* file;
    std::vector<std::string> edit;
    // Whether the edit shows in pdftoppm's drawing (so that undo must bring the drawing back).
    bool drawn;
};

class PageEditsInterop : public AnnotationTesting::WidgetInteropSuite<PageEditsInterop> {
public:
    static void MakeFiles() {
        const ScratchFolder& s = Scratch();
        Make({"mutool", "run", kScripts + "/../annotations/markup_kinds.js", File("mutool.pdf")});
        Make({kPdfcore, "annotate", File("mutool.pdf"), File("links.pdf"), "1", "link",
              "400,400,500,420", "https://example.org/"});
        Make(
            {"/usr/bin/python3", kScripts + "/../annotations/reportlab_form.py", File("form.pdf")});
        // A page with an inline image (1) after its text (0).
        Make({"/usr/bin/python3", kScripts + "/image_page.py", File("image.ps")});
        Make({"ps2pdf", File("image.ps"), File("image.pdf")});
        Make({"/usr/bin/python3", kScripts + "/masked_images.py", File("masked.pdf")});
        std::ofstream(s / "a.txt") << "the original a";
        std::ofstream(s / "b.txt") << "a replacement";
        Make({kPdfcore, "edit", File("mutool.pdf"), File("attached.pdf"), "a", "attach", "a.txt",
              File("a.txt")});
    }

protected:
    static ToolResult Edit(const std::string& in, const std::string& out, const std::string& steps,
                           const std::vector<std::string>& edit) {
        std::vector<std::string> command = {kPdfcore, "edit", File(in), File(out), steps};
        command.insert(command.end(), edit.begin(), edit.end());
        return RunTool(Scratch(), command);
    }
    // qpdf's normalised form without the dates a change stamps.
    static std::string Normalised(const std::string& name) {
        const ToolResult qdf = RunTool(Scratch(), {"qpdf", "--qdf", "--object-streams=disable",
                                                   "--static-id", File(name), File(name + ".qdf")});
        EXPECT_EQ(qdf.exitCode, 0) << qdf.err;
        std::ifstream in(File(name + ".qdf"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        static const std::regex kStamped(
            R"(/(M|ModDate|CreationDate) (\([^)]*\)|<[0-9a-fA-F]*>)|/ID \[[^\]]*\])");
        return std::regex_replace(text.str(), kStamped, "");
    }
    static DocumentInterop::Raster Draw(const std::string& name) {
        const ToolResult drawn = RunTool(
            Scratch(), {"pdftoppm", "-r", "36", "-singlefile", File(name), File(name + "-page")});
        EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
        return DocumentInterop::ReadPpm(Scratch() / (name + "-page.ppm"));
    }
    static bool SameDrawing(const DocumentInterop::Raster& a, const DocumentInterop::Raster& b) {
        return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
    }

    // Saves the states a, ar and ara of the edit and compares them.
    static void CheckEdit(const EditCase& c);
};

TEST_F(PageEditsInterop, EveryKindAppliesRevertsAndAppliesAgainExactly) {
    const EditCase cases[] = {
        {"move", "mutool.pdf", {"move-annot", "1", "4", "200,500,300,560"}, true},
        {"colour", "mutool.pdf", {"color-annot", "1", "3", "00FF00"}, true},
        {"delete", "mutool.pdf", {"delete-annot", "1", "6"}, true},
        {"popup", "mutool.pdf", {"open-popup", "1", "1", "1"}, false},
        {"tab-order", "mutool.pdf", {"tab-order", "1", "3,2,1,4,5,6,7"}, false},
        {"highlight", "links.pdf", {"link-highlight", "1", "7", "push"}, false},
        {"border", "links.pdf", {"link-border", "1", "7", "3"}, false},
        {"field", "form.pdf", {"field-value", "name", "Grace"}, true},
        {"radio", "form.pdf", {"field-value", "size", "small"}, true},
        {"calc-order", "form.pdf", {"calc-order", "colour,name"}, false},
        {"front", "image.pdf", {"front", "1", "0"}, false},
        {"matrix", "image.pdf", {"matrix", "1", "1", "100,0,0,50,300,600"}, true},
        {"crop", "image.pdf", {"crop", "1", "1", "0,0,0.5,1"}, true},
        {"rotate", "image.pdf", {"rotate", "1", "90"}, true},
        {"resize", "image.pdf", {"resize", "1", "595", "842"}, true},
        {"attach", "attached.pdf", {"attach", "a.txt", File("b.txt")}, false},
        {"detach", "attached.pdf", {"detach", "a.txt"}, false},
    };
    for (const EditCase& c : cases)
        CheckEdit(c);
}

// Text edits after the page's first layout: undone, the page draws as the file did.
TEST_F(PageEditsInterop, TextFormatAndScaleApplyRevertAndApplyAgainExactly) {
    const EditCase cases[] = {
        {"font", "image.pdf", {"font", "1", "0.0.1.0", "Arial", "bold", "20", "FF0000"}, true},
        {"grow", "image.pdf", {"grow", "1", "0.0.0.0"}, true},
        {"scale-block", "image.pdf", {"scale-block", "1", "0", "2"}, true},
    };
    for (const EditCase& c : cases)
        CheckEdit(c);
}

void PageEditsInterop::CheckEdit(const EditCase& c) {
    {
        SCOPED_TRACE(c.name);
        const std::string stem = c.name;
        ASSERT_EQ(Edit(c.file, stem + "-base.pdf", "-", {}).exitCode, 0);
        for (const char* steps : {"a", "ar", "ara"}) {
            const ToolResult edited = Edit(c.file, stem + "-" + steps + ".pdf", steps, c.edit);
            ASSERT_EQ(edited.exitCode, 0) << edited.err;
            const ToolResult check =
                RunTool(Scratch(), {"qpdf", "--check", File(stem + "-" + steps + ".pdf")});
            EXPECT_EQ(check.exitCode, 0) << steps << "\n" << check.out << check.err;
        }
        EXPECT_TRUE(Normalised(stem + "-a.pdf") == Normalised(stem + "-ara.pdf"));
        EXPECT_FALSE(Normalised(stem + "-a.pdf") == Normalised(stem + "-ar.pdf"));
        if (c.drawn) {
            const DocumentInterop::Raster base = Draw(stem + "-base.pdf");
            const DocumentInterop::Raster applied = Draw(stem + "-a.pdf");
            EXPECT_FALSE(SameDrawing(base, applied));
            EXPECT_TRUE(SameDrawing(applied, Draw(stem + "-ara.pdf")));
            // Content edits give the page back as it was; an annotation or field changed and
            // changed back is drawn from the appearance the model builds for it.
            if (c.file == std::string("image.pdf"))
                EXPECT_TRUE(SameDrawing(base, Draw(stem + "-ar.pdf")));
        }
    }
}

// Half the resolution for an image with a stencil /Mask (element 0) and one with an /SMask
// (element 1): each mask stays in its own entry at the new size, the stencil a stencil, and the
// page draws the same transparency; undone, the old sizes come back.
TEST_F(PageEditsInterop, AResolutionChangeKeepsEachMaskInItsEntry) {
    for (const char* element : {"0", "1"}) {
        SCOPED_TRACE(element);
        const std::string stem = std::string("resolution-") + element;
        for (const char* steps : {"a", "ar"}) {
            const ToolResult edited = Edit("masked.pdf", stem + "-" + steps + ".pdf", steps,
                                           {"resolution", "1", element, "48", "48"});
            ASSERT_EQ(edited.exitCode, 0) << edited.err;
            const ToolResult check =
                RunTool(Scratch(), {"qpdf", "--check", File(stem + "-" + steps + ".pdf")});
            EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        }
        const std::string applied = Normalised(stem + "-a.pdf");
        const std::string undone = Normalised(stem + "-ar.pdf");
        const std::string mask = element == std::string("0") ? "/Mask" : "/SMask";
        const std::string other = element == std::string("0") ? "/SMask" : "/Mask";
        // The masked image names its mask in the same entry as before, the other entry absent.
        const std::regex named("/ColorSpace /Device(Gray|RGB)[^>]*" + mask + " [0-9]+ 0 R");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(applied, match, named)) << applied;
        EXPECT_EQ(match.str().find(other + " "), std::string::npos) << match.str();
        const auto widths = [](const std::string& text) {
            std::vector<int> found;
            static const std::regex width("/Width ([0-9]+)");
            for (auto it = std::sregex_iterator(text.begin(), text.end(), width);
                 it != std::sregex_iterator(); ++it)
                found.push_back(std::stoi((*it)[1]));
            std::sort(found.begin(), found.end());
            return found;
        };
        // The image and its mask halved, the other image and mask as they were.
        EXPECT_EQ(widths(applied), (std::vector<int>{8, 8, 16, 16}));
        EXPECT_EQ(widths(undone), (std::vector<int>{16, 16, 16, 16}));
        if (element == std::string("0"))
            EXPECT_NE(applied.find("/ImageMask true"), std::string::npos);
        // Drawn at 36 dpi: the left half of each image shows the white page, the right half
        // the image, before and after.
        for (const std::string& name : {std::string("masked.pdf"), stem + "-a.pdf"}) {
            const DocumentInterop::Raster page = Draw(name);
            EXPECT_EQ(page.At(37, 50), (std::vector<int>{255, 255, 255})) << name;
            EXPECT_EQ(page.At(62, 50), (std::vector<int>{64, 64, 64})) << name;
            EXPECT_EQ(page.At(137, 50), (std::vector<int>{255, 255, 255})) << name;
            EXPECT_EQ(page.At(162, 50), (std::vector<int>{255, 0, 0})) << name;
        }
    }
}

TEST_F(PageEditsInterop, AResizedPageHasTheNewSizeAndUndoneTheOld) {
    ASSERT_EQ(Edit("image.pdf", "resized-a.pdf", "a", {"resize", "1", "595", "842"}).exitCode, 0);
    ASSERT_EQ(Edit("image.pdf", "resized-ar.pdf", "ar", {"resize", "1", "595", "842"}).exitCode, 0);
    const auto size = [](const std::string& name) {
        const ToolResult info = RunTool(Scratch(), {"pdfinfo", "-f", "1", "-l", "1", File(name)});
        const size_t at = info.out.find("Page    1 size:");
        return at == std::string::npos ? info.out
                                       : info.out.substr(at, info.out.find('\n', at) - at);
    };
    EXPECT_NE(size("resized-a.pdf").find("595 x 842"), std::string::npos) << size("resized-a.pdf");
    EXPECT_NE(size("resized-ar.pdf").find("612 x 792"), std::string::npos)
        << size("resized-ar.pdf");
}

TEST_F(PageEditsInterop, AnAttachmentAddedOverANameGivesTheOriginalBackOnUndo) {
    const ToolResult edited =
        Edit("attached.pdf", "replaced-ar.pdf", "ar", {"attach", "a.txt", File("b.txt")});
    ASSERT_EQ(edited.exitCode, 0) << edited.err;
    const ToolResult listed =
        RunTool(Scratch(), {kPdfcore, "attachments", File("replaced-ar.pdf")});
    EXPECT_NE(listed.out.find("a.txt"), std::string::npos) << listed.out;
    const fs::path folder = Scratch() / "detached";
    fs::create_directories(folder);
    const ToolResult detached = RunTool(
        Scratch(),
        {"pdfdetach", "-save", "1", "-o", (folder / "ar").string(), File("replaced-ar.pdf")});
    ASSERT_EQ(detached.exitCode, 0) << detached.err;
    EXPECT_EQ(ScratchFolder::Read(folder / "ar"), "the original a");

    ASSERT_EQ(
        Edit("attached.pdf", "replaced-a.pdf", "a", {"attach", "a.txt", File("b.txt")}).exitCode,
        0);
    ASSERT_EQ(RunTool(Scratch(), {"pdfdetach", "-save", "1", "-o", (folder / "a").string(),
                                  File("replaced-a.pdf")})
                  .exitCode,
              0);
    EXPECT_EQ(ScratchFolder::Read(folder / "a"), "a replacement");
}

TEST_F(PageEditsInterop, LocationsAndRefusals) {
    // A move reports the centre of the rectangle after it.
    const ToolResult moved =
        Edit("mutool.pdf", "loc.pdf", "ara", {"move-annot", "1", "3", "0,0,20,10"});
    ASSERT_EQ(moved.exitCode, 0) << moved.err;
    EXPECT_NE(moved.out.find("apply: page 1 at 10,5"), std::string::npos) << moved.out;
    EXPECT_NE(moved.out.find("redo: page 1 at 10,5"), std::string::npos) << moved.out;
    const std::vector<std::vector<std::string>> refused = {
        {"x", "color-annot", "1", "1", "FF0000"},
        {"ra", "color-annot", "1", "1", "FF0000"},
        {"a", "color-annot", "9", "1", "FF0000"},
        {"a", "color-annot", "1", "99", "FF0000"},
        {"a", "color-annot", "1", "1", "red"},
        {"a", "link-highlight", "1", "1", "push"},
        {"a", "crop", "1", "0", "0,0,2,1"},
        {"a", "field-value", "nosuch", "v"},
        {"a", "unknown"},
        {"a", "font", "1", "0.9.0.0", "-", "bold", "-", "-"},
        {"a", "font", "1", "0.0.0.0", "-", "heavy", "-", "-"},
        {"a", "grow", "1", "0.0.0"},
        {"a", "scale-block", "1", "0", "0"},
    };
    for (const std::vector<std::string>& arguments : refused) {
        const std::vector<std::string> edit(arguments.begin() + 1, arguments.end());
        const ToolResult result = Edit("mutool.pdf", "refused.pdf", arguments[0], edit);
        EXPECT_EQ(result.exitCode, 2) << arguments[1] << ": " << result.out;
        EXPECT_FALSE(fs::exists(File("refused.pdf")));
    }
}

}  // namespace
