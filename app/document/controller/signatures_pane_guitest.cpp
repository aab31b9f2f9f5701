// The signatures pane and the signature widgets on a real display, over a three-page form with
// two unsigned signature fields ("Empty" names no page; "Twin" has a widget on pages 1 and 3)
// that pdfcore signed twice, the second time as an update appended to the first. What is
// expected comes from pdfsig (which signatures hold), from the file's own revisions and from
// qpdf.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/annotations/gui_signature_widget_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/signatures_view.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/properties/properties.h"
#include "app/shell/constants/country_list.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "app/view/transform/transformer.h"
#include "common/localization/language.h"
#include "common/localization/localization.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/file_info.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/signature_form_field.h"
#include "engine/security/signatures/signature_certificate.h"
#include "engine/security/signatures/signature_certificates.h"
#include "platform/utf8/utf8.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using ViewTesting::ViewWindow;

// The command-line tool from the build tree, which signs the test files.
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// UTF-8, so that strings can be compared with plain literals and are readable in failure messages.
std::string Narrow(const std::u16string& text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

// A three-page PDF written byte by byte, with the two unsigned fields.
const char kFormScript[] = R"(import sys
objs = {}
objs[1] = "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R 11 0 R] /SigFlags 1 >> >>"
objs[2] = "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>"
def page(annots, content):
    return ("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %d 0 R "
            "/Resources << /Font << /F1 20 0 R >> >> /Annots [%s] >>" % (content, annots))
objs[3] = page("12 0 R", 6)
objs[4] = page("10 0 R", 7)
objs[5] = page("13 0 R", 8)
for n, text in ((6, "First page"), (7, "Second page"), (8, "Third page")):
    stream = "BT /F1 24 Tf 72 700 Td (%s) Tj ET" % text
    objs[n] = "<< /Length %d >>\nstream\n%s\nendstream" % (len(stream), stream)
objs[10] = "<< /FT /Sig /T (Empty) /Type /Annot /Subtype /Widget /Rect [300 400 500 480] /F 4 >>"
objs[11] = "<< /FT /Sig /T (Twin) /Kids [12 0 R 13 0 R] >>"
objs[12] = "<< /Parent 11 0 R /Type /Annot /Subtype /Widget /Rect [300 100 500 160] /F 4 /P 3 0 R >>"
objs[13] = "<< /Parent 11 0 R /Type /Annot /Subtype /Widget /Rect [300 100 500 160] /F 4 /P 5 0 R >>"
objs[20] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
offsets = {}
for n in sorted(objs):
    offsets[n] = len(out)
    out += b"%d 0 obj\n%s\nendobj\n" % (n, objs[n].encode("latin-1"))
size = max(objs) + 1
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % size
for n in range(1, size):
    out += (b"%010d 00000 n \n" % offsets[n]) if n in offsets else b"0000000000 65535 f \n"
out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (size, xref)
open(sys.argv[1], "wb").write(out)
)";

