/*
 * Sorts the host's command line into one of its jobs (registering, unregistering, writing a
 * picture, showing a preview) and carries that job out. ParseCommandLine only reads words and
 * checks numbers; Run picks the job, resolves documents through LocalPath and turns the outcome
 * into an exit code: 0 done, 1 failed, 2 for a line it cannot use. A preview is driven by the plug
 * window's two callbacks: the first starts the previewer and later moves it, the second unloads it
 * and frees the surrogate, whose own callback ends the GTK loop.
 */
#include "integrations/file_manager/peek_host/peek_host_module.h"

#include <glib.h>
#include <gtk/gtk.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "common/logger/logger.h"
#include "integrations/file_manager/peek_handler/peek_picture.h"
#include "integrations/file_manager/peek_handler/peek_registration.h"
#include "integrations/file_manager/peek_host/preview_surrogate.h"
#include "integrations/viewer_hosts/plug_window/plug_window.h"
#include "platform/utf8/utf8.h"

namespace fs = std::filesystem;

namespace {

// Works byte by byte; the cast to unsigned char is needed because tolower is undefined for
// negative values, which bytes of UTF-8 text can have as plain char.
std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Succeeds only when the whole text is one unsigned number. from_chars stops at the first
// character that does not fit, so the end check refuses "12px"; "-5" fails because no sign is
// accepted for an unsigned type, and a number too large fails through ec.
bool ParseInt(const std::string& text, int base, unsigned long long& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars accepts no "0x" prefix, so it is stepped over here. A bare "0x" keeps it and
    // fails at the "x".
    if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        begin += 2;
    const auto result = std::from_chars(begin, end, value, base);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

}  // namespace

// Reads the words from left to right. A registration switch ends the reading at once and keeps
// what came before it, but a malformed -s or --parent ahead of it has already ended the line as
// Usage. The registration switches are matched in any case, -s and --parent only as written.
PeekHostModule::CommandLine PeekHostModule::ParseCommandLine(
    const std::vector<std::string>& arguments) {
    CommandLine line;
    bool picture = false;
    for (size_t at = 0; at < arguments.size(); ++at) {
        const std::string& word = arguments[at];
        const std::string lower = Lower(word);
        if (lower == "-regserver" || lower == "/regserver") {
            line.action = Action::Register;
            return line;
        }
        if (lower == "-unregserver" || lower == "/unregserver") {
            line.action = Action::Unregister;
            return line;
        }
        if (word == "-s") {
            unsigned long long size = 0;
            // The count comes first so that the reads after it stay inside the list: for "-s 256
            // a", at is 0 and 0 + 3 reaches the 3 words, so the line is refused.
            if (at + 3 >= arguments.size() || !ParseInt(arguments[at + 1], 10, size) || size < 1 ||
                size > PeekPicture::kMaxSize) {
                line.error = "-s needs a size from 1 to " + std::to_string(PeekPicture::kMaxSize) +
                             ", an input and an output";
                line.action = Action::Usage;
                return line;
            }
            picture = true;
            line.size = static_cast<int>(size);
            line.input = arguments[at + 2];
            line.output = arguments[at + 3];
            // Skips the three values, so that an input or output that looks like a switch is not
            // read as one; the loop's own step then moves past the last of them.
            at += 3;
            continue;
        }
        if (word == "--parent") {
            unsigned long long id = 0;
            // A missing value becomes an empty text, which ParseInt refuses. Lowering lets "0X"
            // count as hexadecimal too.
            const std::string next = at + 1 < arguments.size() ? Lower(arguments[at + 1]) : "";
            const bool hex = next.rfind("0x", 0) == 0;
            // The upper bound keeps the cast to 32 bits from cutting the id: 0x100000000 would
            // otherwise become 0, which stands for no parent.
            if (ParseInt(next, hex ? 16 : 10, id) && id != 0 && id <= 0xFFFFFFFFull) {
                line.parent = static_cast<uint32_t>(id);
            } else {
                line.error = "--parent needs a window id";
                line.action = Action::Usage;
                return line;
            }
            ++at;
            continue;
        }
        if (!word.empty() && word.front() == '{') {
            // An empty result means the word is no class identifier; it then falls through and can
            // still be the document, as "{draft}.pdf" is.
            const std::u16string id =
                PreviewerFactory::NormalisedClassId(Platform::Utf8::Decode(word));
            if (!id.empty()) {
                line.clsid = id;
                continue;
            }
        }
        // Other switches (such as those a starter adds) are not ours.
        if (!word.empty() && word.front() == '-')
            continue;
        // The first document stays; later ones are dropped.
        if (line.subject.empty())
            line.subject = word;
    }
    // A picture call wins over a document named beside it. With neither, the action keeps its
    // initial Usage and only the error is filled in.
    if (picture)
        line.action = Action::Picture;
    else if (!line.subject.empty())
        line.action = Action::Preview;
    else
        line.error = "no document given";
    return line;
}

std::string PeekHostModule::LocalPath(const std::string& subject) {
    if (subject.empty())
        return {};
    // A scheme: letters, digits, "+", "-" and "." before the first ":", starting with a letter.
    const size_t colon = subject.find(':');
    // A single letter before the colon is not taken for a scheme, so "x:y.pdf" stays a path.
    bool hasScheme = colon != std::string::npos && colon > 1 &&
                     std::isalpha(static_cast<unsigned char>(subject[0]));
    for (size_t at = 0; hasScheme && at < colon; ++at) {
        const unsigned char c = static_cast<unsigned char>(subject[at]);
        hasScheme = std::isalnum(c) || c == '+' || c == '-' || c == '.';
    }
    // A plain path is returned as given, without percent-decoding: "%20" in a file name stays
    // those three characters.
    if (!hasScheme)
        return subject;
    if (Lower(subject.substr(0, colon)) != "file")
        return {};
    char* host = nullptr;
    std::unique_ptr<char, decltype(&g_free)> path(
        g_filename_from_uri(subject.c_str(), &host, nullptr), &g_free);
    const std::unique_ptr<char, decltype(&g_free)> hostName(host, &g_free);
    // A file of another machine is no local file.
    if (!path || (hostName && std::string(hostName.get()) != "localhost"))
        return {};
    return path.get();
}

PeekHostModule::PeekHostModule(fs::path program, PeekHandler::ProgramStarter starter)
    : program_(std::move(program)), starter_(std::move(starter)) {}

// Usage leaves the switch for the message below it; the other actions return their own exit code.
int PeekHostModule::Run(const CommandLine& line, int& argc, char**& argv) {
    switch (line.action) {
        case Action::Register:
            return PeekRegistration(program_).Register() ? 0 : 1;
        case Action::Unregister:
            return PeekRegistration(program_).Unregister() ? 0 : 1;
        case Action::Picture: {
            const std::string input = LocalPath(line.input);
            const std::string output = LocalPath(line.output);
            std::string error;
            if (input.empty() || output.empty()) {
                std::fprintf(stderr, "vorla-peekhost: only local files have pictures\n");
                return 1;
            }
            if (!PeekPicture::Write(input, line.size, output, error)) {
                std::fprintf(stderr, "vorla-peekhost: %s\n", error.c_str());
                return 1;
            }
            return 0;
        }
        case Action::Preview:
            return RunPreview(line, argc, argv);
        case Action::Usage:
            break;
    }
    std::fprintf(stderr,
                 "vorla-peekhost: %s\nusage: vorla-peekhost -RegServer | -UnregServer | -s SIZE "
                 "INPUT OUTPUT | [--parent XID] PATH-OR-URI\n",
                 line.error.c_str());
    return 2;
}

// Returns 1 only when there is no display. A document that cannot be previewed still ends with 0.
// The window's callbacks hold references to the locals declared before it, so the window must stay
// the last of them and be destroyed first.
int PeekHostModule::RunPreview(const CommandLine& line, int& argc, char**& argv) {
    if (!PlugWindow::InitToolkit(argc, argv)) {
        std::fprintf(stderr, "vorla-peekhost: no X display\n");
        return 1;
    }
    PreviewSurrogate surrogate(
        [] {
            // GTK allows gtk_main_quit only while a main loop runs, and the surrogate may be freed
            // outside one.
            if (gtk_main_level() > 0)
                gtk_main_quit();
        },
        starter_);
    surrogate.LoadDllServer(line.clsid);
    std::string path = LocalPath(line.subject);
    if (!path.empty()) {
        std::error_code ec;
        // If the absolute path cannot be worked out, the path stays as it was given.
        const fs::path absolute = fs::absolute(path, ec);
        if (!ec)
            path = absolute.string();
    }
    std::unique_ptr<PeekHandler> handler;
    bool started = false;
    PlugWindow window(
        line.parent,
        [&](uint32_t id, int32_t x, int32_t y, int32_t width, int32_t height) {
            // The window reports a position and a size, the previewer takes edges: x 10 with width
            // 200 gives a right edge of 210.
            const PeekHandler::Rect rectangle{x, y, x + width, y + height};
            if (started) {
                if (handler)
                    handler->SetRect(rectangle);
                return;
            }
            // Set before anything can fail, so a preview that could not start is not tried again
            // at the next change of size.
            started = true;
            PreviewerFactory* factory = surrogate.GetFactory();
            handler = factory != nullptr ? factory->CreateInstance() : nullptr;
            if (!handler)
                return;
            // An address that is no local file can only be streamed, which has no preview.
            if (path.empty()) {
                handler->InitializeWithStream(Platform::Utf8::Decode(line.subject));
                return;
            }
            // A file the main program cannot open would have it report so with a message of
            // its own, which would keep it from ending with the preview: such a file has no
            // preview.
            std::string error;
            if (!PeekPicture::Opens(path, error)) {
                Logger::Instance().WriteLine(Platform::Utf8::Decode("previewer: " + error));
                return;
            }
            // The previewer gets its file and its window before it is asked to show anything.
            handler->Initialize(Platform::Utf8::Decode(path));
            handler->SetWindow(id, rectangle);
            handler->DoPreview();
        },
        [&] {
            // The previewer is unloaded and destroyed before the surrogate is freed, since freeing
            // it drops the factory and asks the main loop to quit. The handler is null when no
            // previewer was created.
            if (handler) {
                handler->Unload();
                handler.reset();
            }
            surrogate.FreeSurrogate();
        },
        kWindowTitle);
    window.Run();
    std::this_thread::sleep_for(kPause);
    return 0;
}
