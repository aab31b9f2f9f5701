// pdfcore zip OUT.zip [--password P] NAME=PATH... [NAME/]...: packs files (and folder entries)
// into a new archive through the suite's own writer.
// pdfcore datestamp [TEXT]: the fields of the moment now, or of a PDF date, with its PDF date and
// its display text.
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/datestamp/date_stamp.h"
#include "common/strings/string_helpers.h"
#include "common/zip/zip_writer.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

std::string ResultText(ZipWriter::Result result) {
    char text[128];
    ZipWriter::FormatResult(result, text, sizeof text);
    return text;
}

// Whether the text is a PDF date, D:YYYYMMDDHHmmSSOHH'mm', cut after any field but the year (an
// offset "Z" alone, or with zeros), with every field in its range: a text the date reader would
// read as zeros is no date.
bool IsPdfDate(std::string_view text) {
    if (text.size() < 6 || text.substr(0, 2) != "D:")
        return false;
    const auto field = [&](size_t at, int low, int high) {
        if (at + 2 > text.size() || !std::isdigit(static_cast<unsigned char>(text[at])) ||
            !std::isdigit(static_cast<unsigned char>(text[at + 1])))
            return false;
        const int value = (text[at] - '0') * 10 + (text[at + 1] - '0');
        return value >= low && value <= high;
    };
    for (size_t at = 2; at < 6; ++at) {
        if (!std::isdigit(static_cast<unsigned char>(text[at])))
            return false;
    }
    // Month, day, hour, minute and second, each of two digits.
    constexpr struct {
        int low;
        int high;
    } kFields[] = {{1, 12}, {1, 31}, {0, 23}, {0, 59}, {0, 59}};
    size_t at = 6;
    for (const auto& range : kFields) {
        if (at == text.size())
            return true;
        if (!field(at, range.low, range.high))
            return false;
        at += 2;
    }
    if (at == text.size())
        return true;
    const char sign = text[at++];
    if (sign != '+' && sign != '-' && sign != 'Z')
        return false;
    if (at == text.size())
        return true;
    // The offset's hours, then "'" and its minutes, and the closing "'" that may be left off.
    if (!field(at, 0, 23))
        return false;
    at += 2;
    if (at == text.size() || (text[at] == '\'' && at + 1 == text.size()))
        return true;
    if (text[at] != '\'' || !field(at + 1, 0, 59))
        return false;
    at += 3;
    return at == text.size() || (text[at] == '\'' && at + 1 == text.size());
}

}  // namespace

int RunZip(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() < 2) {
        err << "usage: pdfcore zip OUT.zip [--password P] NAME=PATH... [NAME/]...\n";
        return 2;
    }
    // Every entry is checked before the archive is made: a wrong one leaves no archive behind.
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& entry = arguments[i];
        const size_t equals = entry.find('=');
        if (equals == std::string::npos && (entry.empty() || entry.back() != '/')) {
            err << "pdfcore: " << entry << ": not NAME=PATH nor a folder NAME/\n";
            return 2;
        }
        // An entry without a name is the writer's to refuse.
        if (equals != std::string::npos && equals > 0 && !CanRead(entry.substr(equals + 1), err))
            return 1;
    }
    const std::vector<uint8_t> password = StringHelpers::ToUtf8(ToolPassword());
    const std::string passwordText(password.begin(), password.end());
    ZipWriter::Handle writer = nullptr;
    ZipWriter::Result result = ZipWriter::Create(writer, arguments[0].c_str(), 0,
                                                 ZipWriter::kFileName, passwordText.c_str());
    if (result != ZipWriter::kSuccess) {
        err << "pdfcore: " << arguments[0] << ": " << ResultText(result) << "\n";
        return 1;
    }
    size_t added = 0;
    for (size_t i = 1; i < arguments.size() && result == ZipWriter::kSuccess; ++i) {
        const std::string& entry = arguments[i];
        const size_t equals = entry.find('=');
        if (equals == std::string::npos && !entry.empty() && entry.back() == '/') {
            result = ZipWriter::Add(writer, StringHelpers::FromUtf8(entry), nullptr, 0,
                                    ZipWriter::kFolder);
        } else if (equals != std::string::npos) {
            const std::string path = entry.substr(equals + 1);
            result = ZipWriter::Add(writer, StringHelpers::FromUtf8(entry.substr(0, equals)),
                                    path.c_str(), 0, ZipWriter::kFileName);
        } else {
            err << "pdfcore: " << entry << ": not NAME=PATH nor a folder NAME/\n";
            ZipWriter::Close(writer);
            return 2;
        }
        if (result != ZipWriter::kSuccess) {
            // The writer's result, and for a file that does not open the system's reason.
            const std::string reason =
                equals == std::string::npos ? std::string() : OpenFailure(entry.substr(equals + 1));
            err << "pdfcore: " << entry << ": " << ResultText(result)
                << (reason.empty() ? "" : " (" + reason + ")") << "\n";
        } else
            ++added;
    }
    const ZipWriter::Result closed = ZipWriter::Close(writer);
    if (closed != ZipWriter::kSuccess)
        err << "pdfcore: " << arguments[0] << ": " << ResultText(closed) << "\n";
    if (result != ZipWriter::kSuccess || closed != ZipWriter::kSuccess) {
        // Part of an archive is none.
        std::error_code error;
        std::filesystem::remove(arguments[0], error);
        return 1;
    }
    out << arguments[0] << ": " << added << (added == 1 ? " entry\n" : " entries\n");
    return 0;
}

int RunDateStamp(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() > 1 || (arguments.size() == 1 && !IsPdfDate(arguments[0]))) {
        if (arguments.size() == 1)
            err << "pdfcore: '" << arguments[0] << "' is not a PDF date\n";
        err << "usage: pdfcore datestamp [TEXT]\n"
               "  TEXT: a PDF date D:YYYYMMDDHHmmSSOHH'mm' (O is +, - or Z), which may end after\n"
               "        any field from the year on\n";
        return 2;
    }
    const DateStamp stamp =
        arguments.empty() ? DateStamp::Now() : DateStamp::FromPdfDate(arguments[0]);
    out << "year=" << stamp.year << " month=" << stamp.month << " day=" << stamp.day
        << " hour=" << stamp.hour << " minute=" << stamp.minute << " second=" << stamp.second
        << " utcOffset=" << stamp.utcOffset << " utcOffsetMinutes=" << stamp.utcOffsetMinutes
        << (stamp.IsEmpty() ? " empty" : "") << "\n";
    const std::vector<uint8_t> display = StringHelpers::ToUtf8(stamp.ToDisplayText());
    out << stamp.ToPdfDate() << "\n" << std::string(display.begin(), display.end()) << "\n";
    return 0;
}

}  // namespace PdfcoreTool