class SignaturesPane : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<Core::Testing::ScratchFolder>();
        // Comes before any tool runs, so that settings and data go to the scratch folder and not
        // to the user's own.
        SetFolders();
        const Core::Testing::ScratchFolder& s = *scratch_;
        s.Write("form.py", kFormScript);
        Run({"python3", Path("form.py"), Path("form.pdf")});
        for (const auto& [key, name] : {std::pair{"a", "Pat Signer"}, {"b", "Robin Second"}}) {
            // A self-signed certificate for each signer, valid for 30 days; its common name is
            // what the rows later show after "Signed by".
            Run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                 Path(std::string(key) + ".key"), "-out", Path(std::string(key) + ".pem"), "-subj",
                 std::string("/CN=") + name, "-days", "30"});
            // Packs key and certificate into the file that pdfcore signs with; the password "u" is
            // the one passed to it below.
            Run({"openssl", "pkcs12", "-export", "-inkey", Path(std::string(key) + ".key"), "-in",
                 Path(std::string(key) + ".pem"), "-out", Path(std::string(key) + ".p12"),
                 "-passout", "pass:u", "-name", key});
        }
        Run({kPdfcore, "sign", Path("form.pdf"), Path("once.pdf"), "--id", Path("a.p12"),
             "--password", "u", "--name", "First", "--page", "1", "--rect", "72,500,272,580"});
        // Signs the output of the first signing, so the second signature also covers the bytes of
        // the first revision.
        Run({kPdfcore, "sign", Path("once.pdf"), Path("twice.pdf"), "--id", Path("b.p12"),
             "--password", "u", "--name", "Second", "--page", "3", "--rect", "72,500,272,580"});
        // One byte of the first signed range changed: "First page" becomes "Firsu page".
        std::ifstream in(*scratch_ / "twice.pdf", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The script writes the page content uncompressed, so the text can be found in the raw
        // bytes.
        const size_t at = bytes.find("(First page)");
        ASSERT_NE(at, std::string::npos);
        // The match starts at the parenthesis, so "F" is at + 1 and "t" at + 5. Replacing one byte
        // keeps the length, and with it all offsets in the file.
        bytes[at + 5] = 'u';
        std::ofstream(*scratch_ / "flipped.pdf", std::ios::binary) << bytes;
    }
    static void TearDownTestSuite() { scratch_.reset(); }
    // Set again for each test, so a change of the environment made in between does not last.
    void SetUp() override { SetFolders(); }
    static void SetFolders() {
        setenv("XDG_DATA_HOME", (*scratch_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (*scratch_ / "config").c_str(), 1);
    }
    static std::string Path(const std::string& name) { return (*scratch_ / name).string(); }
    // A command needs at least two parts, because the failure message reads the second. A failing
    // tool is reported, but the caller goes on.
    static CodecInterop::ToolResult Run(const std::vector<std::string>& command) {
        const CodecInterop::ToolResult result = CodecInterop::RunTool(*scratch_, command);
        EXPECT_EQ(result.exitCode, 0) << command[0] << " " << command[1] << ": " << result.err;
        return result;
    }

    // The file in a view, its signatures checked as the program does when it opens a file,
    // and the pane's window made.
    struct Opened {
        // The order matters: the view has drawn a frame, then the signatures are checked, and only
        // then is the pane filled, so its rows show the results of the check.
        explicit Opened(const std::string& name) : window(*scratch_ / name) {
            ViewTesting::WaitForFrame(window.View());
            window.Document().GetAcroForm()->ValidateSignatures();
            pane = window.Controller().GetSignaturesView();
            paneFrame =
                new wxFrame(nullptr, wxID_ANY, "Signatures", wxPoint(920, 0), wxSize(300, 400));
            EXPECT_TRUE(pane->CreateWindow(paneFrame));
            pane->GetWindow()->Show();
            paneFrame->Show();
            pane->Refresh();
            GuiTest::WaitShown(*paneFrame);
        }
        ~Opened() {
            // The pane's window goes before the frame that is its parent. The document window is a
            // member and so is destroyed only after this body.
            pane->DestroyWindow();
            paneFrame->Destroy();
        }
        std::vector<std::string> Texts() const {
            std::vector<std::string> texts;
            for (const SignaturesView::Row& row : pane->GetRows())
                texts.push_back(Narrow(row.text));
            return texts;
        }
        // Null when there is no such field or it is not a signature field.
        std::shared_ptr<Core::SignatureFormField> Field(const std::string& name) {
            return std::dynamic_pointer_cast<Core::SignatureFormField>(
                window.Document().GetAcroForm()->FindField(name));
        }
        // The field's widget on screen, its page shown first.
        std::shared_ptr<GUISignatureWidgetAnnotation> Widget(const std::string& name) {
            const auto field = Field(name);
            // Page numbers from the pane count from 1.
            const int32_t page = pane->FindPageOfField(*field);
            window.View().GoToPage(static_cast<uint32_t>(page));
            std::shared_ptr<GUISignatureWidgetAnnotation> found;
            // The widget may appear only after the page is shown, so events are pumped until it is
            // found. After ten seconds the result is null, which the tests assert against.
            GuiTest::PumpUntil([&] { return (found = pane->FindGUIWidget(*field)) != nullptr; },
                               10s);
            return found;
        }

        ViewWindow window;
        std::shared_ptr<SignaturesView> pane;
        wxFrame* paneFrame = nullptr;
    };

    static std::unique_ptr<Core::Testing::ScratchFolder> scratch_;
};

std::unique_ptr<Core::Testing::ScratchFolder> SignaturesPane::scratch_;

