// Annotations of files that three independent producers write (a mutool script, a LibreOffice
// Writer document with comments, Ghostscript pdfmark notes) as `pdfcore annots` lists them,
// against what qpdf reads; a markup recoloured and saved in place, checked by qpdf; and the
// annotations drawn through the model over their page against pdftoppm.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/document/structure/file_info.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/forms/annotation.h"
#include "engine/forms/markup_annotation.h"
#include "engine/forms/popup_annotation.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/resources/repository.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/render/colour/test_started_engine.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/save_context.h"
#include "tests/annotations/annotation_listing.h"
#include "tests/annotations/annotation_test_support.h"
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

using AnnotationTesting::kPdfcore;
const std::string kScripts = VORLA_TEST_SOURCE_DIR;

// A Writer document with two comments, one with letters beyond ASCII.
constexpr const char* kWriterDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:dc="http://purl.org/dc/elements/1.1/" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text">
<office:body><office:text>
<text:p>First paragraph<office:annotation><dc:creator>Rita Reviewer</dc:creator>
<dc:date>2024-05-06T07:08:09</dc:date><text:p>Check this claim</text:p></office:annotation>
with a comment.</text:p>
<text:p>Second<office:annotation><dc:creator>Ed Editor</dc:creator>
<text:p>Ñandú and ünïcode "quoted"</text:p></office:annotation> paragraph.</text:p>
</office:text></office:body></office:document>
)";

