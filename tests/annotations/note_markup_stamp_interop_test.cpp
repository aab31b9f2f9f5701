// Notes, a highlight, the 18 standard stamps, a custom stamp made from a page of another file
// and a dynamic stamp put on a page that Ghostscript wrote: the saved file passes qpdf, poppler
// and MuPDF draw every annotation inside its rectangle and nothing elsewhere, our drawing
// matches poppler's, the stamps show their family's colours, and the dynamic stamp's appearance
// parses back into its marked background.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/document/structure/file_info.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/forms/annotation.h"
#include "engine/forms/predefined_app_streams_man.h"
#include "engine/forms/stamp_annotation.h"
#include "engine/forms/text_annotation.h"
#include "engine/forms/text_markup_annotation.h"
#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/render/colour/test_started_engine.h"
#include "engine/syntax/objects/pdf_date.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/save_context.h"
#include "tests/annotations/tool_drawing.h"
#include "tests/annotations/widget_interop_suite.h"
#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using AnnotationTesting::Differs;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;
using DocumentInterop::Raster;

// A page with three lines of text to highlight.
constexpr const char* kPage = R"(%!PS
<< /PageSize [612 792] >> setpagedevice
/Helvetica findfont 14 scalefont setfont
72 740 moveto (Annotations on a page of Ghostscript) show
72 600 moveto (The first line of text to highlight here) show
72 580 moveto (and the second line of the same passage) show
72 560 moveto (with a third line ending it) show
showpage
)";

// A page for the custom stamp: a filled disc and a word.
constexpr const char* kPicture = R"(%!PS
<< /PageSize [200 100] >> setpagedevice
0.8 0.1 0.1 setrgbcolor 50 50 40 0 360 arc fill
0 0 0.6 setrgbcolor /Helvetica-Bold findfont 24 scalefont setfont 100 40 moveto (OK) show
showpage
)";

// Tints, frames and labels of the three stamp families, as 0-255 values.
struct Family {
    // Three channels, red first. This is the colour expected inside the stamp, sampled low and
    // near its right end.
    std::vector<int> tint;
    std::vector<int> frame;
};
const Family kGreen{{192, 232, 189}, {117, 159, 131}};
const Family kBlue{{207, 221, 236}, {108, 141, 200}};
const Family kRed{{255, 205, 143}, {255, 127, 0}};
// Indexed by the number passed to SelectStandardStamp. The table follows the pictures, not the
// annotations' own colour: entry 7 is green here, while GetColor answers blue for that stamp. A
// change to the order of the standard stamps has to be made here too.
const Family* const kFamilies[18] = {&kGreen, &kBlue,  &kRed,   &kBlue, &kRed,  &kBlue,
                                     &kBlue,  &kGreen, &kBlue,  &kBlue, &kBlue, &kRed,
                                     &kBlue,  &kBlue,  &kGreen, &kBlue, &kBlue, &kRed};

