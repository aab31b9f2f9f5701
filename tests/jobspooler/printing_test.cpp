// Printing to the virtual printer: the port, the service's watch and the engine server make
// each print a PDF, named and answered as its client asked.

#include <fcntl.h>

#include "tests/jobspooler/job_spooler_test_support.h"
#include "tests/support/tool_runner.h"

using namespace JobSpoolerTesting;

namespace {

TEST(JobSpoolerService, PrintingAManualPageThroughTheClientGivesItsPdf) {
    const fs::path ps = PostScriptOf("bash", {"man", "-t", "bash"});
    ASSERT_GT(fs::file_size(ps), 100000u);
    const fs::path reference = *scratch / "bash-reference.pdf";
    ASSERT_EQ(Platform::RunProgram({"ps2pdf", ps.string(), reference.string()}).exitCode, 0);
    // The user's default printer is another; the job's creation gives it back.
    ASSERT_TRUE(UseOwnDefaultPrinter("Office"));
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    std::string defaultWhilePrinting;
    JobSpoolerLib::ConversionProxy client;
    const bool converted = client.Convert(
        PrintSettings(u"bash manual", false),
        [&] {
            defaultWhilePrinting = DefaultDestination();
            return Print(ps);
        },
        true);
    EXPECT_TRUE(converted) << LogOf(service.Pid());
    EXPECT_EQ(defaultWhilePrinting, "Vorla_PDF");
    EXPECT_EQ(DefaultDestination(), "Office");
    const fs::path pdf = OutputFolder() / "bash manual.pdf";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf); })) << LogOf(service.Pid());
    EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", pdf.string()}).exitCode, 0);
    EXPECT_EQ(PdfText(pdf), PdfText(reference));
    EXPECT_EQ(PageCount(pdf), PageCount(reference));
    EXPECT_GT(PageCount(pdf), 50);
    // The port file was the engine's to remove.
    EXPECT_TRUE(WaitUntil([] { return Empty(UserPortFolder()); }));
    EXPECT_EQ(fs::status(UserPortFolder()).permissions(), fs::perms::owner_all);
    const std::string log = LogOf(service.Pid());
    EXPECT_NE(log.find("PrinterNotificationsLoop start"), std::string::npos) << log;
    ::kill(service.Pid(), SIGTERM);
    ASSERT_TRUE(service.WaitEnd(std::chrono::seconds(10)));
    const std::string ended = LogOf(service.Pid());
    EXPECT_NE(ended.find("PrinterNotificationsLoop end"), std::string::npos) << ended;
    EXPECT_NE(ended.find("PrinterNotificationsLoop stop"), std::string::npos) << ended;
    Platform::RunProgram({"lpadmin", "-x", "Office"});
}

TEST(JobSpoolerService, PrintingTakesTheOldestRecordFirstAndEachOnce) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    BusClient client;
    const Printed first{.output = u"first"};
    const Printed second{.output = u"second"};
    AnswerEvents firstAnswer(first.id);
    AnswerEvents secondAnswer(second.id);
    ASSERT_EQ(client.AddJob(PrintedJobText(first)), "i 0\n");
    ASSERT_EQ(client.AddJob(PrintedJobText(second)), "i 0\n");
    ASSERT_TRUE(Print(PagesPostScript("one", 1)));
    ASSERT_TRUE(firstAnswer.Wait()) << LogOf(service.Pid());
    EXPECT_TRUE(firstAnswer.Succeeded());
    // The second record waits for the next print: once the queue has handed the first print
    // over and holds nothing more, nothing may have answered it.
    ASSERT_TRUE(WaitUntil([] {
        const Platform::ProgramResult jobs = Platform::RunProgram({"lpstat", "-o", "Vorla_PDF"});
        return jobs.exitCode == 0 && jobs.output.empty();
    })) << "the queue still holds the first print";
    EXPECT_FALSE(secondAnswer.Wait(0));
    ASSERT_TRUE(Print(PagesPostScript("two", 2)));
    ASSERT_TRUE(secondAnswer.Wait()) << LogOf(service.Pid());
    EXPECT_TRUE(secondAnswer.Succeeded());
    ASSERT_TRUE(WaitUntil([] { return fs::exists(OutputFolder() / "second.pdf"); }));
    EXPECT_EQ(PageCount(OutputFolder() / "first.pdf"), 1);
    EXPECT_EQ(PageCount(OutputFolder() / "second.pdf"), 2);
    EXPECT_NE(PdfText(OutputFolder() / "second.pdf").find("two page 2"), std::string::npos);
}

