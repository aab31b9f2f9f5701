/*
 * Checks the reset, submit and import form actions against a form that records what it is asked,
 * and compares the dictionaries they save as text. LoadAction wraps the text of one action in a
 * small document and hands back the parsed action; it also fills root_, so it has to run before a
 * test builds an action on that catalog by hand. No server is needed, since the submit cases
 * expect false: for a missing URL, a refused export or a scheme that is not served.
 */
#include "engine/document/structure/pdf_form_actions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/document/structure/fdf_document.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/document/structure/test_document_file.h"
#include "engine/document/structure/test_objects.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

// Records what the actions ask of the form.
class RecordingForm final : public FormActionTarget {
public:
    void ResetFields(const std::vector<FormFieldEntry>& fields, bool include) override {
        calls.push_back("reset " + Describe(fields, include));
    }
    // Gives a fixed body, so that an export in this format succeeds whatever fields are passed.
    std::string ExportUrlEncoded(const std::vector<FormFieldEntry>& fields, bool include) override {
        calls.push_back("url " + Describe(fields, include));
        return "a=1&";
    }
    std::unique_ptr<FdfDocument> ExportFDF(const std::vector<FormFieldEntry>& fields,
                                           bool include) override {
        calls.push_back("fdf " + Describe(fields, include));
        // Null is how the form refuses the export, which Submit has to turn into false.
        return nullptr;
    }
    void ImportFDF(const FdfDocument& document) override {
        calls.push_back("import " + std::to_string(document.GetFieldCount()));
    }

    // Turns a selection into text that can be compared: names as they are, references as # and the
    // object number. A name entry "name" and a reference to object 7 give "include name #7".
    static std::string Describe(const std::vector<FormFieldEntry>& fields, bool include) {
        std::string text = include ? "include" : "exclude";
        for (const FormFieldEntry& entry : fields) {
            text += entry.byName ? " " + entry.name
                                 : " #" + std::to_string(entry.reference->GetObjectNumber());
        }
        return text;
    }

    std::vector<std::string> calls;
};

// Holds the document of the action under test. A second LoadAction replaces file, root and tree,
// so an action from an earlier call should be finished with by then.
class PDFFormActionsTest : public Testing::DocumentFileTest {
protected:
    // The text becomes object 10, next to a minimal catalog and page tree. Object 7 is there as a
    // field that /Fields can refer to.
    std::shared_ptr<PDFAction> LoadAction(const std::string& body) {
        file_ = LoadObjects({{1, "<</Type /Catalog /Pages 2 0 R>>"},
                             {2, "<</Type /Pages /Kids [] /Count 0>>"},
                             {7, "<</T (field)>>"},
                             {10, body}});
        root_ = std::make_unique<CPDF_Root>(*file_, *GetDictionary(*file_, 1),
                                            PDFObjectReference(1, 0));
        tree_ = std::make_unique<PDFActionTree>(root_.get());
        tree_->Load(CPDF_Dictionary(PDFObjectReference(10, 0)));
        return tree_->GetRootAction();
    }
    std::string Saved(PDFAction& action) { return Testing::Saved(*action.Save(nullptr)); }

    // Members are destroyed in reverse order, so the tree goes before the catalog it was built on,
    // and the catalog before its file.
    std::unique_ptr<PDFFile> file_;
    std::unique_ptr<CPDF_Root> root_;
    std::unique_ptr<PDFActionTree> tree_;
    RecordingForm form_;
};

// Flags 12 is 4 + 8, HTML format and GET, with bit 1 clear.
TEST_F(PDFFormActionsTest, FieldListsAndFlagsRoundTrip) {
    auto submit = std::dynamic_pointer_cast<PDFActionSubmitForm>(LoadAction(
        "<</S /SubmitForm /F <</FS /URL /F (http://example.org/cgi)>> /Fields [(a.b) 7 0 R] "
        "/Flags 12>>"));
    ASSERT_NE(submit, nullptr);
    EXPECT_EQ(submit->GetURL(), u"http://example.org/cgi");
    EXPECT_EQ(submit->GetExportFormat(), PDFActionSubmitForm::kHtml);
    ASSERT_EQ(submit->GetFields().size(), 2u);
    EXPECT_TRUE(submit->GetFields()[0].byName);
    EXPECT_EQ(submit->GetFields()[1].reference->GetObjectNumber(), 7u);
    const std::string saved = Saved(*submit);
    EXPECT_NE(saved.find("/Fields[(a.b) 7 0 R]"), std::string::npos) << saved;
    EXPECT_NE(saved.find("/Flags 12"), std::string::npos);
    EXPECT_NE(saved.find("/S/SubmitForm"), std::string::npos);
    // The space after /F matters: without it the search would also match /Fields.
    EXPECT_NE(saved.find("/F "), std::string::npos);

    // Without /Fields every field is meant: bit 1 is set, and written back.
    auto all = std::dynamic_pointer_cast<PDFActionSubmitForm>(
        LoadAction("<</S /SubmitForm /F (http://x)>>"));
    EXPECT_EQ(all->GetFlags(), 1);
    // Flags 1 has no format bit, which selects FDF.
    EXPECT_EQ(all->GetExportFormat(), PDFActionSubmitForm::kFdf);
    EXPECT_NE(Saved(*all).find("/Flags 1"), std::string::npos);

    PDFActionResetForm reset(root_.get());
    EXPECT_EQ(reset.GetFlags(), 1);
    PDFActionSubmitForm fresh(root_.get());
    fresh.SetFlags(0);
    // No URL, no fields and Flags 0 write no entry, which leaves the type and the kind of action.
    EXPECT_EQ(Saved(fresh), "<</S/SubmitForm/Type/Action>>");
}

