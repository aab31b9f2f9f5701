// `pdfcore annotate` puts each kind of annotation on a Ghostscript page: the saved file passes
// qpdf, lists the new annotation with its pop-up before it, poppler and MuPDF draw it inside its
// rectangle only, and `pdfcore render --annotations` matches poppler. The page's list reads the
// mutool file as the model says and writes it back without losing anything.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/document/structure/file_info.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/ink_annotation.h"
#include "engine/forms/markup_annotation.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/save_context.h"
#include "tests/annotations/annotation_listing.h"
#include "tests/annotations/tool_drawing.h"
#include "tests/annotations/widget_interop_suite.h"
#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace AnnotationTesting;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;
using DocumentInterop::Raster;

using AnnotationTesting::kPdfcore;
const std::string kScripts = VORLA_TEST_SOURCE_DIR;

// The page is 612 x 792 points, so at 72 dpi one pixel is one point. The highlight case relies on
// the second line of text, whose baseline at 600 lies inside its rectangle.
constexpr const char* kPage = R"(%!PS
<< /PageSize [612 792] >> setpagedevice
/Helvetica findfont 14 scalefont setfont
72 740 moveto (A page for annotations) show
72 600 moveto (A line of text that gets a highlight) show
showpage
)";

// One call of `pdfcore annotate` and what it should produce. The rect string gives left, bottom,
// right, top as the command line takes them, while Math::Rectangle is built from left, top, right,
// bottom: "100,680,120,700" becomes (100, 700, 120, 680).
struct Kind {
    const char* kind;
    const char* rect;
    const char* text;
    const char* subtype;
    Math::Rectangle drawn;  // where the annotation shows
};

// Two kinds draw beyond the rectangle given. The highlight reaches 2 points further on each side,
// 70 to 330 becoming 68 to 332. The ink ignores "0,0,1,1" and follows its strokes, whose points
// span 100 to 200 and 180 to 250; with 12 points added around them that gives 88 to 212 and 168 to
// 262.
const Kind kKinds[] = {
    {"note", "100,680,120,700", "A note", "Text", Math::Rectangle(100, 700, 120, 680)},
    {"highlight", "70,595,330,612", "highlighted", "Highlight", Math::Rectangle(68, 614, 332, 593)},
    {"square", "300,450,400,520", "a square", "Square", Math::Rectangle(300, 520, 400, 450)},
    {"circle", "420,450,520,520", "a circle", "Circle", Math::Rectangle(420, 520, 520, 450)},
    {"stamp", "100,300,282,352", "Approved", "Stamp", Math::Rectangle(100, 352, 282, 300)},
    {"stamp", "300,300,450,350", "REVIEWED", "Stamp", Math::Rectangle(300, 350, 450, 300)},
    {"ink", "0,0,1,1", "100,200 150,250 200,200;120,180 180,180", "Ink",
     Math::Rectangle(88, 262, 212, 168)},
    {"link", "72,100,200,120", "https://example.org/x", "Link", Math::Rectangle(72, 120, 200, 100)},
    {"link", "72,60,200,80", "page=1", "Link", Math::Rectangle(72, 80, 200, 60)},
};

// The tests read page.pdf and mutool.pdf and write under other names, so they do not depend on the
// order in which they run.
class AnnotateToolInterop : public AnnotationTesting::WidgetInteropSuite<AnnotateToolInterop> {
public:
    // page.pdf has no annotations and serves as the clean base for adding them; mutool.pdf already
    // holds several kinds for the loading test.
    static void MakeFiles() {
        Make({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
              "-sOutputFile=" + File("page.pdf"), Scratch().Write("page.ps", kPage).string()});
        Make({"mutool", "run", kScripts + "/markup_kinds.js", File("mutool.pdf")});
    }

protected:
    static Raster Draw(const std::string& tool, const fs::path& file, const std::string& name) {
        return AnnotationTesting::DrawFirstPage(Scratch(), tool, file, name);
    }
};

