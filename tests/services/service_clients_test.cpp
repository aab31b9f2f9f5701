// The clients of the conversion service and of the helper service against a stand-in service
// on a private session bus (the test runs under dbus-run-session).

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/document/model/document_helpers.h"
#include "common/assist_client/previewers_switcher.h"
#include "common/conversion_client/conversion_interfaces.h"
#include "common/logger/logger.h"
#include "common/records/serialization.h"
#include "common/sessions/session_helpers.h"
#include "common/sync/event.h"
#include "platform/installer_products/installer_products.h"
#include "platform/process/run_program.h"
#include "platform/process/test_process_list.h"
#include "platform/utf8/utf8.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/test_scratch_folder.h"

// The tests start a fake D-Bus service as a child process, call a client in this process, and
// compare the client's answer with the calls the child wrote to its record file and with the lines
// the client logged. FakeService joins the two sides: its options decide how the child answers,
// and Calls() reads back what the child received. Tests that print also put fake programs at the
// front of PATH, which append their command lines to programs.log. The bus names, the scratch
// folder, the environment and the product catalogue are shared, so the tests must run one after
// another and put back what they change. main() sets the folders and the environment first,
// because the children inherit them.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Common::Conversion::ClientSettings;
using Common::Conversion::ConversionContext;
using Common::Conversion::ConversionSettings;
using Core::Testing::ScratchFolder;
using Platform::InstallerProducts;

// Points to a local variable of main() and is set just while the tests run. The helpers below
// dereference it without a check, so they cannot be used before main() has set it, for instance
// from a static initializer.
ScratchFolder* scratch = nullptr;

