/*
 * Builds the failure lines of the Word writers and sends them to the process log. Each report for
 * an exception passes its own fixed marker to WriteReport, which extends the sentence from
 * FormatFailure. The marker follows from the function called, not from the exception's type, so
 * the caller has to pick the report that matches its catch.
 */
#include "convert/word/failure_report.h"

#include "common/logger/logger.h"
#include "common/strings/string_helpers.h"

namespace Converter::WordConverter {

namespace {

// The message is read as UTF-8. Operation "Save", text "no file", marker "ZIP::CreateError" and
// message "denied" end the line with: Exception "ZIP::CreateError:" denied.
void WriteReport(std::u16string_view operation, std::u16string_view text,
                 std::u16string_view marker, const std::exception& failure) {
    std::u16string line = FormatFailure(operation, text);
    line += u"Exception \"";
    line += marker;
    line += u":\" ";
    line += StringHelpers::FromUtf8(failure.what());
    line += u". ";
    Logger::Instance().WriteLine(line);
}

}  // namespace

// The closing period is added here, so the text is passed without one.
std::u16string FormatFailure(std::u16string_view operation, std::u16string_view text) {
    std::u16string line = u"In ";
    line += operation;
    line += u": ";
    line += text;
    line += u".";
    return line;
}

void ReportFailure(std::u16string_view operation, std::u16string_view text) {
    Logger::Instance().WriteLine(FormatFailure(operation, text));
}

void ReportStreamFailure(std::u16string_view operation, std::u16string_view text,
                         const std::exception& failure) {
    WriteReport(operation, text, u"ostream::failure", failure);
}

void ReportComFailure(std::u16string_view operation, std::u16string_view text,
                      const std::exception& failure) {
    WriteReport(operation, text, u"com::error", failure);
}

void ReportFilesystemFailure(std::u16string_view operation, std::u16string_view text,
                             const std::exception& failure) {
    WriteReport(operation, text, u"filesystem::wfilesystem_error", failure);
}

void ReportZipCreateFailure(std::u16string_view operation, std::u16string_view text,
                            const std::exception& failure) {
    WriteReport(operation, text, u"ZIP::CreateError", failure);
}

void ReportZipCompressFailure(std::u16string_view operation, std::u16string_view text,
                              const std::exception& failure) {
    WriteReport(operation, text, u"ZIP::CompressError", failure);
}

}  // namespace Converter::WordConverter
