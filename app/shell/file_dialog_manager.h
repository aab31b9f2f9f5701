#pragma once

#include <functional>
#include <string>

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

    // Opens the file, or says why not.
    void OpenFile(const std::string& path);

    // Where messages go; the program shows them in message boxes.
    void SetMessageSink(MessageSink sink) { sink_ = std::move(sink); }

private:
    MessageSink sink_;
};