// Which signatures pdfsig finds valid, in its order of the fields.
std::vector<bool> PdfsigValid(const std::string& path, const Core::Testing::ScratchFolder& dir) {
    // Only the printed text is used; the tool's exit code is not checked.
    const CodecInterop::ToolResult result = CodecInterop::RunTool(dir, {"pdfsig", path});
    std::vector<bool> valid;
    // The label is 22 characters long, so the verdict starts at + 22. Its first 15 characters are
    // compared: "Signature is Valid" matches, and a verdict that starts otherwise counts as false.
    for (size_t at = result.out.find("Signature Validation: "); at != std::string::npos;
         at = result.out.find("Signature Validation: ", at + 1))
        valid.push_back(result.out.compare(at + 22, 15, "Signature is Va") == 0);
    return valid;
}

// The rows are Empty, Twin, First and Second: the form's own fields come first and the signed ones
// follow in the order of signing. Twin has two widgets but one row. The other tests rely on these
// row numbers.
TEST_F(SignaturesPane, ListsEachFieldOnceInFormOrderWithItsRevisionAndSigner) {
    // pdfsig: both signatures hold; the file has two revisions, one per save.
    EXPECT_EQ(PdfsigValid(Path("twice.pdf"), *scratch_), (std::vector<bool>{true, true}));
    Opened opened("twice.pdf");
    EXPECT_EQ(opened.Texts(),
              (std::vector<std::string>{"Unsigned Signature", "Unsigned Signature",
                                        "Revision 1 of 2: Signed by Pat Signer",
                                        "Revision 2 of 2: Signed by Robin Second"}));
    // Neither signer is among the user's IDs; the first signature is followed by an update.
    std::vector<int32_t> icons;
    for (const SignaturesView::Row& row : opened.pane->GetRows())
        icons.push_back(row.iconId);
    EXPECT_EQ(icons, (std::vector<int32_t>{6059, 6059, 5965, 5971}));
    EXPECT_EQ(opened.pane->GetShownRowHeight(), ReportPaintManager::kRowHeight);
    // A larger font does not change the rows' height.
    opened.pane->GetList()->SetFont(wxFont(wxFontInfo(20)));
    opened.pane->Refresh();
    // The font was set on the list directly, so the height has to come from the constant and not
    // from the text.
    EXPECT_EQ(opened.pane->GetShownRowHeight(), ReportPaintManager::kRowHeight);
}

// The second signature covers the first revision as well, so one changed byte there breaks both.
// An invalid row shows neither revision nor signer.
TEST_F(SignaturesPane, AByteChangedInTheFirstRevisionMakesTheSignaturesOverItInvalid) {
    // pdfsig: both signed ranges hold the changed byte.
    EXPECT_EQ(PdfsigValid(Path("flipped.pdf"), *scratch_), (std::vector<bool>{false, false}));
    Opened opened("flipped.pdf");
    EXPECT_EQ(opened.Texts(), (std::vector<std::string>{"Unsigned Signature", "Unsigned Signature",
                                                        "Invalid Signature", "Invalid Signature"}));
    // Row 2 is the field "First", after the two unsigned ones.
    EXPECT_EQ(opened.pane->GetRows()[2].iconId, 5972);
    // An invalid signature: no ID rows, no change or trust, "Valid" says No.
    const auto widget = opened.Widget("First");
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->IsNameHidden());
    EXPECT_TRUE(widget->IsDetailHidden());
    EXPECT_TRUE(widget->IsTrustHidden());
    EXPECT_FALSE(widget->IsStatusHidden());
    EXPECT_EQ(Narrow(widget->GetValidText()), "No");
    // A signature that does not hold adds no revision suffix, so the title comes back unchanged.
    EXPECT_EQ(BuildRevisionTitle(widget->GetSignatureField(), u"Copy"), u"Copy");
}