// The files and rects_ are static and shared, and the tests below only read them. A test that
// changed annotated.pdf or rects_ would make the others depend on the order they run in.
class NoteMarkupStampInterop
    : public AnnotationTesting::WidgetInteropSuite<NoteMarkupStampInterop> {
public:
    // Both source PDFs must exist before MakeAnnotatedFile, which loads them at once.
    static void MakeFiles() {
        // With -dBATCH and -dNOPAUSE Ghostscript exits after the file and does not stop after a
        // page, so the run cannot hang waiting for input.
        Make({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
              "-sOutputFile=" + (Scratch() / "page.pdf").string(),
              Scratch().Write("page.ps", kPage).string()});
        Make({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
              "-sOutputFile=" + (Scratch() / "picture.pdf").string(),
              Scratch().Write("picture.ps", kPicture).string()});
        // The vector is static and outlives one run of the suite. Without the clear, a repeated
        // run in the same process would append 22 more rects and the count of 22 would fail.
        rects_.clear();
        MakeAnnotatedFile();
    }

protected:
    // Every kind put on the page through its own Save with the page's Annots.
    static void MakeAnnotatedFile() {
        Core::Testing::TestDocument document;
        // A failed ASSERT returns from this function before anything is recorded, so rects_ then
        // stays empty.
        ASSERT_TRUE(document.Load(Scratch() / "page.pdf", Core::FileInfoDefaults{}));
        Core::Testing::TestDocument picture;
        ASSERT_TRUE(picture.Load(Scratch() / "picture.pdf", Core::FileInfoDefaults{}));
        Core::Repository* repository = document.GetRepository();
        Core::PredefinedAppStreamsMan* predefined = document.GetPredefinedAppStreams();
        // The order of this list is relied on below: the note is 0, the highlight 1, the standard
        // stamps 2 to 19, the custom stamp 20 and the dynamic stamp 21. The colour test reads
        // rects_[2 + index], and the last test takes the final entry of Annots as the dynamic
        // stamp.
        std::vector<std::shared_ptr<Core::Annotation>> made;

        Core::PDFDate date;
        // Rectangles are given as left, top, right, bottom with y growing upwards. This one is 20
        // by 20, which a note's size cap leaves as it is.
        made.push_back(std::make_shared<Core::TextAnnotation>(Math::Rectangle(500, 760, 520, 740),
                                                              "A note", "note-1", date, "Ann",
                                                              repository, predefined));
        // One band per line of kPage's passage, from 3 below to 11 above the baseline: the line at
        // 600 gives 597 to 611.
        const std::vector<Math::Tetragon> lines = {
            Math::Tetragon(Math::Rectangle(72, 611, 330, 597)),
            Math::Tetragon(Math::Rectangle(72, 591, 340, 577)),
            Math::Tetragon(Math::Rectangle(72, 571, 250, 557)),
        };
        // The bounds enclose the three bands, so the right edge is the second line's 340. The
        // colour has red in its low byte, which makes 0x00FFFF red plus green, that is yellow.
        made.push_back(std::make_shared<Core::TextMarkupAnnotation>(
            Math::Rectangle(72, 611, 340, 557), "highlighted", "hl-1", "Hal", 0x00FFFF, lines,
            repository));
        // The standard stamps in rows, half their size.
        float x = 20;
        // The highlight ends near 555.6 once it has grown by a tenth of its line height, so a
        // first row whose top is at 530 stays clear of it.
        float y = 530;
        for (int32_t index = 0; index < 18; ++index) {
            auto stamp = std::make_shared<Core::StampAnnotation>(repository, predefined);
            stamp->SelectStandardStamp(index);
            // The point is the top left corner. For index 0 at (20, 530) the box is 182 wide and
            // 52 high. Halving turns it into 20 to 111 across and 530 down to 504.
            Math::Rectangle rect = Core::StampRectAt(Math::Point(x, y), index);
            rect.right = rect.left + rect.Width() / 2;
            rect.bottom = rect.top - 26;
            // The page is 612 wide. A stamp that would pass 600 starts a new row 34 lower, which
            // is its height of 26 and a gap of 8. The new rect takes the width already halved
            // above, so it is not halved twice.
            if (rect.right > 600) {
                x = 20;
                y -= 34;
                rect = Math::Rectangle(x, y, x + rect.Width(), y - 26);
            }
            stamp->SetRect(rect);
            stamp->CreateDefaultPopup();
            made.push_back(stamp);
            // The gap of 8 keeps neighbours apart even after PixelsOf has widened each box by a
            // pixel, so the ink of one stamp is not counted for the next.
            x = rect.right + 8;
        }
        auto custom = std::make_shared<Core::StampAnnotation>(repository, predefined);
        custom->SetCustomAppearance(document.CreateFormXObjectFromPage(picture, 0));
        // 200 by 100, the size of the picture's page, so the page is shown unscaled.
        custom->SetRect(Math::Rectangle(40, 150, 240, 50));
        custom->CreateDefaultPopup();
        made.push_back(custom);
        auto dynamic = std::make_shared<Core::StampAnnotation>(repository, predefined);
        dynamic->MakeDynamic();
        dynamic->SetText(u"REVIEWED 2026-12-19");
        // Starts 60 to the right of the custom stamp's edge at 240, so the two boxes cannot share
        // ink.
        dynamic->SetRect(Math::Rectangle(300, 150, 450, 100));
        dynamic->CreateDefaultPopup();
        made.push_back(dynamic);

        Core::PdfPage* leaf = document.GetPageRepository().Find(0)->GetPdfPage();
        Core::PDFObjectArray annots;
        // The rect is read back from the annotation because it can differ from the one passed in:
        // the highlight's lines are 14 high, so its rect grows by 1.4 on each side, from 72 to
        // 70.6 on the left. Pop-ups get no entry in rects_.
        for (const auto& annotation : made) {
            annotation->Save(&annots, nullptr);
            rects_.push_back(annotation->GetRect());
        }
        // The array is attached after the loop has filled it, and the page is written back before
        // the document is saved.
        leaf->SetAnnotations(std::make_unique<Core::CPDF_Array>(&annots, 0, "annots"));
        leaf->WriteBack();
        SaveContext context;
        ASSERT_EQ(document.SaveAs(Annotated(), false, false, context, Core::FileInfoDefaults{}),
                  Core::kSaved);
    }

    // The name tells the drawings in the shared scratch folder apart, so each call passes its own,
    // such as "pdftoppm-before" and "pdftoppm-after".
    static Raster Draw(const std::string& tool, const fs::path& file, const std::string& name) {
        return AnnotationTesting::DrawFirstPage(Scratch(), tool, file, name);
    }

    // The file every kind was saved into, and the rects of what it holds, in order.
    static fs::path Annotated() { return Scratch() / "annotated.pdf"; }
    inline static std::vector<Math::Rectangle> rects_;
};