TEST(JobSpoolerService, PrintingFailsWhenThePortWritesNothing) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    BusClient client;
    // A port folder that is not there: the port cannot write the job.
    ASSERT_EQ(AddVirtualQueue(*scratch / "no-such-folder"), 0);
    const Printed job{.output = u"lost"};
    AnswerEvents answer(job.id);
    ASSERT_EQ(client.AddJob(PrintedJobText(job)), "i 0\n");
    ASSERT_TRUE(Print(PagesPostScript("lost", 1)));
    ASSERT_TRUE(answer.Wait(20000));
    EXPECT_TRUE(answer.Failed());
    EXPECT_FALSE(answer.Succeeded());
    // The event is set before the line is written.
    EXPECT_TRUE(WaitUntil([&] {
        return LogOf(service.Pid()).find("printer port is unavailable") != std::string::npos;
    })) << LogOf(service.Pid());
    ASSERT_EQ(AddVirtualQueue(), 0);
}

TEST(JobSpoolerService, PrintingWhatNobodyAnnouncedGivesThePdfNamedAfterTheDocument) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    const fs::path ps = PagesPostScript("Invoice 12", 2);
    const std::string reference = ReferenceText(ps);
    ASSERT_NE(reference.find("Invoice 12 page 2"), std::string::npos) << reference;
    auto run = [](const std::vector<std::string>& command) {
        return Platform::RunProgram(command).exitCode == 0;
    };
    struct Case {
        const char* what;
        std::function<bool()> setUp;
        std::string defaultAfter;
    };
    const Case cases[] = {
        {"no default printer", [] { return true; }, ""},
        {"a default of the user's",
         [&] {
             return run({"lpadmin", "-p", "Office", "-v", "file:///dev/null", "-E"}) &&
                    run({"lpoptions", "-d", "Office"});
         },
         "Office"},
        {"a default of the server's",
         [&] {
             // The user's own choices are the file lpoptions writes.
             std::error_code ignored;
             fs::remove(*scratch / "home" / ".cups" / "lpoptions", ignored);
             return run({"lpadmin", "-d", "Office"});
         },
         "Office"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.setUp());
        ASSERT_EQ(DefaultDestination(), c.defaultAfter);
        ASSERT_TRUE(Print(ps));
        // Without a display nobody can be asked for the name: the job is named after the
        // printed document and lands in the default folder.
        const fs::path pdf = OutputFolder() / "Invoice 12.pdf";
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf); }, std::chrono::seconds(60)))
            << LogOf(service.Pid());
        EXPECT_TRUE(WaitUntil([] { return Empty(UserPortFolder()); }));
        EXPECT_EQ(PdfText(pdf), reference);
        EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", pdf.string()}).exitCode, 0);
        EXPECT_EQ(DefaultDestination(), c.defaultAfter);
        fs::remove(pdf);
    }
    EXPECT_EQ(LogOf(service.Pid()).find("printer port is unavailable"), std::string::npos);
}

TEST(JobSpoolerService, TheSuitesClientsConvertAFileWithoutADefaultPrinter) {
    ASSERT_EQ(DefaultDestination(), "");
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    const fs::path ps = PagesPostScript("Invoice 13", 1);
    // The default settings, as pdfcore convert sends them, but no main program opening it.
    ConversionSettings settings;
    settings.SetShowResultingPDF(false);
    JobSpoolerLib::ConversionProxy client;
    EXPECT_TRUE(client.ConvertFile(settings, Platform::Utf8::Decode(ps.string()), true))
        << LogOf(service.Pid());
    const fs::path pdf = OutputFolder() / "Invoice 13.pdf";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf); }));
    EXPECT_EQ(PdfText(pdf), ReferenceText(ps));
    EXPECT_EQ(DefaultDestination(), "");
}

