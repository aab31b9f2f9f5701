/*
 * Describes the word processor's object model as abstract classes, so that calling code does not
 * depend on how the calls are carried out. Control starts at WordApplication, goes through its
 * documents to one WordDocument, and from there to paragraphs, ranges, fields and the window.
 * Objects are handed out as shared pointers that may be empty, so each step of such a chain needs
 * a test before the next call.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace Converter::WordConverter {

// A failed call of the word processor's object model, or a call on a reference it left
// empty; the message carries the code and the program's description.
class ComFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The members of the word processor's object model that the automation client calls. Each
// member either answers, answers an empty reference, or throws ComFailure.
class WordField {
public:
    virtual ~WordField() = default;
    // In Word this replaces the field by its last result as plain content, so it no longer
    // updates.
    virtual void Unlink() = 0;
};

class WordRange {
public:
    virtual ~WordRange() = default;
    virtual int32_t End() = 0;
    virtual void InsertBreak(int32_t type) = 0;
    virtual void Delete() = 0;
    virtual void InsertParagraphAfter() = 0;
};

class WordParagraph {
public:
    virtual ~WordParagraph() = default;
    virtual std::shared_ptr<WordRange> Range() = 0;
    virtual void SetAlignment(int32_t alignment) = 0;
    virtual void SetLineSpacing(float points) = 0;
    virtual void SetSpaceBefore(float points) = 0;
};

class WordParagraphs {
public:
    virtual ~WordParagraphs() = default;
    virtual std::shared_ptr<WordParagraph> Last() = 0;
};

// Has no calls of its own; a caller can only hold the reference or test whether it is there.
class WordSections {
public:
    virtual ~WordSections() = default;
};

class WordFields {
public:
    virtual ~WordFields() = default;
    // In Word the new field replaces the range unless the range is collapsed to a point.
    virtual std::shared_ptr<WordField> Add(const std::shared_ptr<WordRange>& range, int32_t type,
                                           const std::u16string& text) = 0;
};

class WordView {
public:
    virtual ~WordView() = default;
    virtual void SetType(int32_t type) = 0;
    virtual void SetDraft(bool draft) = 0;
};

class WordWindow {
public:
    virtual ~WordWindow() = default;
    virtual std::shared_ptr<WordView> View() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void Activate() = 0;
};

class WordDocument {
public:
    virtual ~WordDocument() = default;
    virtual std::shared_ptr<WordSections> Sections() = 0;
    virtual std::shared_ptr<WordParagraphs> Paragraphs() = 0;
    virtual std::shared_ptr<WordFields> Fields() = 0;
    virtual std::u16string FullName() = 0;
    virtual std::shared_ptr<WordWindow> ActiveWindow() = 0;
    // A number, not a bool: Word takes 0 to discard changes and -1 to save them.
    virtual void Close(int32_t saveChanges) = 0;
    virtual void Repaginate() = 0;
    // Offsets count characters from 0 and the end is exclusive, so 0 and 5 cover the first five.
    virtual std::shared_ptr<WordRange> Range(int32_t start, int32_t end) = 0;
    // In Word the format number, not the extension in the path, decides what is written.
    virtual void SaveAs(const std::u16string& path, int32_t fileFormat) = 0;
};

class WordDocuments {
public:
    virtual ~WordDocuments() = default;
    virtual int32_t Count() = 0;
    // Counted from 1.
    virtual std::shared_ptr<WordDocument> Item(int32_t index) = 0;
    virtual std::shared_ptr<WordDocument> Add(bool visible) = 0;
    virtual std::shared_ptr<WordDocument> Open(const std::u16string& path, bool visible) = 0;
};

class WordApplication {
public:
    virtual ~WordApplication() = default;
    virtual std::shared_ptr<WordDocuments> Documents() = 0;
    // Text such as "16.0", which has to be parsed before it can be compared with a number.
    virtual std::u16string Version() = 0;
    virtual void Quit() = 0;
};

}  // namespace Converter::WordConverter