TEST_F(SignaturesPane, AClickShowsThePageAndTheWidgetsPropertiesAllReadOnlyWhenSigned) {
    Opened opened("twice.pdf");
    DocumentView& view = opened.window.View();
    // Set before the click, because the checks below expect the widget to be selected with its
    // frame.
    view.SetEditMode(3);
    // Row 3 is "Second", whose widget is on page 3.
    ASSERT_TRUE(opened.pane->ClickRow(3));
    // The widget becomes current some time after the click, once its page is there, so the test
    // pumps events and waits.
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return view.GetWidgetAnnotations().GetCurrent() != nullptr; }, 10s));
    EXPECT_EQ(view.GetCurrentPage(), 3);
    auto* current =
        dynamic_cast<GUISignatureWidgetAnnotation*>(view.GetWidgetAnnotations().GetCurrent());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetSignatureField(), opened.Field("Second"));
    EXPECT_TRUE(current->IsSelected());
    // Selected with the frame that moves and resizes it.
    ASSERT_NE(view.GetActiveTransformer(), nullptr);
    EXPECT_EQ(view.GetActiveTransformer()->GetKind(), Transformer::kWidget);
    // The transformer counts pages from 0, the view from 1: index 2 is the page 3 checked above.
    EXPECT_EQ(view.GetActiveTransformer()->GetPageIndex(), 2);
    const std::shared_ptr<Properties> properties = current->GetProperties();
    const std::shared_ptr<PropertyList> general = properties->FindList(0);
    ASSERT_NE(general, nullptr);
    // Collects the visible rows under their group's name, in the order shown, and checks on the
    // way that each is read-only.
    std::map<std::string, std::vector<std::string>> shown;
    for (size_t g = 0; g < general->GetGroupCount(); ++g) {
        const std::shared_ptr<PropertyGroup> group = general->GetGroup(g);
        for (size_t p = 0; p < group->GetPropertyCount(); ++p) {
            const std::shared_ptr<BaseProperty> row = group->GetProperty(p);
            if (row->IsHidden())
                continue;
            shown[Narrow(group->GetName())].push_back(Narrow(row->GetName()));
            EXPECT_TRUE(row->IsReadOnly()) << Narrow(row->GetName());
        }
    }
    // A missing group gives an empty list here, so the comparison fails without an exception.
    EXPECT_EQ(shown["Signature"], (std::vector<std::string>{"Reason"}));
    // Rows that serve only to make a new ID, such as Duration or Password, must not appear for a
    // signed field.
    EXPECT_EQ(shown["Certificate"],
              (std::vector<std::string>{"Name", "E-mail", "Organization Name", "Organization Unit",
                                        "Country/Region"}));
    EXPECT_EQ(shown["Status"],
              (std::vector<std::string>{"Valid", "Document Changed", "Contact Trust"}));
    EXPECT_EQ(Narrow(current->GetValidText()), "Yes");
    // Nothing was appended after the second signature, so the document counts as unchanged for it.
    EXPECT_EQ(Narrow(current->GetDocumentChangedText()), "No");
    // The signer is not among the user's IDs.
    EXPECT_EQ(Narrow(current->GetContactTrustText()), "Unknown");
    // The Highlight row is never shown, Read Only never editable.
    EXPECT_TRUE(current->IsHighlightPropertyHidden());
    EXPECT_TRUE(current->IsReadOnlyPropertyLocked());
}

// "Empty" has no /P entry, so its page can be found only by going through the pages' annotations.
// It is listed on the second page.
TEST_F(SignaturesPane, AFieldWithoutAPageIsFoundByTheScanWhichLetsGoOfThePagesItRead) {
    Opened opened("twice.pdf");
    PDFDocument& document = opened.window.Document();
    std::vector<bool> heldBefore;
    std::vector<bool> loadedBefore;
    // Records each page's state before the scan, as the expected result depends on it. GetPage
    // counts from 0.
    for (int32_t i = 0; i < document.GetPageCount(); ++i) {
        heldBefore.push_back(document.GetPage(i)->HoldsUsedState());
        loadedBefore.push_back(document.GetPage(i)->IsLoaded());
    }
    ASSERT_TRUE(heldBefore[0]);  // the page the view shows
    // The result counts from 1, so 2 is the page at index 1.
    EXPECT_EQ(opened.pane->FindPageOfField(*opened.Field("Empty")), 2);
    // The pages the view holds keep what they had; the others are let go after the scan.
    for (int32_t i = 0; i < document.GetPageCount(); ++i) {
        const size_t at = static_cast<size_t>(i);
        // A page in use stays loaded if it was loaded before; a page not in use must be unloaded
        // afterwards, even if it was loaded when the scan began.
        EXPECT_EQ(document.GetPage(i)->IsLoaded(), heldBefore[at] && loadedBefore[at]) << i;
    }
    // A click on its row shows that page.
    ASSERT_TRUE(opened.pane->ClickRow(0));
    EXPECT_EQ(opened.window.View().GetCurrentPage(), 2);
}

