// pdfcore zip OUT.zip [--password P] NAME=PATH... [NAME/]...: packs files (and folder entries)
// into a new archive through the suite's own writer.
// pdfcore datestamp [TEXT]: the fields of the moment now, or of a PDF date, with its PDF date and
// its display text.
#include <ostream>
#include <string>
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

}  // namespace

int RunZip(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() < 2) {
        err << "usage: pdfcore zip OUT.zip [--password P] NAME=PATH... [NAME/]...\n";
        return 2;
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
        if (result != ZipWriter::kSuccess)
            err << "pdfcore: " << entry << ": " << ResultText(result) << "\n";
        else
            ++added;
    }
    const ZipWriter::Result closed = ZipWriter::Close(writer);
    if (closed != ZipWriter::kSuccess)
        err << "pdfcore: " << arguments[0] << ": " << ResultText(closed) << "\n";
    if (result != ZipWriter::kSuccess || closed != ZipWriter::kSuccess)
        return 1;
    out << arguments[0] << ": " << added << (added == 1 ? " entry\n" : " entries\n");
    return 0;
}

int RunDateStamp(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() > 1) {
        err << "usage: pdfcore datestamp [TEXT]\n";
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