std::string Utf8(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

// One entry of the record file. The argument holds raw bytes and may contain line feeds, which is
// why the file gives its length before it.
struct Call {
    std::string method;
    std::string argument;
    std::string note;  // After Add_Job: whether the events existed.
};

// The stand-in service, started for one test and ended with it.
class FakeService {
public:
    // Returns once the child has created its ready file, which it does after it has taken its bus
    // name and registered its methods, so a client may call at once. A start that fails is not
    // reported here; it shows in the client calls of the test. The options must come as name and
    // value, because the child reads its arguments in pairs.
    explicit FakeService(const std::string& kind, std::vector<std::string> options = {}) {
        // Gives each instance its own files, such as spooler-1.calls and then spooler-2.calls.
        // With a shared name, a second service would seem ready because of the first one's file,
        // and its calls would be appended to the older ones.
        static int counter = 0;
        const std::string stem = kind + "-" + std::to_string(++counter);
        record_ = *scratch / (stem + ".calls");
        const fs::path ready = *scratch / (stem + ".ready");
        std::vector<std::string> argv = {FAKE_SERVICE,   kind,       "--ready",
                                         ready.string(), "--record", record_.string()};
        argv.insert(argv.end(), options.begin(), options.end());
        // These pointers lead into the strings of argv, so argv must not change or go away until
        // the child is spawned. The closing null pointer marks the end of the list for
        // posix_spawn.
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        // The child gets the environment as it is now, with the bus address and the XDG folders
        // that main() set; that is how both processes come to look for the named events in the
        // same place. On failure pid_ goes back to -1, so that Stop() does nothing.
        if (::posix_spawn(&pid_, args[0], nullptr, nullptr, args.data(), environ) != 0)
            pid_ = -1;
        // Polls up to 200 times with 25 ms between, so it gives up after about 5 seconds.
        for (int i = 0; i < 200 && !fs::exists(ready); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        // Creates an empty record if there is none yet; append mode leaves an existing one
        // untouched.
        std::ofstream(record_, std::ios::app);
    }
    ~FakeService() { Stop(); }

    // Ends the service; its name is free again afterwards.
    void Stop() {
        // Makes a second Stop() harmless: tests stop a service by hand and the destructor stops it
        // again. It also keeps -1 away from kill(), where it would mean every process the user may
        // signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            // Waiting reaps the child and makes sure it has ended, with its bus connection closed,
            // before a following service asks for the same name.
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

    // Can be read while the service still runs: the child writes and closes its record before it
    // answers, so the entry is complete once a client call has returned. A record of the bytes
    // "Delete_Job", line feed, "5", line feed, "hello", line feed gives one Call with the argument
    // "hello" and an empty note.
    std::vector<Call> Calls() const {
        std::vector<Call> calls;
        std::ifstream in(record_, std::ios::binary);
        std::string method;
        while (std::getline(in, method)) {
            std::string length;
            std::getline(in, length);
            Call call{method, std::string(std::stoul(length), '\0'), ""};
            // Reads by length and not by line, since the XML in the argument has line feeds of its
            // own.
            in.read(call.argument.data(), static_cast<std::streamsize>(call.argument.size()));
            // Skips the line feed after the argument. Without this the next getline would return
            // an empty line as the note or as the next method.
            in.ignore(1);
            // An Add_Job record has one line more than the others; left unread, it would be taken
            // for the next method name.
            if (method == "Add_Job")
                std::getline(in, call.note);
            calls.push_back(std::move(call));
        }
        return calls;
    }

private:
    fs::path record_;
    pid_t pid_ = -1;
};

// The lines of this process's log so far.
std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    // With an error code, a missing log folder gives an empty list instead of an exception.
    std::error_code error;
    // The underscore belongs to the match: for process 42 the ending is "_42.log", which
    // "x_142.log" does not have.
    const std::string own = "_" + std::to_string(::getpid()) + ".log";
    for (const auto& entry : fs::directory_iterator(*scratch / "data" / "VOZ Uvozurir", error)) {
        const std::string name = entry.path().filename().string();
        // The length is compared first because the subtraction is unsigned: for a shorter name it
        // would wrap round, and compare() would throw.
        if (name.size() < own.size() ||
            name.compare(name.size() - own.size(), own.size(), own) != 0)
            continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
    }
    return lines;
}

// The lines logged while `body` ran.
std::vector<std::string> LoggedBy(const std::function<void()>& body) {
    // Counts the lines there are and later drops that many from the front, so lines of earlier
    // tests do not disturb a count. This needs a log that just grows between the two readings; if
    // it shrank, erase() would run past the end.
    const std::size_t before = LogLines().size();
    body();
    std::vector<std::string> lines = LogLines();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
    return lines;
}

ConversionContext ReadJob(const std::string& document) {
    ConversionContext context;
    // EXPECT and not ASSERT, because ASSERT can be used only in functions that return void. After
    // a failure the test goes on with whatever was read.
    EXPECT_TRUE(Common::Serialization::FromXmlString(Platform::Utf8::Decode(document), context));
    return context;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct AnswerCase {
    const char* answer;
    bool result;
};

TEST(ConversionClient, AWaitingConversionAnswersWhatTheEngineServerSignalled) {
    // In the "both" case the fake sets the success event and then the failure event, and the
    // conversion must still count as a success.
    const AnswerCase cases[] = {{"success", true}, {"fail", false}, {"both", true}};
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.answer);
        // The fake sets its events while it handles Add_Job, before the callback has printed. The
        // signal must therefore last until the client begins to wait.
        FakeService service("spooler", {"--on-add", c.answer});
        ConversionSettings settings;
        settings.SetOutputFile(u"/tmp/Quarterly & <report>.pdf");
        // The callback counts its runs and returns true, so the check below shows that it printed
        // exactly once.
        int printed = 0;
        EXPECT_EQ(Common::Conversion::Conversion().Convert(
                      settings, [&] { return ++printed > 0; }, true),
                  c.result);
        EXPECT_EQ(printed, 1);
        const std::vector<Call> calls = service.Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, "Add_Job");
        // The events were there before the job was: no answer can be missed.
        EXPECT_EQ(calls[0].note, "events");
        // The identifier in the job is also what the event names are built from, so the test can
        // look for the very events the client made.
        const ConversionContext job = ReadJob(calls[0].argument);
        EXPECT_EQ(job.GetConversionSetts(), settings);
        EXPECT_FALSE(job.GetNeedResponse());
        EXPECT_EQ(job.GetConversionId().size(), 38u);
        EXPECT_TRUE(Contains(calls[0].argument, "<val class_id=\"0\""));
        // Closed afterwards: nobody holds them any more.
        EXPECT_FALSE(Event::Exists(SecurityHelper::SuccessEventName(job.GetConversionId())));
    }
}

