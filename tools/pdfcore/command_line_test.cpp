// pdfcore's command line as a user of the system's other tools expects it: help and the version
// on standard output with the status 0; a wrong call (an argument missing, a value out of its
// range, a page the file does not have) with the command's usage and the status 2; a file that
// does not open named with the system's words for why, and the status 1. The files are written
// here byte by byte, with their cross-reference tables; the expected texts are the system's own
// (strerror) and the rules of the PDF date and of the page-number dialog.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <linux/capability.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/page_screenshot.h"
#include "tests/support/pdf_from_objects.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"
#include "vorla_version.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
// What every command says of a page the three-page test file lacks, after the page.
const std::string kOfThree = " (the document has 3 pages)";

// Three pages: the first 300 x 400 points as shown (its crop box) and turned by 90 degrees, the
// others Letter; each with a line of text.
std::string ThreePages() {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 612 792] "
        "/Resources << /Font << /F1 9 0 R >> >> >>",
        "<< /Type /Page /Parent 2 0 R /CropBox [10 20 310 420] /Rotate 90 /Contents 6 0 R >>",
        "<< /Type /Page /Parent 2 0 R /Contents 7 0 R >>",
        "<< /Type /Page /Parent 2 0 R /Contents 8 0 R >>",
    };
    for (int page = 1; page <= 3; ++page) {
        const std::string content =
            "BT /F1 24 Tf 72 300 Td (Page " + std::to_string(page) + ") Tj ET";
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
                          content + "\nendstream");
    }
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    return PdfFromObjects::Write(objects);
}

class PdfcoreCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        // The stored settings (the UI language) are the test's own.
        ::setenv("XDG_CONFIG_HOME", (scratch_ / "config").c_str(), 1);
        pdf_ = scratch_.Write("three.pdf", ThreePages()).string();
    }

    ToolResult Pdfcore(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {kPdfcore};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunTool(scratch_, command);
    }

    std::string Path(const std::string& name) const { return (scratch_ / name).string(); }

    ScratchFolder scratch_;
    std::string pdf_;
};

TEST_F(PdfcoreCommandLine, HelpAndTheVersionAnswerOnStandardOutput) {
    const std::string list = "usage: pdfcore COMMAND ARGUMENTS [--password P]\n";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out;  // how standard output begins
        std::string err;  // how standard error begins
    };
    const Case cases[] = {
        {{"help"}, 0, list, ""},
        {{"--help"}, 0, list, ""},
        {{"-h"}, 0, list, ""},
        {{"--version"}, 0, std::string(VORLA_VERSION_STRING) + "\n", ""},
        {{"version"}, 0, std::string(VORLA_VERSION_STRING) + "\n", ""},
        {{"help", "info"}, 0, "usage: pdfcore info FILE\n", ""},
        {{"info", "--help"}, 0, "usage: pdfcore info FILE\n", ""},
        {{"info", "-h"}, 0, "usage: pdfcore info FILE\n", ""},
        {{"text", "--help"}, 0, "usage: pdfcore text FILE [PAGE]\n", ""},
        {{"verify", "--help"}, 0, "usage: pdfcore verify FILE [--password P]\n", ""},
        {{"script", "--help"}, 0, "usage: pdfcore script FILE ", ""},
        {{"render", "a.pdf", "1", "--help"}, 0, "usage: pdfcore render ", ""},
        // Wrong calls: the list on standard error.
        {{}, 2, "", list},
        {{"frobnicate"}, 2, "", "pdfcore: unknown command 'frobnicate'\n" + list},
        {{"help", "frobnicate"}, 2, "", "pdfcore: unknown command 'frobnicate'\n" + list},
        {{"help", "info", "text"}, 2, "", list},
        {{"--password"}, 2, "", "pdfcore: --password needs a value\n"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments)
            line += " " + argument;
        SCOPED_TRACE("pdfcore" + line);
        const ToolResult run = Pdfcore(c.arguments);
        EXPECT_EQ(run.exitCode, c.status) << run.err;
        EXPECT_EQ(run.out.substr(0, c.out.size()), c.out) << run.out;
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << run.err;
        if (c.out.empty()) {
            EXPECT_EQ(run.out, "");
        }
        if (c.err.empty()) {
            EXPECT_EQ(run.err, "");
        }
    }
}

// Every command of the list answers --help and help COMMAND alike, with its own usage line.
TEST_F(PdfcoreCommandLine, EveryCommandAnswersHelp) {
    const ToolResult listed = Pdfcore({"help"});
    ASSERT_EQ(listed.exitCode, 0);
    std::istringstream lines(listed.out);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        constexpr std::string_view kLead = "  pdfcore ";
        if (line.rfind(kLead, 0) == 0)
            names.push_back(line.substr(kLead.size(), line.find(' ', kLead.size()) - kLead.size()));
    }
    ASSERT_GT(names.size(), 60u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const ToolResult flag = Pdfcore({name, "--help"});
        const ToolResult asked = Pdfcore({"help", name});
        EXPECT_EQ(flag.exitCode, 0) << flag.err;
        EXPECT_EQ(flag.err, "");
        EXPECT_EQ(flag.out.rfind("usage: pdfcore " + name, 0), 0u) << flag.out;
        EXPECT_EQ(asked.out, flag.out);
        EXPECT_EQ(asked.exitCode, 0);
    }
}