TEST(JobSpoolerService, APrintOfAJobItsClientGaveUpIsNotTurnedIntoAQuestion) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    const fs::path ps = PagesPostScript("Given up", 1);
    // The client's print reached the server, but the client did not hear so (a spooler
    // program that ran out of its time) and withdrew its job; the print ends afterwards.
    int held = 0;
    JobSpoolerLib::ConversionProxy client;
    EXPECT_FALSE(client.Convert(
        PrintSettings(u"given up", true),
        [&] {
            held = PrintHeld(ps);
            return false;
        },
        true));
    ASSERT_GT(held, 0);
    // Nobody holds the service any more, but it stays past its idle time while the print may
    // come: the next one would not know the print is a withdrawn job's.
    EXPECT_TRUE(Polling::Stays([&] { return service.Ended(); }, false, std::chrono::seconds(8)));
    ASSERT_FALSE(service.Ended()) << LogOf(service.Pid());
    // From here a client of the test's holds it, for the print made after this one.
    Common::Bus::ServiceConnection holder(Names::kService, Names::kObject);
    EXPECT_THROW(holder.CallForText(Names::kInterface, Names::kLoadClientSettings, ""),
                 Common::Bus::ServiceFailure);
    const std::size_t before =
        Occurrences(AllLogs(), "No display to ask for the output file name on");
    ASSERT_TRUE(Release(held));
    ASSERT_TRUE(WaitUntil([&] { return Completed(held); }));
    const std::string dropped = "The print of a withdrawn job is dropped";
    const fs::path named = OutputFolder() / "Given up.pdf";
    // Either the service drops the print, or the engine server makes it a job of its own.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return LogOf(service.Pid()).find(dropped) != std::string::npos || fs::exists(named);
        },
        std::chrono::seconds(60)))
        << AllLogs();
    EXPECT_NE(LogOf(service.Pid()).find(dropped), std::string::npos) << AllLogs();
    // Without a display the engine server would have said it could not ask for a name.
    EXPECT_EQ(Occurrences(AllLogs(), "No display to ask for the output file name on"), before)
        << AllLogs();
    EXPECT_FALSE(fs::exists(named));
    EXPECT_TRUE(WaitUntil([] { return Empty(UserPortFolder()); })) << LogOf(service.Pid());

    // A print nobody announced, made after the withdrawal, is still the user's to name.
    const fs::path later = PagesPostScript("Printed later", 1);
    const int printed = PrintForId(later);
    ASSERT_GT(printed, 0);
    const fs::path laterPdf = OutputFolder() / "Printed later.pdf";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(laterPdf); }, std::chrono::seconds(60)))
        << AllLogs();
    EXPECT_EQ(PdfText(laterPdf), ReferenceText(later));
    EXPECT_EQ(Occurrences(LogOf(service.Pid()), dropped), 1u);
}

