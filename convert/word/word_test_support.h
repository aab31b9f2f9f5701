#pragma once

// Test support of the Word writers: UTF-16LE files read as UTF-8, and the process log of a
// body run in a child process of its own (the log is one per process and finds its folder
// once).

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "common/strings/string_helpers.h"
#include "convert/word/paragraph_property.h"
#include "convert/word/section_property.h"
#include "convert/word/wide_stream.h"

namespace Converter::WordConverter::Testing {

inline std::string Utf8(std::u16string_view text) {
    const auto bytes = StringHelpers::ToUtf8(text);
    return std::string(bytes.begin(), bytes.end());
}

// The file's code units after its byte order mark, as UTF-8; "<no byte order mark>" when the
// file does not start with FF FE.
inline std::string ReadUtf16File(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE)
        return "<no byte order mark>";
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return Utf8(text);
}

// A stream that takes only so many code units, like a full disk: the write that passes the
// limit stores its first part and fails.
class LimitedStream : public WideStream {
public:
    explicit LimitedStream(size_t limit) : limit_(limit) {}
    const std::u16string& Text() const { return text_; }

protected:
    int64_t Size() const override { return static_cast<int64_t>(text_.size()); }
    bool Put(std::u16string_view text, std::string& reason) override {
        if (text_.size() + text.size() <= limit_) {
            text_.append(text);
            return true;
        }
        text_.append(text.substr(0, limit_ - text_.size()));
        reason = "no space left";
        return false;
    }
    bool Truncate(int64_t size) override {
        text_.resize(static_cast<size_t>(size));
        return true;
    }

private:
    size_t limit_;
    std::u16string text_;
};

// The body of the sample document: a letter-sized portrait section of one centred paragraph
// (a bold 10.5 pt run of escaped text, an orange run), then a landscape section of one
// paragraph with a tab stop at 1.125 cm, a tab and an italic run.
inline void WriteSampleBody(WideStream& stream, bool openXml) {
    SectionProperty section(&stream, openXml);
    ParagraphProperty paragraph(&stream, openXml);
    section.InsertSection();
    section.SetPageSize(21.59f, 27.94f);
    section.SetLeftMargin(2.0f);
    section.SetTopMargin(1.5f);
    section.SetRightMargin(2.0f);
    paragraph.Reset(false);
    paragraph.SetJustification(ParagraphProperty::kJustifyCenter);
    paragraph.SetFont(u"Liberation Serif");
    paragraph.SetSize(10.5f);
    paragraph.SetBold(true);
    paragraph.InsertText(u"Alpha & <Beta>");
    paragraph.SetColor(0xFF8000);
    paragraph.InsertText(u"Gamma");
    paragraph.InsertParagraphBreak();
    section.InsertSectionBreak(true);
    section.InsertSection();
    section.SetPageSize(27.94f, 21.59f);
    paragraph.Reset(false);
    paragraph.AddTabStop(1.125f);
    paragraph.InsertTabs(1.125f, 0.0f);
    paragraph.SetItalic(true);
    paragraph.InsertText(u"Delta");
    paragraph.InsertParagraphBreak();
    section.InsertLastSectionBreakInDocument(true);
}

struct ChildRun {
    int exitCode = -1;
    // Every log file's text the child left, the log lines' prefixes included.
    std::string log;
};

// Runs the body in a child whose data and cache folders are under `home`.
inline ChildRun RunInChild(const std::filesystem::path& home, const std::function<int()>& body) {
    ChildRun run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(home / "data" / "VOZ Uvozurir", error)) {
        std::ifstream in(entry.path(), std::ios::binary);
        run.log.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return run;
}

}  // namespace Converter::WordConverter::Testing