// A value the command line alone shows to be wrong, or a page the file does not have, is a
// wrong call: the usage on standard error, the status 2, nothing written.
TEST_F(PdfcoreCommandLine, WrongCallsEndWithTheUsageAndTwo) {
    const std::string out = Path("out.pdf");
    const std::vector<std::string> numbering = {"page-numbers", pdf_, out};
    auto numbers = [&](std::vector<std::string> options) {
        std::vector<std::string> arguments = numbering;
        arguments.insert(arguments.end(), options.begin(), options.end());
        return arguments;
    };
    struct Case {
        std::vector<std::string> arguments;
        std::string why;  // what standard error says besides the usage
    };
    const Case cases[] = {
        // Pages the three-page file does not have, whatever the command.
        // Pages the three-page file does not have, whatever the command: one wording.
        {{"text", pdf_, "4"}, "no page 4" + kOfThree},
        {{"render", pdf_, "9", "72", Path("out.png")}, "no page 9" + kOfThree},
        {{"remove", pdf_, "9", out}, "no page 9" + kOfThree},
        {{"insert", pdf_, pdf_, "4-5", out}, "no pages 4-5" + kOfThree},
        {{"content", pdf_, "9"}, "no page 9" + kOfThree},
        {{"ocr", pdf_, "9"}, "no page 9" + kOfThree},
        {{"elements", pdf_, "9"}, "no page 9" + kOfThree},
        {{"blocks", pdf_, "9"}, "no page 9" + kOfThree},
        {{"move", pdf_, "4", "1", out}, "FROM: no page 4" + kOfThree},
        {{"tables", pdf_, "9"}, "no page 9" + kOfThree},
        {{"run-boxes", pdf_, "9"}, "no page 9" + kOfThree},
        {{"page-objects", pdf_, "9"}, "no page 9" + kOfThree},
        {{"word-objects", pdf_, "9"}, "no page 9" + kOfThree},
        {{"rtf", pdf_, "9", Path("out.rtf")}, "no page 9" + kOfThree},
        {{"runs", pdf_, "7-9"}, "no pages 7-9" + kOfThree},
        {{"replace", pdf_, out, "9", "Page", "Leaf"}, "no page 9" + kOfThree},
        {{"headers", pdf_, "--capture", "9", "x", out}, "no page 9" + kOfThree},
        {{"annotate", pdf_, out, "9", "note", "10,10,30,30", "hi"}, "no page 9" + kOfThree},
        {{"edit", pdf_, out, "a", "rotate", "9", "90"}, "no page 9" + kOfThree},
        {{"appearances", pdf_, out, "--toggle", "9:1"}, "no page 9" + kOfThree},
        {{"compare", pdf_, pdf_, out, "--pages", "1-5", "1-2"},
         "--pages: " + pdf_ + ": no pages 1-5" + kOfThree},
        {{"remove", pdf_, "1-x", out}, "bad page range '1-x'"},
        // Numbers that are none, or lie outside what the command takes.
        {{"text", pdf_, "x"}, "not 'x'"},
        {{"text", pdf_, "0"}, "not '0'"},
        {{"ocr", pdf_, "1", "x"}, "not 'x'"},
        {numbers({"--format", "9", "--position", "0", "--start", "1"}), "--format takes 0 to 5"},
        {numbers({"--format", "-1", "--position", "0", "--start", "1"}), "--format takes 0 to 5"},
        {numbers({"--format", "x", "--position", "0", "--start", "1"}), "--format takes 0 to 5"},
        {numbers({"--format", "0", "--position", "6", "--start", "1"}), "--position takes 0 to 5"},
        {numbers({"--format", "0", "--position", "0", "--start", "0"}), "--start takes 1 to 65535"},
        {numbers({"--format", "0", "--position", "0", "--start", "65536"}),
         "--start takes 1 to 65535"},
        {numbers({"--format", "0", "--position", "0", "--start", "1", "--pages", "1,x"}),
         "--pages takes page indexes from 0"},
        {{"fit-margins", pdf_, out, "1,2,3"}, "four numbers"},
        // Values that would make a wrong file, or that a command could only pass over.
        {{"edit", pdf_, out, "a", "rotate", "1", "45"},
         "DEGREES must be a multiple of 90, not '45'"},
        {{"thumbnail", pdf_, Path("out.jpg")},
         "the picture is written as PNG: OUT must end in .png"},
        {{"render", pdf_, "1", "0", Path("out.png")},
         "DPI is a resolution above 0 and up to 4800, not '0'"},
        {{"render", pdf_, "1", "5000", Path("out.png")},
         "DPI is a resolution above 0 and up to 4800, not '5000'"},
        {{"render", pdf_, "one", "72", Path("out.png")}, "PAGE is a page number from 1 or all"},
        {{"encrypt", pdf_, out, "--user", "u", "--owner", "o", "--method", "des"},
         "--method takes rc4-40, rc4-128, aes-128 or aes-256, not 'des'"},
        {{"encrypt", pdf_, out, "--user", "u", "--owner", "o"}, "--method is needed"},
        {{"save", "--cancel-at", "8", pdf_, out}, "--cancel-at takes a stage from 1 to 7"},
        {{"save", "--cancel-at", "9", pdf_, out}, "--cancel-at takes a stage from 1 to 7"},
        {{"save", "--cancel-at=3x", pdf_, out}, "--cancel-at takes a stage from 1 to 7, not '3x'"},
        {{"script", pdf_, "--run", "1", "--bogus"}, "unknown step --bogus"},
        {{"script", pdf_, "--run", "1", "--type", "novalue"}, "\"novalue\" is not NAME=VALUE"},
        {{"language", "6"}, "the language is 0 to 5, not '6'"},
        {{"language", "-1"}, "not '-1'"},
        {{"datestamp", "yesterday"}, "'yesterday' is not a PDF date"},
        {{"datestamp", "20100105"}, "is not a PDF date"},
        {{"datestamp", "D:20101305"}, "is not a PDF date"},
        {{"datestamp", "D:20100132"}, "is not a PDF date"},
        {{"datestamp", "D:2010010524"}, "is not a PDF date"},
        {{"datestamp", "D:201001051460"}, "is not a PDF date"},
        {{"datestamp", "D:20100105140307+2"}, "is not a PDF date"},
        {{"datestamp", "D:20100105140307x"}, "is not a PDF date"},
        {{"datestamp", "D:201001051403Z"}, "is not a PDF date"},
        {{"datestamp", "D:20100105140307+02'60'"}, "is not a PDF date"},
        // Arguments missing or too many.
        {{"info"}, ""},
        {{"text", pdf_, "1", "2"}, ""},
        {{"language", "1", "2"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + (c.arguments.size() > 2 ? c.arguments.back() : ""));
        const ToolResult run = Pdfcore(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: pdfcore " + c.arguments[0]), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(Path("out.png")));
        EXPECT_FALSE(fs::exists(Path("out.rtf")));
    }
    // A refused language is not stored: the one before stays.
    ASSERT_EQ(Pdfcore({"language", "3"}).exitCode, 0);
    EXPECT_EQ(Pdfcore({"language", "9"}).exitCode, 2);
    EXPECT_EQ(Pdfcore({"language"}).out.rfind("3 ", 0), 0u);
}

// The PDF dates of the signing time, read at the fixed positions of the date's syntax; the
// display text is "YYYY.MM.DD HH:MM:SS +HH" with ":MM" for an offset with minutes.
TEST_F(PdfcoreCommandLine, PdfDatesAreShownByTheirFields) {
    struct Case {
        std::string date;
        std::string shown;
    };
    const Case cases[] = {
        {"D:20100105140307+02'00'",
         "year=2010 month=1 day=5 hour=14 minute=3 second=7 utcOffset=2 utcOffsetMinutes=0\n"
         "D:20100105140307+02'00'\n2010.01.05 14:03:07 +02\n"},
        {"D:20100105140307-05'30",
         "year=2010 month=1 day=5 hour=14 minute=3 second=7 utcOffset=-5 utcOffsetMinutes=-30\n"
         "D:20100105140307-05'30'\n2010.01.05 14:03:07 -05:30\n"},
        {"D:2010",
         "year=2010 month=0 day=0 hour=0 minute=0 second=0 utcOffset=0 utcOffsetMinutes=0\n"
         "D:20100000000000+00'00'\n2010.00.00 00:00:00 +00\n"},
        {"D:20100105140307Z",
         "year=2010 month=1 day=5 hour=14 minute=3 second=7 utcOffset=0 utcOffsetMinutes=0\n"
         "D:20100105140307+00'00'\n2010.01.05 14:03:07 +00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        const ToolResult run = Pdfcore({"datestamp", c.date});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.shown);
    }
}

// The file's first look, as pdfinfo gives it: the pages, the first page's crop box size and
// its rotation.
TEST_F(PdfcoreCommandLine, InfoShowsThePagesFirst) {
    const ToolResult run = Pdfcore({"info", pdf_});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind("version: 1.4\npages: 3\npage size: 300 x 400 pts (page 1; other "
                            "pages differ)\npage rotation: 90\nheader offset: 0\n",
                            0),
              0u)
        << run.out;
    // One size for all: no remark.
    const std::string letter =
        scratch_
            .Write("letter.pdf",
                   PdfFromObjects::Write({"<< /Type /Catalog /Pages 2 0 R >>",
                                          "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 "
                                          "612 792] >>"}))
            .string();
    const ToolResult one = Pdfcore({"info", letter});
    EXPECT_NE(one.out.find("\npages: 1\npage size: 612 x 792 pts\npage rotation: 0\n"),
              std::string::npos)
        << one.out;
}

// The file's own P comes first, as info shows it; the P the program judges by follows where
// its rules drop the accessibility bit (revision 5 on).
TEST_F(PdfcoreCommandLine, PermissionsShowTheFilesP) {
    const std::string locked = Path("locked.pdf");
    ASSERT_EQ(Pdfcore({"encrypt", pdf_, locked, "--user", "u", "--owner", "o", "--method",
                       "aes-256", "--permissions", "-1028"})
                  .exitCode,
              0);
    const ToolResult shown = Pdfcore({"permissions", locked, "--password", "u"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // -1028 less 0x200.
    EXPECT_EQ(shown.out.rfind("P -1028\njudged by P -1540: ", 0), 0u) << shown.out;
    const ToolResult info = Pdfcore({"info", locked, "--password", "u"});
    EXPECT_NE(info.out.find("  P: -1028\n"), std::string::npos) << info.out;
    // Below revision 5 both are the same, and only one is shown.
    const std::string older = Path("older.pdf");
    ASSERT_EQ(Pdfcore({"encrypt", pdf_, older, "--user", "u", "--owner", "o", "--method", "rc4-128",
                       "--permissions", "-1028"})
                  .exitCode,
              0);
    const ToolResult rc4 = Pdfcore({"permissions", older, "--password", "u"});
    EXPECT_EQ(rc4.out.rfind("P -1028\n0 ", 0), 0u) << rc4.out;
}

// The password opens the file wherever it stands on the line, before the command too.
TEST_F(PdfcoreCommandLine, ThePasswordMayStandBeforeTheCommand) {
    const std::string locked = Path("locked.pdf");
    ASSERT_EQ(
        Pdfcore({"encrypt", pdf_, locked, "--user", "u", "--owner", "o", "--method", "aes-128"})
            .exitCode,
        0);
    EXPECT_EQ(Pdfcore({"--password", "u", "info", locked}).exitCode, 0);
    EXPECT_EQ(Pdfcore({"info", "--password", "u", locked}).exitCode, 0);
    EXPECT_EQ(Pdfcore({"info", locked, "--password", "u"}).exitCode, 0);
    const ToolResult none = Pdfcore({"info", locked});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err, "pdfcore: " + locked + " needs a password\n");
    EXPECT_EQ(Pdfcore({"--password", "x", "info", locked}).err,
              "pdfcore: " + locked + ": wrong password\n");
}

// Runs pdfcore where the file modes hold (the superuser's rights to pass over them given up
// before the program starts, for it and what it starts): the status and standard error.
ToolResult WithoutFileRights(const ScratchFolder& scratch, const std::vector<std::string>& args) {
    const fs::path errors = scratch / "without-rights.err";
    const pid_t child = ::fork();
    if (child == 0) {
        // 77: the superuser could not give the rights up here.
        for (const int right : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
            if (::prctl(PR_CAPBSET_DROP, right, 0, 0, 0) != 0 && ::geteuid() == 0)
                ::_exit(77);
        }
        const int out = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : args)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // The rights go from what the superuser's program gets when it starts.
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ToolResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = ScratchFolder::Read(errors);
    return result;
}

// Every command that reads a file names one that does not open with the system's words, as
// cat or ls do, and fails with 1; a file of no PDF has no PDF header; nothing names an
// interface of another system.
TEST_F(PdfcoreCommandLine, AFileThatDoesNotOpenIsNamedWithTheReason) {
    const std::string none = Path("nosuch.pdf");
    const std::string out = Path("out.pdf");
    const std::string folder = Path("out-folder");
    const std::vector<std::vector<std::string>> commands = {
        {"info", none},
        {"objects", none},
        {"copy", none, out},
        {"save", none, out},
        {"rewrite", none, out},
        {"elements", none, "1"},
        {"tables", none, "1"},
        {"run-boxes", none, "1"},
        {"workbook", none, Path("out.xml")},
        {"excel", none, Path("out.xml"), "--no-office"},
        {"word", none, Path("out.docx"), "--no-office"},
        {"html", none, folder},
        {"page-objects", none, "1"},
        {"word-objects", none, "1"},
        {"runs", none},
        {"content", none, "1"},
        {"pages", none},
        {"labels", none},
        {"outlines", none},
        {"attachments", none},
        {"extract", none, "a.txt", folder},
        {"insert", none, pdf_, "1", out},
        {"insert", pdf_, none, "1", out},
        {"combine", out, none},
        {"move", none, "1", "2", out},
        {"remove", none, "1", out},
        {"render", none, "1", "72", Path("out.png")},
        {"images", none, Path("out.png")},
        {"thumbnail", none, Path("out.png")},
        {"thumbnail", none},
        {"zad", none, Path("out.zad")},
        {"annots", none},
        {"text", none},
        {"blocks", none, "1"},
        {"headers", none},
        {"find", none, "Page"},
        {"replace", none, out, "1", "Page", "Leaf"},
        {"compare", none, pdf_, out},
        {"compare", pdf_, none, out},
        {"annotate", none, out, "1", "note", "10,10,50,50"},
        {"rtf", none, "1", Path("out.rtf")},
        {"verify", none},
        {"fdf-export", none, Path("out.fdf")},
        {"fdf-import", none, Path("in.fdf"), out},
        {"fdf-import", pdf_, none, out},
        {"signed-revision", none, "Signature1", out},
        {"sign", none, out},
        {"appearances", none, out},
        {"fields", none},
        {"fill", none, out, "a=b"},
        {"new-form", none, out},
        {"script", none},
        {"edit", none, out, "a", "rotate", "1", "90"},
        {"page-numbers", none, out, "--format", "0", "--position", "0", "--start", "1"},
        {"fit-margins", none, out, "1,1,1,1"},
        {"copytext", none, "1", "0", "1"},
        {"permissions", none},
        {"encrypt", none, out, "--user", "u", "--owner", "o", "--method", "aes-128"},
        {"decrypt", none, out, "--password", "o"},
        {"ocr", none, "1"},
        // Files besides the document.
        {"sign", pdf_, out, "--id", none},
        {"id-export", none, Path("out.p12"), "--password", "p"},
        {"id-import", none, Path("out.certificate"), "--password", "p"},
        {"ids", "add", none},
        {"word-merge", Path("out.docx"), none},
        {"post", "http://127.0.0.1:9/", none},
        {"new-form", "Invoice", out, "--logo", none},
        {"script", pdf_, "--library", none},
    };
    // fdf-import reads its FDF first: one that opens, for the missing PDF to be found missing.
    ASSERT_EQ(Pdfcore({"fdf-export", pdf_, Path("in.fdf")}).exitCode, 0);
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        const ToolResult run = Pdfcore(command);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(none + ": No such file or directory"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("blocked"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(out));
    }

    // A file without the right to read it, a folder, and five bytes of text.
    const fs::path locked = scratch_.Write("locked.pdf", ThreePages());
    fs::permissions(locked, fs::perms::none);
    const ToolResult refused = WithoutFileRights(scratch_, {kPdfcore, "info", locked.string()});
    if (refused.exitCode != 77) {
        EXPECT_EQ(refused.exitCode, 1) << refused.err;
        EXPECT_EQ(refused.err, "pdfcore: cannot load " + locked.string() + ": Permission denied\n");
    }
    fs::create_directory(folder);
    EXPECT_EQ(Pdfcore({"info", folder}).err,
              "pdfcore: cannot load " + folder + ": Is a directory\n");
    const std::string oops = scratch_.Write("oops", "oops\n").string();
    const ToolResult text = Pdfcore({"info", oops});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_EQ(text.err, "pdfcore: cannot load " + oops +
                            ": not a PDF file: no %PDF- header in its first 256 bytes\n");
    const std::string words = scratch_.Write("words.txt", std::string(400, 'w')).string();
    EXPECT_EQ(Pdfcore({"info", words}).err,
              "pdfcore: cannot load " + words +
                  ": not a PDF file: no %PDF- header in its first 256 bytes\n");
    // Named as a PDF file, it is read as one, whatever else the command reads.
    const std::string notPdf = scratch_.Write("words.pdf", std::string(400, 'w')).string();
    const ToolResult ocr = Pdfcore({"ocr", notPdf, "1"});
    EXPECT_EQ(ocr.exitCode, 1);
    EXPECT_NE(ocr.err.find("cannot load " + notPdf + ": not a PDF file"), std::string::npos)
        << ocr.err;
}

// Every stage a save can be stopped at stops it before the target is replaced: the target keeps
// its bytes and nothing is left beside it. A stage the file has nothing for (no attachments)
// stops it at the next one.
TEST_F(PdfcoreCommandLine, EveryStageOfTheSaveStopsItBeforeTheTargetIsReplaced) {
    fs::create_directories(scratch_ / "out");
    const fs::path target = scratch_ / "out" / "target.pdf";
    for (const std::string stage : {"1", "2", "3", "4", "5", "6", "7"}) {
        for (const bool joined : {false, true}) {
            SCOPED_TRACE(stage + (joined ? " as --cancel-at=N" : ""));
            scratch_.Write("out/target.pdf", "the target's own bytes");
            const ToolResult run =
                joined ? Pdfcore({"save", "--cancel-at=" + stage, pdf_, target.string()})
                       : Pdfcore({"save", "--cancel-at", stage, pdf_, target.string()});
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_NE(run.err.find("as --cancel-at asked; " + target.string() + " is as it was"),
                      std::string::npos)
                << run.err;
            EXPECT_EQ(ScratchFolder::Read(target), "the target's own bytes");
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(scratch_ / "out"))
                names.push_back(entry.path().filename().string());
            EXPECT_EQ(names, std::vector<std::string>{"target.pdf"});
        }
    }
    // Not stopped, the save replaces it.
    ASSERT_EQ(Pdfcore({"save", pdf_, target.string()}).exitCode, 0);
    EXPECT_EQ(ScratchFolder::Read(target).rfind("%PDF-", 0), 0u);
}

// A file of three pages whose trailer's identifiers are bytes no terminal should be sent.
std::string WithBinaryId() {
    std::string pdf = PdfFromObjects::Write(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"});
    const std::string root = "/Root 1 0 R >>";
    pdf.replace(pdf.find(root), root.size(), "/Root 1 0 R /ID [<00ff1b0a9b> <0d7f80c3>] >>");
    return pdf;
}

// What the command line alone cannot find wrong, found when the command runs: the status and
// the words that say what is wrong, and nothing written that is not what was asked.
TEST_F(PdfcoreCommandLine, CommandsSayWhatIsWrongAndWriteNothingWrong) {
    const std::string none = Path("nosuch.pdf");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string err;  // what standard error holds
        std::string out;  // what standard output holds
    };
    const Case cases[] = {
        {{"thumbnail", none}, 1, "cannot load " + none + ": No such file or directory", ""},
        {{"zip", Path("z.zip"), "a=" + Path("nosuchfile")},
         1,
         "cannot load " + Path("nosuchfile") + ": No such file or directory",
         ""},
        {{"zip", Path("z.zip"), "a=" + pdf_, "b"}, 2, "b: not NAME=PATH nor a folder NAME/", ""},
        {{"copy", pdf_, Path("nosuch-folder/out.pdf")},
         1,
         "cannot write " + Path("nosuch-folder/out.pdf") + ": No such file or directory",
         ""},
        {{"paper", "Letter"}, 0, "", "0\tLetter\t612 x 792 pt\t8.5\" x 11\"\t215.9 x 279.4 mm\n"},
        {{"paper", "A4"}, 0, "", "8\tA4\t595 x 842 pt\t8.27\" x 11.69\"\t210 x 297 mm\n"},
        {{"annotate", pdf_, Path("note.pdf"), "1", "note", "10,10,30,30", "hi", "--color",
          "0000FF"},
         0,
         "the note icon keeps its own colours; --color 0000FF is the note's colour (/C)",
         "added note to page 1\n"},
        {{"script", pdf_, "--run", "1", "--bogus"}, 2, "unknown step --bogus", ""},
        {{"html", pdf_, Path("site"), "--cancel-at", "2"},
         1,
         "Do you want to save completed conversion? [answered: No]",
         ""},
        {{"html", pdf_, Path("kept"), "--cancel-at=2", "--keep=yes"},
         0,
         "Do you want to save completed conversion? [answered: Yes]",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments.back());
        const ToolResult run = Pdfcore(c.arguments);
        EXPECT_EQ(run.exitCode, c.status) << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        if (!c.out.empty())
            EXPECT_EQ(run.out.substr(run.out.size() - std::min(run.out.size(), c.out.size())),
                      c.out);
        if (c.arguments[0] == "script")
            EXPECT_EQ(run.out, "") << "a step ran before the line was refused";
    }
    EXPECT_FALSE(fs::exists(Path("z.zip")));
    EXPECT_FALSE(fs::exists(Path("site")));

    // Without a session bus the conversion service cannot be reached, and that is what is said,
    // not the bus's own name for the error.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string savedBus = bus != nullptr ? bus : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + Path("no-bus")).c_str(), 1);
    const ToolResult convert = Pdfcore({"convert", pdf_});
    if (bus != nullptr)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(convert.exitCode, 1);
    EXPECT_NE(convert.err.find("pdfcore: convert: there is no session bus to reach"),
              std::string::npos)
        << convert.err;
    EXPECT_EQ(convert.err.find("org.freedesktop"), std::string::npos) << convert.err;

    // The identifiers in hex, as qpdf shows them.
    const std::string id = scratch_.Write("id.pdf", WithBinaryId()).string();
    const ToolResult info = Pdfcore({"info", id});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("\n  ID: [<00ff1b0a9b> <0d7f80c3>]\n"), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find('\x1b'), std::string::npos);

    // A folder that may not be written: the system's reason, not the name of the file made
    // beside the target.
    fs::create_directory(Path("locked"));
    fs::permissions(Path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    const ToolResult locked =
        WithoutFileRights(scratch_, {kPdfcore, "copy", pdf_, Path("locked/out.pdf")});
    if (locked.exitCode != 77) {
        EXPECT_EQ(locked.exitCode, 1);
        EXPECT_EQ(locked.err,
                  "pdfcore: cannot write " + Path("locked/out.pdf") + ": Permission denied\n");
    }
    fs::permissions(Path("locked"), fs::perms::owner_all);
}

// Every option with a value takes it after "=" too.
TEST_F(PdfcoreCommandLine, OptionsTakeTheirValueAfterAnEqualsSignToo) {
    const std::string locked = Path("locked.pdf");
    ASSERT_EQ(
        Pdfcore({"encrypt", pdf_, locked, "--user=u", "--owner=o", "--method=aes-128"}).exitCode,
        0);
    EXPECT_EQ(Pdfcore({"--password=u", "info", locked}).exitCode, 0);
    EXPECT_EQ(Pdfcore({"info", locked, "--password=u"}).exitCode, 0);
    const ToolResult numbered = Pdfcore({"page-numbers", pdf_, Path("numbered.pdf"), "--format=0",
                                         "--position=5", "--start=3", "--pages=1"});
    EXPECT_EQ(numbered.exitCode, 0) << numbered.err;
    EXPECT_NE(numbered.out.find("index 1: \"4\""), std::string::npos) << numbered.out;
    // Both forms of save's own options.
    EXPECT_EQ(Pdfcore({"save", "--images", "3,72,100,2,1", pdf_, Path("a.pdf")}).exitCode, 0);
    EXPECT_EQ(Pdfcore({"save", "--images=3,72,100,2,1", pdf_, Path("b.pdf")}).exitCode, 0);
    EXPECT_EQ(Pdfcore({"save", "--optimize=forms", pdf_, Path("c.pdf")}).exitCode, 0);
}

// A lecture deck of the beamer manual, whose pictures are JPEG images, saved without its forms'
// metadata: the save ends as it should, and under the sanitizers their leak check of the whole
// program runs to its end.
TEST_F(PdfcoreCommandLine, ASaveThatReadsJpegPicturesEndsWithItsChecksDone) {
    const fs::path deck =
        "/usr/share/doc/texlive-doc/latex/beamer/beamerexample-lecture-beamer-version.pdf";
    ASSERT_TRUE(fs::exists(deck)) << "texlive-latex-recommended-doc is not installed";
    const ToolResult saved = Pdfcore({"save", "--optimize=forms", deck.string(), Path("deck.pdf")});
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(saved.err.find("Sanitizer has encountered a fatal error"), std::string::npos)
        << saved.err;
    EXPECT_EQ(saved.err.find("Tracer caught signal"), std::string::npos) << saved.err;
    EXPECT_EQ(Pdfcore({"pages", Path("deck.pdf")}).exitCode, 0);
}

TEST(PdfcoreCopy, FailsWithoutLeavingATarget) {
    ScratchFolder scratch;
    const fs::path broken = scratch.Write("broken.pdf", std::string(300, 'x'));
    const fs::path target = scratch / "target.pdf";
    ToolResult result = RunTool(scratch, {kPdfcore, "copy", broken.string(), target.string()});
    EXPECT_EQ(result.exitCode, 1);
    // The engine's failure is one plain line: for a file that is no PDF its message alone,
    // without the report's location and link markup, which are for the message box.
    EXPECT_EQ(result.err, "pdfcore: cannot load " + broken.string() +
                              ": not a PDF file: no %PDF- header in its first 256 bytes\n");
    EXPECT_FALSE(fs::exists(target));

    ToolResult usage = RunTool(scratch, {kPdfcore, "copy", broken.string()});
    EXPECT_EQ(usage.exitCode, 2);
}

// The engine opens the default RGB and CMYK profiles from the "Color" folder beside the program
// and carries on without a file it cannot open; every grey and CMYK colour would then come out
// white. A copy of the tool taken away from that folder says which file is missing and exits 1
// from the commands that draw or convert colours, writing nothing; with the folder beside it,
// the same copy draws the page. The grey square's pixel is the default grey profile's (gamma
// 2.2) 0.1 in sRGB by hand: trunc(0.1 x 255) = 25, (25/255)^2.2 = 0.00604 linear, sRGB-encoded
// 1.055 x 0.00604^(1/2.4) - 0.055 = 0.0705, that is 18.
TEST(PdfcoreColourProfiles, ACopyAwayFromItsColourFolderSaysSoAndDrawsNothingWhite) {
    ScratchFolder scratch;
    ::setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
    const std::string content =
        "0.1 g 0 0 100 100 re f 0 0 0 1 k 100 0 100 100 re f "
        "BT /F1 20 Tf 0.1 g 10 120 Td (Grey words) Tj ET";
    const fs::path pdf = scratch.Write(
        "grey.pdf",
        PdfFromObjects::Write(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 150] /Contents 4 0 R "
             "/Resources << /Font << /F1 5 0 R >> >> >>",
             "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                 "\nendstream",
             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
    const fs::path bin = scratch / "bin";
    fs::create_directories(bin);
    const fs::path copy = bin / "pdfcore";
    std::error_code linked;
    fs::create_hard_link(kPdfcore, copy, linked);
    if (linked)
        fs::copy_file(kPdfcore, copy);
    const fs::path built = fs::path(kPdfcore).parent_path() / "Color";

    const struct {
        std::vector<std::string> arguments;
        fs::path output;
    } commands[] = {
        {{"render", pdf.string(), "1", "72", (scratch / "page.png").string()},
         scratch / "page.png"},
        {{"word", pdf.string(), (scratch / "page.docx").string(), "--no-office"},
         scratch / "page.docx"},
        {{"html", pdf.string(), (scratch / "site").string()}, scratch / "site"},
    };
    const struct {
        const char* present;
        const char* missing;
    } folders[] = {{nullptr, "sRGB Color Space Profile.icm"},
                   {"sRGB Color Space Profile.icm", "USWebCoatedSWOP.icc"}};
    for (const auto& folder : folders) {
        fs::remove_all(bin / "Color");
        if (folder.present != nullptr) {
            fs::create_directories(bin / "Color");
            fs::copy_file(built / folder.present, bin / "Color" / folder.present);
        }
        for (const auto& command : commands) {
            std::vector<std::string> line = {copy.string()};
            line.insert(line.end(), command.arguments.begin(), command.arguments.end());
            const ToolResult result = RunTool(scratch, line);
            const std::string what = command.arguments[0] + " without " + folder.missing;
            EXPECT_EQ(result.exitCode, 1) << what << ": " << result.err;
            EXPECT_NE(
                result.err.find("the colour profile " + (bin / "Color" / folder.missing).string() +
                                " is missing (the program's \"Color\" folder belongs "
                                "beside it)"),
                std::string::npos)
                << what << ": " << result.err;
            EXPECT_FALSE(fs::exists(command.output)) << what;
        }
    }

    fs::remove_all(bin / "Color");
    fs::copy(built, bin / "Color");
    const fs::path png = scratch / "page.png";
    const ToolResult drawn =
        RunTool(scratch, {copy.string(), "render", pdf.string(), "1", "72", png.string()});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    const PageScreenshot::Picture page = PageScreenshot::ReadPng(png);
    ASSERT_EQ(page.width, 200);
    EXPECT_EQ(page.At(50, 100), 0x121212u);
    // Full black ink of the press profile is a dark grey, nowhere near the paper's white.
    const uint32_t black = page.At(150, 100);
    EXPECT_LT((black >> 16) & 0xFF, 80u);
    EXPECT_LT(black & 0xFF, 80u);
}

// The suite's ZIP writer's result text for what it cannot pack, as pdfcore zip reports it.
TEST(PdfcoreZip, TheToolReportsTheResultText) {
    ScratchFolder scratch;
    const auto out = scratch / "bad.zip";
    const auto missing = RunTool(
        scratch, {kPdfcore, "zip", out.string(), "a.txt=" + (scratch / "missing").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find((scratch / "missing").string() + ": No such file or directory"),
              std::string::npos)
        << missing.err;
    // Found before the archive is made: none is left behind.
    EXPECT_FALSE(fs::exists(out));
    const auto noFolder =
        RunTool(scratch, {kPdfcore, "zip", (scratch / "no" / "x.zip").string(), "d/"});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_NE(noFolder.err.find("Couldn't create/open file"), std::string::npos);
    const auto empty = RunTool(scratch, {kPdfcore, "zip", out.string(), "=x"});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("Caller: faulty arguments"), std::string::npos) << empty.err;
}

// The commands of the modules report through the program as its own commands do.
TEST(PdfcoreModules, ModuleCommandsReportAsTheProgramDoes) {
    ScratchFolder scratch;
    // A usage error comes back through the module with its status.
    const ToolResult usage = RunTool(scratch, {kPdfcore, "script"});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.err.find("usage: pdfcore script FILE"), std::string::npos) << usage.err;
    const ToolResult missing =
        RunTool(scratch, {kPdfcore, "script", (scratch / "none.pdf").string(), "--run", "1"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot load"), std::string::npos) << missing.err;
    // The office module's commands: the office table prints a line for each application.
    const ToolResult office = RunTool(scratch, {kPdfcore, "office"});
    EXPECT_EQ(office.exitCode, 0) << office.err;
    EXPECT_EQ(office.out.rfind("Outlook 2003=", 0), 0u) << office.out;
    const ToolResult convert = RunTool(scratch, {kPdfcore, "convert"});
    EXPECT_EQ(convert.exitCode, 2);
    EXPECT_NE(convert.err.find("usage: pdfcore convert FILE"), std::string::npos);
}

// TEMPLATE is a template file or the name of one of the program's templates beside the tool.
TEST_F(PdfcoreCommandLine, NewFormTakesATemplateByName) {
    const std::string out = Path("invoice.pdf");
    const ToolResult made = Pdfcore({"new-form", "Invoice", out, "--company", "Ann's Shop"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_TRUE(fs::exists(out));
    const ToolResult unknown = Pdfcore({"new-form", "Invoyce", Path("x.pdf")});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("pdfcore: cannot load Invoyce: No such file or directory; "
                               "TEMPLATE is a template file or the name of one in "),
              std::string::npos)
        << unknown.err;
    EXPECT_NE(unknown.err.find("ConferenceRegistration, CustomerSatisfactionSurvey, "),
              std::string::npos)
        << unknown.err;
    EXPECT_FALSE(fs::exists(Path("x.pdf")));
}

}  // namespace