TEST(ConversionClient, WithoutWaitingItAnswersRightAfterPrintingAndMakesNoEvents) {
    // No --on-add is given, so the fake sets no event, and the client has to return without one.
    FakeService service("spooler");
    EXPECT_TRUE(Common::Conversion::Conversion().Convert(
        ConversionSettings(), [] { return true; }, false));
    const std::vector<Call> calls = service.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].note, "no events");
}

TEST(ConversionClient, AFailedPrintWithdrawsTheSameJob) {
    {
        // The braces end this service before the second one below asks for the same bus name.
        FakeService service("spooler");
        EXPECT_FALSE(Common::Conversion::Conversion().Convert(
            ConversionSettings(), [] { return false; }, true));
        const std::vector<Call> calls = service.Calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].method, "Delete_Job");
        // Comparing the whole text also compares the identifier, so a withdrawal that made a new
        // job record would fail here.
        EXPECT_EQ(calls[1].argument, calls[0].argument);
    }
    // The withdrawal fails as well: logged, still false, and what the client says is that the
    // print failed, not the service's answer to the withdrawal.
    FakeService refusing("spooler", {"--delete-result", "0x80004005"});
    const std::vector<std::string> logged = LoggedBy([] {
        EXPECT_FALSE(Common::Conversion::Conversion().Convert(
            ConversionSettings(), [] { return false; }, false));
    });
    // The order matters as well as the count: the failed withdrawal is logged first and the failed
    // print last.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_TRUE(Contains(logged[0], "no longer announced")) << logged[0];
    EXPECT_TRUE(Contains(logged[1], "not printed to the virtual printer")) << logged[1];
    EXPECT_EQ(Common::Conversion::LastConversionFailure(),
              "the document was not printed to the virtual printer");
    EXPECT_EQ(refusing.Calls().size(), 2u);
}

TEST(ConversionClient, ARefusedJobIsNotPrinted) {
    // The fake parses this with base 0, so the 0x prefix makes it hexadecimal. 0x80004005 is
    // 2147500037, which as a 32-bit signed number becomes -2147467259, and the client must take
    // that as a refusal.
    FakeService service("spooler", {"--add-result", "0x80004005"});
    bool printed = false;
    const std::vector<std::string> logged = LoggedBy([&] {
        EXPECT_FALSE(Common::Conversion::Conversion().Convert(
            ConversionSettings(), [&] { return printed = true; }, true));
    });
    EXPECT_FALSE(printed);
    ASSERT_EQ(logged.size(), 1u);
    // It says what happened, not the code of the answer.
    EXPECT_TRUE(Contains(logged[0], "the conversion service did not take the job")) << logged[0];
    EXPECT_FALSE(Contains(logged[0], "Unknown error")) << logged[0];
    EXPECT_EQ(Common::Conversion::LastConversionFailure(),
              "the conversion service did not take the job");
}

TEST(ConversionClient, WithoutTheServiceNothingIsPrintedAndOneLineIsLogged) {
    // No FakeService is made here, and earlier ones ended with their tests, so nobody owns the
    // name. The test also counts on a bus that has no service file for it.
    bool printed = false;
    const std::vector<std::string> logged = LoggedBy([&] {
        EXPECT_FALSE(Common::Conversion::Conversion().Convert(
            ConversionSettings(), [&] { return printed = true; }, true));
    });
    EXPECT_FALSE(printed);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(Contains(logged[0], "does not run and the session bus cannot start it"))
        << logged[0];
    EXPECT_TRUE(Contains(logged[0], "ThreadId = "));
}

TEST(ConversionClient, TheWaitEndsWhenTheServiceLeavesTheBus) {
    // With "exit" the fake leaves its event loop without setting an event, and its process ends.
    // Nothing but the loss of the service can then end the client's wait.
    FakeService service("spooler", {"--on-add", "exit"});
    // Taken after the constructor has returned, so the time the service needs to start does not
    // count towards the one second.
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> logged = LoggedBy([] {
        EXPECT_FALSE(Common::Conversion::Conversion().Convert(
            ConversionSettings(), [] { return true; }, true));
    });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(logged.size(), 1u);
}

TEST(ConversionClient, AnEmptyPrintCallbackIsTheCallersFault) {
    // The service has to run: without it the client returns false before it reaches the callback,
    // and nothing would be thrown.
    FakeService service("spooler");
    EXPECT_THROW(Common::Conversion::Conversion().Convert(ConversionSettings(), {}, false),
                 std::bad_function_call);
}