// The pixel rectangle of a page rectangle at 72 dpi on a page 792 high, one pixel larger on
// every side for antialiasing.
struct PixelBox {
    int left, top, right, bottom;
    // All four edges belong to the box, and y grows downwards as in the raster.
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
// Page y grows upwards, so the top is taken from 792, which must stay the height in kPage. The
// note at 500, 760, 520, 740 becomes 499 to 521 across and 31 to 53 down. The min and max calls
// accept rects whose edges are swapped.
PixelBox PixelsOf(const Math::Rectangle& rect) {
    return {static_cast<int>(std::floor(std::min(rect.left, rect.right))) - 1,
            static_cast<int>(std::floor(792 - std::max(rect.top, rect.bottom))) - 1,
            static_cast<int>(std::ceil(std::max(rect.left, rect.right))) + 1,
            static_cast<int>(std::ceil(792 - std::min(rect.top, rect.bottom))) + 1};
}

TEST_F(NoteMarkupStampInterop, TheSavedFilePassesQpdf) {
    // qpdf exits with a code other than 0 for warnings as well as errors, so a file it merely had
    // to repair fails too.
    const ToolResult check = RunTool(Scratch(), {"qpdf", "--check", Annotated().string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    // 1 note, 1 highlight, 18 standard stamps, 1 custom and 1 dynamic. A smaller number means that
    // MakeAnnotatedFile stopped early.
    EXPECT_EQ(rects_.size(), 22u);
}

TEST_F(NoteMarkupStampInterop, PopplerAndMuPDFDrawEachAnnotationInsideItsRect) {
    for (const char* tool : {"pdftoppm", "mutool"}) {
        SCOPED_TRACE(tool);
        // The same tool draws the bare page, so the text and its antialiasing cancel out and what
        // differs is the ink of the annotations.
        const Raster before = Draw(tool, Scratch() / "page.pdf", std::string(tool) + "-before");
        const Raster after = Draw(tool, Annotated(), std::string(tool) + "-after");
        // The loop reads both rasters at the same coordinates, so unequal sizes have to end the
        // test here.
        ASSERT_EQ(before.width, after.width);
        ASSERT_EQ(before.height, after.height);
        std::vector<PixelBox> boxes;
        for (const Math::Rectangle& rect : rects_)
            boxes.push_back(PixelsOf(rect));
        std::vector<int> inkInside(boxes.size(), 0);
        int outside = 0;
        for (int y = 0; y < after.height; ++y) {
            for (int x = 0; x < after.width; ++x) {
                if (!Differs(before.At(x, y), after.At(x, y), 16))
                    continue;
                bool inside = false;
                // The search goes on after a hit, so a pixel in two overlapping boxes counts as
                // ink for both, but outside is raised at most once per pixel.
                for (size_t i = 0; i < boxes.size(); ++i) {
                    if (boxes[i].Contains(x, y)) {
                        ++inkInside[i];
                        inside = true;
                    }
                }
                outside += inside ? 0 : 1;
            }
        }
        // No stray pixel is allowed. A pop-up drawn next to its note would be caught here.
        EXPECT_EQ(outside, 0);
        // More than 20 pixels must change. The note's box covers 23 by 23, or 529, so a thin
        // drawing passes and a missing one does not.
        for (size_t i = 0; i < boxes.size(); ++i)
            EXPECT_GT(inkInside[i], 20) << "annotation " << i;
    }
}

TEST_F(NoteMarkupStampInterop, StampsShowTheirFamilysColours) {
    const Raster drawn = Draw("pdftoppm", Annotated(), "colours");
    for (int32_t index = 0; index < 18; ++index) {
        SCOPED_TRACE(index);
        // Entries 0 and 1 are the note and the highlight, hence the 2. The first stamp's box is 19
        // to 112 across and 261 to 289 down, which puts the samples at (21, 275) for the frame and
        // (104, 284) for the tint.
        const PixelBox box = PixelsOf(rects_[2 + index]);
        // The frame on the left edge, half-way up, and the band near the right end, low down.
        const int middle = (box.top + box.bottom) / 2;
        // The box begins a pixel outside the rect, so left + 2 lands just inside the edge. The
        // allowance of 40 leaves room for a frame pixel blended with its neighbours at half size.
        EXPECT_FALSE(Differs(drawn.At(box.left + 2, middle), kFamilies[index]->frame, 40));
        EXPECT_FALSE(Differs(drawn.At(box.right - 8, box.bottom - 5), kFamilies[index]->tint, 40))
            << drawn.At(box.right - 8, box.bottom - 5)[0] << ","
            << drawn.At(box.right - 8, box.bottom - 5)[1] << ","
            << drawn.At(box.right - 8, box.bottom - 5)[2];
    }
}

TEST_F(NoteMarkupStampInterop, OurDrawingOfTheAnnotationsMatchesPoppler) {
    // Declared first and therefore destroyed last, after the document and its page.
    const Core::Testing::StartedEngine engine;
    ASSERT_TRUE(engine.IsStarted());
    Core::Testing::TestDocument document;
    ASSERT_TRUE(document.Load(Annotated(), Core::FileInfoDefaults{}));
    Core::Page* page = document.GetPageRepository().Find(0);
    page->Load();
    // Pop-ups are not among the markups: saving a note adds its pop-up to Annots as well, yet the
    // count stays at one per annotation.
    EXPECT_EQ(page->GetAnnotationsManager().GetMarkups().size(), 22u);
    const Raster mine = AnnotationTesting::DrawPageOurselves(*page);
    const Raster theirs = Draw("pdftoppm", Annotated(), "ours-vs");
    ASSERT_EQ(theirs.width, mine.width);
    ASSERT_EQ(theirs.height, mine.height);
    int differing = 0;
    for (int y = 0; y < mine.height; ++y) {
        for (int x = 0; x < mine.width; ++x)
            differing += Differs(mine.At(x, y), theirs.At(x, y), 32) ? 1 : 0;
    }
    // Two renderers never agree on every edge pixel, so a small share may differ: 2 % of 612 by
    // 792 is about 9,694 pixels. The cast comes before the division, which would otherwise yield
    // 0.
    EXPECT_LT(static_cast<double>(differing) / (mine.width * mine.height), 0.02) << differing;
}

TEST_F(NoteMarkupStampInterop, TheDynamicBackgroundTagIsAValidNameThatParsesBack) {
    Core::Testing::TestDocument document;
    ASSERT_TRUE(document.Load(Annotated(), Core::FileInfoDefaults{}));
    Core::PdfPage* leaf = document.GetPageRepository().Find(0)->GetPdfPage();
    Core::PDFFile& file = leaf->GetFile();
    const Core::PDFObjectArray* annots = leaf->GetAnnotations()->Get_Array(file);
    // The last annotation is the dynamic stamp: its composite form paints the background form.
    const Core::PDFObjectDictionary dictionary(
        *annots->Get(annots->GetCount() - 1)->GetDictionary(file));
    // Guards the choice of the last entry. If the order of saving changes, the test stops here
    // instead of loading another kind as a stamp.
    ASSERT_EQ(dictionary.GetSubtype(file), "Stamp");
    Core::StampAnnotation stamp(document.GetRepository(), document.GetPredefinedAppStreams());
    ASSERT_TRUE(stamp.Load(dictionary, nullptr));
    auto composite =
        std::static_pointer_cast<Core::XObjectForm>(stamp.GetAppearance()->GetXObject());
    // Child 0 is the background and child 1 the text. The size is checked before the children are
    // reached and cast without a type check.
    ASSERT_EQ(composite->GetContent()->size(), 2u);
    const auto& background =
        static_cast<const Core::RasterImage&>(*composite->GetContent()->GetChild(0));
    const auto* form = static_cast<const Core::XObjectForm*>(background.GetXObject().get());
    ASSERT_EQ(form->GetContent()->size(), 1u);
    const Core::PageElement* marked = form->GetContent()->GetChild(0);
    // The type has to be right before the static_cast below may be relied on.
    ASSERT_EQ(marked->GetType(), Core::PageElement::kMarkedSequence);
    // The parser has decoded the name, so #20 is a space again.
    EXPECT_EQ(static_cast<const Core::BMCElement*>(marked)->GetTag(), "Dynamic Background");
    // As written: the space escaped.
    Core::PDFObject* stream = file.LoadObjByRef(*form->GetReference());
    // Looks at the decoded bytes, since the parsed tag alone cannot show how the name was written.
    // A PDF name ends at white space, so an unescaped space would leave /Dynamic followed by a
    // separate token.
    const std::string content = stream->GetStream(file)->GetDecodedData(file);
    EXPECT_NE(content.find("/Dynamic#20Background BMC"), std::string::npos) << content;
}

}  // namespace
