#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/document/model/save_result.h"

class PDFDocument;
namespace ObserverGUI {
class SaveJob;
}

// The body of every save of a document: the engine's save to the target with the program's
// defaults for the document information, on the controller's worker behind its progress
// window. The worker only keeps the outcome; what it means for the user (the save messages,
// the temporary file taking the target's place, a document whose file has gone) is reported by
// Report on the GUI thread once the progress window has closed.
class DocumentSaveJob {
public:
    // What Report asks of the program.
    struct Reporting {
        // An error message titled "Vorla PDF" with an OK button over the main window.
        std::function<void(const std::u16string& text)> showError;
        // Closes the document through its close command, after the report.
        std::function<void()> closeDocument;
    };
    // The save itself, for tests that inject the engine's answers.
    using Saver = std::function<Core::SaveResult(const std::filesystem::path& target, bool copy)>;

    DocumentSaveJob(PDFDocument& document, ObserverGUI::SaveJob& context, bool hideMode);

    // On the worker: saves (as a copy, or in hide mode a plain copy of the loaded file) and
    // marks the context complete; `ok` only for success.
    void Run(const std::filesystem::path& targetPath, bool& ok, bool copy);
    // On the GUI thread afterwards.
    void Report(const Reporting& reporting) const;

    void SetSaver(Saver saver) { saver_ = std::move(saver); }
    Core::SaveResult GetResult() const noexcept { return result_; }

    // The message of a result without its high bit: 0 for none.
    static uint32_t MessageOf(Core::SaveResult result);

private:
    PDFDocument& document_;
    ObserverGUI::SaveJob& context_;
    bool hideMode_;
    bool copy_ = false;
    Saver saver_;
    Core::SaveResult result_ = Core::kSaveCancelled;
    // The report of an engine exception that ended the save.
    std::optional<std::u16string> failure_;
};