// Stand-ins for the office program and the spooler: they record how they were called; the
// office program writes an empty laid-out file where it was asked to.
void InstallFakePrinting() {
    const fs::path bin = *scratch / "bin";
    fs::create_directories(bin);
    // The loop over the arguments keeps the one after --outdir in out and the final one in last.
    // For a last argument /x/letter.doc, basename gives letter.doc, cutting the extension gives
    // letter, and the file written is letter.pdf in that folder. printf turns %% into a single
    // percent sign.
    std::ofstream(bin / "soffice")
        << "#!/bin/sh\n"
           "echo soffice \"$@\" >> \""
        << (*scratch / "programs.log").string()
        << "\"\n"
           "out=\nfor a; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; last=$a; done\n"
           "name=$(basename \"$last\"); printf '%%PDF-1.4\\n' > \"$out/${name%.*}.pdf\"\n";
    // Logs its arguments and prints nothing. Each run adds one line, so the number of lines in
    // programs.log is the number of programs started.
    std::ofstream(bin / "lp") << "#!/bin/sh\necho lp \"$@\" >> \""
                              << (*scratch / "programs.log").string() << "\"\n";
    // The streams above are temporaries, closed at the end of their statements. That matters,
    // since Linux refuses to execute a file that is still open for writing.
    fs::permissions(bin / "soffice", fs::perms::owner_all);
    fs::permissions(bin / "lp", fs::perms::owner_all);
    // The folder goes in front of the old value, so the fakes are found before installed programs
    // of the same name, while sh, basename and the rest are still found behind it.
    const std::string path = ::getenv("PATH") != nullptr ? ::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
}

// Takes one leading entry off PATH and leaves a PATH that starts otherwise as it is. It expects
// PATH to be set, which InstallFakePrinting sees to.
void UninstallFakePrinting() {
    const std::string bin = (*scratch / "bin").string() + ":";
    std::string path = ::getenv("PATH");
    if (path.rfind(bin, 0) == 0)
        ::setenv("PATH", path.substr(bin.size()).c_str(), 1);
}

// Removes the log after reading it, so each call returns just the programs started since the one
// before. Without a log the list is empty.
std::vector<std::string> ProgramCalls() {
    std::vector<std::string> lines;
    std::ifstream in(*scratch / "programs.log");
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    fs::remove(*scratch / "programs.log");
    return lines;
}

// The catalogue stays in force for this process until a test passes std::nullopt, so a test that
// calls this has to reset it at its end.
void HaveLibreOffice() {
    InstallerProducts::Catalogue catalogue;
    catalogue.products.push_back(
        {InstallerProducts::kOfficeSuiteCode,
         {{InstallerProducts::kWriterFeature, InstallerProducts::kStateLocal},
          {InstallerProducts::kCalcFeature, InstallerProducts::kStateLocal}}});
    InstallerProducts::SetCatalogueForTesting(catalogue);
}

TEST(ConversionClient, ConvertingADocumentPrintsItByNameAndKeepsTheDefaultPrinter) {
    InstallFakePrinting();
    HaveLibreOffice();
    const fs::path document = scratch->Write("letter.doc", "a letter");
    {
        FakeService service("spooler", {"--on-add", "success"});
        ConversionSettings settings;
        EXPECT_TRUE(Common::Conversion::Conversion().ConvertFile(
            settings, Platform::Utf8::Decode(document.string()), true));
        // ConvertFile changes the caller's settings, and the same flag must also be in the job
        // that was sent.
        EXPECT_TRUE(settings.GetDisableSetDefaultPrinter());
        const std::vector<Call> calls = service.Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE(ReadJob(calls[0].argument).GetConversionSetts().GetDisableSetDefaultPrinter());
        const std::vector<std::string> programs = ProgramCalls();
        // Two programs in a fixed order: the office program lays the document out, then lp prints
        // the result.
        ASSERT_EQ(programs.size(), 2u);
        EXPECT_TRUE(Contains(programs[0], "--convert-to pdf"));
        EXPECT_TRUE(Contains(programs[0], document.string()));
        // The space at the end is part of the check: it shows that the title stops after
        // letter.doc and is not, say, letter.docx.
        EXPECT_TRUE(Contains(programs[1], "lp -d Vorla_PDF -t letter.doc "));
    }
    // A workbook prints to the default printer, which the service is to set.
    {
        FakeService service("spooler", {"--on-add", "success"});
        ConversionSettings settings;
        EXPECT_TRUE(Common::Conversion::Conversion().ConvertFile(
            settings, Platform::Utf8::Decode(scratch->Write("sums.xlsx", "x").string()), false));
        EXPECT_FALSE(settings.GetDisableSetDefaultPrinter());
        const std::vector<std::string> programs = ProgramCalls();
        ASSERT_EQ(programs.size(), 2u);
        // Without -d, lp uses the default printer.
        EXPECT_TRUE(Contains(programs[1], "lp -t sums.xlsx "));
    }
    // Nothing is left in the private folder once the conversion is over.
    std::error_code error;
    // rfind with position 0 tests the start of the name, so 0 would mean a left-over that begins
    // with office-. If the folder does not exist, the loop has nothing to check.
    for (const auto& entry : fs::directory_iterator(*scratch / "run" / "vorla-pdf", error))
        EXPECT_NE(entry.path().filename().string().rfind("office-", 0), 0u) << entry.path();
    InstallerProducts::SetCatalogueForTesting(std::nullopt);
    UninstallFakePrinting();
}

