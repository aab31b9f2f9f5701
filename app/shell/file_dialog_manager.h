#pragma once

#include <functional>
#include <memory>
#include <string>

class DocumentController;

// How the program opens a path: by the kind of file. Until documents open, a file that has a
// kind is logged as an open request; a file without extension is refused with a message.
class FileDialogManager {
public:
    enum class FileKind { NoExtension = 0, Pdf = 1, Zad = 2, Other = 3, Template = 4 };

    // Shows a message to the user: title and text.
    using MessageSink = std::function<void(const std::u16string&, const std::u16string&)>;

    static FileDialogManager& Instance();

    // By the extension, lower-cased: ".pdf", ".zad", ".template", none, or any other.
    static FileKind ClassifyFile(const std::string& path);

    // Opens a PDF or ZAD document (the application's guarded open); the document's controller,
    // empty when nothing was opened.
    using DocumentOpener = std::function<std::shared_ptr<DocumentController>(const std::string&)>;

    // Opens the file, or says why not. The controller of the opened document, empty when none.
    std::shared_ptr<DocumentController> OpenFile(const std::string& path);

    // Where messages go; the program shows them in message boxes.
    void SetMessageSink(MessageSink sink) { sink_ = std::move(sink); }
    // Who opens PDF and ZAD documents; without one they are recorded as open requests.
    void SetDocumentOpener(DocumentOpener opener) { opener_ = std::move(opener); }

private:
    MessageSink sink_;
    DocumentOpener opener_;
};