// Two notes made by pdfmark, one open and coloured.
constexpr const char* kPostScript = R"(%!PS
/Helvetica findfont 14 scalefont setfont
72 700 moveto (Page with notes) show
[ /Rect [100 600 130 630] /Contents (A note from pdfmark) /Title (Gus Ghost) /Color [0 0 1]
  /Open true /Subtype /Text /ANN pdfmark
[ /Rect [200 500 230 530] /Contents (Second note\nwith a line break) /Subtype /Text /ANN pdfmark
showpage
)";

class AnnotationFilesInterop
    : public AnnotationTesting::WidgetInteropSuite<AnnotationFilesInterop> {
public:
    // Runs the three producers. LibreOffice names its result after the input, so writer.fodt
    // becomes writer.pdf in the scratch folder.
    static void MakeFiles() {
        ScratchFolder& s = Scratch();
        Make({"mutool", "run", kScripts + "/markup_kinds.js", (s / "mutool.pdf").string()});
        // A user profile of its own keeps this run apart from the user's settings and from an
        // office that is already open. ExportNotes turns the document's comments into PDF
        // annotations.
        Make({"soffice", "-env:UserInstallation=file://" + (s / "profile").string(), "--headless",
              "--convert-to",
              R"(pdf:writer_pdf_Export:{"ExportNotes":{"type":"boolean","value":"true"}})",
              "--outdir", s.Path().string(), s.Write("writer.fodt", kWriterDocument).string()});
        Make({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
              "-sOutputFile=" + (s / "ghostscript.pdf").string(),
              s.Write("notes.ps", kPostScript).string()});
    }

protected:
    static std::vector<ListedAnnotation> Ours(const fs::path& file) {
        const ToolResult listed = RunTool(Scratch(), {kPdfcore, "annots", file.string()});
        // The gtest ASSERT macros cannot be used in a function that returns a value, so a failed
        // run is reported here and whatever was printed is still parsed.
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        return ParseListing(listed.out);
    }
    // The script prints the same kind of listing as `pdfcore annots`, so one parser serves both
    // and the entries can be compared field by field.
    static std::vector<ListedAnnotation> Theirs(const fs::path& file) {
        const ToolResult listed =
            RunTool(Scratch(), {"python3", kScripts + "/annotation_entries.py", file.string()});
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        return ParseListing(listed.out);
    }
    // The entries qpdf gives for one object, "key json" per line.
    static std::map<std::string, std::string> ObjectEntries(const fs::path& file,
                                                            const std::string& number) {
        const ToolResult listed = RunTool(
            Scratch(),
            {"python3", kScripts + "/annotation_entries.py", "--object", number, file.string()});
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        return ParseObjectEntries(listed.out);
    }
};

// Looks an entry up by page and object number and gives null when there is none. The result points
// into the vector passed in, so that vector has to outlive it.
const ListedAnnotation* Find(const std::vector<ListedAnnotation>& entries, int page,
                             const std::string& object) {
    for (const ListedAnnotation& entry : entries) {
        if (entry.page == page && entry.object == object)
            return &entry;
    }
    return nullptr;
}

// Compares lists of numbers by value, since the two programs may write the same number
// differently. The counts must agree first, as the loop indexes both lists by the length of one.
void ExpectNumbersNear(const std::string& ours, const std::string& theirs, double tolerance) {
    const std::vector<double> a = Numbers(ours);
    const std::vector<double> b = Numbers(theirs);
    ASSERT_EQ(a.size(), b.size()) << ours << " / " << theirs;
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << ours << " / " << theirs;
}

TEST_F(AnnotationFilesInterop, EveryEntryListsAsQpdfReadsIt) {
    for (const char* name : {"mutool.pdf", "writer.pdf", "ghostscript.pdf"}) {
        SCOPED_TRACE(name);
        const std::vector<ListedAnnotation> theirs = Theirs(File(name));
        const std::vector<ListedAnnotation> ours = Ours(File(name));
        ASSERT_FALSE(theirs.empty());
        // Starts from the entries qpdf reads, so an annotation left out of our listing fails the
        // lookup below.
        for (const ListedAnnotation& expected : theirs) {
            SCOPED_TRACE(expected.object + " " + expected.subtype);
            const ListedAnnotation* mine = Find(ours, expected.page, expected.object);
            ASSERT_NE(mine, nullptr);
            // In both listings "-" stands for an entry the annotation does not have.
            if (expected.Field("rect") == "-") {
                // LibreOffice's pop-ups have no Rect: the model cannot load them.
                EXPECT_TRUE(mine->skipped);
                continue;
            }
            ASSERT_FALSE(mine->skipped) << mine->reason;
            EXPECT_EQ(mine->subtype, expected.subtype);
            // The expected rectangle is adjusted to the model's rules before it is compared.
            std::vector<double> rect = Numbers(expected.Field("rect"));
            // The lower left corner stays and the far edges move in: the pdfmark note at [100 600
            // 130 630] is expected as [100 600 120 620]. A note smaller than that keeps its size.
            if (expected.subtype == "Text") {
                // The model caps a note at 20 x 20.
                rect[2] = std::min(rect[2], rect[0] + 20);
                rect[3] = std::min(rect[3], rect[1] + 20);
            }
            const std::vector<double> mineRect = Numbers(mine->Field("rect"));
            ASSERT_EQ(mineRect.size(), 4u);
            for (size_t i = 0; i < 4; ++i)
                EXPECT_NEAR(mineRect[i], rect[i], 0.01);
            // Our listing shows a missing text as an empty quoted one, so "-" is turned into that
            // form first.
            const auto text = [](const std::string& field) {
                return field == "-" ? std::string("\"\"") : field;
            };
            EXPECT_EQ(mine->Field("contents"), text(expected.Field("contents")));
            ExpectNumbersNear(mine->Field("c"), expected.Field("c"), 1e-4);
            // The script's date starts with a quote, ours does not. After the quote come "D:" and
            // 14 digits, 16 characters in all, which puts the year at position 3. What follows,
            // such as a time zone, is not compared.
            const std::string date = expected.Field("m");
            // Dates of year 0 are written back as the engine's dates write zeros.
            if (date != "-" && date.substr(3, 4) != "0000") {
                EXPECT_EQ(mine->Field("m").substr(0, 16), date.substr(1, 16));
            }
            if (expected.subtype == "Popup") {
                EXPECT_EQ(mine->Field("parent"), expected.Field("parent"));
                // Every pop-up belongs to its parent.
                const ListedAnnotation* parent =
                    Find(theirs, expected.page, expected.Field("parent"));
                // The link is followed back in qpdf's listing: the parent named by the pop-up must
                // name this pop-up in turn.
                ASSERT_NE(parent, nullptr);
                EXPECT_EQ(parent->Field("popup"), expected.object);
                continue;
            }
            // Only markups are listed with an author field, and the checks below apply to them
            // alone.
            if (mine->fields.count("t") == 0)
                continue;  // not a markup
            EXPECT_EQ(mine->Field("t"), text(expected.Field("t")));
            // An absent /CA means fully opaque, so 1.0 is expected.
            EXPECT_NEAR(std::stod(mine->Field("ca")),
                        expected.Field("ca") == "-" ? 1.0 : std::stod(expected.Field("ca")), 1e-4);
            EXPECT_EQ(mine->Field("irt"), expected.Field("irt"));
            const std::string popup = expected.Field("popup");
            // A markup without a pop-up is given one by the model, which the listing shows as
            // "new".
            if (popup == "-") {
                EXPECT_EQ(mine->Field("popup"), "new");
            } else {
                const ListedAnnotation* listed = Find(ours, expected.page, popup);
                ASSERT_NE(listed, nullptr);
                // A pop-up that could not be loaded, such as LibreOffice's without a Rect, is
                // replaced by a new one as well.
                EXPECT_EQ(mine->Field("popup"), listed->skipped ? "new" : popup);
            }
        }
    }
}

// The model's objects for the annotations of a page, loaded from their entries.
struct PageAnnotations {
    std::vector<std::shared_ptr<Core::Annotation>> all;
    // Returns the first markup with exactly these contents. Annotations that are not markups fail
    // the cast and are passed over, and null is returned when nothing matches.
    std::shared_ptr<Core::MarkupAnnotation> FindMarkup(const std::u16string& contents) const {
        for (const auto& annotation : all) {
            auto markup = std::dynamic_pointer_cast<Core::MarkupAnnotation>(annotation);
            if (markup != nullptr && markup->GetContents() == contents)
                return markup;
        }
        return nullptr;
    }
};

// Builds the objects straight from /Annots, without the page's annotations manager, so a reply is
// an entry of its own here. The document must stay open while the result is in use.
PageAnnotations LoadAnnotations(Core::Document& document, int32_t index) {
    PageAnnotations loaded;
    Core::PdfPage* leaf = document.GetPageRepository().Find(index)->GetPdfPage();
    Core::PDFFile& file = leaf->GetFile();
    const Core::PDFObjectArray* annots = leaf->GetAnnotations()->Get_Array(file);
    for (size_t i = 0; i < annots->GetCount(); ++i) {
        const Core::PDFObject* entry = annots->Get(i);
        // The entry is taken to be an indirect reference. It is handed to Load with the dictionary
        // it leads to, so that the annotation knows which object it came from and can be saved
        // back to it.
        const auto* reference = static_cast<const Core::PDFObjectReference*>(entry);
        const Core::PDFObjectDictionary dictionary(*entry->GetDictionary(file));
        const std::string subtype = dictionary.GetSubtype(file);
        std::shared_ptr<Core::Annotation> annotation;
        // A pop-up would otherwise be present twice, once on its own and once under its markup.
        if (subtype == "Popup")
            continue;  // loaded by their parents
        if (subtype == "FreeText")
            annotation = std::make_shared<Core::Annotation>(document.GetRepository(),
                                                            Core::Annotation::kOther);
        else
            annotation = std::make_shared<StoredMarkup>(document.GetRepository(), subtype);
        // A failed load is reported with its subtype, but the object is still added and the loop
        // goes on.
        EXPECT_TRUE(annotation->Load(dictionary, reference)) << subtype;
        loaded.all.push_back(annotation);
    }
    return loaded;
}

TEST_F(AnnotationFilesInterop, ARecolouredMarkupIsSavedInPlaceWithEverythingElseKept) {
    const fs::path path = Scratch() / "recoloured.pdf";
    // The test saves over the copy; mutool.pdf stays as it is, to be compared with and for the
    // other tests.
    fs::copy_file(File("mutool.pdf"), path, fs::copy_options::overwrite_existing);
    std::string noteObject;
    std::string popupObject;
    {
        Core::Testing::TestDocument document;
        ASSERT_TRUE(document.Load(path, Core::FileInfoDefaults{}));
        const PageAnnotations annotations = LoadAnnotations(document, 0);
        const auto note = annotations.FindMarkup(u"A note");
        ASSERT_NE(note, nullptr);
        // The numbers are kept as text because the document is gone when the saved file is
        // examined.
        noteObject = std::to_string(note->GetReference()->GetObjectNumber());
        popupObject = std::to_string(note->GetPopup()->GetReference()->GetObjectNumber());
        note->SetColor(0x0000FF);
        // The annotation has to be saved into its object before the document is written; the
        // colour set above lives only in the model until then.
        note->Save(nullptr, nullptr);
        SaveContext context;
        ASSERT_EQ(document.SaveAs(path, false, false, context, Core::FileInfoDefaults{}),
                  Core::kSaved);
    }
    const ToolResult check = RunTool(Scratch(), {"qpdf", "--check", path.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

    // Saving in place keeps the object number, so the same number finds the note in both files.
    const auto before = ObjectEntries(File("mutool.pdf"), noteObject);
    const auto after = ObjectEntries(path, noteObject);
    ASSERT_FALSE(before.empty());
    for (const auto& [key, value] : before) {
        SCOPED_TRACE(key);
        ASSERT_EQ(after.count(key), 1u);
        // The colour was changed on purpose and the modification date may move with it, so these
        // two keys only have to be present.
        if (key == "/C" || key == "/M")
            continue;
        EXPECT_EQ(after.at(key), value);
    }
    // The colour number holds red in its lowest byte, so 0x0000FF comes out as red and not as
    // blue.
    EXPECT_EQ(after.at("/C"), "[1, 0, 0]");
    for (const auto& [key, value] : after) {
        if (before.count(key) == 0) {
            // Keys the model may add to a note that lacked them; anything else new is a failure.
            EXPECT_TRUE(key == "/CA" || key == "/CreationDate" || key == "/Border" || key == "/M")
                << key << " " << value;
        }
    }
    EXPECT_EQ(after.at("/CA"), "1");
    // The entries are JSON text, so the value starts with a quote and the "u:" that qpdf puts
    // before text strings, followed by the date's own "D:".
    EXPECT_EQ(after.at("/CreationDate").substr(0, 5), "\"u:D:");
    EXPECT_EQ(after.at("/Popup"), "\"" + popupObject + " 0 R\"");
    const auto popup = ObjectEntries(path, popupObject);
    // The pop-up kept its object, still points back at the note and took over the note's new
    // colour.
    EXPECT_EQ(popup.at("/Parent"), "\"" + noteObject + " 0 R\"");
    EXPECT_EQ(popup.at("/C"), "[1, 0, 0]");
    // The contents were written as UTF-16BE after a byte order mark.
    const ToolResult raw = RunTool(Scratch(), {"python3", kScripts + "/annotation_entries.py",
                                               "--raw", noteObject, "/Contents", path.string()});
    // After the mark come the six characters of "A note" at two bytes each: 0041 is the A, 0020
    // the blank. They are rewritten in this form even though only the colour was changed.
    EXPECT_EQ(raw.out, "feff00410020006e006f00740065\n") << raw.err;
}

TEST_F(AnnotationFilesInterop, AnnotationsDrawnOverTheirPageMatchPdftoppm) {
    // Device grey and CMYK are drawn through the engine's default profiles.
    const Core::Testing::StartedEngine engine;
    ASSERT_TRUE(engine.IsStarted());
    Core::Testing::TestDocument document;
    ASSERT_TRUE(document.Load(File("mutool.pdf"), Core::FileInfoDefaults{}));
    Core::Page* page = document.GetPageRepository().Find(0);
    // Loads the page before its annotations are counted and drawn.
    page->Load();
    // The page's own list: six markups (the reply under its note), the FreeText among the
    // other annotations.
    EXPECT_EQ(page->GetAnnotationsManager().GetMarkups().size(), 6u);
    EXPECT_EQ(page->GetAnnotationsManager().GetOtherAnnotations().size(), 1u);
    const DocumentInterop::Raster mine = AnnotationTesting::DrawPageOurselves(*page);
    const DocumentInterop::Raster theirs =
        AnnotationTesting::DrawFirstPage(Scratch(), "pdftoppm", File("mutool.pdf"), "poppler");
    // The loops below read both pictures at the same coordinates, so the sizes must agree.
    ASSERT_EQ(theirs.width, mine.width);
    ASSERT_EQ(theirs.height, mine.height);
    // A pixel counts as ink once one channel falls below 200, so that pure yellow counts while
    // white and very light greys do not.
    const auto inked = [](const std::vector<int>& rgb) {
        return rgb[0] < 200 || rgb[1] < 200 || rgb[2] < 200;
    };
    int differing = 0;
    int ink = 0;
    int ourInk = 0;
    for (int y = 0; y < mine.height; ++y) {
        for (int x = 0; x < mine.width; ++x) {
            const std::vector<int> ours = mine.At(x, y);
            const std::vector<int> other = theirs.At(x, y);
            bool differs = false;
            // One channel off by more than 32 is enough to make the pixel differ.
            for (int c = 0; c < 3; ++c)
                differs = differs || std::abs(ours[c] - other[c]) > 32;
            differing += differs ? 1 : 0;
            ink += inked(other) ? 1 : 0;
            ourInk += inked(ours) ? 1 : 0;
        }
    }
    const int pixels = mine.width * mine.height;
    EXPECT_LT(static_cast<double>(differing) / pixels, 0.02);
    // The page has nothing but its annotations: their ink is what both drew.
    EXPECT_GT(ink, pixels / 100);
    // On a mostly white page a missing annotation could stay below 2 percent of the pixels.
    // Comparing the amounts of ink, which may be a fifth apart, catches that.
    EXPECT_NEAR(static_cast<double>(ourInk) / ink, 1.0, 0.2);
}

TEST_F(AnnotationFilesInterop, AppearanceDictionariesComeBackStateByState) {
    // Every annotation of the mutool and LibreOffice files stored again: each /AP holds the same
    // streams under the same states (a lone stream still stands directly under its key).
    // The /AP entry of every object that has one, by object number, as qpdf gives it.
    const auto appearanceEntries = [](const fs::path& file) {
        const ToolResult listed = RunTool(
            Scratch(),
            {"python3", kScripts + "/annotation_entries.py", "--appearances", file.string()});
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        std::map<std::string, std::string> entries;
        size_t at = 0;
        while (at < listed.out.size()) {
            // Splits the output into lines of an object number, a space and the /AP entry. The cut
            // is at the first space only, as the entry can contain more. A last line without a
            // line end is still read, and then ends the loop.
            const size_t end = listed.out.find('\n', at);
            const std::string line = listed.out.substr(at, end - at);
            const size_t space = line.find(' ');
            if (space != std::string::npos)
                entries[line.substr(0, space)] = line.substr(space + 1);
            at = end == std::string::npos ? listed.out.size() : end + 1;
        }
        return entries;
    };
    // Counted over both files, so that the comparison cannot pass merely because there was nothing
    // to compare.
    int appearances = 0;
    for (const char* name : {"mutool.pdf", "writer.pdf"}) {
        SCOPED_TRACE(name);
        const fs::path path = Scratch() / (std::string("stored-") + name);
        fs::copy_file(File(name), path, fs::copy_options::overwrite_existing);
        size_t stored = 0;
        {
            Core::Testing::TestDocument document;
            ASSERT_TRUE(document.Load(path, Core::FileInfoDefaults{}));
            // Nothing is changed before saving, so differences found later come from loading and
            // writing alone. Pop-ups are not in this list; they are reached through their markups.
            for (const auto& annotation : LoadAnnotations(document, 0).all) {
                annotation->Save(nullptr, nullptr);
                ++stored;
            }
            SaveContext context;
            ASSERT_EQ(document.SaveAs(path, false, false, context, Core::FileInfoDefaults{}),
                      Core::kSaved);
        }
        ASSERT_GT(stored, 0u);
        const ToolResult check = RunTool(Scratch(), {"qpdf", "--check", path.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        const std::map<std::string, std::string> before = appearanceEntries(File(name));
        const std::map<std::string, std::string> after = appearanceEntries(path);
        // The entries are compared as text under the same object number, so an appearance that
        // moved to another stream object fails even if it would look the same.
        for (const auto& [object, ap] : before) {
            SCOPED_TRACE(object);
            ++appearances;
            ASSERT_EQ(after.count(object), 1u);
            EXPECT_EQ(after.at(object), ap);
        }
    }
    EXPECT_GT(appearances, 2);
}

}  // namespace