TEST(ConversionClient, TheProgramsOtherFilesBecomeWhatTheServiceWrote) {
    InstallFakePrinting();
    HaveLibreOffice();
    const fs::path folder = *scratch / "beside";
    fs::create_directories(folder);
    const fs::path notes = folder / "notes.rtf";
    std::ofstream(notes) << "{\\rtf1 notes}";
    // A PDF of the same name beside the source is never the target.
    const fs::path beside = folder / "notes.pdf";
    // The content serves as a marker, read again at the end to show that no conversion touched
    // this file.
    std::ofstream(beside) << "mine";
    // What the service writes: a PDF Ghostscript made.
    const fs::path written = *scratch / "written.pdf";
    // The fake soffice writes little more than a header, so a real PDF with other bytes lets the
    // comparison below tell the service's file from the laid-out one.
    ASSERT_EQ(Platform::RunProgram({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-o",
                                    written.string(), "-c",
                                    "/Helvetica findfont 20 scalefont setfont 72 700 moveto "
                                    "(Written) show showpage"})
                  .exitCode,
              0);
    {
        // The fake copies the PDF to the job's output file before it sets the success event, so
        // the file is complete when the client's wait ends.
        FakeService service("spooler", {"--on-add", "success", "--output", written.string()});
        fs::path target;
        ASSERT_TRUE(DocumentHelpers::ConvertFileToPdf(notes, target));
        EXPECT_NE(target.parent_path(), folder);
        std::ifstream a(target, std::ios::binary), b(written, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
                  std::string(std::istreambuf_iterator<char>(b), {}));
        // The job asked for exactly that file, without dialogs or a shown result.
        const std::vector<Call> calls = service.Calls();
        ASSERT_FALSE(calls.empty());
        const ConversionSettings sent = ReadJob(calls[0].argument).GetConversionSetts();
        EXPECT_EQ(sent.GetOutputFile(), target.u16string());
        EXPECT_FALSE(sent.GetChooseFile());
        EXPECT_FALSE(sent.GetShowResultingPDF());
        EXPECT_FALSE(sent.GetShowBaloon());
        EXPECT_FALSE(sent.GetSendMailAfterConvert());
        fs::remove(target);
    }
    // The service fails the job, or answers success without writing: nothing to open.
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--on-add", "fail"},
                                                    std::vector<std::string>{"--on-add", "both"}}) {
        FakeService service("spooler", options);
        // Starts with a path in it, so that an empty target afterwards proves that a failure
        // clears it. In the "both" case success is signalled but the fake copies nothing, so the
        // signal alone must not count.
        fs::path target = "/left/over.pdf";
        EXPECT_FALSE(DocumentHelpers::ConvertFileToPdf(notes, target));
        EXPECT_TRUE(target.empty());
    }
    std::ifstream kept(beside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
    // Called just to remove the log, so that the next test does not count these programs.
    ProgramCalls();
    InstallerProducts::SetCatalogueForTesting(std::nullopt);
    UninstallFakePrinting();
}

