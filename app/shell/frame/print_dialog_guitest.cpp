// The print dialog over a private CUPS scheduler with two queues (a cups-pdf queue writing into
// the test's folder and the suite's virtual printer "Vorla PDF"): the queues and their status, the
// pages, papers, orientation and copies that reach the printed file and the job (pdfinfo,
// tesseract, the job's attributes through libcups), the Print button's refusals, and the
// preview's paper, legend and subset.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/control.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <cups/cups.h>
#include <gtk/gtk.h>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/message_box/message_dialog.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/controller/document_controller.h"
#include "app/print/print_dialog.h"
#include "app/print/print_legend.h"
#include "app/print/print_manager.h"
#include "app/print/printer_properties_dialog.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "engine/document/model/page.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "platform/process/run_program.h"
#include "tests/support/private_cups.h"
#include "tests/support/test_scratch_folder.h"
#include "vorla_version.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;
using PrintingTesting::PrivateCups;

constexpr const char* kPdfQueue = "PDF_Files";
constexpr const char* kRawQueue = "Raw_Queue";

Application& TheApp() {
    return *static_cast<Application*>(wxTheApp);
}

std::string Utf8(const wxString& text) {
    return text.utf8_string();
}

// The text tesseract reads on the page (from 1) of the file, blanks removed; the page's picture
// turned clockwise by `degrees` first.
std::string ReadPage(const fs::path& pdf, int page, const fs::path& scratch, int degrees = 0) {
    const fs::path picture = scratch / ("page" + std::to_string(page));
    Platform::RunProgram({"pdftoppm", "-r", "100", "-f", std::to_string(page), "-l",
                          std::to_string(page), "-gray", "-png", "-singlefile", pdf.string(),
                          picture.string()});
    const std::string png = picture.string() + ".png";
    if (degrees != 0)
        Platform::RunProgram({"convert", png, "-rotate", std::to_string(degrees), png});
    std::string text = Platform::RunProgram(
                           {"env", "OMP_THREAD_LIMIT=1", "tesseract", png, "stdout", "--psm", "6"})
                           .output;
    std::erase_if(text, [](char c) { return c == '\n' || c == '\f' || c == ' '; });
    return text;
}

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The newest job of the queue, and its attributes as the scheduler answers them to libcups.
struct JobAttributes {
    int id = 0;
    int copies = 0;
    std::string handling;
    std::string colourMode;
};

JobAttributes NewestJob(const char* queue) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    int newest = 0;
    for (int i = 0; i < count; ++i)
        newest = std::max(newest, jobs[i].id);
    cupsFreeJobs(count, jobs);
    JobAttributes result;
    result.id = newest;
    if (newest == 0)
        return result;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(newest);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    if (ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/")) {
        if (ipp_attribute_t* copies = ippFindAttribute(response, "copies", IPP_TAG_INTEGER))
            result.copies = ippGetInteger(copies, 0);
        if (ipp_attribute_t* handling =
                ippFindAttribute(response, "multiple-document-handling", IPP_TAG_KEYWORD))
            result.handling = ippGetString(handling, 0, nullptr);
        if (ipp_attribute_t* colour =
                ippFindAttribute(response, "print-color-mode", IPP_TAG_KEYWORD))
            result.colourMode = ippGetString(colour, 0, nullptr);
        ippDelete(response);
    }
    return result;
}

wxPoint CentreOf(wxWindow* window) {
    return GuiTest::OnGuiThread([window] {
        const wxRect rect = window->GetScreenRect();
        return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    });
}

PrintDialog* ShownPrintDialog() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<PrintDialog*>(window); dialog && dialog->IsShown())
            return dialog;
    return nullptr;
}

// The text and title of the message box shown, empty when there is none.
std::pair<std::string, std::string> MessageShown() {
    std::pair<std::string, std::string> shown;
    GuiTest::RunOnGuiThread([&shown] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* box = dynamic_cast<Message::Dialog*>(window);
            if (box != nullptr && box->IsShown())
                shown = {Utf8(ToWxString(box->GetText())), Utf8(box->GetTitle())};
        }
    });
    return shown;
}

void ClickMessageOk() {
    const wxPoint at = GuiTest::OnGuiThread([] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* box = dynamic_cast<Message::Dialog*>(window);
            wxButton* button =
                box != nullptr && box->IsShown() ? box->GetButton(Message::kOk) : nullptr;
            if (button != nullptr) {
                const wxRect rect = button->GetScreenRect();
                return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
            }
        }
        return wxPoint(-1, -1);
    });
    if (at.x >= 0)
        GuiTest::ClickAt(at.x, at.y);
}

int PrinterIndex(const PrintDialog& dialog, const std::string& queue) {
    const auto& printers = dialog.GetPrinters();
    for (size_t i = 0; i < printers.size(); ++i)
        if (printers[i].name == queue)
            return static_cast<int>(i);
    return -1;
}

// The first paper of the dialog's list with the paper code (A4 9, Letter 1), -1 when none.
int PaperIndex(const PrintDialog& dialog, int16_t code) {
    const auto& papers = dialog.GetPapers();
    for (size_t i = 0; i < papers.size(); ++i)
        if (papers[i].code == code)
            return static_cast<int>(i);
    return -1;
}

class PrintDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Core::PDFCore::Initialize(nullptr, VORLA_VERSION_STRING, u"" VORLA_PRODUCT_NAME);
    }
    static void TearDownTestSuite() { Core::PDFCore::Shutdown(); }
    void SetUp() override {
        ActionRegistry::ResetForTesting(nullptr);
        TheApp().CreateMainFrame();
    }
    void TearDown() override {
        PrintDialog::SetAnswerer(nullptr);
        TheApp().CloseEverythingForTesting();
        ActionRegistry::ResetForTesting(nullptr);
        cups_.reset();
        cupsSetServer(nullptr);
    }

    // The scheduler with its two queues (and a raw one); empty when it runs, else why the test
    // is skipped: its filters run as another user, and its cups-pdf queue needs a mount
    // namespace of the scheduler's own, both of which take root.
    std::string StartCups() {
        if (::geteuid() != 0)
            return "a private scheduler needs root here";
        ::chmod(cupsFolder_.Path().c_str(), 0755);
        cups_ = std::make_unique<PrivateCups>(cupsFolder_ / "cups", PrivateCups::Queue::kPdf,
                                              PdfFolder());
        cupsSetServer(nullptr);
        if (!cups_->Ready())
            return cups_->Problem();
        const bool added = cups_->AddCupsPdfQueue(kPdfQueue) &&
                           cups_->AddQueue(kRawQueue, cupsFolder_ / "cups" / "raw.out", true);
        if (!added) {
            ADD_FAILURE() << "the queues were not made\n" << cups_->ErrorLog();
            return "the queues were not made";
        }
        return {};
    }
    fs::path PdfFolder() const { return cupsFolder_ / "pdf-files"; }
    // The file the cups-pdf queue wrote (it names it after the job); empty while there is none.
    fs::path PdfOutput() const {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(PdfFolder(), error))
            if (entry.path().extension() == ".pdf")
                return entry.path();
        return {};
    }

    bool Open(const fs::path& file) {
        const fs::path copy = scratch_.Path() / file.filename();
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        controller_ = TheApp().OpenDocument(copy.string());
        if (!controller_)
            return false;
        DocumentController::Prompts prompts;
        prompts.showPrintError = [this](const std::u16string& text) { errors_.push_back(text); };
        controller_->SetPrompts(std::move(prompts));
        auto* view = dynamic_cast<DocumentView*>(controller_->GetView());
        return GuiTest::PumpUntil([&] { return GetActiveDocumentView() == view; }, 10s);
    }

    // Waits for the PDF queue's file after its job ended.
    bool WaitForPrinted() {
        return GuiTest::WaitUntil(
            [&] {
                cups_job_t* jobs = nullptr;
                const int active =
                    cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kPdfQueue, 0, CUPS_WHICHJOBS_ACTIVE);
                cupsFreeJobs(active, jobs);
                std::error_code error;
                return active == 0 && !PdfOutput().empty() && fs::file_size(PdfOutput(), error) > 0;
            },
            60s);
    }

    ScratchFolder scratch_;
    ScratchFolder cupsFolder_;
    std::unique_ptr<PrivateCups> cups_;
    std::shared_ptr<DocumentController> controller_;
    std::vector<std::u16string> errors_;
};

fs::path TenPages() {
    return ViewTesting::MakePdf("print-dialog-ten", ViewTesting::Letters(10));
}

