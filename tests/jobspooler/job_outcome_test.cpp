// What comes of a print job reaches the print server: the port waits for the service's word,
// so that a job that was not converted ends aborted with its reason (as lpstat -l shows it),
// its document kept by the server, and one that was converted ends completed. Every failed job
// also says why to a client that waits for it, and the service ends once idle after them.

#include "services/conversion/service/printer_subscription.h"
#include "tests/jobspooler/job_spooler_test_support.h"

using namespace JobSpoolerTesting;

namespace {

// The bus starts the service when the port or a client asks for it, as a user's bus does,
// and the port reaches the bus: the setting of a user who is logged in.
class UsersBus {
public:
    explicit UsersBus(const char* folder) : activatable_(folder) {}
    bool Ready() const { return port_.Ready(); }

private:
    ActivatableService activatable_;
    BusForThePort port_;
};

#define USERS_BUS(name)                                                                 \
    const char* activation = std::getenv("VORLA_ACTIVATION_DIR");                       \
    if (activation == nullptr)                                                          \
        GTEST_SKIP() << "needs a bus that starts the services of VORLA_ACTIVATION_DIR"; \
    UsersBus name(activation);                                                          \
    ASSERT_TRUE(name.Ready()) << "the test's bus has no socket file"

// Nobody serves the name any more: the service ended.
bool ServiceEnded() {
    return WaitUntil([] { return OwnerPid(Names::kService) == 0; }, std::chrono::seconds(30));
}

bool Aborted(int jobId) {
    return PrinterSubscription::JobInfo(jobId).state == PrinterSubscription::kAborted;
}

// Ended completed, not aborted or cancelled.
bool CompletedWell(int jobId) {
    return PrinterSubscription::JobInfo(jobId).state == PrinterSubscription::kCompleted;
}

// The document of a job as the print server keeps it.
fs::path KeptDocument(int jobId) {
    char name[32];
    std::snprintf(name, sizeof name, "d%05d-001", jobId);
    return *scratch / "cups" / "spool" / name;
}

std::string Bytes(const fs::path& file) {
    return Core::Testing::ScratchFolder::Read(file);
}

// The first "**** Error:" line Ghostscript gives for a damaged PDF, after the mark.
std::string GhostscriptDamage(const fs::path& pdf) {
    const std::string said = Platform::RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                                                   "-sDEVICE=nullpage", pdf.string()})
                                 .output;
    const std::string mark = "**** Error: ";
    const std::size_t at = said.find(mark);
    return at == std::string::npos
               ? std::string()
               : said.substr(at + mark.size(), said.find('\n', at) - at - mark.size());
}

fs::path CutCopy(const fs::path& whole, const std::string& name, std::size_t bytes) {
    const std::string data = Bytes(whole).substr(0, bytes);
    const fs::path part = *scratch / name;
    std::ofstream(part, std::ios::binary) << data;
    return part;
}

// A PDF of six full pages as Ghostscript writes it, its pages first.
fs::path TwoPagePdf() {
    const fs::path pdf = *scratch / "six pages whole.pdf";
    if (fs::exists(pdf))
        return pdf;
    const fs::path ps = *scratch / "six pages whole.ps";
    std::ofstream(ps) << "%!PS\n/Helvetica findfont 10 scalefont setfont\n"
                         "1 1 6 { /page exch def 0 1 59 { /line exch def 72 740 line 12 mul sub "
                         "moveto (Page ) show page 3 string cvs show ( line ) show line 3 string "
                         "cvs show } for showpage } for\n";
    Platform::RunProgram({"ps2pdf", "-dCompressPages=false", ps.string(), pdf.string()});
    return pdf;
}