TEST_F(AnnotateToolInterop, EveryKindIsAddedListedCheckedAndDrawnInsideItsRect) {
    // Both tools draw the untouched page once. Every later drawing is compared with the one from
    // the same tool, so differences between the two renderers do not count.
    const Raster before = Draw("pdftoppm", Scratch() / "page.pdf", "before");
    const Raster beforeMu = Draw("mutool", Scratch() / "page.pdf", "before-mu");
    int index = 0;
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(std::string(kind.kind) + " " + kind.text);
        // The index goes up here, so the files made later in the same round carry the next number:
        // annotated-0.pdf goes with ours-1.png.
        const fs::path out = Scratch() / ("annotated-" + std::to_string(index++) + ".pdf");
        const ToolResult added = RunTool(
            Scratch(), {kPdfcore, "annotate", (Scratch() / "page.pdf").string(), out.string(), "1",
                        kind.kind, kind.rect, kind.text, "--author", "Tess", "--color", "0000FF"});
        ASSERT_EQ(added.exitCode, 0) << added.err;
        const ToolResult check = RunTool(Scratch(), {"qpdf", "--check", out.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

        // Listed by us and by qpdf, the pop-up right before its markup in /Annots.
        const std::vector<ListedAnnotation> ours =
            ParseListing(RunTool(Scratch(), {kPdfcore, "annots", out.string()}).out);
        ASSERT_GE(ours.size(), 1u);
        // `pdfcore annots` lists the markup first, while the script follows the order of /Annots,
        // where the pop-up comes first.
        EXPECT_EQ(ours[0].subtype, kind.subtype);
        const std::vector<ListedAnnotation> theirs = ParseListing(
            RunTool(Scratch(), {"python3", kScripts + "/annotation_entries.py", out.string()}).out);
        // A link gets neither a pop-up nor an author, so it stands alone in /Annots.
        if (std::string(kind.subtype) == "Link") {
            ASSERT_EQ(theirs.size(), 1u);
        } else {
            ASSERT_EQ(theirs.size(), 2u);
            EXPECT_EQ(theirs[0].subtype, "Popup");
            EXPECT_EQ(theirs[1].subtype, kind.subtype);
            // The two objects must point at each other: the pop-up's parent is the markup, and the
            // markup's pop-up is that same object.
            EXPECT_EQ(theirs[0].Field("parent"), theirs[1].object);
            EXPECT_EQ(theirs[1].Field("popup"), theirs[0].object);
            EXPECT_EQ(theirs[1].Field("t"), "\"Tess\"");
        }

        // Drawn inside the rectangle, nothing else changed.
        for (const char* tool : {"pdftoppm", "mutool"}) {
            SCOPED_TRACE(tool);
            const Raster& reference = std::string(tool) == "pdftoppm" ? before : beforeMu;
            const Raster after = Draw(tool, out, std::string(tool) + "-" + std::to_string(index));
            const Math::Rectangle& r = kind.drawn;
            int inside = 0;
            int outside = 0;
            for (int y = 0; y < after.height; ++y) {
                for (int x = 0; x < after.width; ++x) {
                    // Small differences in a pixel are ignored; only a change beyond the tolerance
                    // of 16 counts as drawn.
                    if (!Differs(reference.At(x, y), after.At(x, y), 16))
                        continue;
                    // Pixel rows run down from the top while the page's y runs up from the bottom,
                    // hence 792 - y. The margin of 2 allows for edges and line widths: for the
                    // note at 680 to 700, rows 90 to 114 count as inside.
                    const bool in = x >= r.left - 2 && x <= r.right + 2 &&
                                    792 - y >= r.bottom - 2 && 792 - y <= r.top + 2;
                    (in ? inside : outside) += 1;
                }
            }
            EXPECT_EQ(outside, 0);
            // A link shows nothing that must be found, so for it only the check that nothing
            // changed outside applies.
            if (std::string(kind.subtype) != "Link") {
                EXPECT_GT(inside, 20);
            }
        }

        // Our drawing with the annotations against poppler's.
        const fs::path png = Scratch() / ("ours-" + std::to_string(index) + ".png");
        // Drawn at 72 dpi so that the picture has one pixel per point, like the reference it is
        // compared with.
        const ToolResult rendered = RunTool(Scratch(), {kPdfcore, "render", "--annotations",
                                                        out.string(), "1", "72", png.string()});
        ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
        cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
        // cairo returns a surface object even when the file cannot be read, so the status has to
        // be checked before the pixels are used.
        ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
        const Raster theirsDrawn = Draw("pdftoppm", out, "theirs-" + std::to_string(index));
        ASSERT_EQ(cairo_image_surface_get_width(image), theirsDrawn.width);
        const unsigned char* data = cairo_image_surface_get_data(image);
        // Rows may be padded, so the address of a row is found with the stride and not with the
        // width.
        const int stride = cairo_image_surface_get_stride(image);
        int differing = 0;
        for (int y = 0; y < theirsDrawn.height; ++y) {
            for (int x = 0; x < theirsDrawn.width; ++x) {
                const uint32_t pixel =
                    *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
                // cairo stores a pixel as one 32-bit number in the machine's byte order, with red
                // in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
                const std::vector<int> rgb = {static_cast<int>((pixel >> 16) & 0xFF),
                                              static_cast<int>((pixel >> 8) & 0xFF),
                                              static_cast<int>(pixel & 0xFF)};
                differing += Differs(rgb, theirsDrawn.At(x, y), 32) ? 1 : 0;
            }
        }
        // The pixel data belongs to the surface, so it is released only after the last pixel has
        // been read.
        cairo_surface_destroy(image);
        // Two renderers smooth edges differently, so up to 2 percent may differ: on 612 x 792
        // pixels that is 9694 of 484704.
        EXPECT_LT(static_cast<double>(differing) / (theirsDrawn.width * theirsDrawn.height), 0.02);
    }
}

TEST_F(AnnotateToolInterop, BadArgumentsAreRefusedAndWriteNothing) {
    // Each entry starts with page, kind and rectangle, which the failure message relies on. Among
    // the cases are a rectangle of no width ("1,1,1,5"), pages 0 and 2 of a one-page file, an ink
    // point with only one coordinate, a link to page 9 and a colour that is not hexadecimal.
    const std::vector<std::vector<std::string>> cases = {
        {"1", "bogus", "1,1,2,2"},          {"1", "note", ""},
        {"1", "note", "1,1,1,5"},           {"1", "note", "1,2,3"},
        {"1", "note", "a,b,c,d"},           {"0", "note", "1,1,2,2"},
        {"2", "note", "1,1,2,2"},           {"1", "ink", "1,1,2,2", "1,2 x"},
        {"1", "link", "1,1,2,2", "page=9"}, {"1", "note", "1,1,2,2", "x", "--color", "red"},
    };
    for (const auto& arguments : cases) {
        // The same name serves every case, as no refused command may leave the file behind; one
        // that did would also fail the cases after it.
        const fs::path out = Scratch() / "refused.pdf";
        std::vector<std::string> command = {kPdfcore, "annotate", (Scratch() / "page.pdf").string(),
                                            out.string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const ToolResult refused = RunTool(Scratch(), command);
        EXPECT_EQ(refused.exitCode, 2) << arguments[1] << " " << arguments[2];
        EXPECT_NE(refused.err.find("pdfcore: "), std::string::npos);
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(AnnotateToolInterop, TheMutoolFileLoadsAsTheModelSaysAndKeepsEverything) {
    const fs::path path = Scratch() / "kept.pdf";
    fs::copy_file(Scratch() / "mutool.pdf", path, fs::copy_options::overwrite_existing);
    std::vector<std::string> originals;
    {
        // The document lives only in this block, so it is gone before qpdf opens the saved file.
        Core::Testing::TestDocument document;
        ASSERT_TRUE(document.Load(path, Core::FileInfoDefaults{}));
        Core::Page* page = document.GetPageRepository().Find(0);
        Core::AnnotationsManager& annotations = page->GetAnnotationsManager();
        std::vector<int32_t> types;
        for (const auto& markup : annotations.GetMarkups())
            types.push_back(markup->GetType());
        // The order is that of the page's list. The fifth entry, type 6, is the ink that is
        // fetched by index and cast further down, so a change in this order would break that cast.
        EXPECT_EQ(types, (std::vector<int32_t>{0, 1, 7, 8, 6, 5}));
        // The reply hangs under the first markup and is not an entry of its own in the list above.
        EXPECT_EQ(annotations.GetMarkups()[0]->GetReplies().size(), 1u);
        ASSERT_EQ(annotations.GetOtherAnnotations().size(), 1u);
        ASSERT_EQ(annotations.GetKeptEntries().size(), 1u);  // the FreeText
        // Object numbers are collected from the file's own array to serve as identities after
        // saving. The cast below relies on every entry being an indirect reference.
        const Core::PDFObjectArray* annots =
            page->GetPdfPage()->GetAnnotations()->Get_Array(document.GetFile());
        for (size_t i = 0; i < annots->GetCount(); ++i)
            originals.push_back(std::to_string(
                static_cast<const Core::PDFObjectReference*>(annots->Get(i))->GetObjectNumber()));
        // A save without changes keeps the /Annots as it stands (here written in the page) and
        // rewrites no annotation object.
        std::vector<const Core::PDFObject*> objects;
        for (const std::string& number : originals)
            objects.push_back(document.GetFile().LoadObjByRef(
                Core::PDFObjectReference(static_cast<uint32_t>(std::stoul(number)), 0)));
        EXPECT_EQ(page->GetPdfPage()->GetAnnotations()->GetReference(), nullptr);
        EXPECT_EQ(annotations.Save(document.GetFile()), nullptr);
        for (size_t i = 0; i < originals.size(); ++i)
            EXPECT_EQ(document.GetFile().LoadObjByRef(Core::PDFObjectReference(
                          static_cast<uint32_t>(std::stoul(originals[i])), 0)),
                      objects[i])
                << originals[i];
        // The ink recoloured and the document saved.
        auto& ink = static_cast<Core::InkAnnotation&>(*annotations.GetMarkups()[4]);
        // Makes one annotation differ, so that the file written next contains a real change beside
        // the untouched entries.
        ink.SetColor(0x00FF00);
        SaveContext context;
        // Saves over the file it was loaded from.
        ASSERT_EQ(document.SaveAs(path, false, false, context, Core::FileInfoDefaults{}),
                  Core::kSaved);
    }
    const ToolResult check = RunTool(Scratch(), {"qpdf", "--check", path.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const std::vector<ListedAnnotation> after = ParseListing(
        RunTool(Scratch(), {"python3", kScripts + "/annotation_entries.py", path.string()}).out);
    std::vector<std::string> numbers;
    for (const ListedAnnotation& entry : after)
        numbers.push_back(entry.object);
    // Only the presence of the old numbers is checked, as saving may add objects such as new
    // pop-ups. The FreeText is among them although the model does not edit it.
    for (const std::string& number : originals)
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), number), numbers.end()) << number;
    for (const ListedAnnotation& entry : after) {
        if (entry.subtype == "Ink") {
            // 0x00FF00 is full green, written as three components from 0 to 1.
            EXPECT_EQ(entry.Field("c"), "0.0,1.0,0.0");
        }
    }
}

}  // namespace