TEST(JobSpoolerService, PrintingALoadOfFourClientsLosesNothing) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    constexpr int kClients = 4;
    constexpr int kJobs = 10;
    std::vector<fs::path> sources;
    for (int c = 0; c < kClients; ++c)
        sources.push_back(PagesPostScript("client" + std::to_string(c), c + 1));
    std::vector<int> answered(kClients, 0);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            JobSpoolerLib::ConversionProxy client;
            for (int j = 0; j < kJobs; ++j) {
                const std::u16string name =
                    Platform::Utf8::Decode("load " + std::to_string(c) + "-" + std::to_string(j));
                if (client.Convert(
                        PrintSettings(name, true), [&] { return Print(sources[c]); }, true))
                    ++answered[c];
            }
        });
    }
    for (std::thread& t : clients)
        t.join();
    for (int c = 0; c < kClients; ++c)
        EXPECT_EQ(answered[c], kJobs) << "client " << c;
    // Jobs of several clients may be matched across clients, so the pages are counted whole.
    std::multiset<int> pages;
    std::multiset<int> expected;
    for (int c = 0; c < kClients; ++c) {
        for (int j = 0; j < kJobs; ++j) {
            const fs::path pdf =
                OutputFolder() / ("load " + std::to_string(c) + "-" + std::to_string(j) + ".pdf");
            WaitUntil([&] { return fs::exists(pdf); });
            pages.insert(PageCount(pdf));
            expected.insert(c + 1);
        }
    }
    EXPECT_EQ(pages, expected);
    EXPECT_TRUE(WaitUntil([] { return Empty(UserPortFolder()); }));
    EXPECT_EQ(LogOf(service.Pid()).find("printer port is unavailable"), std::string::npos);
}

// The browser's converter host, with pipes for the browser's end of its native messaging.
class ConverterHost {
public:
    ConverterHost() {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const std::string program = kHost.string();
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        toHost_ = in[1];
        fromHost_ = out[0];
    }
    ~ConverterHost() {
        Kill();
        ::close(toHost_);
        ::close(fromHost_);
    }
    bool Send(const std::string& message) {
        const uint32_t size = static_cast<uint32_t>(message.size());
        std::string frame(reinterpret_cast<const char*>(&size), sizeof size);
        frame += message;
        return ::write(toHost_, frame.data(), frame.size()) == static_cast<ssize_t>(frame.size());
    }
    // The host's next message, or nothing when none came within the limit.
    std::string Next(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto end = Clock::now() + limit;
        auto read = [&](std::size_t size) {
            std::string data;
            while (data.size() < size) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
                pollfd wait{fromHost_, POLLIN, 0};
                if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) != 1)
                    return std::string();
                char buffer[4096];
                const ssize_t got =
                    ::read(fromHost_, buffer, std::min(sizeof buffer, size - data.size()));
                if (got <= 0)
                    return std::string();
                data.append(buffer, static_cast<std::size_t>(got));
            }
            return data;
        };
        const std::string head = read(4);
        if (head.size() != 4)
            return {};
        uint32_t size = 0;
        std::memcpy(&size, head.data(), 4);
        return read(size);
    }
    void Kill() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    const fs::path kHost = fs::path(VORLA_BINARY_DIR) / "integrations" / "browser" /
                           "fox_doc_convert" / "vorla-foxdocconvert";
    pid_t pid_ = -1;
    int toHost_ = -1;
    int fromHost_ = -1;
};

