#pragma once

// What the engine server's tests share: a private home, settings, data, runtime and cache
// folder for the test process and the programs it starts, and small helpers.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "common/records/conversion_context.h"
#include "common/records/serialization.h"
#include "common/sessions/session_helpers.h"
#include "common/sync/event.h"
#include "platform/process/run_program.h"
#include "platform/utf8/utf8.h"
#include "tests/support/test_scratch_folder.h"

namespace PrintForgeTesting {

namespace fs = std::filesystem;

inline Core::Testing::ScratchFolder*& Scratch() {
    static Core::Testing::ScratchFolder* scratch = nullptr;
    return scratch;
}

inline std::string Utf8(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

inline std::u16string Wide(const fs::path& path) {
    return Platform::Utf8::Decode(path.string());
}

// The folders of a new user: nothing in them yet.
inline void SetUpUserFolders(const Core::Testing::ScratchFolder& folder) {
    for (const char* name : {"home", "config", "data", "cache", "run"})
        fs::create_directories(folder / name);
    ::chmod((folder / "run").c_str(), 0700);
    ::setenv("HOME", (folder / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
}

inline fs::path DocumentsOutputFolder() {
    return *Scratch() / "home" / "Documents" / "Vorla PDF Files";
}

struct JobSettings {
    std::u16string id = u"job";
    std::u16string outputFile;
    bool chooseFile = false;
    bool balloons = false;
    bool mail = false;
    bool show = false;
    std::u16string psFile;
};

inline Common::Conversion::ConversionContext MakeContext(const JobSettings& job) {
    Common::Conversion::ConversionContext context;
    Common::Conversion::ConversionSettings& settings = context.GetConversionSetts();
    settings.SetOutputFile(job.outputFile);
    settings.SetChooseFile(job.chooseFile);
    settings.SetShowBaloon(job.balloons);
    settings.SetSendMailAfterConvert(job.mail);
    settings.SetShowResultingPDF(job.show);
    context.SetConversionId(job.id);
    context.SetPsFile(job.psFile);
    return context;
}

inline std::string ContextText(const JobSettings& job) {
    std::u16string text;
    Common::Serialization::ToXmlString(MakeContext(job), text);
    return Utf8(text);
}

// The two events of a job, held open from before the job as a waiting client holds them:
// a named event lives only while someone holds it.
class JobEvents {
public:
    explicit JobEvents(const std::u16string& id)
        : success_(SecurityHelper::SuccessEventName(id)),
          failure_(SecurityHelper::FailEventName(id)) {}
    bool Succeeded() { return success_.Wait(0) == Event::kWaitObject0; }
    bool Failed() { return failure_.Wait(0) == Event::kWaitObject0; }
    // Waits until one of them is set; false when neither came in time.
    bool Wait(uint32_t milliseconds = 60000) {
        Event* events[] = {&success_, &failure_};
        return Event::WaitAny(events, milliseconds) < 2;
    }

private:
    Event success_;
    Event failure_;
};

inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A PostScript file of two pages of text, as groff prints a manual page.
inline fs::path ManualPagePostScript(const fs::path& file) {
    const Platform::ProgramResult run = Platform::RunProgram({"man", "-t", "ls"});
    std::ofstream(file, std::ios::binary) << run.output;
    return file;
}

inline fs::path HelloPostScript(const fs::path& file, const std::string& text = "Hello printer") {
    std::ofstream(file, std::ios::binary)
        << "%!PS-Adobe-3.0\n/Helvetica findfont 24 scalefont setfont\n72 700 moveto (" << text
        << ") show\nshowpage\n";
    return file;
}

inline std::string PdfText(const fs::path& pdf) {
    return Platform::RunProgram({"pdftotext", "-layout", pdf.string(), "-"}).output;
}

inline bool QpdfAccepts(const fs::path& pdf) {
    return Platform::RunProgram({"qpdf", "--check", pdf.string()}).exitCode == 0;
}

// An executable shell script.
inline fs::path WriteScript(const fs::path& file, const std::string& body) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::trunc) << "#!/bin/sh\n" << body;
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    return file;
}

// Files directly in a folder (none when it is missing).
inline std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    return files;
}

// The main of a test program: under dbus-run-session only, in folders of a new user.
inline int RunAllTests(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        std::cerr << "run me under dbus-run-session\n";
        return 77;
    }
    Core::Testing::ScratchFolder folder;
    Scratch() = &folder;
    SetUpUserFolders(folder);
    const int result = RUN_ALL_TESTS();
    Scratch() = nullptr;
    return result;
}

}  // namespace PrintForgeTesting