// A session bus of the test's own whose one service folder holds what the test put there.
std::string ActivatingBusConfig(const fs::path& folder) {
    // The configuration names no standard service folders, so services installed on the machine
    // cannot be started by this bus. The policy has to allow owning, sending and receiving, since
    // a bus without such rules refuses them. The folder's path goes into the XML unescaped and
    // must not contain characters such as & or <.
    const fs::path config = folder / "bus.conf";
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>\n<servicedir>"
        << (folder / "services").string()
        << "</servicedir>\n<policy context=\"default\"><allow send_destination=\"*\"/>"
           "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n";
    return config.string();
}

// Whether the program has a converter for a file: its own for pictures and text; for other
// files the conversion service, running or started by the bus, and the programs that print
// them. Asking starts nothing.
TEST(ConversionClient, AConverterIsReachableThroughTheServiceAndThePrintingPrograms) {
    InstallFakePrinting();
    HaveLibreOffice();
    const fs::path letter = scratch->Write("letter.docx", "a letter");
    const fs::path sheet = scratch->Write("plain.ps", "%!PS\nshowpage\n");
    const fs::path photo = scratch->Write("photo.png", "not decoded");
    const fs::path readme = scratch->Write("readme.txt", "text");
    // Gives one digit per file in the order letter, sheet, photo, readme. "0011" means that only
    // the picture and the text can be converted.
    const auto reachable = [&] {
        std::string answers;
        for (const fs::path& file : {letter, sheet, photo, readme})
            answers += DocumentHelpers::IsConverterReachable(file) ? '1' : '0';
        return answers;
    };
    // No service on the bus, none the bus could start: only the program's own converters.
    EXPECT_EQ(reachable(), "0011");
    {
        FakeService service("spooler");
        EXPECT_EQ(reachable(), "1111");
        // Without the office program only what the spooler prints by itself.
        const std::string path = ::getenv("PATH");
        // This folder replaces PATH instead of going in front of it, so an installed office
        // program is not found either. The letter then drops out and the answer becomes "0111".
        const fs::path spoolerOnly = *scratch / "spooler-only";
        fs::create_directories(spoolerOnly);
        fs::copy_file(*scratch / "bin" / "lp", spoolerOnly / "lp",
                      fs::copy_options::overwrite_existing);
        ::setenv("PATH", spoolerOnly.c_str(), 1);
        EXPECT_EQ(reachable(), "0111");
        ::setenv("PATH", path.c_str(), 1);
        EXPECT_TRUE(service.Calls().empty()) << "asking called the service";
    }
    // A service the bus starts on the first call is reachable too; asking does not start it.
    {
        const fs::path folder = *scratch / "activating";
        const fs::path started = folder / "started";
        fs::create_directories(folder / "services");
        // The command does nothing but create a marker file, so the marker shows whether the bus
        // was made to start the service.
        std::ofstream(folder / "services" / "org.vorla.JobSpooler.service")
            << "[D-BUS Service]\nName=org.vorla.JobSpooler\nExec=/bin/sh -c 'touch "
            << started.string() << "'\n";
        // The service file must be in place before the bus reads its folder. The bus ends with
        // this block, and the check after it sees the first bus again, with no service on it.
        ViewerTesting::PrivateSessionBus bus(ActivatingBusConfig(folder));
        ASSERT_TRUE(bus.Running());
        EXPECT_EQ(reachable(), "1111");
        EXPECT_FALSE(fs::exists(started));
    }
    EXPECT_EQ(reachable(), "0011");
    ProgramCalls();
    InstallerProducts::SetCatalogueForTesting(std::nullopt);
    UninstallFakePrinting();
}

