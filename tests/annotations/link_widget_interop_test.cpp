// Links of Ghostscript pdfmark files and LibreOffice exports, and form widgets of reportlab and
// LibreOffice forms, as the model loads them, against what qpdf, pdfinfo and mutool read; a
// link's highlight changed and saved; widgets merged with their fields saved twice without
// losing the fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/document/structure/file_info.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/form_field.h"
#include "engine/forms/link_annotation.h"
#include "engine/forms/widget_annotation.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/save_context.h"
#include "tests/annotations/annotation_listing.h"
#include "tests/annotations/widget_interop_suite.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace AnnotationTesting;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

using AnnotationTesting::kPdfcore;
// Three PDFs made by Ghostscript, LibreOffice and reportlab are checked in two ways. One set of
// tests compares the listing of pdfcore annots with that of a Python script, matching annotations
// by object number; the other loads a file into the document model through LoadPage, changes the
// highlights, saves under a new name and lets outside tools read the result. The sources are
// shared by the tests, so they are read and never written to; changed documents go to paths of
// their own.
const std::string kScripts = VORLA_TEST_SOURCE_DIR;

// Links to a page, to a named destination and to a web address.
constexpr const char* kPostScript = R"(%!PS
/Helvetica findfont 14 scalefont setfont
[ /Dest /chapter1 /Page 2 /View [/XYZ 72 700 0] /DEST pdfmark
72 700 moveto (Page one with links) show
[ /Rect [72 600 200 620] /Page 2 /View [/Fit] /Border [0 0 1] /LNK pdfmark
[ /Rect [72 550 200 570] /Dest /chapter1 /Border [0 0 2 [3 2]] /LNK pdfmark
[ /Rect [72 500 200 520] /Action << /Subtype /URI /URI (https://example.org/a?b=c) >>
  /Border [0 0 0] /LNK pdfmark
showpage
72 700 moveto (Chapter one) show
showpage
)";

// A form and two hyperlinks, one to a place further on, for LibreOffice.
constexpr const char* kHtml = R"(<html><body>
<form>
<p>Name: <input type="text" name="fullName" value="Ada"></p>
<p>Agree: <input type="checkbox" name="agree" checked></p>
<p>Colour: <select name="colour"><option>Red</option><option selected>Green</option></select></p>
<p><input type="submit" value="Send"></p>
</form>
<p>See <a href="https://example.org/docs">the documentation</a> and
<a href="#part2">the second part</a>.</p>
<p><a name="part2"></a>Second part</p>
</body></html>
)";

class LinkWidgetInterop : public AnnotationTesting::WidgetInteropSuite<LinkWidgetInterop> {
public:
    // Leaves links.pdf, form.pdf and reportlab.pdf in the scratch folder; form.pdf takes its name
    // from form.html. The LibreOffice profile lies in the same folder, so the user's own is not
    // used.
    static void MakeFiles() {
        ScratchFolder& s = Scratch();
        Make({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
              "-sOutputFile=" + (s / "links.pdf").string(),
              s.Write("links.ps", kPostScript).string()});
        Make({"soffice", "-env:UserInstallation=file://" + (s / "profile").string(), "--headless",
              "--convert-to", "pdf:writer_pdf_Export", "--outdir", s.Path().string(),
              s.Write("form.html", kHtml).string()});
        Make({"/usr/bin/python3", kScripts + "/reportlab_form.py", (s / "reportlab.pdf").string()});
    }

protected:
    // Checks with EXPECT because gtest's ASSERT macros need a function that returns void. After a
    // failing exit code, what was printed is still parsed.
    static std::vector<ListedAnnotation> Run(const std::vector<std::string>& command) {
        const ToolResult listed = RunTool(Scratch(), command);
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        return ParseListing(listed.out);
    }
    static std::vector<ListedAnnotation> Ours(const fs::path& file) {
        return Run({kPdfcore, "annots", file.string()});
    }
    // Gives the script's listing in the same format as pdfcore's, so one parser serves both. The
    // mode picks links or form fields.
    static std::vector<ListedAnnotation> Theirs(const char* mode, const fs::path& file) {
        return Run({"python3", kScripts + "/annotation_entries.py", mode, file.string()});
    }
    // The dictionary of one object, each value as the text the script prints, so entries of two
    // files can be compared without interpreting them.
    static std::map<std::string, std::string> ObjectEntries(const fs::path& file,
                                                            const std::string& number) {
        const ToolResult listed = RunTool(
            Scratch(),
            {"python3", kScripts + "/annotation_entries.py", "--object", number, file.string()});
        return ParseObjectEntries(listed.out);
    }
};

// Returns a pointer into the given vector, valid only while that vector lives and is not changed,
// or null when no entry has the number.
const ListedAnnotation* Find(const std::vector<ListedAnnotation>& entries,
                             const std::string& object) {
    for (const ListedAnnotation& entry : entries) {
        if (entry.object == object)
            return &entry;
    }
    return nullptr;
}

TEST_F(LinkWidgetInterop, LinksLoadWithTheTargetsTheToolsGive) {
    for (const char* name : {"links.pdf", "form.pdf"}) {
        SCOPED_TRACE(name);
        const std::vector<ListedAnnotation> theirs = Theirs("--links", File(name));
        const std::vector<ListedAnnotation> ours = Ours(File(name));
        // Without a lower bound an empty listing would skip the loop and pass. The HTML form has
        // just two links, so two is the most that holds for both files.
        ASSERT_GE(theirs.size(), 2u);
        for (const ListedAnnotation& expected : theirs) {
            SCOPED_TRACE(expected.object);
            const ListedAnnotation* mine = Find(ours, expected.object);
            // Has to stop the test here, since the lines below go through the pointer.
            ASSERT_NE(mine, nullptr);
            ASSERT_FALSE(mine->skipped) << mine->reason;
            EXPECT_EQ(mine->page, expected.page);
            EXPECT_EQ(mine->Field("target"), expected.Field("target"));
            // The tools write no /H: the format's default, Invert.
            EXPECT_EQ(mine->Field("h"), "I");
        }
    }
    // The named destination is on the page pdfinfo names for it.
    const ToolResult dests = RunTool(Scratch(), {"pdfinfo", "-dests", File("links.pdf")});
    ASSERT_EQ(dests.exitCode, 0) << dests.err;
    EXPECT_NE(dests.out.find("   2 [ XYZ"), std::string::npos) << dests.out;
    EXPECT_NE(dests.out.find("\"chapter1\""), std::string::npos);
    const std::vector<ListedAnnotation> ours = Ours(File("links.pdf"));
    ASSERT_EQ(ours.size(), 3u);
    // The listing follows the order of the pdfmarks: page link, named destination, web address.
    // The second shows both the name and the page it leads to.
    EXPECT_EQ(ours[1].Field("target"), "name:\"chapter1\",page:2");
    // Border widths from /Border, as mutool shows them.
    EXPECT_EQ(ours[0].Field("border"), "1.0");
    // The width is the third number of /Border, so [0 0 2 [3 2]] gives 2 and the dash pattern
    // after it does not count.
    EXPECT_EQ(ours[1].Field("border"), "2.0");
    EXPECT_EQ(ours[2].Field("border"), "0.0");
}

// The widgets of the page, each made by its field, and the links.
struct PageObjects {
    // In the order of the page's annotation array; a widget whose field was not found is left out,
    // so tests check the count.
    std::vector<std::shared_ptr<Core::WidgetAnnotation>> widgets;
    std::vector<std::shared_ptr<Core::LinkAnnotation>> links;
};

// Builds model objects for one page, with the index counted from zero. Widgets come from the field
// that the form finds for their reference, while links are built directly. Other subtypes are
// passed over, and a page without annotations gives two empty lists. The objects are made with the
// document's root, so callers keep the document alive longer than the result.
PageObjects LoadPage(Core::Document& document, int32_t index) {
    PageObjects objects;
    Core::PdfPage* leaf = document.GetPageRepository().Find(index)->GetPdfPage();
    Core::PDFFile& file = leaf->GetFile();
    if (leaf->GetAnnotations() == nullptr)
        return objects;
    // The loop walks a copy that it owns, so it does not depend on the page's own array staying
    // unchanged while fields and links are being loaded.
    const std::unique_ptr<Core::PDFObject> annots =
        leaf->GetAnnotations()->Get_Array(file)->Clone();
    const auto& array = static_cast<const Core::PDFObjectArray&>(*annots);
    for (size_t i = 0; i < array.GetCount(); ++i) {
        // Requires each entry to be an indirect reference, as the cast is not checked at run time.
        const auto& reference = static_cast<const Core::PDFObjectReference&>(*array.Get(i));
        const Core::PDFObjectDictionary dictionary(*array.Get(i)->GetDictionary(file));
        const std::string subtype = dictionary.GetSubtype(file);
        if (subtype == "Widget") {
            std::shared_ptr<Core::FormField> field =
                document.GetAcroForm()->FindFieldByReference(reference);
            // Reports a widget without a field and goes on, so that the remaining ones are still
            // loaded; the condition below then keeps the null from being used.
            EXPECT_NE(field, nullptr) << reference.GetObjectNumber();
            if (field != nullptr)
                objects.widgets.push_back(
                    field->CreateWidget(dictionary, reference, document.GetRoot()));
        } else if (subtype == "Link") {
            auto link = std::make_shared<Core::LinkAnnotation>(document.GetRepository(),
                                                               document.GetRoot());
            EXPECT_TRUE(link->Load(dictionary, &reference));
            objects.links.push_back(link);
        }
    }
    return objects;
}

TEST_F(LinkWidgetInterop, AChangedHighlightIsSavedAndTheTargetsStay) {
    const fs::path path = Scratch() / "highlighted.pdf";
    {
        // The inner block ends the document's life before outside tools open the saved file. The
        // page objects are declared after the document and so are destroyed before it.
        Core::Testing::TestDocument document;
        ASSERT_TRUE(document.Load(File("links.pdf"), Core::FileInfoDefaults{}));
        const PageObjects page = LoadPage(document, 0);
        // Three links, as in the PostScript source; with fewer, the loop would leave some
        // unchanged.
        ASSERT_EQ(page.links.size(), 3u);
        for (const auto& link : page.links) {
            link->SetHighlightMode(Core::LinkAnnotation::kOutline);
            link->Save(nullptr, nullptr);
        }
        SaveContext context;
        ASSERT_EQ(document.SaveAs(path, false, false, context, Core::FileInfoDefaults{}),
                  Core::kSaved);
    }
    const ToolResult check = RunTool(Scratch(), {"qpdf", "--check", path.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const std::vector<ListedAnnotation> before = Theirs("--links", File("links.pdf"));
    const std::vector<ListedAnnotation> after = Theirs("--links", path);
    ASSERT_EQ(after.size(), before.size());
    // Pairs the links by position, not by number, because saving may renumber objects. Each file
    // is then asked for the object number from its own listing.
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].object);
        EXPECT_EQ(after[i].Field("target"), before[i].Field("target"));
        const auto entries = ObjectEntries(path, after[i].object);
        const auto original = ObjectEntries(File("links.pdf"), before[i].object);
        // kOutline is written as the name /O, which the script prints in JSON quotes.
        EXPECT_EQ(entries.at("/H"), "\"/O\"");
        for (const char* key : {"/A", "/Dest", "/Border", "/Rect"}) {
            // A link has either an action or a destination, so the keys missing from the original
            // are skipped. A key that was there has to be there after saving too, or at() throws.
            if (original.count(key) != 0) {
                EXPECT_EQ(entries.at(key), original.at(key)) << key;
            }
        }
    }
}

TEST_F(LinkWidgetInterop, WidgetsLoadBoundToTheFieldsQpdfNames) {
    for (const char* name : {"reportlab.pdf", "form.pdf"}) {
        SCOPED_TRACE(name);
        const std::vector<ListedAnnotation> theirs = Theirs("--fields", File(name));
        const std::vector<ListedAnnotation> ours = Ours(File(name));
        ASSERT_GE(theirs.size(), 4u);
        for (const ListedAnnotation& expected : theirs) {
            SCOPED_TRACE(expected.object);
            const ListedAnnotation* mine = Find(ours, expected.object);
            ASSERT_NE(mine, nullptr);
            ASSERT_FALSE(mine->skipped) << mine->reason;
            EXPECT_EQ(mine->subtype, "Widget");
            for (const char* key : {"field", "ft", "ff", "h", "da"})
                EXPECT_EQ(mine->Field(key), expected.Field(key)) << key;
            // Colours are compared as numbers, since the two listings may print the same value
            // with different digits. The count has to agree first: it tells grey, RGB and CMYK
            // apart and keeps the index within both lists.
            for (const char* key : {"bc", "bg"}) {
                const std::vector<double> a = Numbers(mine->Field(key));
                const std::vector<double> b = Numbers(expected.Field(key));
                ASSERT_EQ(a.size(), b.size()) << key;
                for (size_t i = 0; i < a.size(); ++i)
                    EXPECT_NEAR(a[i], b[i], 1e-4) << key;
            }
        }
    }
}

TEST_F(LinkWidgetInterop, WidgetsMergedWithTheirFieldsSurviveTwoSaves) {
    fs::path current = File("reportlab.pdf");
    // The second round loads what the first one wrote, so saved-2.pdf has been through the model
    // twice. Damage that shows only when a saved file is loaded again would come out here.
    for (int save = 1; save <= 2; ++save) {
        const fs::path next = Scratch() / ("saved-" + std::to_string(save) + ".pdf");
        Core::Testing::TestDocument document;
        ASSERT_TRUE(document.Load(current, Core::FileInfoDefaults{}));
        const PageObjects page = LoadPage(document, 0);
        // Checked in both rounds: a widget that lost its field in the first save would be missing
        // from the second load.
        ASSERT_EQ(page.widgets.size(), 6u);
        for (const auto& widget : page.widgets) {
            ASSERT_NE(widget, nullptr);
            widget->SetHighlightMode(Core::WidgetAnnotation::kPush);
            widget->Save(nullptr, nullptr);
        }
        SaveContext context;
        ASSERT_EQ(document.SaveAs(next, false, false, context, Core::FileInfoDefaults{}),
                  Core::kSaved);
        // Moves on only after a successful save, as the ASSERT above leaves the test otherwise.
        current = next;
    }
    const ToolResult check = RunTool(Scratch(), {"qpdf", "--check", current.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    // The fields, as qpdf describes them: names, types, flags, values, rectangles.
    const auto describe = [](const fs::path& file) {
        const ToolResult json = RunTool(
            Scratch(), {"python3", kScripts + "/annotation_entries.py", "--form", file.string()});
        EXPECT_EQ(json.exitCode, 0) << json.err;
        return json.out;
    };
    // The search for "name" keeps two empty descriptions from passing as equal.
    const std::string before = describe(File("reportlab.pdf"));
    EXPECT_NE(before.find("name"), std::string::npos);
    EXPECT_EQ(describe(current), before);
    // The highlight is the one entry changed on purpose; reading P for each widget shows that the
    // saves did write them, and that the equal descriptions do not come from an untouched file.
    for (const ListedAnnotation& widget : Theirs("--fields", current))
        EXPECT_EQ(widget.Field("h"), "P") << widget.object;
}

}  // namespace
