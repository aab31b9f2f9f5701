// pdfcore objects [-v] FILE: every indirect object of the cross-reference table, loaded with its
// stream data.
#include <ostream>

#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/xref_table.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

// Loads each object in use that the cross-reference table lists, reads the data of those that are
// streams, and prints totals. The object numbers are gathered in one pass over the table and
// loaded in a second. Failures go to err, the totals to out; the status is 2 for a wrong call, 1
// when an object or its stored data cannot be read, otherwise 0.
int RunObjects(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    bool verbose = false;
    std::string path;
    for (const std::string& argument : arguments) {
        if (argument == "-v") {
            verbose = true;
        } else if (path.empty()) {
            path = argument;
        } else {
            // A second path empties the first, so "a.pdf b.pdf" ends in the usage text just as no
            // path does.
            path.clear();
            break;
        }
    }
    if (path.empty()) {
        err << "usage: pdfcore objects [-v] FILE\n";
        return 2;
    }
    Core::PDFFile file;
    if (!LoadFile(file, path, err)) {
        return 1;
    }
    std::vector<std::pair<uint32_t, uint16_t>> numbers;
    file.GetXrefTable()->ForEachEntry([&numbers](uint32_t number, const Core::XrefEntry& entry) {
        // Type 1 entries lie in the file body, type 2 inside object streams, where the generation
        // is 0 by definition; free entries have nothing to load.
        if (entry.type == 1 || entry.type == 2) {
            numbers.emplace_back(number, entry.type == 1 ? entry.generation : 0);
        }
    });

    size_t failed = 0;
    size_t streams = 0;
    size_t notDecoded = 0;
    for (const auto& [number, generation] : numbers) {
        Core::PDFObject* object = file.LoadObjByRef(Core::PDFObjectReference(number, generation));
        if (object == Core::PDFFile::NullObject()) {
            ++failed;
            err << "object " << number << " " << generation << ": cannot be loaded\n";
            continue;
        }
        if (object->GetType() != Core::EPOT_Stream) {
            continue;
        }
        ++streams;
        auto& stream = static_cast<Core::PDFObjectStream&>(*object);
        if (!file.LoadStreamData(stream)) {
            // Stored bytes that cannot be read are a failure; bytes read but in a filter the
            // reader does not decode are counted apart.
            if (file.LoadRawStreamData(stream)) {
                ++notDecoded;
                if (verbose) {
                    err << "object " << number << " " << generation << ": stream not decoded\n";
                }
            } else {
                ++failed;
                err << "object " << number << " " << generation << ": stream data cannot be read\n";
            }
        }
        // Freed in each turn, so that stream data does not pile up over a large file.
        stream.FreeData();
    }
    out << "objects: " << numbers.size() << "\n";
    // An object adds to failed at most once, as a failed load skips the stream check, so the
    // difference cannot wrap.
    out << "loaded: " << numbers.size() - failed << "\n";
    out << "failed: " << failed << "\n";
    out << "streams: " << streams << "\n";
    out << "streams not decoded: " << notDecoded << "\n";
    return failed == 0 ? 0 : 1;
}

}  // namespace PdfcoreTool
