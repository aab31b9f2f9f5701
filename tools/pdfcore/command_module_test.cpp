// pdfcore starts without the libraries of the commands kept in modules (nor the Unicode
// library, opened when text needs it, nor the crypto library, opened through its module with the
// first digital ID), and those commands still run: the script engine and the session bus client
// are loaded only when "script", "office" or "convert" runs. The dynamic loader's own trace
// (LD_DEBUG=libs) tells what a run loaded; the page count a script reads is qpdf's of a file
// Ghostscript wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// The run of pdfcore with the loader's trace of the libraries it initialised.
ToolResult TracedRun(const ScratchFolder& scratch, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"env", "LD_DEBUG=libs", kPdfcore});
    return RunTool(scratch, arguments);
}

bool Loaded(const ToolResult& run, const std::string& library) {
    return run.err.find("calling init: ") != std::string::npos &&
           run.err.find(library) != std::string::npos;
}

TEST(PdfcoreModules, StartsWithoutTheLibrariesOfModuleCommands) {
    ScratchFolder scratch;
    const ToolResult version = TracedRun(scratch, {"version"});
    ASSERT_EQ(version.exitCode, 0) << version.err;
    // The trace is there: the C library is always initialised.
    ASSERT_TRUE(Loaded(version, "libc.so")) << version.err;
    std::vector<const char*> libraries = {"libmozjs",       "libsdbus-c++",     "libsystemd",
                                          "libicuuc",       "libvorla_pdfcore", "libcrypto.so",
                                          "libvorla_crypto"};
#ifndef __SANITIZE_ADDRESS__
    // The sanitizer build links the drawing libraries as usual (platform/lazy_libraries).
    libraries.insert(libraries.end(), {"libcairo", "libxcb", "libX11"});
#endif
    for (const char* library : libraries) {
        EXPECT_FALSE(Loaded(version, library)) << library;
    }
}

TEST(PdfcoreModules, DrawingOpensTheDrawingLibraryWithItsFirstCall) {
    ScratchFolder scratch;
    const std::string pdf = (scratch / "page.pdf").string();
    ASSERT_EQ(
        RunTool(scratch,
                {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf,
                 "-c", "<< /PageSize [72 72] >> setpagedevice 0 0 36 72 rectfill showpage"})
            .exitCode,
        0);
    const std::string png = (scratch / "page.png").string();
    const ToolResult run = TracedRun(scratch, {"render", pdf, "1", "72", png});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Loaded(run, "libcairo.so")) << run.err;
    // The left half black, the right half white, as Ghostscript draws the same page.
    const std::string theirs = (scratch / "gs.pgm").string();
    ASSERT_EQ(RunTool(scratch, {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pgmraw", "-r72",
                                "-sOutputFile=" + theirs, pdf})
                  .exitCode,
              0);
    const ToolResult ours = RunTool(scratch, {"pngtopnm", png});
    const std::string gs = Core::Testing::ScratchFolder::Read(theirs);
    ASSERT_EQ(ours.exitCode, 0);
    // Both grey maps of 72 x 72 bytes; their headers differ in comments only.
    constexpr size_t kPixels = 72 * 72;
    ASSERT_GE(ours.out.size(), kPixels);
    ASSERT_GE(gs.size(), kPixels);
    EXPECT_EQ(ours.out.substr(ours.out.size() - kPixels), gs.substr(gs.size() - kPixels));
}

TEST(PdfcoreModules, DigitalIdsReachTheCryptoLibraryThroughItsModule) {
    ScratchFolder scratch;
    const std::string id = (scratch / "ann.certificate").string();
    const ToolResult made =
        TracedRun(scratch, {"id-new", "Ann Lee", id, "--organization", "Vorla", "--country", "DE"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The subject as the crypto library prints a name on one line.
    EXPECT_EQ(made.out.rfind("CN = Ann Lee, ", 0), 0u) << made.out;
    EXPECT_NE(made.out.find("O = Vorla"), std::string::npos) << made.out;
    EXPECT_TRUE(Loaded(made, "libvorla_crypto.so"));
    EXPECT_TRUE(Loaded(made, "libcrypto.so"));
}

TEST(PdfcoreModules, ScriptRunsInItsModule) {
    ScratchFolder scratch;
    const std::string pdf = (scratch / "three.pdf").string();
    ASSERT_EQ(RunTool(scratch, {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite",
                                "-sOutputFile=" + pdf, "-c", "showpage showpage showpage"})
                  .exitCode,
              0);
    const ToolResult pages = RunTool(scratch, {"qpdf", "--show-npages", pdf});
    ASSERT_EQ(pages.exitCode, 0);
    const ToolResult run = TracedRun(scratch, {"script", pdf, "--run", "this.numPages"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "= " + pages.out);
    EXPECT_TRUE(Loaded(run, "libmozjs")) << run.err;
    EXPECT_TRUE(Loaded(run, "libvorla_pdfcore_script.so"));
#if !defined(__SANITIZE_ADDRESS__)
    // The instrumented build keeps the unused code that reaches the bus library in the module,
    // which then names that library; the plain build's module leaves it out.
    EXPECT_FALSE(Loaded(run, "libsdbus-c++"));
#endif
}

}  // namespace
