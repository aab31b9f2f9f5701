#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/commands/actions/action.h"
#include "app/document/controller/keyboard_place.h"

class PDFDocument;

// The commands of the File, Create and Convert groups and the comparison of two documents:
// they gather what the user chose and hand it to the opener, the application, the active
// document or its controller.

// A new untitled document from the blank template.
class NewFileAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    // Unless the program runs hidden.
    void Update(const ActionParams& parameters) override;
};

// A new form from the form template wizard's choice.
class NewFileFromTemplateAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// The open dialog with the PDF, ZAD and all-files filters; the chosen file opens.
class OpenFileAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    // With the main window, unless the program runs hidden.
    void Update(const ActionParams& parameters) override;
};

// The active document's close, which offers to save a modified document first.
class CloseFileAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    // With a view, unless the program runs hidden.
    void Update(const ActionParams& parameters) override;
};

// Saves the active document when it is modified (a document without a file of its own, or one
// the user may not write, goes to Save As); the field being typed into is committed first, and
// the properties and signatures panes follow afterwards.
class SaveFileAction : public Action {
public:
    SaveFileAction();
    // The focused field is committed and the state taken anew first: Ctrl+S saves a change
    // that nothing offered to Save yet, a value still being typed into a field too.
    void BeforeExecute(const ActionParams& parameters) override;
    void Execute(const ActionParams& parameters) override;
    // The keys go back where they were before the save, to the field being typed into too.
    void AfterExecute(const ActionParams& parameters) override;
    // With a loaded and modified document, outside the clipping and crop modes, unless hidden.
    void Update(const ActionParams& parameters) override;

private:
    std::optional<KeyboardPlace> keys_;
};

// Save As of the active document.
class SaveFileAsAction : public Action {
public:
    SaveFileAsAction();
    void Execute(const ActionParams& parameters) override;
    // With a view outside the clipping and crop modes.
    void Update(const ActionParams& parameters) override;
};

// Hands the active document to the desktop's mail program; the mail program asks for the
// recipients and the texts.
class SendFileAction : public Action {
public:
    SendFileAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Prints the active document when its permissions allow.
class PrintFileAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// The page setup of the printer.
class PrintOptionsAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// The open dialog with every type the program can make a PDF from: the office documents of the
// office modules installed, pictures and text.
class ImportAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    // With the main window (also shown only then).
    void Update(const ActionParams& parameters) override;
};

// The open dialog for one kind of office document, shown only while its office module is
// installed.
class ImportWordAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class ImportExcelAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class ImportPowerpointAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// A new document holding what the clipboard holds.
class ImportClipboardToPDF : public Action {
public:
    ImportClipboardToPDF();
    void Execute(const ActionParams& parameters) override;
    // With the main window while the clipboard holds text or a picture.
    void Update(const ActionParams& parameters) override;
};

// Combines files into one document in its own dialog.
class CombineAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Converts a batch of files in its own dialog, behind the progress window.
class BatchProcessAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Starts one of the active document's converters from its active page when the document's
// permissions allow; not for ZAD documents.
class ConvertAction : public Action {
public:
    using Converter = bool (PDFDocument::*)(const std::filesystem::path&, int32_t);
    ConvertAction(uint32_t kind, Converter converter) : kind_(kind), converter_(converter) {}
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;

private:
    uint32_t kind_;
    Converter converter_;
};

class ConvertToMSWordAction : public ConvertAction {
public:
    ConvertToMSWordAction();
};

class ConvertToMSExcelAction : public ConvertAction {
public:
    ConvertToMSExcelAction();
};

class ConvertToHtmlAction : public ConvertAction {
public:
    ConvertToHtmlAction();
};

// Every page of the active document as a picture of the type chosen in the save dialog.
class ExportImageAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    // As the converters: a view, the permission, not a ZAD document.
    void Update(const ActionParams& parameters) override;
};

// Compares two open documents chosen in the compare dialog.
class CompareDocumentsAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Compares the page range of the first (older) document with that of the second (newer) behind
// the progress window, and opens the report with the title (the report's own title when empty)
// fitted to width in the facing continuous layout. Ranges from 1; 0 to 0 is the whole
// document. A comparison that does not finish leaves no report and, when asked, shows the
// compare dialog again.
void RunDocumentComparison(PDFDocument* first, int32_t firstPage, int32_t lastPage,
                           PDFDocument* second, int32_t secondFirstPage, int32_t secondLastPage,
                           const std::u16string& title, bool chooseAgain = true);