TEST_F(PrintDialogTest, CtrlPListsBothQueuesAndPrintsPageTwoTwiceOnA4) {
    const std::string systemSettings = FileText(PrivateCups::kCupsPdfSettings);
    if (const std::string why = StartCups(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(Open(TenPages()));
    std::vector<std::string> shown;
    std::string status;
    int paper = 0;
    std::atomic<bool> pressed{false};
    std::thread driver([&] {
        GuiTest::Xdotool({"key", "--clearmodifiers", "ctrl+p"});
        const std::string window = GuiTest::WaitForWindow("^Print$", 20s);
        PrintDialog* dialog = nullptr;
        GuiTest::WaitUntil([&] {
            GuiTest::RunOnGuiThread([&] { dialog = ShownPrintDialog(); });
            return dialog != nullptr;
        });
        if (window.empty() || dialog == nullptr) {
            GuiTest::EndAllModal();
            return;
        }
        wxWindow* pages = nullptr;
        wxWindow* print = nullptr;
        GuiTest::RunOnGuiThread([&] {
            // Each queue with the status the dialog shows for it.
            for (size_t i = 0; i < dialog->GetPrinters().size(); ++i) {
                dialog->ChoosePrinter(static_cast<int>(i));
                shown.push_back(dialog->GetPrinters()[i].description + ": " +
                                Utf8(dialog->GetStatus()->GetLabel()));
            }
            // The PDF queue on A4; the lists are the dialog's own.
            dialog->ChoosePrinter(PrinterIndex(*dialog, kPdfQueue));
            dialog->ChoosePaper(PaperIndex(*dialog, 9));
            paper = dialog->GetDeviceMode().paperCode;
            status = Utf8(dialog->GetStatus()->GetLabel());
            pages = wxWindow::FindWindowByLabel("Pages", dialog);
            print = dialog->FindWindow(wxID_OK);
        });
        const wxPoint radio = CentreOf(pages);
        GuiTest::ClickAt(radio.x, radio.y);
        GuiTest::Key(window, "Tab");
        GuiTest::Key(window, "ctrl+a");
        GuiTest::Xdotool({"type", "--delay", "20", "2,2"});
        GuiTest::WaitUntil([&] {
            int count = 0;
            GuiTest::RunOnGuiThread([&] { count = dialog->GetPreview()->GetPageSubsetCount(); });
            return count == 2;
        });
        const wxPoint button = CentreOf(print);
        GuiTest::ClickAt(button.x, button.y);
        pressed = true;
    });
    controller_->Print();
    driver.join();
    // Enabled by lpadmin -E and printing nothing yet, every queue is idle.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown,
              (std::vector<std::string>{std::string(kPdfQueue) + ": idle",
                                        std::string(kRawQueue) + ": idle", "Vorla PDF: idle"}));
    EXPECT_EQ(status.substr(0, 4), "idle") << status;
    EXPECT_EQ(paper, 9);
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(errors_.empty());
    ASSERT_TRUE(WaitForPrinted()) << cups_->ErrorLog();
    // The queue's A4 is 20990 x 29700 hundredths of a millimetre: 595 x 842 points.
    const std::vector<std::string> sizes = ViewTesting::PdfInfoOfPages(PdfOutput(), "size");
    ASSERT_EQ(sizes.size(), 2u);
    for (const std::string& size : sizes) {
        double width = 0.0;
        double height = 0.0;
        ASSERT_EQ(std::sscanf(size.c_str(), "%lf x %lf", &width, &height), 2) << size;
        EXPECT_NEAR(width, 595.0, 0.5) << size;
        EXPECT_NEAR(height, 842.0, 0.5) << size;
    }
    EXPECT_EQ(ReadPage(PdfOutput(), 1, scratch_.Path()), "2");
    EXPECT_EQ(ReadPage(PdfOutput(), 2, scratch_.Path()), "2");
    // The queue's settings file stood over the system's for the scheduler alone.
    EXPECT_EQ(FileText(PrivateCups::kCupsPdfSettings), systemSettings);
}

TEST_F(PrintDialogTest, LetterInLandscapeAndThreeCollatedCopiesReachThePrinter) {
    if (const std::string why = StartCups(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(Open(ViewTesting::MakePdf("print-dialog-two", ViewTesting::Letters(2))));
    bool collateEnabledAtOne = true;
    bool collateEnabledAtThree = false;
    PrintDialog::SetAnswerer([&](PrintDialog& dialog) {
        dialog.ChoosePrinter(PrinterIndex(dialog, kPdfQueue));
        dialog.ChoosePaper(PaperIndex(dialog, 1));
        dialog.ChooseLandscape(true);
        collateEnabledAtOne = dialog.GetCollateBox()->IsEnabled();
        dialog.ChooseCopies(u"3");
        collateEnabledAtThree = dialog.GetCollateBox()->IsEnabled();
        dialog.ChooseCollate(true);
        return dialog.PressPrint() ? wxID_OK : wxID_CANCEL;
    });
    controller_->Print();
    EXPECT_FALSE(collateEnabledAtOne);
    EXPECT_TRUE(collateEnabledAtThree);
    EXPECT_TRUE(errors_.empty());
    ASSERT_TRUE(WaitForPrinted()) << cups_->ErrorLog();
    const JobAttributes job = NewestJob(kPdfQueue);
    EXPECT_EQ(job.copies, 3);
    EXPECT_EQ(job.handling, "separate-documents-collated-copies");
    // The sheets the program sent are wide Letter ones.
    const std::vector<std::string> sent =
        ViewTesting::PdfInfoOfPages(cups_->JobDocument(job.id), "size");
    EXPECT_EQ(sent.size(), 2u);
    for (const std::string& size : sent)
        EXPECT_EQ(size.substr(0, 9), "792 x 612") << size;
    // The printer lays each wide sheet on its upright Letter paper turned a quarter
    // counter-clockwise (IPP's landscape), after the program turned the upright page a quarter
    // onto the wide sheet (auto-rotation): the numbers stand upside down. Three copies, each
    // whole before the next.
    const std::vector<std::string> sizes = ViewTesting::PdfInfoOfPages(PdfOutput(), "size");
    ASSERT_EQ(sizes.size(), 6u);
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(sizes[i].substr(0, 9), "612 x 792") << sizes[i];
        const int page = static_cast<int>(i) + 1;
        EXPECT_EQ(ReadPage(PdfOutput(), page, scratch_.Path(), 180), i % 2 == 0 ? "1" : "2")
            << "page " << page;
    }
}

TEST_F(PrintDialogTest, PrintRefusesAnEmptyRangeNoCopiesAndCopiesOnTheVirtualPrinter) {
    if (const std::string why = StartCups(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(Open(TenPages()));
    std::vector<std::pair<std::string, std::string>> messages;
    std::vector<bool> answers;
    std::atomic<bool> answering{true};
    std::thread driver([&] {
        while (answering) {
            const auto shown = MessageShown();
            if (!shown.first.empty()) {
                messages.push_back(shown);
                ClickMessageOk();
                GuiTest::WaitUntil([] { return MessageShown().first.empty(); });
            }
            // Looked for again in a moment: this is the watch's own pace, not a wait.
            std::this_thread::sleep_for(50ms);
        }
    });
    PrintDialog::SetAnswerer([&](PrintDialog& dialog) {
        dialog.ChoosePrinter(PrinterIndex(dialog, "Vorla_PDF"));
        dialog.ChoosePages(u"");
        EXPECT_EQ(Utf8(dialog.GetRangeEdit()->GetValue()), "1-10");
        EXPECT_EQ(Utf8(dialog.GetCopiesEdit()->GetValue()), "1");
        // The edit emptied as a user would.
        dialog.GetRangeEdit()->SetValue(wxEmptyString);
        answers.push_back(dialog.PressPrint());
        dialog.ChoosePages(u"2,2");
        dialog.ChooseCopies(u"000");
        answers.push_back(dialog.PressPrint());
        dialog.ChooseCopies(u"2");
        answers.push_back(dialog.PressPrint());
        // Another printer takes the copies.
        dialog.ChoosePrinter(PrinterIndex(dialog, kPdfQueue));
        dialog.ChooseCopies(u"2");
        answers.push_back(dialog.PressPrint());
        return wxID_CANCEL;
    });
    controller_->Print();
    answering = false;
    driver.join();
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true}));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].first, "Invalid page range");
    EXPECT_EQ(messages[1].first,
              "The 'Copies' value cannot be empty and must be a positive value.");
    EXPECT_EQ(messages[2].first, "This printer can't support multiple copies");
    for (const auto& message : messages)
        EXPECT_EQ(message.second, "Vorla PDF");
}