// Only the widget on page 1 is deleted. The one on page 3 remains, yet the row goes: the count
// falls from 4 to 3 and returns to 4 with the undo.
TEST_F(SignaturesPane, ADeletedFirstWidgetLeavesTheListUntilTheDeletionIsUndone) {
    Opened opened("twice.pdf");
    const auto widget = opened.Widget("Twin");
    ASSERT_NE(widget, nullptr);
    DocumentView& view = opened.window.View();
    view.SetEditMode(3);
    // Makes the widget the current one, which DeleteCurrent then acts on.
    view.EditWidget(*widget);
    ASSERT_TRUE(view.GetWidgetAnnotations().DeleteCurrent());
    opened.pane->Refresh();
    EXPECT_EQ(opened.pane->GetRows().size(), 3u);
    opened.window.Document().GetUndoHistory().Undo(opened.window.Document());
    opened.pane->Refresh();
    EXPECT_EQ(opened.pane->GetRows().size(), 4u);
}

TEST_F(SignaturesPane, RowsAndTitlesFollowTheLanguage) {
    Opened opened("twice.pdf");
    const auto widget = opened.Widget("First");
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(Narrow(BuildRevisionTitle(widget->GetSignatureField(), u"Letter")),
              "Letter - Revision 1 of 2");
    // No Refresh follows the change of language, so the rows and the title must pick it up by
    // themselves.
    Localization::SetLanguage(Localization::Language::Spanish);
    EXPECT_EQ(Narrow(BuildRevisionTitle(widget->GetSignatureField(), u"Carta")),
              "Carta - Revisión 1 de 2");
    EXPECT_EQ(opened.Texts()[2], "Revisión 1 de 2: Firmado por Pat Signer");
    EXPECT_EQ(Narrow(opened.pane->GetEmptyText()), Narrow(Localization::LoadText(507)));
    // The language applies to the whole program, so English is restored for the tests that compare
    // English texts.
    Localization::SetLanguage(Localization::Language::English);
    EXPECT_EQ(opened.Texts()[0], "Unsigned Signature");
    // Unsigned: no suffix either.
    EXPECT_EQ(BuildRevisionTitle(opened.Field("Empty"), u"Letter"), u"Letter");
    // A null field is allowed and leaves the title as it is.
    EXPECT_EQ(BuildRevisionTitle(nullptr, u"Letter"), u"Letter");
}

