#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace Converter::WordConverter {

// The Word writers' failure lines in the process log. FormatFailure gives
// "In " + operation + ": " + text + "."; the other reports append the exception's marker, its
// message and ". ".
std::u16string FormatFailure(std::u16string_view operation, std::u16string_view text);
void ReportFailure(std::u16string_view operation, std::u16string_view text);
void ReportStreamFailure(std::u16string_view operation, std::u16string_view text,
                         const std::exception& failure);
void ReportComFailure(std::u16string_view operation, std::u16string_view text,
                      const std::exception& failure);
void ReportFilesystemFailure(std::u16string_view operation, std::u16string_view text,
                             const std::exception& failure);
void ReportZipCreateFailure(std::u16string_view operation, std::u16string_view text,
                            const std::exception& failure);
void ReportZipCompressFailure(std::u16string_view operation, std::u16string_view text,
                              const std::exception& failure);

}  // namespace Converter::WordConverter