// The cases with several bits fix the order of precedence: 0x24 holds XFDF and HTML and gives
// XFDF, 0x124 adds the PDF bit and gives PDF. The GET bit in 12 does not alter the format.
TEST_F(PDFFormActionsTest, ExportFormatsByFlags) {
    const struct {
        int32_t flags;
        PDFActionSubmitForm::ExportFormat format;
    } cases[] = {{0, PDFActionSubmitForm::kFdf},     {4, PDFActionSubmitForm::kHtml},
                 {12, PDFActionSubmitForm::kHtml},   {0x20, PDFActionSubmitForm::kXfdf},
                 {0x24, PDFActionSubmitForm::kXfdf}, {0x124, PDFActionSubmitForm::kPdf}};
    // Loaded just to have a catalog in root_.
    LoadAction("<</S /ResetForm>>");
    PDFActionSubmitForm submit(root_.get());
    for (const auto& c : cases) {
        submit.SetFlags(c.flags);
        EXPECT_EQ(submit.GetExportFormat(), c.format) << c.flags;
    }
}

// The 12 in /Fields is neither a name nor a reference, so it is dropped on loading and is missing
// from the saved list too.
TEST_F(PDFFormActionsTest, ResetRunsOnTheSelectedFields) {
    auto reset = std::dynamic_pointer_cast<PDFActionResetForm>(
        LoadAction("<</S /ResetForm /Fields [(name) 7 0 R 12]>>"));
    reset->Run(form_);
    // Bit 1 turns the same list from the fields to reset into the fields to spare.
    reset->SetFlags(1);
    reset->Run(form_);
    EXPECT_EQ(form_.calls,
              (std::vector<std::string>{"reset include name #7", "reset exclude name #7"}));
    EXPECT_EQ(Saved(*reset), "<</Fields[(name) 7 0 R]/Flags 1/S/ResetForm/Type/Action>>");
}

TEST_F(PDFFormActionsTest, SubmitNeedsAUrlAndAnExportTheFormAllows) {
    PDFActionSubmitForm none(nullptr);
    EXPECT_FALSE(none.Submit(form_));
    // Without a URL the form is not even asked for an export.
    EXPECT_TRUE(form_.calls.empty());
    // The form refuses the FDF export: nothing is sent.
    auto submit = std::dynamic_pointer_cast<PDFActionSubmitForm>(
        LoadAction("<</S /SubmitForm /F (http://127.0.0.1:9/)>>"));
    EXPECT_FALSE(submit->Submit(form_));
    // An empty list with "exclude" leaves nothing out, so this stands for all fields.
    EXPECT_EQ(form_.calls, (std::vector<std::string>{"fdf exclude"}));
    // Only HTTP and HTTPS are reached.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
        // Flags 4 asks for the URL-encoded export, which this form grants, so a false result
        // cannot come from a refused FDF.
        auto other = std::dynamic_pointer_cast<PDFActionSubmitForm>(
            LoadAction(std::string("<</S /SubmitForm /Flags 4 /F (") + url + ")>>"));
        EXPECT_FALSE(other->Submit(form_)) << url;
    }
}

TEST_F(PDFFormActionsTest, ImportReadsTheFdfFileBesideTheDocument) {
    FdfDocument fdf;
    fdf.SetValue("a", u"1");
    fdf.SetValue("b", u"2");
    // Saved in the document's folder, because the action names the file by a relative path.
    ASSERT_TRUE(fdf.Save(scratch_ / "data.fdf"));
    auto import = std::dynamic_pointer_cast<PDFActionImportData>(
        LoadAction("<</S /ImportData /F (data.fdf)>>"));
    EXPECT_EQ(import->GetPath(), scratch_ / "data.fdf");
    EXPECT_TRUE(import->Import(form_));
    EXPECT_EQ(form_.calls, (std::vector<std::string>{"import 2"}));
    EXPECT_NE(Saved(*import).find("/S/ImportData"), std::string::npos);

    auto missing = std::dynamic_pointer_cast<PDFActionImportData>(
        LoadAction("<</S /ImportData /F (missing.fdf)>>"));
    EXPECT_FALSE(missing->Import(form_));
    PDFActionImportData empty(root_.get());
    EXPECT_FALSE(empty.Import(form_));
    // Still the one import from above: neither the missing file nor the absent file specification
    // got as far as the form.
    EXPECT_EQ(form_.calls.size(), 1u);
}

}  // namespace
}  // namespace Core