// The rows of an unsigned field through the steps of preparing it: which are shown, and which
// of those can be edited.
TEST_F(SignaturesPane, TheRowsOfAnUnsignedFieldFollowItsDigitalIdAndTheTool) {
    Opened opened("twice.pdf");
    const auto widget = opened.Widget("Empty");
    ASSERT_NE(widget, nullptr);
    DocumentView& view = opened.window.View();
    const fs::path documents = *scratch_ / "Documents";
    // Keeps the default save path inside the scratch folder; the last line of the test resets it.
    GUISignatureWidgetAnnotation::SetDocumentsFolder(documents);
    // Takes a snapshot of the rows as "hidden", "read" or "edit". Hidden is checked first, so a
    // row that is both hidden and read-only counts as hidden.
    const auto rows = [&] {
        std::map<std::string, std::string> state;
        const std::shared_ptr<PropertyList> general = widget->GetProperties()->FindList(0);
        for (size_t g = 0; g < general->GetGroupCount(); ++g) {
            const std::shared_ptr<PropertyGroup> group = general->GetGroup(g);
            for (size_t p = 0; p < group->GetPropertyCount(); ++p) {
                const std::shared_ptr<BaseProperty> row = group->GetProperty(p);
                const std::string name = Narrow(row->GetName());
                if (name == "Icon" || group->GetName() == u"Signature" ||
                    group->GetName() == u"Certificate" || group->GetName() == u"Status")
                    state[name] = row->IsHidden() ? "hidden" : row->IsReadOnly() ? "read" : "edit";
            }
        }
        return state;
    };
    // Without an ID only Icon, Reason and Name are offered; the expectations further down are
    // copies of this map with a few entries changed.
    const std::map<std::string, std::string> noIdEdit = {{"Icon", "edit"},
                                                         {"Reason", "edit"},
                                                         {"Name", "edit"},
                                                         {"E-mail", "hidden"},
                                                         {"Organization Name", "hidden"},
                                                         {"Organization Unit", "hidden"},
                                                         {"Duration", "hidden"},
                                                         {"Country/Region", "hidden"},
                                                         {"Key Algorithm", "hidden"},
                                                         {"Storage Type", "hidden"},
                                                         {"Save Path", "hidden"},
                                                         {"Password", "hidden"},
                                                         {"Valid", "hidden"},
                                                         {"Document Changed", "hidden"},
                                                         {"Contact Trust", "hidden"}};
    view.SetEditMode(3);
    EXPECT_EQ(rows(), noIdEdit);
    EXPECT_FALSE(widget->IsBorderColorPropertyLocked());
    view.SetEditMode(0);
    // The View tool changes only the three visible rows: Icon disappears, the other two become
    // read-only.
    std::map<std::string, std::string> noIdView = noIdEdit;
    noIdView["Icon"] = "hidden";
    noIdView["Reason"] = noIdView["Name"] = "read";
    EXPECT_EQ(rows(), noIdView);
    EXPECT_TRUE(widget->IsBorderColorPropertyLocked());

    // "New...": a blank ID, named "Enter Name"; every row that shows it is told, in order.
    view.SetEditMode(3);
    std::vector<std::string> told;
    // Declared after the list they write to, so they disconnect before it is destroyed.
    std::vector<boost::signals2::scoped_connection> connections;
    // One label per signal; the recorded labels give both the set of signals that fired and their
    // order.
    const std::pair<const char*, boost::signals2::signal<void()>*> signals[] = {
        {"reason", &widget->reasonChanged},
        {"name", &widget->certificateNameChanged},
        {"email", &widget->emailChanged},
        {"org", &widget->organizationNameChanged},
        {"unit", &widget->organizationUnitChanged},
        {"days", &widget->durationChanged},
        {"country", &widget->countryChanged},
        {"key", &widget->keyAlgorithmChanged},
        {"storage", &widget->storageTypeChanged},
        {"path", &widget->savePathChanged},
        {"password", &widget->passwordChanged},
        {"valid", &widget->validChanged},
        {"changed", &widget->documentChangedChanged},
        {"trust", &widget->contactTrustChanged},
        {"icon", &widget->signatureIconChanged}};
    // The label is captured under a new name because a lambda in C++17 can't capture a structured
    // binding directly.
    for (const auto& [name, signal] : signals)
        connections.emplace_back(signal->connect([&told, n = name] { told.push_back(n); }));
    auto blank = std::make_shared<SignatureCertificate>();
    blank->SetName(u"");
    widget->SetCertificate(blank);
    // Reason and icon are connected too but must not fire, since neither shows data of the ID.
    EXPECT_EQ(told, (std::vector<std::string>{"name", "email", "org", "unit", "days", "country",
                                              "key", "storage", "path", "password", "valid",
                                              "changed", "trust"}));
    EXPECT_EQ(Narrow(widget->GetCertificate()->GetName()), "Enter Name");
    // Save Path and Password stay hidden, as the new ID starts with a storage that needs no file.
    std::map<std::string, std::string> newId = noIdEdit;
    for (const char* row : {"E-mail", "Organization Name", "Organization Unit", "Duration",
                            "Country/Region", "Key Algorithm", "Storage Type"})
        newId[row] = "edit";
    EXPECT_EQ(rows(), newId);
    EXPECT_EQ(widget->GetDuration(), 365);
    const EnumList key = widget->GetKeyAlgorithm();
    // No weak key is offered: 2048 bits is the only choice.
    EXPECT_EQ(Narrow(key.choices.at(key.value)), "2048-bit RSA");
    EXPECT_EQ(key.choices.size(), 1u);
    const EnumList storage = widget->GetStorageType();
    EXPECT_EQ(Narrow(storage.choices.at(storage.value)), "Windows Storage");
    EXPECT_EQ(widget->GetCountry().items.size(), 244u);

    // A PKCS #12 file: the documents folder's default, made when missing; back: both emptied.
    told.clear();
    // Only the index is given, with the choices left empty: 1 selects the file, and 0 below goes
    // back.
    widget->SetStorageType(EnumList{1, {}});
    EXPECT_EQ(told, (std::vector<std::string>{"storage", "path", "password"}));
    // The file name is the ID's name with ".pfx", here the placeholder name "Enter Name".
    EXPECT_EQ(Narrow(widget->GetSavePath().path),
              (documents / "Vorla PDF Files" / "Enter Name.pfx").string());
    EXPECT_TRUE(fs::is_directory(documents / "Vorla PDF Files"));
    std::map<std::string, std::string> inFile = newId;
    inFile["Save Path"] = inFile["Password"] = "edit";
    EXPECT_EQ(rows(), inFile);
    // Filled in first, so that the check for an empty password after the switch back proves
    // something.
    widget->SetPassword(Password{u"secret", true});
    widget->SetStorageType(EnumList{0, {}});
    EXPECT_EQ(widget->GetSavePath().path, u"");
    EXPECT_EQ(widget->GetPassword().text, u"");
    EXPECT_EQ(rows(), newId);
    // The View tool locks the new ID's data too.
    view.SetEditMode(0);
    EXPECT_EQ(rows().at("E-mail"), "read");

    // An ID of the user's list (created): its data read-only, the rest of a new ID hidden.
    view.SetEditMode(3);
    SignatureCertificates list(*scratch_ / "ids");
    // The test itself puts no ID into this folder, so the list must provide one on its own.
    ASSERT_GT(list.GetCount(), 0);
    widget->SetCertificate(list.GetAt(0));
    std::map<std::string, std::string> created = noIdEdit;
    // Four rows of the ID's data become visible but locked. Name stays editable, as taken over
    // from the first map.
    for (const char* row : {"E-mail", "Organization Name", "Organization Unit", "Country/Region"})
        created[row] = "read";
    EXPECT_EQ(rows(), created);
    // The folder is a static setting, so it would otherwise stay in force for later tests.
    GUISignatureWidgetAnnotation::SetDocumentsFolder({});
}