// A TIFF of two alike pages (strips, then directory, each), cut in the second.
fs::path CutTiff() {
    const fs::path page = *scratch / "tiff page.tif";
    Platform::RunProgram({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=tiff24nc",
                          "-r100", "-g300x150", "-o", page.string(), "-c",
                          "1 0 0 setrgbcolor 10 10 80 60 rectfill showpage"});
    const fs::path two = *scratch / "two page scan.tif";
    Platform::RunProgram({"tiffcp", "-c", "lzw", page.string(), page.string(), two.string()});
    return CutCopy(two, "cut scan.tif", fs::file_size(two) * 3 / 4);
}

TEST(JobSpoolerService, AJobThatIsNotConvertedIsAbortedWithItsReasonAndKeepsItsDocument) {
    USERS_BUS(bus);
    const fs::path broken = *scratch / "broken report.ps";
    std::ofstream(broken) << "%!PS\n/Helvetica findfont 12 scalefont setfont\n"
                             "72 72 moveto (part) show showpage\nnosuchoperator\n";
    const std::string whole = Bytes(TwoPagePdf());
    ASSERT_GT(whole.size(), 4000u);
    std::string rootless = whole;
    for (std::size_t at = rootless.find("/Root"); at != std::string::npos;
         at = rootless.find("/Root", at))
        rootless.replace(at, 5, "/Roox");
    const fs::path noRoot = *scratch / "no root.pdf";
    std::ofstream(noRoot, std::ios::binary) << rootless;
    const fs::path cutPdf = CutCopy(TwoPagePdf(), "cut short.pdf", 4000);
    struct Case {
        fs::path file;
        std::string reason;  // what lpstat -l shows after "The document was not converted: "
    };
    const Case cases[] = {
        {broken, GhostscriptError(broken)},
        {cutPdf, "the PDF is damaged: " + GhostscriptDamage(cutPdf)},
        {noRoot, "the PDF is damaged: " + GhostscriptDamage(noRoot)},
        {CutTiff(), "the TIFF cannot be converted: page 2 cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        ASSERT_FALSE(c.reason.empty());
        const int job = PrintForId(c.file);
        ASSERT_GT(job, 0);
        ASSERT_TRUE(WaitUntil([&] { return Aborted(job); }, std::chrono::seconds(60)))
            << JobStatus(job) << AllLogs();
        EXPECT_NE(JobStatus(job).find("The document was not converted: " + c.reason),
                  std::string::npos)
            << JobStatus(job);
        // The print server keeps what was printed, to be printed again.
        EXPECT_EQ(Bytes(KeptDocument(job)), Bytes(c.file));
        EXPECT_FALSE(fs::exists(OutputFolder() / (c.file.stem().string() + ".pdf")));
    }
    EXPECT_TRUE(WaitUntil([] { return Empty(UserPortFolder()); }));
    // A converted job ends completed, and nothing of its outcome stays in the port folder.
    const int good = PrintForId(PagesPostScript("good print", 1));
    ASSERT_TRUE(WaitUntil([&] { return CompletedWell(good); }, std::chrono::seconds(60)))
        << JobStatus(good);
    EXPECT_TRUE(fs::exists(OutputFolder() / "good print.pdf"));
    EXPECT_TRUE(WaitUntil([] { return Empty(UserPortFolder()); }));
    // Nothing holds the service afterwards.
    EXPECT_TRUE(ServiceEnded()) << AllLogs();
}

TEST(JobSpoolerService, AJobThatCannotBeWrittenIsAbortedAndConvertsOnceRestartedAfterTheMend) {
    USERS_BUS(bus);
    // A file where the output folder should be: nobody can write into it, root neither.
    std::error_code error;
    fs::remove_all(OutputFolder(), error);
    fs::create_directories(OutputFolder().parent_path());
    std::ofstream(OutputFolder()) << "in the way";
    const fs::path ps = PagesPostScript("Quarterly figures", 2);
    const int job = PrintForId(ps);
    ASSERT_GT(job, 0);
    ASSERT_TRUE(WaitUntil([&] { return Aborted(job); }, std::chrono::seconds(60)))
        << JobStatus(job) << AllLogs();
    EXPECT_NE(JobStatus(job).find("The document was not converted: "), std::string::npos)
        << JobStatus(job);
    EXPECT_NE(JobStatus(job).find(std::strerror(ENOTDIR)), std::string::npos) << JobStatus(job);
    // Nothing of the failed job holds the service.
    EXPECT_TRUE(ServiceEnded()) << AllLogs();
    // Mended, the kept document is printed again and becomes its PDF.
    fs::remove(OutputFolder());
    ASSERT_EQ(
        Platform::RunProgram({"lp", "-i", "Vorla_PDF-" + std::to_string(job), "-H", "restart"})
            .exitCode,
        0);
    const fs::path pdf = OutputFolder() / "Quarterly figures.pdf";
    ASSERT_TRUE(WaitUntil([&] { return CompletedWell(job); }, std::chrono::seconds(60)))
        << JobStatus(job) << AllLogs();
    EXPECT_EQ(PdfText(pdf), ReferenceText(ps)) << AllLogs();
    EXPECT_TRUE(ServiceEnded()) << AllLogs();
}

TEST(JobSpoolerService, EveryFailureAWaitingClientSeesSaysWhatHappened) {
    USERS_BUS(bus);
    const fs::path cutPdf = CutCopy(TwoPagePdf(), "cut for client.pdf", 4000);
    const fs::path empty = *scratch / "Empty.txt";
    std::ofstream(empty).flush();
    // What lp says of it, asked before the service watches the queue.
    const std::string lpSays =
        Platform::RunProgram({"lp", "-d", "Vorla_PDF", empty.string()}, {.errorsInOutput = true})
            .output;
    ASSERT_FALSE(lpSays.empty());
    // That job is done with before the service starts.
    ASSERT_TRUE(WaitUntil([] {
        return Platform::RunProgram({"lpstat", "-o", "Vorla_PDF"}).output.empty();
    }));
    struct Case {
        fs::path file;
        std::string reason;  // the standard error's line after "pdfcore: convert: "
    };
    const Case cases[] = {
        {cutPdf, "the PDF is damaged: " + GhostscriptDamage(cutPdf)},
        {CutTiff(), "the TIFF cannot be converted: page 2 cannot be read"},
        // lp refuses it: its own words, not the service's bookkeeping.
        {empty, lpSays.substr(0, lpSays.find('\n'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const CodecInterop::ToolResult run = PdfcoreConvert(c.file);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "not converted\n");
        EXPECT_EQ(run.err.rfind("pdfcore: convert: " + c.reason, 0), 0u) << run.err << AllLogs();
        EXPECT_EQ(run.err.find("Unknown error"), std::string::npos) << run.err;
    }
    // Nothing of them holds the service.
    EXPECT_TRUE(ServiceEnded()) << AllLogs();
}

}  // namespace

namespace {

TEST(JobSpoolerService, AJobCancelledInThePrintServerLeavesNothingThatHoldsTheService) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    int job = 0;
    {
        // A client announces a job and prints it to a stopped queue, where it waits; the
        // client withdraws it, and the user cancels the print.
        BusClient client;
        const std::u16string id = Common::Conversion::NewConversionId();
        ASSERT_EQ(client.AddJob(JobText(id)), "i 0\n");
        PrivatePrintServer::StoppedQueue stopped("Vorla_PDF", false);
        ASSERT_TRUE(stopped.Stopped()) << stopped.Said();
        job = PrintForId(PagesPostScript("never printed", 1));
        ASSERT_GT(job, 0);
        EXPECT_EQ(Call(Names::kDeleteJob, "s", JobText(id)), "i 0\n");
        ASSERT_EQ(Platform::RunProgram({"cancel", "Vorla_PDF-" + std::to_string(job)}).exitCode, 0);
    }
    EXPECT_TRUE(WaitUntil(
        [&] { return PrinterSubscription::JobInfo(job).state == PrinterSubscription::kCanceled; }));
    EXPECT_TRUE(service.WaitEnd(std::chrono::seconds(30))) << LogOf(service.Pid());
    EXPECT_EQ(service.ExitCode(), 0);
    EXPECT_TRUE(WaitUntil([] { return Empty(UserPortFolder()); }));
}

}  // namespace

namespace {

// Titles as web pages, mail subjects and documents have them: only a real extension gives
// way to ".pdf", and no PDF is a hidden file (the names as docs/services.md gives them).
TEST(JobSpoolerService, TwentyPrintsOfTitlesWithDotsAndBlanksGiveEachItsOwnPdf) {
    USERS_BUS(bus);
    struct Case {
        std::string title;
        std::string pdf;
    };
    const Case cases[] = {
        {"Vol. 1 accounts", "Vol. 1 accounts.pdf"},
        {"Vol. 2 invoices", "Vol. 2 invoices.pdf"},
        {"Release notes v2.0 final", "Release notes v2.0 final.pdf"},
        {"Minutes 12.03.2027", "Minutes 12.03.2027.pdf"},
        {"Minutes 13.03", "Minutes 13.03.pdf"},
        {"..\\..\\win style", "win style.pdf"},
        {".hidden notes", "hidden notes.pdf"},
        {"Report.docx", "Report.pdf"},
        {"Slides.final.pptx", "Slides.final.pdf"},
        {"Invoice 12.ps", "Invoice 12.pdf"},
        {"Example Domain - a page", "Example Domain - a page.pdf"},
        {"Re: Fwd: offer no. 7", "Re Fwd offer no. 7.pdf"},
        {"St. Mary's 2.5 update", "St. Mary's 2.5 update.pdf"},
        {"a.b.c d", "a.b.c d.pdf"},
        {"Q1/Q2 plan.txt", "Q2 plan.pdf"},
        {"node.js", "node.pdf"},
        {"version 10.2", "version 10.2.pdf"},
        {"ends in a dot.", "ends in a dot.pdf"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string marker = "Print number " + std::to_string(++number);
        const fs::path ps = *scratch / ("titled-" + std::to_string(number) + ".ps");
        std::ofstream(ps) << "%!PS\n/Helvetica findfont 20 scalefont setfont\n72 700 moveto ("
                          << marker << ") show showpage\n";
        ASSERT_EQ(
            Platform::RunProgram({"lp", "-d", "Vorla_PDF", "-t", c.title, ps.string()}).exitCode,
            0);
        const fs::path pdf = OutputFolder() / c.pdf;
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf); }, std::chrono::seconds(60)))
            << AllLogs();
        EXPECT_TRUE(WaitUntil([&] { return PdfText(pdf).find(marker) != std::string::npos; }))
            << PdfText(pdf);
    }
    // The same file name from two folders, printed as lp names it: the later replaces the
    // earlier, as the PDF of one name is replaced.
    for (const char* folder : {"first folder", "second folder"}) {
        fs::create_directories(*scratch / folder);
        const fs::path text = *scratch / folder / "report.txt";
        std::ofstream(text) << "Report from the " << folder << "\n";
        const int job = PrintForId(text);
        ASSERT_GT(job, 0);
        ASSERT_TRUE(WaitUntil([&] { return CompletedWell(job); }, std::chrono::seconds(60)))
            << JobStatus(job) << AllLogs();
    }
    EXPECT_NE(PdfText(OutputFolder() / "report.pdf").find("Report from the second folder"),
              std::string::npos);
    std::size_t pdfs = 0;
    for (const auto& entry : fs::directory_iterator(OutputFolder()))
        pdfs += entry.path().extension() == ".pdf" ? 1 : 0;
    EXPECT_EQ(pdfs, std::size(cases) + 1);
    EXPECT_TRUE(ServiceEnded()) << AllLogs();
}

}  // namespace