// The preview's sheet as it draws it, in its pixels.
Math::Rectangle DrawnSheet(PrintDialogView& view) {
    Graphics::CairoImage image(400, 500, Graphics::kImageFormatRgb24);
    {
        Graphics::CairoSurface surface(image);
        view.Draw(surface);
    }
    return view.GetSheetRectangle();
}

float Ratio(const Math::Point& size) {
    return size.y > 0.0f ? size.x / size.y : 0.0f;
}

float Ratio(const Math::Rectangle& rect) {
    return rect.Height() > 0.0f ? rect.Width() / rect.Height() : 0.0f;
}

TEST_F(PrintDialogTest, ThePreviewsPaperFollowsOrientationAndPageSizeAndItsCaptionTheLabels) {
    if (const std::string why = StartCups(); !why.empty())
        GTEST_SKIP() << why;
    // Roman page labels i, ii (qpdf reads them back); the second page half the width of the
    // first.
    const fs::path labelled = ViewTesting::MakePdf(
        "print-dialog-labels", {{612.0f, 792.0f}, {306.0f, 792.0f}},
        "[ {Catalog} << /PageLabels << /Nums [0 << /S /r >>] >> >> /PUT pdfmark");
    ASSERT_NE(Platform::RunProgram({"qpdf", "--json", "--json-key=pagelabels", labelled.string()})
                  .output.find("\"/S\": \"/r\""),
              std::string::npos);
    ASSERT_TRUE(Open(labelled));
    PrintDialog::SetAnswerer([&](PrintDialog& dialog) {
        PrintDialogView& preview = *dialog.GetPreview();
        // Shown at the size it was made at, its pages laid out once while the dialog set its
        // controls up, and once before when it drew its first sheet's page meanwhile.
        EXPECT_EQ(preview.GetRefreshCount(), dialog.AskedFirstSheetEarly() ? 2 : 1);
        dialog.ChoosePrinter(PrinterIndex(dialog, kPdfQueue));
        dialog.ChoosePaper(PaperIndex(dialog, 9));
        EXPECT_EQ(Utf8(dialog.GetPreviewCaption()->GetLabel()), "i (Page 1 of 2)");
        // A4 upright, then turned: 210 / 297 and 297 / 210.
        EXPECT_NEAR(Ratio(preview.GetPaperSize()), 210.0f / 297.0f, 0.002f);
        EXPECT_NEAR(Ratio(DrawnSheet(preview)), 210.0f / 297.0f, 0.02f);
        dialog.ChooseLandscape(true);
        EXPECT_NEAR(Ratio(preview.GetPaperSize()), 297.0f / 210.0f, 0.002f);
        EXPECT_NEAR(Ratio(DrawnSheet(preview)), 297.0f / 210.0f, 0.02f);
        dialog.ChooseLandscape(false);
        // The page's own paper: the size list greyed, the first page's 612 x 792.
        dialog.ChoosePaperByPageSize(true);
        EXPECT_FALSE(dialog.GetPaperList()->IsEnabled());
        EXPECT_NEAR(Ratio(preview.GetPaperSize()), 612.0f / 792.0f, 0.002f);
        EXPECT_NEAR(Ratio(DrawnSheet(preview)), 612.0f / 792.0f, 0.02f);
        dialog.ChoosePaperByPageSize(false);
        EXPECT_TRUE(dialog.GetPaperList()->IsEnabled());
        // The subset changes nothing the preview shows.
        const int32_t refreshes = preview.GetRefreshCount();
        const Math::Rectangle sheet = DrawnSheet(preview);
        dialog.ChooseSubset(PrintDialog::kOddPages);
        EXPECT_EQ(preview.GetRefreshCount(), refreshes);
        EXPECT_EQ(preview.GetPageSubsetCount(), 2);
        const Math::Rectangle after = DrawnSheet(preview);
        EXPECT_EQ(after.Width(), sheet.Width());
        EXPECT_EQ(after.Height(), sheet.Height());
        dialog.ChoosePages(u"2");
        EXPECT_EQ(Utf8(dialog.GetPreviewCaption()->GetLabel()), "ii (Page 1 of 1)");
        return wxID_CANCEL;
    });
    controller_->Print();
}

// What a dialog's preview showed when it was shown, before anything was chosen.
struct FirstSheet {
    bool early = false;
    int32_t asked = 0;
    float zoom = 0.0f;
    Math::Point paper;
    Math::Rectangle sheet;
    bool inTabOrder = false;
    std::string printer;
};

