// The form of a document opened by the controller speaks through the program's message box: an
// export that stops at an empty required field shows the form's message over the main window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "engine/document/structure/fdf_document.h"
#include "engine/document/structure/file_info.h"
#include "engine/forms/acro_form.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"

namespace {

// ExportFDF keeps this thread inside the modal message box, so a second thread has to find the box
// by its title and dismiss it while the export waits.
TEST(DocumentControllerForm, ARefusedExportShowsTheFormsMessage) {
    Core::Testing::ScratchFolder scratch;
    Core::Testing::PdfBuilder pdf;
    pdf.Object(1, "<</Type /Catalog /Pages 2 0 R /AcroForm 4 0 R>>");
    pdf.Object(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    pdf.Object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 200]>>");
    pdf.Object(4, "<</Fields [5 0 R]>>");
    // In the field flags, /Ff 2 sets the Required bit, which makes the export check this field.
    pdf.Object(5, "<</FT /Tx /T (must) /Ff 2 /V ()>>");
    const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 6 /Root 1 0 R");
    const auto path = scratch.Write("required.pdf", pdf.Finish(xref));

    auto document = std::make_unique<PDFDocument>();
    auto controller = std::make_shared<DocumentController>();
    controller->SetDocument(document.get());
    ASSERT_TRUE(controller->Open(path, Core::FileInfoDefaults{}, false));
    const std::shared_ptr<Core::AcroForm> form = document->GetAcroForm();
    ASSERT_NE(form, nullptr);

    bool shown = false;
    std::thread driver([&shown] {
        const std::string window = GuiTest::WaitForWindow("^Export Form$");
        // An empty window name means the wait ended without finding the box.
        shown = !window.empty();
        if (!shown) {
            // A box under another title could still be holding the main thread, so every modal
            // loop is ended; otherwise the export would not return and the test would hang instead
            // of failing.
            GuiTest::EndAllModal();
            return;
        }
        GuiTest::Key(window, "Return");
    });
    // Null is the refused export's result.
    EXPECT_EQ(form->ExportFDF({}, false), nullptr);
    // The join must come before `shown` is read: it is a plain bool written by the other thread,
    // and only the join orders the two accesses.
    driver.join();
    EXPECT_TRUE(shown) << "no message box titled Export Form";
    controller.reset();
    document->StopPageWorkers();
}

}  // namespace
