#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "convert/worker_dialogs.h"

namespace Converter {
class BaseConverter;
}

namespace Core {
class Document;
}

namespace PdfcoreTool {

// The options every converter command takes: --progress prints each change event's percent
// and status text; --cancel-at N stops the job when page N of its list begins; --keep yes|no
// answers whether to keep what a stopped job converted (no when not given).
struct ConverterOptions {
    bool progress = false;
    int32_t cancelAt = 0;
    bool keep = false;
};

// What a conversion command was given: IN OUT [PAGES], the options every converter takes,
// --other VALUE (the answer to the question about a destination that cannot be written) and,
// for the commands through an office program, --no-office and --open.
struct ConversionCommand {
    std::string in;
    std::string out;
    std::string range;
    std::string other;
    bool noOffice = false;
    bool open = false;
    ConverterOptions options;
};

// Reads a conversion command's arguments, `officeFlags` saying whether it takes --no-office and
// --open; false after printing `usage` or what is wrong with an option.
bool TakeConversionCommand(const std::vector<std::string>& given, bool officeFlags,
                           const char* usage, ConversionCommand& command, std::ostream& err);

// The pages of a job: the range as a user types it, or every page when `range` is empty, as
// 0-based indexes in the order given; false after reporting a range the document lacks.
bool JobPages(const Core::Document& document, const std::string& range, std::vector<int32_t>& pages,
              std::ostream& err);
// Takes the options out of the arguments; false after reporting a malformed one.
bool TakeConverterOptions(std::vector<std::string>& arguments, ConverterOptions& options,
                          std::ostream& err);

// The dialogs of a converter run from the command line: messages to `err` as "Vorla PDF:
// text", the keep question answered from the options.
std::shared_ptr<Converter::ScriptedAnswerer> MakeAnswerer(const ConverterOptions& options,
                                                          std::ostream& err);

// Runs the job to its end on this thread, printing its progress to `out` when asked and
// stopping it where asked. False after naming on `err`, a line each, the pages the job left
// out: "pdfcore: page N cannot be loaded: " or "... cannot be converted: " and the reason.
bool RunConverterJob(Converter::BaseConverter& job, const ConverterOptions& options,
                     std::ostream& out, std::ostream& err);

}  // namespace PdfcoreTool