TEST(ConversionClient, PdfcoreConvertsThroughTheServiceAndLeavesNoProgramRunning) {
    // The real office program lays the document out; the spooler is a stand-in.
    const fs::path documents = *scratch / "pdfcore";
    // A profile of its own keeps this run apart from the user's office settings and from an
    // instance that is already open. The exit code is not looked at; the check for the file below
    // decides.
    Platform::RunProgram({"soffice",
                          "-env:UserInstallation=file://" + (*scratch / "profile").string(),
                          "--headless", "--convert-to", "docx", "--outdir", documents.string(),
                          std::string(VORLA_FIXTURES_DIR) + "/printing/report.fodt"});
    ASSERT_TRUE(fs::exists(documents / "report.docx"));
    // A separate folder with just lp in it, because the bin folder of the other tests would also
    // hide the real office program.
    const fs::path bin = *scratch / "bin-lp";
    fs::create_directories(bin);
    std::ofstream(bin / "lp") << "#!/bin/sh\necho lp \"$@\" >> \""
                              << (*scratch / "programs.log").string() << "\"\n";
    fs::permissions(bin / "lp", fs::perms::owner_all);
    const std::string path = ::getenv("PATH");
    ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    const std::string pdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
    {
        FakeService service("spooler", {"--on-add", "success"});
        const Platform::ProgramResult done = Platform::RunProgram(
            {pdfcore, "convert", (documents / "report.docx").string(), "--wait"});
        EXPECT_EQ(done.exitCode, 0) << done.output;
        const std::vector<std::string> programs = ProgramCalls();
        // Only the fake lp writes to this log, so there is one line here where the tests with a
        // fake soffice have two.
        ASSERT_EQ(programs.size(), 1u);
        EXPECT_TRUE(Contains(programs[0], "lp -d Vorla_PDF -t report.docx "));
        const Platform::ProgramResult missing = Platform::RunProgram(
            {pdfcore, "convert", (documents / "missing.docx").string(), "--wait"});
        EXPECT_EQ(missing.exitCode, 1);
        // The job of the file that could not be printed was withdrawn.
        const std::vector<Call> calls = service.Calls();
        // One Add_Job for the report, then an Add_Job and a Delete_Job for the missing file.
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[2].method, "Delete_Job");
    }
    ::setenv("PATH", path.c_str(), 1);
    // Looks for office processes whose command line names the run folder. The office run that made
    // the fixture above used the profile folder beside it and so does not match.
    const std::string run = (*scratch / "run").string();
    for (const auto& process : Platform::Testing::ProcessCommandLines())
        EXPECT_FALSE(Contains(process.line, run) && Contains(process.line, "soffice"))
            << process.line;
}

TEST(ClientSettingsClient, LoadTakesTheStoredRecordAndRefusesAnyOtherShape) {
    // The stored record as the service writes it.
    const fs::path stored =
        scratch->Write("stored.xml",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                       "<!DOCTYPE boost_serialization>\n"
                       "<boost_serialization signature=\"serialization::archive\" version=\"7\">\n"
                       "<object class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
                       "\t<OpenAfterConverting>1</OpenAfterConverting>\n"
                       "\t<ChooseFileName>1</ChooseFileName>\n"
                       "\t<SessionID>4</SessionID>\n"
                       "\t<ApplicationName>Word &amp; Co</ApplicationName>\n"
                       "</object>\n"
                       "</boost_serialization>\n");
    {
        FakeService service("spooler", {"--load-reply", stored.string()});
        ClientSettings settings;
        // The ampersand checks both directions: it must be escaped in the request and read back
        // from the reply.
        settings.ApplicationName = u"Word & Co";
        settings.SessionID = 4;
        EXPECT_TRUE(Common::Conversion::ClientSettingsStore().Load(settings));
        EXPECT_TRUE(settings.OpenAfterConverting);
        EXPECT_TRUE(settings.ChooseFileName);
        const std::vector<Call> calls = service.Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE(Contains(calls[0].argument, "<object class_id=\"0\""));
        EXPECT_TRUE(
            Contains(calls[0].argument, "<ApplicationName>Word &amp; Co</ApplicationName>"));
    }
    // A reply of another record: refused, the record as it was.
    const fs::path other = scratch->Write(
        "other.xml",
        Utf8(Common::Serialization::ToXmlBstr(Common::AssistHost::PreviewerSwitcherContext{})));
    {
        FakeService service("spooler", {"--load-reply", other.string()});
        ClientSettings settings;
        settings.ApplicationName = u"Excel";
        // Kept to show that a refused reply changes nothing, not even some of the fields.
        const ClientSettings before = settings;
        EXPECT_FALSE(Common::Conversion::ClientSettingsStore().Load(settings));
        EXPECT_EQ(settings, before);
    }
    // Nothing stored: the service fails the call.
    {
        // The reply is a valid record, so the refusal can come only from the result code, and the
        // record in the reply must be ignored.
        FakeService service("spooler",
                            {"--load-reply", stored.string(), "--load-result", "0x80004005"});
        ClientSettings settings;
        EXPECT_FALSE(Common::Conversion::ClientSettingsStore().Load(settings));
        EXPECT_EQ(settings, ClientSettings());
    }
}

