#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "convert/word/word_object_model.h"

namespace Converter::WordConverter {

// The converter's link to the word processor: it opens the WordprocessingML files the
// converter writes, joins page documents into one, saves the result as .doc or .docx and
// shows it. For the whole conversion it keeps a hidden empty temporary document open, and
// before most calls it waits until no dialog box of the word processor is open.
class WordAutomation {
public:
    // What the client reaches the word processor and the desktop through.
    struct Environment {
        // Attaches to the running instance or starts one; null when neither works.
        std::function<std::shared_ptr<WordApplication>()> attach;
        // Waits while a window of one of the classes is open in the word processor.
        std::function<void(const std::set<std::u16string>&)> waitForDialogs;
        // Hands a saved result to the desktop's program for it; true when it was started.
        std::function<bool(const std::u16string&)> show;
    };
    // LibreOffice Writer, the dialog watcher and xdg-open.
    static Environment DefaultEnvironment();

    explicit WordAutomation(bool useWord, Environment environment = DefaultEnvironment());
    ~WordAutomation();
    WordAutomation(const WordAutomation&) = delete;
    WordAutomation& operator=(const WordAutomation&) = delete;

    bool Run();
    int32_t GetVersion() const { return version_; }
    bool UsesWord() const { return useWord_; }
    bool OpenXMLFile(const std::u16string& path, bool visible);
    bool OpenDocument(const std::u16string& path, bool visible);
    bool InitData();
    bool SaveAsDoc(const std::u16string& path);
    // Throws CriticalDocumentException when no document is open.
    bool Save(const std::u16string& path);
    bool MergeDocuments(const std::vector<std::u16string>& paths);
    void InsertParagraph();
    void InsertPageBreak();
    std::shared_ptr<WordParagraph> GetParagraph();
    std::shared_ptr<WordRange> GetRange();
    std::shared_ptr<WordRange> MakeRange(const std::shared_ptr<WordDocument>& document,
                                         int32_t start, int32_t end);
    void CloseCurrentDocument();
    void CloseTemporaryDocument();
    void Stop();
    bool RunApplicationAndOpenFile(const std::u16string& path);
    void SetVisible();

    void InitVersion();
    std::set<std::u16string> GetDialogClassNames() const;
    static std::u16string ToForwardSlashes(std::u16string path);

    bool HasCurrentDocument() const { return currentDocument_ != nullptr; }
    const std::u16string& GetTemporaryDocumentName() const { return temporaryDocumentName_; }

private:
    bool Attach();
    bool CreateTemporaryDocument();
    void WaitForDialogs();

    Environment environment_;
    std::shared_ptr<WordApplication> application_;
    std::shared_ptr<WordDocument> currentDocument_;
    std::shared_ptr<WordWindow> window_;
    std::shared_ptr<WordSections> sections_;
    std::shared_ptr<WordParagraphs> paragraphs_;
    std::shared_ptr<WordDocument> temporaryDocument_;
    std::u16string temporaryDocumentName_;
    int32_t sectionBreakType_ = 2;
    bool useWord_;
    int32_t version_ = 12;
};

// The extension of a path: its last element from the last full stop on, empty without one.
std::u16string PathExtension(const std::u16string& path);

}  // namespace Converter::WordConverter
