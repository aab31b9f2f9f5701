// A calculated field in the program's own window: a price typed into the form as a user types
// it, the total calculated and shown as its format makes it, and the saved file read back with
// pdftotext (what readers draw) and qpdf (the value kept).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/document/model/pdf_document.h"
#include "app/shell/frame/program_document_test.h"
#include "app/shell/frame/saved_annotations_test.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/form_field.h"
#include "tests/support/pdf_from_objects.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Price (100) and Tax (20) at the left, Total at the bottom: the sum of both, shown with two
// decimals; no field has an appearance of its own.
std::string PriceForm() {
    const std::string text =
        "BT /F1 12 Tf 72 720 Td (Price) Tj 0 -40 Td (Tax) Tj 0 -40 Td "
        "(Total) Tj ET";
    const auto field = [](const std::string& name, int y, const std::string& value,
                          const std::string& extra) {
        return "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + name + ") /V (" + value +
               ") /Rect [150 " + std::to_string(y) + " 350 " + std::to_string(y + 20) +
               "] /P 3 0 R /DA (/Helv 12 Tf 0 g) /F 4 /MK << /BC [0 0 0] >> " + extra + " >>";
    };
    return PdfFromObjects::Write({
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 6 0 R 7 0 R] /CO [7 0 R] "
        "/DR << /Font << /Helv 8 0 R >> >> /DA (/Helv 12 Tf 0 g) >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 8 0 R >> >> /Annots [5 0 R 6 0 R 7 0 R] >>",
        "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream",
        field("Price", 715, "100", ""),
        field("Tax", 675, "20", ""),
        field("Total", 635, "120.00",
              "/Ff 1 /AA << /C << /S /JavaScript /JS (AFSimple_Calculate\\(\"SUM\", new Array "
              "\\(\"Price\", \"Tax\"\\)\\);) >> /F << /S /JavaScript /JS (AFNumber_Format\\(2, 0, "
              "0, 0, \"\", true\\);) >> >>"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    });
}

class CalculatedFields : public ShellTesting::ProgramDocumentTest {
protected:
    void SetUp() override {
        ShowMainFrame();
        passwordAsk_ = PDFDocument::GetServices().askPassword;
    }
    void TearDown() override {
        ShellTesting::ProgramDocumentTest::TearDown();
        PDFDocument::GetServices().askPassword = passwordAsk_;
    }

    // Clicks into Price, types 105 over its value as a user does and leaves the field by Tab.
    void TypeThePrice() {
        const wxPoint price = ShellTesting::OnScreen(*view_, Math::Point(250.0f, 725.0f));
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::ClickAt(price.x, price.y);
            GuiTest::SettleFromDriver();
            GuiTest::Xdotool({"key", "--clearmodifiers", "ctrl+a"});
            GuiTest::Xdotool({"type", "--delay", "40", "105"});
            GuiTest::Xdotool({"key", "--clearmodifiers", "Tab"});
        });
    }

    // Types the price, waits for the total of 125, saves, and reads the saved file back with
    // pdftotext and qpdf (opened with `password` where the file has one).
    void TypeThePriceAndExpectTheTotalSaved(const std::string& password = {}) {
        TypeThePrice();
        const std::shared_ptr<Core::AcroForm> form = Document().GetAcroForm();
        ASSERT_NE(form, nullptr);
        const std::shared_ptr<Core::FormField> total = form->FindField("Total");
        ASSERT_NE(total, nullptr);
        ASSERT_TRUE(GuiTest::PumpUntilHolds([&] { return total->GetValue() == u"125"; },
                                            "the total is calculated"));
        const fs::path saved = Save();
        std::vector<std::string> text = {"pdftotext", "-layout", saved.string(), "-"};
        std::vector<std::string> json = {"qpdf", "--json=2", "--json-key=qpdf", saved.string()};
        if (!password.empty()) {
            text.insert(text.begin() + 1, {"-upw", password});
            json.insert(json.begin() + 1, "--password=" + password);
        }
        const CodecInterop::ToolResult shown = CodecInterop::RunTool(scratch_, text);
        EXPECT_NE(shown.out.find("125.00"), std::string::npos) << shown.out;
        const CodecInterop::ToolResult kept = CodecInterop::RunTool(scratch_, json);
        EXPECT_NE(kept.out.find("\"/V\": \"u:125\""), std::string::npos) << kept.out;
    }

    std::function<std::optional<std::u16string>(const std::u16string&)> passwordAsk_;
};

// The total is 125 once the price is 105: the window and every reader of the saved file show
// "125.00", as its format says; the value kept in the file is the calculated 125.
TEST_F(CalculatedFields, TheSavedTotalShowsItsFormatAsTheWindowDoes) {
    OpenCopy(scratch_.Write("form.pdf", PriceForm()), "prices.pdf");
    TypeThePriceAndExpectTheTotalSaved();
}

// The same form encrypted with a user password (every string of it, the scripts too, stored
// as encrypted hex strings): once opened with the password it calculates as the plain one.
TEST_F(CalculatedFields, AnEncryptedFormCalculatesAsThePlainOne) {
    const fs::path plain = scratch_.Write("plain.pdf", PriceForm());
    const fs::path encrypted = scratch_ / "encrypted.pdf";
    ASSERT_EQ(CodecInterop::RunTool(scratch_, {"qpdf", "--encrypt", "secret", "owner", "256", "--",
                                               plain.string(), encrypted.string()})
                  .exitCode,
              0);
    PDFDocument::GetServices().askPassword = [](const std::u16string&) {
        return std::optional<std::u16string>(u"secret");
    };
    OpenCopy(encrypted, "encrypted-prices.pdf");
    TypeThePriceAndExpectTheTotalSaved("secret");
}

// A second form opened in a tab of its own after a field of the first was typed into, its
// price field under the pointer where the first one's was: the click there takes it and the
// keys typed go into it, not into the first form, and its total is saved.
TEST_F(CalculatedFields, ASecondFormInATabOfItsOwnTakesTheKeysTypedIntoIt) {
    OpenCopy(scratch_.Write("form.pdf", PriceForm()), "first.pdf");
    TypeThePrice();
    PDFDocument& first = Document();
    const std::shared_ptr<Core::FormField> firstPrice = first.GetAcroForm()->FindField("Price");
    ASSERT_TRUE(GuiTest::PumpUntilHolds([&] { return firstPrice->GetValue() == u"105"; },
                                        "the first form takes the price"));
    OpenCopy(scratch_.Write("second-form.pdf", PriceForm()), "second.pdf");
    ASSERT_NE(&Document(), &first);
    TypeThePriceAndExpectTheTotalSaved();
    EXPECT_EQ(firstPrice->GetValue(), u"105");
}

}  // namespace
