// A text field's value taken back by Ctrl+Z in the program's own window, as a user meets it:
// the value the file had comes back with every letter drawn, in the window and in the saved
// file (read back with pdftotext, which draws what the appearance holds).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/shell/frame/program_document_test.h"
#include "app/shell/frame/saved_annotations_test.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/form_field.h"
#include "platform/utf8/utf8.h"
#include "tests/support/pdf_from_objects.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Utf8(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

// A Place field holding "α cos(θ)" (Greek letters Helvetica has not) and an empty Dock field,
// both in /Helv as a TeX form names it: a Helvetica without an encoding. No field has an
// appearance of its own.
std::string GreekValueForm() {
    const std::string text = "BT /F1 12 Tf 72 720 Td (Place) Tj 0 -40 Td (Dock) Tj ET";
    const auto field = [](const std::string& name, int y, const std::string& value) {
        return "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + name + ") /V " + value +
               " /Rect [150 " + std::to_string(y) + " 400 " + std::to_string(y + 20) +
               "] /P 3 0 R /DA (/Helv 12 Tf 0 g) /F 4 /MK << /BC [0 0 0] >> >>";
    };
    return PdfFromObjects::Write({
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 6 0 R] "
        "/DR << /Font << /Helv 7 0 R >> >> /DA (/Helv 12 Tf 0 g) >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 7 0 R >> >> /Annots [5 0 R 6 0 R] >>",
        "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream",
        field("Place", 715, "<FEFF03B100200063006F0073002803B80029>"),
        field("Dock", 675, "()"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    });
}

class FieldValueUndo : public ShellTesting::ProgramDocumentTest {
protected:
    void SetUp() override { ShowMainFrame(); }

    // Clicks into the field at the page point, types over its value and leaves it by a click on
    // the page beside the fields.
    void TypeInto(const Math::Point& at, const std::string& text) {
        const wxPoint field = ShellTesting::OnScreen(*view_, at);
        const wxPoint beside = ShellTesting::OnScreen(*view_, Math::Point(300.0f, 400.0f));
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::ClickAt(field.x, field.y);
            GuiTest::SettleFromDriver();
            GuiTest::Xdotool({"key", "--clearmodifiers", "ctrl+a"});
            GuiTest::Xdotool({"type", "--delay", "40", text});
            GuiTest::SettleFromDriver();
            GuiTest::ClickAt(beside.x, beside.y);
        });
        GuiTest::Settle();
    }
    void Undo() {
        GuiTest::Drive([&] { GuiTest::Key(window_, "ctrl+z"); });
        GuiTest::Settle();
    }
};

// "Harbour" typed over the Greek value and taken back by Ctrl+Z; another field filled so that
// there is something to save: the saved Place field draws "α cos(θ)" again, every letter of it.
TEST_F(FieldValueUndo, AValueTakenBackKeepsTheLettersItsFontLacks) {
    OpenCopy(scratch_.Write("form.pdf", GreekValueForm()), "greek.pdf");
    const std::shared_ptr<Core::AcroForm> form = Document().GetAcroForm();
    ASSERT_NE(form, nullptr);
    const std::shared_ptr<Core::FormField> place = form->FindField("Place");
    const std::shared_ptr<Core::FormField> dock = form->FindField("Dock");
    ASSERT_NE(place, nullptr);
    ASSERT_NE(dock, nullptr);
    ASSERT_EQ(place->GetValue(), u"α cos(θ)");
    TypeInto(Math::Point(275.0f, 725.0f), "Harbour");
    ASSERT_TRUE(GuiTest::PumpUntilHolds([&] { return place->GetValue() == u"Harbour"; },
                                        "the typed value"));
    Undo();
    ASSERT_TRUE(GuiTest::PumpUntilHolds([&] { return place->GetValue() == u"α cos(θ)"; },
                                        "the value taken back"))
        << Utf8(place->GetValue());
    TypeInto(Math::Point(275.0f, 685.0f), "North");
    ASSERT_TRUE(GuiTest::PumpUntilHolds([&] { return dock->GetValue() == u"North"; }, "the dock"));
    const fs::path saved = Save();
    const CodecInterop::ToolResult shown =
        CodecInterop::RunTool(scratch_, {"pdftotext", "-layout", saved.string(), "-"});
    EXPECT_NE(shown.out.find("α cos(θ)"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("North"), std::string::npos) << shown.out;
}

}  // namespace