// With the printers listed as the main window lists them when first idle, the first dialog
// asks for its first sheet's page before it makes its controls. Its own listing and fitting
// find the same sheet, so the page is asked for once, and the dialog shows what a dialog without
// the listing shows. A default paper changed since the listing is the one shown.
TEST_F(PrintDialogTest, ThePrintersListedBeforehandDrawTheFirstSheetOnceAndChangeNothingShown) {
    if (const std::string why = StartCups(); !why.empty())
        GTEST_SKIP() << why;
    const auto defaultPaper = [](const char* media) {
        return Platform::RunProgram(
                   {"lpadmin", "-p", "Vorla_PDF", "-o", std::string("media-default=") + media})
                   .exitCode == 0;
    };
    ASSERT_TRUE(defaultPaper("na_letter_8.5x11in"));
    MainFrame* main = TheApp().GetMainFrame();
    ASSERT_NE(main, nullptr);
    // A4 pages: on US Letter they fit by their height, on A4 by their width, at another zoom.
    const fs::path a4Pages = ViewTesting::MakePdf(
        "print-dialog-a4-pages", std::vector<ViewTesting::PageSpec>(3, {595.0f, 842.0f}));
    ScratchFolder copies;
    int opened = 0;
    // Each dialog on a document of its own: a document keeps the rasters a dialog drew.
    const auto print = [&](bool prepared) {
        if (prepared) {
            PrintDialog::Prepare(*main);
            EXPECT_TRUE(GuiTest::PumpUntil([] { return PrintDialog::HasPreparedPrinters(); }, 20s));
        }
        const fs::path copy = copies.Path() / ("a4-" + std::to_string(++opened) + ".pdf");
        fs::copy_file(a4Pages, copy);
        FirstSheet seen;
        EXPECT_TRUE(Open(copy));
        PrintDialog::SetAnswerer([&seen](PrintDialog& dialog) {
            PrintDialogView& preview = *dialog.GetPreview();
            seen.early = dialog.AskedFirstSheetEarly();
            seen.asked = preview.GetRastersAsked();
            seen.zoom = preview.GetZoom();
            seen.paper = preview.GetPaperSize();
            seen.sheet = DrawnSheet(preview);
            seen.inTabOrder = dialog.GetPreviewCaption()->GetNextSibling() == &preview;
            seen.printer = dialog.GetPrinters().empty() ? "" : dialog.GetPrinters()[0].name;
            return static_cast<int>(wxID_CANCEL);
        });
        controller_->Print();
        return seen;
    };
    const auto expectSame = [](const FirstSheet& seen, const FirstSheet& plain) {
        EXPECT_EQ(seen.printer, plain.printer);
        EXPECT_FLOAT_EQ(seen.zoom, plain.zoom);
        EXPECT_FLOAT_EQ(seen.paper.x, plain.paper.x);
        EXPECT_FLOAT_EQ(seen.paper.y, plain.paper.y);
        EXPECT_EQ(seen.sheet.left, plain.sheet.left);
        EXPECT_EQ(seen.sheet.top, plain.sheet.top);
        EXPECT_EQ(seen.sheet.Width(), plain.sheet.Width());
        EXPECT_EQ(seen.sheet.Height(), plain.sheet.Height());
        EXPECT_TRUE(seen.inTabOrder);
    };
    // Whatever the main window listed before the scheduler ran goes to a first dialog.
    print(false);
    const FirstSheet plain = print(false);
    EXPECT_FALSE(plain.early);
    EXPECT_EQ(plain.asked, 1);
    EXPECT_TRUE(plain.inTabOrder);
    const FirstSheet prepared = print(true);
    EXPECT_TRUE(prepared.early);
    EXPECT_EQ(prepared.asked, 1);
    expectSame(prepared, plain);

    // Listed with US Letter as the default printer's paper, shown with A4.
    PrintDialog::Prepare(*main);
    ASSERT_TRUE(GuiTest::PumpUntil([] { return PrintDialog::HasPreparedPrinters(); }, 20s));
    ASSERT_TRUE(defaultPaper("iso_a4_210x297mm"));
    const FirstSheet stale = print(false);
    const FirstSheet a4 = print(false);
    EXPECT_TRUE(stale.early);
    EXPECT_NEAR(Ratio(a4.paper), 210.0f / 297.0f, 0.002f);
    EXPECT_NEAR(Ratio(plain.paper), 8.5f / 11.0f, 0.002f);
    expectSame(stale, a4);
    // Drawn again at A4's zoom.
    ASSERT_NE(a4.zoom, plain.zoom);
    EXPECT_EQ(stale.asked, 2);
}

// The orientation and the range are two choices: choosing in one leaves the other as it was.
TEST_F(PrintDialogTest, TheOrientationAndTheRangeAreChosenApart) {
    ASSERT_TRUE(Open(TenPages()));
    struct Step {
        const char* chosen;
        std::vector<const char*> on;
        std::vector<const char*> off;
    };
    const std::vector<Step> steps = {
        {"Landscape", {"Landscape", "All"}, {"Portrait"}},
        {"Current Page", {"Current Page", "Landscape"}, {"All", "Portrait"}},
        {"Portrait", {"Portrait", "Current Page"}, {"Landscape", "All"}},
        {"Pages", {"Pages", "Portrait"}, {"Current Page", "Landscape"}},
    };
    PrintDialog::SetAnswerer([&](PrintDialog& dialog) {
        const auto radio = [&](const char* label) {
            return dynamic_cast<wxRadioButton*>(wxWindow::FindWindowByLabel(label, &dialog));
        };
        for (const Step& step : steps) {
            wxRadioButton* chosen = radio(step.chosen);
            if (chosen == nullptr) {
                ADD_FAILURE() << "no radio button " << step.chosen;
                break;
            }
            chosen->SetValue(true);
            for (const char* label : step.on)
                EXPECT_TRUE(radio(label)->GetValue()) << label << " after " << step.chosen;
            for (const char* label : step.off)
                EXPECT_FALSE(radio(label)->GetValue()) << label << " after " << step.chosen;
        }
        return wxID_CANCEL;
    });
    controller_->Print();
}