// pdfcore convert FILE --wait, as the user runs it: its exit code and what it wrote.
TEST(JobSpoolerService, AClientThatDiesBeforeItPrintsLeavesNoJobToTheNextPrints) {
    ASSERT_TRUE(UseOwnDefaultPrinter("Office"));
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    // The browser's host announces a page and is killed while it waits for the browser to
    // print it.
    {
        ConverterHost host;
        ASSERT_TRUE(host.Send(R"({"id":1,"op":"SetWebBrowserPrint","tab":1})"));
        ASSERT_NE(host.Next().find("NS_OK"), std::string::npos);
        ASSERT_TRUE(
            host.Send(R"({"id":2,"op":"ConvertPage","title":"Ghost Page kill","command":32768})"));
        const std::string asked = host.Next();
        ASSERT_NE(asked.find("GetBoolPref"), std::string::npos) << asked;
        EXPECT_EQ(DefaultDestination(), "Vorla_PDF");
        host.Kill();
    }
    // The user's default printer comes back as the job goes.
    EXPECT_TRUE(WaitUntil([] { return DefaultDestination() == "Office"; })) << LogOf(service.Pid());
    // The next three jobs from outside, a print nobody announced and a client that waits for
    // its conversion among them, each become their own document's PDF.
    const fs::path first = PagesPostScript("After kill", 1);
    ASSERT_TRUE(Print(first));
    const fs::path firstPdf = OutputFolder() / "After kill.pdf";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(firstPdf); }, std::chrono::seconds(60)))
        << AllLogs();
    const fs::path second = PagesPostScript("Second after kill", 2);
    const CodecInterop::ToolResult converted = PdfcoreConvert(second);
    EXPECT_EQ(converted.exitCode, 0) << converted.out << converted.err << AllLogs();
    const fs::path secondPdf = OutputFolder() / "Second after kill.pdf";
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(secondPdf); }));
    const fs::path third = PagesPostScript("Third after kill", 3);
    ASSERT_TRUE(Print(third));
    const fs::path thirdPdf = OutputFolder() / "Third after kill.pdf";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(thirdPdf); }, std::chrono::seconds(60)))
        << AllLogs();
    EXPECT_EQ(PdfText(firstPdf), ReferenceText(first));
    EXPECT_EQ(PdfText(secondPdf), ReferenceText(second));
    EXPECT_EQ(PdfText(thirdPdf), ReferenceText(third));
    EXPECT_FALSE(fs::exists(OutputFolder() / "Ghost Page kill.pdf"));
    // With nothing left to do the plain server ends.
    EXPECT_TRUE(service.WaitEnd(std::chrono::seconds(30))) << LogOf(service.Pid());
    EXPECT_EQ(service.ExitCode(), 0);
    EXPECT_TRUE(WaitUntil([] { return Empty(UserPortFolder()); }));
    Platform::RunProgram({"lpadmin", "-x", "Office"});
}

// A TIFF of `pages` pages of 300 x 150 pixels at 100 dpi, LZW-compressed, each page naming
// itself: 216 x 108 points a page.
fs::path TiffOf(const std::string& name, int pages) {
    const fs::path file = *scratch / (name + ".tif");
    const std::string program =
        "/Helvetica findfont 24 scalefont setfont 1 1 " + std::to_string(pages) +
        " { 10 60 moveto (TIFF page ) show 3 string cvs show showpage } for";
    Platform::RunProgram({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=tiff24nc",
                          "-sCompression=lzw", "-r100", "-g300x150", "-o", file.string(), "-c",
                          program});
    return file;
}

// The page sizes pdfinfo reads, one "W x H" a page.
std::vector<std::string> PageSizes(const fs::path& pdf) {
    const std::string info =
        Platform::RunProgram({"pdfinfo", "-f", "1", "-l", "100", pdf.string()}).output;
    std::vector<std::string> sizes;
    std::istringstream lines(info);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t at = line.find(" size:");
        if (line.rfind("Page ", 0) == 0 && at != std::string::npos) {
            std::string size = line.substr(at + 6);
            size.erase(0, size.find_first_not_of(' '));
            sizes.push_back(size.substr(0, size.find(" pts")));
        }
    }
    return sizes;
}