// A signature whose byte range does not hold four numbers has no revision: its row names the
// signer alone ("Signed by " and nothing for a signature whose signer cannot be read).
TEST_F(SignaturesPane, ARangeOfOtherThanFourNumbersGivesNoRevision) {
    // Works on a copy of the script, replacing the line of object 10 so that the field gets a
    // value.
    std::string script = kFormScript;
    const std::string empty =
        "objs[10] = \"<< /FT /Sig /T (Empty) /Type /Annot /Subtype /Widget /Rect [300 400 500 "
        "480] /F 4 >>\"";
    const size_t at = script.find(empty);
    // Stops the test when the script's line no longer matches the text searched for; the
    // replacement would otherwise have no valid position.
    ASSERT_NE(at, std::string::npos);
    // The new signature object has six numbers in its byte range and contents that are no readable
    // signature. The object number 30 leaves a gap, which the script fills with free entries in
    // the cross-reference table.
    script.replace(at, empty.size(),
                   "objs[10] = \"<< /FT /Sig /T (Empty) /Type /Annot /Subtype /Widget /Rect [300 "
                   "400 500 480] /F 4 /V 30 0 R >>\"\nobjs[30] = \"<< /Type /Sig /Contents "
                   "<3082AB> /ByteRange [0 10 20 30 40 50] >>\"");
    scratch_->Write("six.py", script);
    Run({"python3", Path("six.py"), Path("six.pdf")});
    // Loaded without a view or a pane, since the row text is built from the field alone.
    PDFDocument document;
    ASSERT_TRUE(document.Load(*scratch_ / "six.pdf", Core::FileInfoDefaults{}));
    const auto field = std::dynamic_pointer_cast<Core::SignatureFormField>(
        document.GetAcroForm()->FindField("Empty"));
    ASSERT_NE(field, nullptr);
    int32_t revision = 0;
    int32_t count = 0;
    EXPECT_FALSE(field->GetRevision(revision, count));
    // Nothing has been verified yet, so the row still reads as signed, with an empty signer. Only
    // the Validate call below turns it into an invalid one, which is why this check comes first.
    EXPECT_EQ(Narrow(SignaturesView::BuildRowText(*field)), "Signed by ");
    // Checked, it does not verify.
    field->Validate();
    EXPECT_EQ(Narrow(SignaturesView::BuildRowText(*field)), "Invalid Signature");
    // No view does this here, so the test stops the page workers before the document goes out of
    // scope.
    document.StopPageWorkers();
}