TEST_F(PrintDialogTest, TabWalksTheControlsInTheOrderTheyAreRead) {
    ASSERT_TRUE(Open(TenPages()));
    std::vector<std::string> order;
    PrintDialog::SetAnswerer([&](PrintDialog& dialog) {
        for (const wxWindow* child : dialog.GetChildren()) {
            if (!child->AcceptsFocusFromKeyboard())
                continue;
            if (child == dialog.GetRangeEdit())
                order.emplace_back("range");
            else if (child == dialog.GetCopiesEdit())
                order.emplace_back("copies");
            else if (!child->GetLabel().empty())
                order.push_back(Utf8(wxControl::RemoveMnemonics(child->GetLabel())));
            else
                order.push_back(Utf8(child->GetClassInfo()->GetClassName()));
        }
        return wxID_CANCEL;
    });
    controller_->Print();
    // Row by row, left to right, the left column before the preview and its legend.
    EXPECT_EQ(order, (std::vector<std::string>{"wxChoice",
                                               "Properties",
                                               "wxChoice",
                                               "Choose Paper Source by PDF Page Size",
                                               "wxChoice",
                                               "Portrait",
                                               "Landscape",
                                               "Print to File",
                                               "Print Color as Black",
                                               "All",
                                               "Current View",
                                               "Current Page",
                                               "Pages",
                                               "range",
                                               "wxChoice",
                                               "Reverse Pages",
                                               "copies",
                                               "wxSpinButton",
                                               "Collate",
                                               "wxChoice",
                                               "Auto-Rotate and Center",
                                               "wxPanel",
                                               "wxWindow",
                                               "Print",
                                               "Cancel"}));
}

// The object classes of the process that are set up so far, by name.
void AddSetUpClasses(GType type, std::set<std::string>& names) {
    if (g_type_class_peek(type) != nullptr)
        names.insert(g_type_name(type));
    guint count = 0;
    GType* children = g_type_children(type, &count);
    for (guint i = 0; i < count; ++i)
        AddSetUpClasses(children[i], names);
    g_free(children);
}

std::set<std::string> SetUpClasses() {
    std::set<std::string> names;
    AddSetUpClasses(G_TYPE_OBJECT, names);
    return names;
}