TEST(JobSpoolerService, PrintingATextAPdfAPictureAndATiffGivesEachItsPdf) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    // The prints come one after the other, each once the one before is a PDF: on a busy machine
    // that takes longer than the plain server's idle time, and the port of this test has no bus
    // to start the next service. A client of the test's holds the service until the last.
    Common::Bus::ServiceConnection holder(Names::kService, Names::kObject);
    EXPECT_THROW(holder.CallForText(Names::kInterface, Names::kLoadClientSettings, ""),
                 Common::Bus::ServiceFailure);
    const fs::path text = *scratch / "memo notes.txt";
    std::ofstream(text) << "Memo line one\nSecond line, caf\xC3\xA9 \xE2\x82\xAC 5\n\fPage two\n";
    // A PDF of two pages as Debian's converter makes it.
    const fs::path pdfSource = *scratch / "Two pages.pdf";
    ASSERT_EQ(Platform::RunProgram(
                  {"ps2pdf", PagesPostScript("two pages source", 2).string(), pdfSource.string()})
                  .exitCode,
              0);
    const fs::path picture = *scratch / "Picture.png";
    ASSERT_EQ(
        Platform::RunProgram({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=png16m",
                              "-r100", "-g300x150", "-o", picture.string(), "-c", "showpage"})
            .exitCode,
        0);
    const fs::path tiff = TiffOf("Two page TIFF", 2);
    ASSERT_EQ(
        Occurrences(Platform::RunProgram({"tiffinfo", tiff.string()}).output, "TIFF Directory"),
        2u);
    struct Case {
        fs::path file;
        const char* pdf;
        int pages;
        std::string text;  // a line the PDF's text holds
    };
    const Case cases[] = {
        {text, "memo notes.pdf", 2, "Second line, caf\xC3\xA9 \xE2\x82\xAC 5"},
        {pdfSource, "Two pages.pdf", 2, "two pages source page 2"},
        {picture, "Picture.pdf", 1, ""},
        {tiff, "Two page TIFF.pdf", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pdf);
        ASSERT_TRUE(Print(c.file));
        const fs::path pdf = OutputFolder() / c.pdf;
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf); }, std::chrono::seconds(60)))
            << AllLogs();
        EXPECT_TRUE(WaitUntil([&] { return PageCount(pdf) == c.pages; })) << PageCount(pdf);
        EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", pdf.string()}).exitCode, 0);
        if (!c.text.empty())
            EXPECT_NE(PdfText(pdf).find(c.text), std::string::npos) << PdfText(pdf);
    }
    EXPECT_EQ(PdfText(OutputFolder() / "Two pages.pdf"), PdfText(pdfSource));
    // Each picture of the TIFF is a page of its own size: 300 x 150 pixels at 100 dpi.
    EXPECT_EQ(PageSizes(OutputFolder() / "Two page TIFF.pdf"),
              (std::vector<std::string>{"216 x 108", "216 x 108"}));
    EXPECT_TRUE(WaitUntil([] { return Empty(UserPortFolder()); }));
}

TEST(JobSpoolerService, TheSuitesClientsConvertAMultiPageTiffPageByPage) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    const fs::path lzw = TiffOf("multi", 3);
    // The same pages as scanners write them, JPEG-compressed in YCbCr by libtiff.
    const fs::path jpeg = *scratch / "multi jpeg.tif";
    ASSERT_EQ(
        Platform::RunProgram({"tiffcp", "-c", "jpeg:90", "-r", "16", lzw.string(), jpeg.string()})
            .exitCode,
        0);
    for (const fs::path& tiff : {lzw, jpeg}) {
        SCOPED_TRACE(tiff.filename().string());
        const fs::path reference = *scratch / (tiff.stem().string() + "-reference.pdf");
        ASSERT_EQ(
            Platform::RunProgram({"img2pdf", tiff.string(), "-o", reference.string()}).exitCode, 0);
        ASSERT_EQ(PageSizes(reference).size(), 3u);
        // As pdfcore convert and the editor's Open send it, but no main program opening it.
        ConversionSettings settings;
        settings.SetShowResultingPDF(false);
        JobSpoolerLib::ConversionProxy client;
        EXPECT_TRUE(client.ConvertFile(settings, Platform::Utf8::Decode(tiff.string()), true))
            << AllLogs();
        const fs::path pdf = OutputFolder() / (tiff.stem().string() + ".pdf");
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf); }));
        EXPECT_EQ(PageSizes(pdf), PageSizes(reference));
        EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", pdf.string()}).exitCode, 0);
        // Each page shows its picture, as the peer's does: its text is on it, not a white page.
        for (int page = 1; page <= 3; ++page) {
            const std::string drawn =
                Platform::RunProgram({"pdftoppm", "-r", "100", "-gray", "-f", std::to_string(page),
                                      "-l", std::to_string(page), "-singlefile", pdf.string()})
                    .output;
            const std::string peer =
                Platform::RunProgram({"pdftoppm", "-r", "100", "-gray", "-f", std::to_string(page),
                                      "-l", std::to_string(page), "-singlefile",
                                      reference.string()})
                    .output;
            ASSERT_EQ(drawn.size(), peer.size());
            std::size_t dark = 0;
            double difference = 0;
            for (std::size_t i = drawn.size() - 300 * 150; i < drawn.size(); ++i) {
                dark += static_cast<unsigned char>(drawn[i]) < 128 ? 1 : 0;
                difference += std::abs(static_cast<int>(static_cast<unsigned char>(drawn[i])) -
                                       static_cast<int>(static_cast<unsigned char>(peer[i])));
            }
            EXPECT_GT(dark, 100u) << "page " << page;
            EXPECT_LE(difference / (300 * 150), 1.0) << "page " << page;
        }
    }
}