// The status icon is 32 x 32 screen pixels at the top-left corner of the box on the screen,
// whatever the zoom and the turn: the plain badge of an unsigned field, yellow at its centre and
// not beyond its 32 pixels.
TEST_F(SignaturesPane, TheStatusIconIsThirtyTwoPixelsAtTheBoxsTopLeftAtAnyZoomAndTurn) {
    Opened opened("twice.pdf");
    const auto widget = opened.Widget("Empty");
    ASSERT_NE(widget, nullptr);
    DocumentView& view = opened.window.View();
    // Accepts a range of yellows, not one exact value: 0xFFC000 passes with 255, 192 and 0, while
    // white fails because its green is not below 220. The bits above the red byte are ignored.
    const auto yellow = [](uint32_t pixel) {
        const int r = static_cast<int>(pixel >> 16 & 0xFF);
        const int g = static_cast<int>(pixel >> 8 & 0xFF);
        const int b = static_cast<int>(pixel & 0xFF);
        return r > 200 && g > 160 && g < 220 && b < 90;
    };
    struct Case {
        float zoom;
        uint16_t rotation;
    };
    // The zoom of 400 shows that the icon does not grow with the page, and the turn by 90 that the
    // corner is that of the screen, not of the page. The box spans 300 to 500 by 400 to 480 on the
    // page, so (400, 440) is its centre and (310, 470) lies near its top-left corner.
    for (const Case c : {Case{100.0f, 0}, Case{400.0f, 0}, Case{100.0f, 90}}) {
        view.SetRotation(c.rotation);
        view.SetZoom(c.zoom);
        // The box's top-left corner comes into the window: at 400 % the box is wider than it.
        view.ScrollToPagePoint(
            1, c.zoom > 100.0f ? Math::Point(310.0f, 470.0f) : Math::Point(400.0f, 440.0f), true);
        // The pixels are read from the screen, so the view has to be drawn with the new zoom and
        // turn first.
        ViewTesting::Redrawn(view);
        const Math::Rectangle box = widget->GetDeviceRect();
        const Math::Point origin = widget->GetStatusIconOrigin();
        // After a turn the left side may have the larger coordinate, so the smaller of the two is
        // the screen's left edge; the same goes for the top.
        EXPECT_FLOAT_EQ(origin.x, std::min(box.left, box.right));
        EXPECT_FLOAT_EQ(origin.y, std::min(box.top, box.bottom));
        const Math::Point shown = widget->GetStatusIconOrigin();
        // The capture takes whole pixels in screen coordinates, so the origin is rounded and then
        // converted from the view's own.
        const wxPoint screen = view.ClientToScreen(wxPoint(static_cast<int>(std::lround(shown.x)),
                                                           static_cast<int>(std::lround(shown.y))));
        // Takes 40 x 40 pixels from the icon's corner: its 32 and 8 more to the right and below.
        const PageScreenshot::Picture picture =
            PageScreenshot::CaptureScreenArea(*scratch_, screen.x, screen.y, 40, 40,
                                              "icon-" + std::to_string(static_cast<int>(c.zoom)) +
                                                  "-" + std::to_string(c.rotation) + ".png");
        // Without the full width the positions read below might lie outside the picture, so the
        // test stops here.
        ASSERT_EQ(picture.width, 40)
            << c.zoom << " " << c.rotation << " at " << screen.x << "," << screen.y;
        // (16, 16) is the icon's centre. The two points after it lie at 36, four pixels past the
        // icon's edge at 32, once below and once to the right, where a scaled icon would still be
        // yellow.
        EXPECT_TRUE(yellow(picture.At(16, 16))) << std::hex << picture.At(16, 16);
        EXPECT_FALSE(yellow(picture.At(16, 36))) << c.zoom << " " << c.rotation;
        EXPECT_FALSE(yellow(picture.At(36, 16))) << c.zoom << " " << c.rotation;
    }
}

}  // namespace