// The names of the files opened in a folder while it is watched.
class OpenedFiles {
public:
    explicit OpenedFiles(const fs::path& folder)
        : watcher_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch_(watcher_ >= 0 ? ::inotify_add_watch(watcher_, folder.c_str(), IN_OPEN) : -1) {}
    ~OpenedFiles() {
        if (watcher_ >= 0)
            ::close(watcher_);
    }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    bool Watching() const { return watch_ >= 0; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[4096];
        ssize_t length = 0;
        while ((length = ::read(watcher_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    names.emplace_back(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int watcher_;
    int watch_;
};

TEST_F(PrintDialogTest, TheFirstDialogFindsItsControlsClassesSetUpAndItsPicturesRead) {
    // The main window shown as the program shows it, and its first idle time, where it
    // prepares what the first dialogs use.
    MainFrame* main = TheApp().GetMainFrame();
    ASSERT_NE(main, nullptr);
    main->RestoreWindowPosition();
    ASSERT_TRUE(Open(TenPages()));
    ASSERT_TRUE(GuiTest::PumpUntil([main] { return main->IsShownOnScreen(); }, 10s));
    // Its idle time given until the spin button's class is set up, for some seconds at most (a
    // loaded machine gives the idle time late): what else it prepared is read below.
    GuiTest::PumpUntil(
        [] {
            wxTheApp->ProcessIdle();
            return g_type_class_peek(GTK_TYPE_SPIN_BUTTON) != nullptr;
        },
        20s);
    GuiTest::Settle();
    // A file dialog's worth of other icons looked up meanwhile: the spin button's are kept
    // still.
    GtkIconTheme* theme = gtk_icon_theme_get_default();
    int others = 0;
    for (const char* context : {"MimeTypes", "Places"}) {
        GList* names = gtk_icon_theme_list_icons(theme, context);
        for (GList* name = names; name != nullptr; name = name->next) {
            if (others < 64) {
                if (GtkIconInfo* info =
                        gtk_icon_theme_lookup_icon(theme, static_cast<const char*>(name->data), 16,
                                                   static_cast<GtkIconLookupFlags>(0))) {
                    g_object_unref(info);
                    ++others;
                }
            }
            g_free(name->data);
        }
        g_list_free(names);
    }
    EXPECT_GE(others, 40);
    // The folder of the spin button's pictures in the desktop's icon theme.
    GtkIconInfo* add = gtk_icon_theme_lookup_icon(theme, "list-add-symbolic", 16,
                                                  static_cast<GtkIconLookupFlags>(0));
    ASSERT_NE(add, nullptr);
    const char* file = gtk_icon_info_get_filename(add);
    const fs::path pictures = file != nullptr ? fs::path(file).parent_path() : fs::path();
    g_object_unref(add);
    ASSERT_FALSE(pictures.empty()) << "the icon theme has the pictures built in";
    const OpenedFiles opened(pictures);
    ASSERT_TRUE(opened.Watching());

    const std::set<std::string> before = SetUpClasses();
    std::set<std::string> shown;
    PrintDialog::SetAnswerer([&](PrintDialog& dialog) {
        shown = SetUpClasses();
        EXPECT_NE(dialog.GetPreview(), nullptr);
        return static_cast<int>(wxID_CANCEL);
    });
    controller_->Print();
    ASSERT_FALSE(shown.empty());
    std::vector<std::string> added;
    std::set_difference(shown.begin(), shown.end(), before.begin(), before.end(),
                        std::back_inserter(added));
    EXPECT_EQ(added, std::vector<std::string>{});
    // Other windows may read other pictures of the folder meanwhile.
    std::vector<std::string> spinPictures;
    for (const std::string& name : opened.Names())
        if (name.rfind("list-add-", 0) == 0 || name.rfind("list-remove-", 0) == 0)
            spinPictures.push_back(name);
    EXPECT_EQ(spinPictures, std::vector<std::string>{});
}

TEST_F(PrintDialogTest, TheStatusIsTheStateWithTheSchedulersMessageShownWhole) {
    if (const std::string why = StartCups(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(Open(TenPages()));
    // A stopped queue's reason is the scheduler's message on its state.
    const std::string reason =
        "Paused for the maintenance of its paper path: the drum unit, the fuser and both trays "
        "are being cleaned";
    ASSERT_EQ(Platform::RunProgram({"cupsdisable", "-r", reason, "Vorla_PDF"}).exitCode, 0);
    bool answered = false;
    PrintDialog::SetAnswerer([&](PrintDialog& dialog) {
        answered = true;
        EXPECT_EQ(Utf8(dialog.GetStatus()->GetLabel()), "stopped: " + reason);
        EXPECT_GE(dialog.GetStatus()->GetSize().x, dialog.GetStatus()->GetBestSize().x);
        return wxID_CANCEL;
    });
    controller_->Print();
    EXPECT_TRUE(answered);
}

TEST_F(PrintDialogTest, APrinterWithoutPapersAndSettingsThatCannotBeHad) {
    if (const std::string why = StartCups(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(Open(TenPages()));
    PrintDialog::SetAnswerer([&](PrintDialog& dialog) {
        dialog.ChoosePrinter(PrinterIndex(dialog, "Vorla_PDF"));
        dialog.ChoosePages(u"2");
        EXPECT_EQ(Utf8(dialog.GetPreviewCaption()->GetLabel()), "\"2\" (Page 1 of 1)");
        const PrintOptions::PaperTable table = dialog.GetPaperTable();
        // The A4 and Letter of the virtual printer's description here.
        EXPECT_EQ(table.size(), 2u);
        EXPECT_EQ(table.count(9), 1u);
        EXPECT_EQ(table.count(1), 1u);
        dialog.ChoosePrinter(PrinterIndex(dialog, kRawQueue));
        EXPECT_EQ(dialog.GetPaperTable().size(), table.size());
        EXPECT_EQ(dialog.GetPapers().size(), 5u);
        const Math::Point paper = dialog.ComputePaperSize();
        EXPECT_NEAR(Ratio(paper), 210.0f / 297.0f, 0.002f);
        dialog.SetDeviceModeForTesting(std::nullopt);
        const Math::Point none = dialog.ComputePaperSize();
        EXPECT_EQ(none.x, 0.0f);
        EXPECT_EQ(none.y, 0.0f);
        EXPECT_EQ(dialog.GetPreview()->GetPaperSize().x, 0.0f);
        DrawnSheet(*dialog.GetPreview());
        // Copies and collation do nothing without settings.
        dialog.ChooseCopies(u"5");
        EXPECT_FALSE(dialog.GetCollateBox()->IsEnabled());
        return wxID_CANCEL;
    });
    controller_->Print();
}

// The cups-pdf queue's Size list as the user opens it: each paper of its description once, by
// the name its "*PageSize" line gives it, as read here from the description itself; sizes that
// two names share (US Letter and ANSI A) are one paper.
TEST_F(PrintDialogTest, TheSizeListShowsEachPaperOnceByItsDescriptionsName) {
    if (const std::string why = StartCups(); !why.empty())
        GTEST_SKIP() << why;
    std::set<std::string> names;
    std::set<std::string> dimensions;
    std::istringstream description(FileText(PrivateCups::kCupsPdfPpd));
    for (std::string line; std::getline(description, line);) {
        const size_t slash = line.find('/');
        const size_t colon = line.find(':', slash == std::string::npos ? 0 : slash);
        if (line.rfind("*PageSize ", 0) == 0 && slash != std::string::npos &&
            colon != std::string::npos)
            names.insert(line.substr(slash + 1, colon - slash - 1));
        if (line.rfind("*PaperDimension ", 0) == 0)
            dimensions.insert(line.substr(line.find('"')));
    }
    ASSERT_TRUE(names.count("B5 (JIS)")) << "the description changed";
    ASSERT_TRUE(Open(TenPages()));
    std::vector<std::string> shown;
    PrintDialog::SetAnswerer([&](PrintDialog& dialog) {
        dialog.ChoosePrinter(PrinterIndex(dialog, kPdfQueue));
        for (unsigned int i = 0; i < dialog.GetPaperList()->GetCount(); ++i)
            shown.push_back(Utf8(dialog.GetPaperList()->GetString(i)));
        return wxID_CANCEL;
    });
    controller_->Print();
    EXPECT_EQ(shown.size(), dimensions.size());
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), shown.size());
    for (const std::string& name : shown)
        EXPECT_TRUE(names.count(name)) << name;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "B5 (JIS)"), 1);
}

TEST_F(PrintDialogTest, ThePropertiesOfferTheQueuesOwnOptionsAndTheChoiceReachesTheJob) {
    if (const std::string why = StartCups(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(Open(ViewTesting::MakePdf("print-dialog-two", ViewTesting::Letters(2))));
    std::vector<std::string> offered;
    std::string mode;
    PrintDialog::SetAnswerer([&](PrintDialog& dialog) {
        const int queue = PrinterIndex(dialog, kPdfQueue);
        dialog.ChoosePrinter(queue);
        const Platform::PrinterInfo& printer = dialog.GetPrinters()[static_cast<size_t>(queue)];
        for (const Platform::PrinterOption& option : printer.options)
            offered.push_back(option.name);
        PrinterPropertiesDialog properties(&dialog, printer, dialog.GetDeviceMode().options);
        for (size_t i = 0; i < printer.options.size(); ++i) {
            if (printer.options[i].name != "print-color-mode")
                continue;
            wxChoice* list = properties.GetLists()[i];
            list->SetStringSelection(wxS("monochrome"));
        }
        dialog.ApplyProperties(properties.GetChoices());
        for (const auto& [name, value] : dialog.GetDeviceMode().options)
            if (name == "print-color-mode")
                mode = value;
        return dialog.PressPrint() ? wxID_OK : wxID_CANCEL;
    });
    controller_->Print();
    // The cups-pdf queue's PPD says it prints colour.
    EXPECT_NE(std::find(offered.begin(), offered.end(), "print-color-mode"), offered.end());
    EXPECT_EQ(mode, "monochrome");
    ASSERT_TRUE(WaitForPrinted()) << cups_->ErrorLog();
    EXPECT_EQ(NewestJob(kPdfQueue).colourMode, "monochrome");
}

TEST_F(PrintDialogTest, TheLegendsSamplesAreTheSharedPenAndBrushesOverWhite) {
    wxFrame frame(nullptr, wxID_ANY, wxS("Legend"));
    auto* legend = new PrintLegend(&frame);
    const wxSize size = legend->GetBestSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        legend->DrawSamples(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    const wxRect box = legend->GetSampleBox();
    ASSERT_GT(box.GetWidth(), 4);
    // The samples are as high as a line of the labels, which are as wide as their texts.
    ASSERT_GE(box.GetHeight(), legend->GetCharHeight() / 2);
    int widest = 0;
    for (const wxWindow* label : legend->GetChildren())
        widest = std::max(widest, legend->GetTextExtent(label->GetLabel()).x);
    EXPECT_GE(size.x, legend->FromDIP(40) + widest);
    struct Sample {
        const char* name;
        int y;
        int r, g, b;
    };
    // Black at alpha 100 over white: 255 - 100 = 155; green and red at 21: 255 - 21 = 234.
    const int middle = box.GetTop() + box.GetHeight() / 2;
    const Sample samples[] = {
        {"paper border", middle, 155, 155, 155},
        {"blank area", middle + legend->FromDIP(20), 234, 255, 234},
        {"outside the paper", middle + legend->FromDIP(43), 255, 234, 234},
    };
    const int x = box.GetLeft() + box.GetWidth() / 2;
    for (const Sample& sample : samples) {
        EXPECT_NEAR(image.GetRed(x, sample.y), sample.r, 2) << sample.name;
        EXPECT_NEAR(image.GetGreen(x, sample.y), sample.g, 2) << sample.name;
        EXPECT_NEAR(image.GetBlue(x, sample.y), sample.b, 2) << sample.name;
    }
    // Beside the line the paper stays white.
    EXPECT_EQ(image.GetRed(x, middle - 3), 255);
}

// A page has one raster, and the preview draws the page it shows into it at its own, smaller
// zoom: the page under the dialog was then drawn from that small picture scaled up, blurred or
// empty-looking, while the dialog was open and after it. The view makes its raster again at its
// own zoom when it next paints.
TEST_F(PrintDialogTest, ThePageUnderTheDialogIsDrawnAtTheViewsZoomWhileAndAfterThePreviewDrawsIt) {
    MainFrame* main = TheApp().GetMainFrame();
    ASSERT_NE(main, nullptr);
    main->Show();
    ASSERT_TRUE(Open(TenPages()));
    auto* view = dynamic_cast<DocumentView*>(controller_->GetView());
    ASSERT_NE(view, nullptr);
    Core::Document* document = view->GetEngineDocument();
    ASSERT_NE(document, nullptr);
    ViewTesting::ShownPagesDrawn(*view, *document);
    Core::Page* page = document->GetPageRepository().Find(0);
    ASSERT_NE(page, nullptr);
    const float viewZoom = view->GetZoom();
    ASSERT_FLOAT_EQ(page->GetFrontRaster().zoom, viewZoom);
    const auto drawnAt = [page](float zoom) {
        return page->GetRenderState() == Core::Page::RenderDone &&
               page->GetFrontRaster().zoom == zoom;
    };
    // What a dialog moved over the view gives it: a paint, without a new layout.
    const auto repainted = [view] {
        const uint64_t frames = view->GetPresentedFrames();
        view->Invalidate();
        EXPECT_TRUE(GuiTest::PumpUntil([&] { return view->GetPresentedFrames() > frames; }, 30s));
    };
    bool answered = false;
    PrintDialog::SetAnswerer([&](PrintDialog& dialog) {
        PrintDialogView& preview = *dialog.GetPreview();
        (void)DrawnSheet(preview);
        const float previewZoom = preview.GetZoom();
        EXPECT_LT(previewZoom, viewZoom);
        // The preview shows the first page, the one under the dialog.
        EXPECT_TRUE(GuiTest::PumpUntil([&] { return drawnAt(previewZoom); }, 30s));
        repainted();
        EXPECT_TRUE(GuiTest::PumpUntil([&] { return drawnAt(viewZoom); }, 30s))
            << "the raster stays at " << page->GetFrontRaster().zoom;
        answered = true;
        return static_cast<int>(wxID_CANCEL);
    });
    controller_->Print();
    EXPECT_TRUE(answered);
    repainted();
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return drawnAt(viewZoom); }, 30s));
}

}  // namespace
