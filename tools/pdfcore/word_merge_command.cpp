// pdfcore word-merge OUT PAGE.xml... [--open]
// Each WordprocessingML page file becomes a page document of the word processor (LibreOffice
// Writer here); the page documents are merged in order and saved as OUT (.docx or .doc).
#include <ostream>
#include <string>
#include <vector>

#include "common/filelock/file_locker.h"
#include "convert/word/critical_document_exception.h"
#include "convert/word/critical_page_exception.h"
#include "convert/word/page_document_merger.h"
#include "convert/word/word_automation.h"
#include "platform/utf8/utf8.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

using Converter::WordConverter::CriticalDocumentException;
using Converter::WordConverter::CriticalPageException;
using Converter::WordConverter::PageDocumentMerger;
using Converter::WordConverter::WordAutomation;

// Once the options are out, files[0] is OUT and the pages start at files[1], so the loop index is
// also the page number printed. --open may stand anywhere among the arguments.
int RunWordMerge(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    bool open = false;
    std::vector<std::string> files;
    for (const std::string& argument : arguments) {
        if (argument == "--open")
            open = true;
        else
            files.push_back(argument);
    }
    if (files.size() < 2) {
        err << "usage: pdfcore word-merge OUT PAGE.xml... [--open]\n";
        return 2;
    }
    // A page file that does not open is named before the word processor starts.
    for (size_t i = 1; i < files.size(); ++i) {
        if (!CanRead(files[i], err))
            return 1;
    }
    WordAutomation automation(true);
    if (!automation.Run()) {
        err << "pdfcore: the word processor cannot be reached\n";
        return 1;
    }
    const std::u16string output = Platform::Utf8::Decode(files[0]);
    bool saved = false;
    {
        // The merger works with this locker, so the locker is declared before it and destroyed
        // after it. The block ends both before the word processor is stopped or shows the result.
        Common::FileLocker locker;
        PageDocumentMerger merger(automation, locker);
        for (size_t i = 1; i < files.size(); ++i) {
            // AddPage can return normally without adding a document. Comparing the count before
            // and after tells "added" from "left out"; an exception for a critical page costs that
            // page alone and the loop goes on.
            const size_t before = merger.GetPageDocuments().size();
            try {
                merger.AddPage(Platform::Utf8::Decode(files[i]));
                out << "page " << i << ": "
                    << (merger.GetPageDocuments().size() > before ? "added" : "left out") << "\n";
            } catch (const CriticalPageException&) {
                out << "page " << i << ": dropped\n";
            }
        }
        try {
            // When this throws, saved keeps its false, which leads to "not saved" and exit status
            // 1.
            saved = merger.Merge(output);
        } catch (const CriticalDocumentException&) {
            out << "not merged\n";
        }
        // The current document is closed whether or not the merge succeeded, while the merger
        // still exists.
        automation.CloseCurrentDocument();
    }
    out << (saved ? "saved " + files[0] : std::string("not saved")) << "\n";
    // Only a saved result that is to be shown leaves the word processor running. Every other way
    // closes the temporary document and then stops it. The exit status follows the save, so "not
    // shown" still exits 0.
    if (saved && open) {
        out << (automation.RunApplicationAndOpenFile(output) ? "shown" : "not shown") << "\n";
    } else {
        automation.CloseTemporaryDocument();
        automation.Stop();
    }
    return saved ? 0 : 1;
}

}  // namespace PdfcoreTool