TEST(ClientSettingsClient, SaveSendsTheRecord) {
    FakeService service("spooler");
    ClientSettings settings;
    settings.ApplicationName = u"PowerPoint";
    settings.OpenAfterConverting = true;
    EXPECT_TRUE(Common::Conversion::ClientSettingsStore().Save(settings));
    const std::vector<Call> calls = service.Calls();
    ASSERT_EQ(calls.size(), 1u);
    ClientSettings sent;
    EXPECT_TRUE(
        Common::Serialization::FromXmlString(Platform::Utf8::Decode(calls[0].argument), sent));
    EXPECT_EQ(sent, settings);

    // The first service is still in scope, so it is stopped by hand to free the name for the next
    // one. Its destructor then finds nothing left to do.
    service.Stop();
    FakeService refusing("spooler", {"--save-result", "0x80004005"});
    EXPECT_FALSE(Common::Conversion::ClientSettingsStore().Save(settings));
}

TEST(HelperClient, StartsTheMainProgramAndSwitchesTheBrowserSetting) {
    FakeService service("spooler");
    EXPECT_TRUE(Common::Conversion::Helper().StartMainApp(u"-hideMode -empty -newInstance"));
    Common::Conversion::IEPrintHelper().SetAlwaysUseDefaultPrinter(true);
    Common::Conversion::IEPrintHelper().SetAlwaysUseDefaultPrinter(false);
    const std::vector<Call> calls = service.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].method, "StartMainAppForPreviwer");
    EXPECT_EQ(calls[0].argument, "-hideMode -empty -newInstance");
    // True travels as -1 in a 16-bit integer and false as 0; the fake records the number as text.
    EXPECT_EQ(calls[1].argument, "-1");
    EXPECT_EQ(calls[2].argument, "0");

    service.Stop();
    FakeService refusing("spooler", {"--start-result", "0x80004005"});
    EXPECT_FALSE(Common::Conversion::Helper().StartMainApp(u"x"));
}

TEST(PreviewersSwitcherClient, EveryFlagGoesToTheHelperService) {
    FakeService service("assist");
    EXPECT_TRUE(AssistHostProxyLib::PreviewersSwitcher().Switch({false, false, false}));
    const std::vector<Call> calls = service.Calls();
    ASSERT_EQ(calls.size(), 1u);
    // Compares the complete text, so the order of the fields, the tabs and the last line feed are
    // fixed too. A change to the serialization that keeps the meaning would still fail here.
    EXPECT_EQ(calls[0].argument,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<!DOCTYPE boost_serialization>\n"
              "<boost_serialization signature=\"serialization::archive\" version=\"7\">\n"
              "<val class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
              "\t<Mozilla>0</Mozilla>\n"
              "\t<IE>0</IE>\n"
              "\t<Outlook>0</Outlook>\n"
              "</val>\n"
              "</boost_serialization>\n");
}

TEST(PreviewersSwitcherClient, WithoutTheHelperServiceItIsFalseAndLogged) {
    const std::vector<std::string> logged = LoggedBy([] {
        EXPECT_FALSE(AssistHostProxyLib::PreviewersSwitcher().Switch({true, false, true}));
    });
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(Contains(logged[0], "org.vorla.AssistHost")) << logged[0];
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Must outlive the tests, because scratch points to it.
    ScratchFolder folder;
    scratch = &folder;
    // The log and the named events of this process and of the stand-in services.
    fs::create_directories(folder / "run");
    ::chmod((folder / "run").c_str(), 0700);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    fs::create_directories(folder / "data" / "VOZ Uvozurir");
    // Without a bus address no client could reach a service, so the program stops before the first
    // test, with a code that differs from the 0 and 1 of RUN_ALL_TESTS.
    if (::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        std::cerr << "run me under dbus-run-session\n";
        return 77;
    }
    const int result = RUN_ALL_TESTS();
    // Cleared before the folder is destroyed at the end of main(), so the pointer never outlives
    // what it points to.
    scratch = nullptr;
    return result;
}