TEST(JobSpoolerService, PrintingWhatCannotBecomeAPdfFailsInThePrintServerWithItsReason) {
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    const fs::path archive = *scratch / "archive.zip";
    std::ofstream(archive, std::ios::binary) << std::string("PK\x03\x04\x14\0\0\0", 8) << "data";
    struct Case {
        const char* what;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"sent as it is", {"-o", "raw"}},
        {"typed by the server", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> command = {"lp", "-d", "Vorla_PDF"};
        command.insert(command.end(), c.options.begin(), c.options.end());
        command.push_back(archive.string());
        const Platform::ProgramResult sent = Platform::RunProgram(command);
        const std::size_t at = sent.output.find("Vorla_PDF-");
        ASSERT_NE(at, std::string::npos) << sent.output;
        const int job = std::atoi(sent.output.c_str() + at + 10);
        ASSERT_TRUE(WaitUntil([&] {
            const std::string status = JobStatus(job);
            return status.find("aborted") != std::string::npos ||
                   status.find("makes PDFs of") != std::string::npos;
        })) << JobStatus(job);
        EXPECT_NE(JobStatus(job).find("Vorla PDF makes PDFs of PostScript, PDF, TIFF and text"),
                  std::string::npos)
            << JobStatus(job);
    }
    EXPECT_TRUE(WaitUntil([] { return Empty(UserPortFolder()); }));
    EXPECT_FALSE(fs::exists(OutputFolder() / "archive.pdf"));
}

TEST(JobSpoolerService, AConversionThatFailsSaysWhyOnStandardError) {
    const fs::path broken = *scratch / "broken page.ps";
    std::ofstream(broken) << "%!PS\n/Helvetica findfont 12 scalefont setfont\n"
                             "72 72 moveto (part) show showpage\nnosuchoperator\n";
    const std::string gsError = GhostscriptError(broken);
    ASSERT_EQ(gsError.rfind("Error: /undefined in nosuchoperator", 0), 0u) << gsError;
    const fs::path archive = *scratch / "archive.zip";
    std::ofstream(archive, std::ios::binary) << std::string("PK\x03\x04\x14\0\0\0", 8) << "data";
    // Without a service on the bus and none the bus can start.
    {
        const CodecInterop::ToolResult run = PdfcoreConvert(broken);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "not converted\n");
        EXPECT_EQ(run.err.rfind("pdfcore: convert: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("org.vorla.JobSpooler"), std::string::npos) << run.err;
    }
    ServiceProcess service;
    ASSERT_TRUE(service.WaitReady());
    struct Case {
        fs::path file;
        std::string reason;  // what the standard error's line begins with after the prefix
    };
    const Case cases[] = {
        {broken, gsError},
        {*scratch / "no such document.ps",
         "no such file: " + scratch->Path().string() + "/no such document.ps"},
        {archive,
         "the print server aborted the job: Vorla PDF makes PDFs of PostScript, PDF, "
         "TIFF and text documents only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const CodecInterop::ToolResult run = PdfcoreConvert(c.file);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "not converted\n");
        EXPECT_EQ(run.err.rfind("pdfcore: convert: " + c.reason, 0), 0u) << run.err << AllLogs();
        // And the reason is logged.
        EXPECT_NE(AllLogs().find("Not converted: " + c.reason), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(OutputFolder() / "broken page.pdf"));
}

}  // namespace
