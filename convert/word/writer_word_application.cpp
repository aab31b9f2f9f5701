/*
 * Implements the Word object model over a LibreOffice instance: the wrappers turn method calls
 * into lists of strings that go out through WriterWordApplication::Call. Control runs from Attach
 * to Documents() and on to documents, paragraphs, ranges and fields, which are made on demand and
 * share the application and the document's id rather than any cached content. Page files of the
 * 2003 dialect take a detour, since opening or including one first translates it to a temporary
 * package. Arguments that a wrapper rejects and failures that the instance reports to Call both
 * reach the caller as ComFailure.
 */
#include "convert/word/writer_word_application.h"

#include <charconv>
#include <exception>
#include <fstream>
#include <system_error>

#include "common/strings/native_path.h"
#include "common/strings/string_helpers.h"
#include "convert/word/open_xml_page_package.h"
#include "convert/word/vml_text_boxes.h"
#include "engine/document/startup/pdf_core.h"

namespace Converter::WordConverter {

namespace fs = std::filesystem;

namespace {

constexpr int32_t kFormatDocument = 0;
constexpr int32_t kFormatDocumentDefault = 16;
constexpr int32_t kFieldIncludeText = 68;
constexpr int32_t kSectionBreakNextPage = 2;

std::string Url(std::u16string_view path) {
    return Platform::OfficeFileUrl(StringHelpers::ToNativePath(path));
}

// from_chars leaves the value alone when no number leads the text or it overflows, so both give 0,
// while "12ab" gives 12.
int32_t Number(const std::string& text) {
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

using Caller = std::shared_ptr<WriterWordApplication>;

constexpr const char* kWordprocessingMl2003 = "MS Word 2003 XML";
constexpr const char* kOpenXmlImport = "MS Word 2007 XML";

// Deletes a temporary file when the scope ends. It holds a reference, so the path has to be
// declared before it and outlive it. The error_code form of remove reports a failure without
// throwing, which a destructor must not do.
struct RemovedAtEnd {
    const fs::path& path;
    ~RemovedAtEnd() {
        std::error_code error;
        fs::remove(path, error);
    }
};

// Writer's import of the 2003 dialect leaves out floating tables and the contents of text
// boxes, shrinks pictures to icons and loses the runs' sizes and colours, while it reads the
// package the page translates to whole: a page file of the dialect goes to Writer as that
// package, in a temporary file that is only needed while Writer loads it. Empty for any other
// file, or when the package cannot be written.
fs::path PackageOfPage(const fs::path& file) {
    // Decided by the file's content, not its extension; the std::string on the left makes this a
    // comparison of text, not of pointers.
    if (WriterImportFilter(file) != kWordprocessingMl2003)
        return {};
    fs::path package;
    try {
        package = Core::PDFCore::MakeTempFilePath(u"docx");
    } catch (const std::exception&) {
        // An empty path tells Open and Unlink to hand over the page file itself, so a failure here
        // costs quality but does not stop the conversion.
        return {};
    }
    return WriteOpenXmlPackage(file, package) ? package : fs::path();
}

// An include that is put off: creating it sends nothing to the instance, and Unlink does the whole
// import. The file therefore has to exist when Unlink runs, not when the field is added.
class WriterField : public WordField {
public:
    WriterField(Caller app, std::string id, fs::path file)
        : app_(std::move(app)), id_(std::move(id)), file_(std::move(file)) {}
    void Unlink() override {
        const fs::path package = PackageOfPage(file_);
        // Lives until Unlink returns, so the package is still on disk during the request below and
        // is removed even when that request throws.
        const RemovedAtEnd removed{package};
        app_->Call({"include", id_, Url((package.empty() ? file_ : package).u16string())});
    }

private:
    Caller app_;
    std::string id_;
    fs::path file_;
};

// A range of the document's text in the object model's positions (every paragraph mark one
// character); its end is read when asked, the last paragraph's from the text as it is then.
class WriterRange : public WordRange {
public:
    WriterRange(Caller app, std::string id, int32_t start, int32_t end, bool lastParagraph)
        : app_(std::move(app)),
          id_(std::move(id)),
          start_(start),
          end_(end),
          lastParagraph_(lastParagraph) {}
    int32_t End() override {
        // Asked anew each time, because text added since the last call moves the end; a range with
        // fixed positions answers without a request.
        return lastParagraph_ ? Number(app_->Call({"textend", id_}).at(0)) : end_;
    }
    void InsertBreak(int32_t type) override {
        // Of the object model's break types just 2 is accepted, and it is sent as a "pagebreak"
        // request that carries the document's id and no position.
        if (type != kSectionBreakNextPage)
            throw ComFailure("E_INVALIDARG: only a next-page section break can be inserted");
        app_->Call({"pagebreak", id_});
    }
    void Delete() override {
        // Uses End() and not end_, since a range made by WriterParagraph::Range stores 0 there and
        // has to ask for its real end.
        app_->Call({"delete", id_, std::to_string(start_), std::to_string(End())});
    }
    void InsertParagraphAfter() override { app_->Call({"paragraphafter", id_}); }
    const std::string& Document() const { return id_; }

private:
    Caller app_;
    std::string id_;
    int32_t start_;
    int32_t end_;
    bool lastParagraph_;
};

// Made by WriterParagraphs::Last and holds no index: its requests name the document, a property
// and a value.
class WriterParagraph : public WordParagraph {
public:
    WriterParagraph(Caller app, std::string id) : app_(std::move(app)), id_(std::move(id)) {}
    std::shared_ptr<WordRange> Range() override {
        return std::make_shared<WriterRange>(app_, id_, 0, 0, true);
    }
    void SetAlignment(int32_t alignment) override {
        app_->Call({"paragraph", id_, "Alignment", std::to_string(alignment)});
    }
    void SetLineSpacing(float points) override {
        // to_string writes six decimals, so 12.5 points go out as "12.500000".
        app_->Call({"paragraph", id_, "LineSpacing", std::to_string(points)});
    }
    void SetSpaceBefore(float points) override {
        app_->Call({"paragraph", id_, "SpaceBefore", std::to_string(points)});
    }

private:
    Caller app_;
    std::string id_;
};

class WriterParagraphs : public WordParagraphs {
public:
    WriterParagraphs(Caller app, std::string id) : app_(std::move(app)), id_(std::move(id)) {}
    std::shared_ptr<WordParagraph> Last() override {
        return std::make_shared<WriterParagraph>(app_, id_);
    }

private:
    Caller app_;
    std::string id_;
};

class WriterFields : public WordFields {
public:
    WriterFields(Caller app, std::string id) : app_(std::move(app)), id_(std::move(id)) {}
    // An include field's text is the quoted file name and its switches; the file is read
    // when the field is unlinked.
    std::shared_ptr<WordField> Add(const std::shared_ptr<WordRange>& range, int32_t type,
                                   const std::u16string& text) override {
        // The range must be given but is not kept; the field remembers just the document and the
        // file.
        if (range == nullptr)
            throw ComFailure("E_POINTER: the field has no range");
        if (type != kFieldIncludeText)
            throw ComFailure("E_INVALIDARG: only include fields can be added");
        // The length test comes first so that text[0] exists and the search for the closing quote
        // starts inside the text.
        if (text.size() < 2 || text[0] != u'"' || text.find(u'"', 1) == std::u16string::npos)
            throw ComFailure("E_INVALIDARG: the field names no file");
        // For "/tmp/p.xml" in quotes, followed by switches, the closing quote is at 11, so
        // substr(1, 10) gives the path; whatever follows the quote is dropped.
        const std::u16string path = text.substr(1, text.find(u'"', 1) - 1);
        return std::make_shared<WriterField>(app_, id_, StringHelpers::ToNativePath(path));
    }

private:
    Caller app_;
    std::string id_;
};

// Settings of a window that the headless instance never shows.
class WriterView : public WordView {
public:
    void SetType(int32_t) override {}
    void SetDraft(bool) override {}
};

class WriterWindow : public WordWindow {
public:
    std::shared_ptr<WordView> View() override { return std::make_shared<WriterView>(); }
    void SetVisible(bool) override {}
    void Activate() override {}
};

class WriterDocument : public WordDocument {
public:
    WriterDocument(Caller app, std::string id) : app_(std::move(app)), id_(std::move(id)) {}
    std::shared_ptr<WordSections> Sections() override { return std::make_shared<WordSections>(); }
    std::shared_ptr<WordParagraphs> Paragraphs() override {
        return std::make_shared<WriterParagraphs>(app_, id_);
    }
    std::shared_ptr<WordFields> Fields() override {
        return std::make_shared<WriterFields>(app_, id_);
    }
    std::u16string FullName() override {
        return StringHelpers::FromUtf8(app_->Call({"fullname", id_}).at(0));
    }
    std::shared_ptr<WordWindow> ActiveWindow() override { return std::make_shared<WriterWindow>(); }
    // The changes are never stored: every store is an explicit SaveAs.
    void Close(int32_t) override { app_->Call({"close", id_}); }
    void Repaginate() override { app_->Call({"repaginate", id_}); }
    std::shared_ptr<WordRange> Range(int32_t start, int32_t end) override {
        return std::make_shared<WriterRange>(app_, id_, start, end, false);
    }
    void SaveAs(const std::u16string& path, int32_t fileFormat) override {
        // Format 0 selects the binary filter and 16 the package filter; any other number leaves
        // null and is refused below, before a request is sent.
        const char* filter = fileFormat == kFormatDocument          ? "MS Word 97"
                             : fileFormat == kFormatDocumentDefault ? "MS Word 2007 XML"
                                                                    : nullptr;
        if (filter == nullptr)
            throw ComFailure("E_INVALIDARG: unknown file format " + std::to_string(fileFormat));
        // Has to come before the text box step, which works on the file that this request stores.
        app_->Call({"saveas", id_, Url(path), filter});
        // Writer opens its own package of many text boxes again only slowly (vml_text_boxes.h);
        // the package as saved is kept when it cannot be rewritten.
        if (fileFormat == kFormatDocumentDefault)
            KeepVmlTextBoxesInPackage(fs::path(path));
    }

private:
    Caller app_;
    std::string id_;
};

class WriterDocuments : public WordDocuments {
public:
    explicit WriterDocuments(Caller app) : app_(std::move(app)) {}
    int32_t Count() override {
        // The list is fetched on each call and not cached, so a document opened or closed between
        // Count and Item changes which indexes are valid.
        return static_cast<int32_t>(app_->Call({"documents", "text"}).size());
    }
    std::shared_ptr<WordDocument> Item(int32_t index) override {
        const std::vector<std::string> ids = app_->Call({"documents", "text"});
        // Indexes start at 1 as in the object model: with three documents 1 to 3 are valid, and 1
        // is ids[0]. The check runs before the cast to size_t, where 0 - 1 would become a huge
        // index.
        if (index < 1 || index > static_cast<int32_t>(ids.size()))
            throw ComFailure("DISP_E_BADINDEX: the collection has no document " +
                             std::to_string(index));
        return std::make_shared<WriterDocument>(app_, ids[static_cast<size_t>(index - 1)]);
    }
    std::shared_ptr<WordDocument> Add(bool visible) override {
        // The last argument says hidden, the reverse of `visible`; Open below passes a constant
        // "1". The first string of the reply is the new document's id.
        return std::make_shared<WriterDocument>(
            app_, app_->Call({"add", "text", visible ? "0" : "1"}).at(0));
    }
    std::shared_ptr<WordDocument> Open(const std::u16string& path, bool) override {
        const fs::path file = StringHelpers::ToNativePath(path);
        // Translated before the request, and deleted when Open returns; by then the instance has
        // answered with the id of the loaded document.
        const fs::path package = PackageOfPage(file);
        const RemovedAtEnd removed{package};
        if (!package.empty()) {
            return std::make_shared<WriterDocument>(
                app_, app_->Call({"open", Url(package.u16string()), kOpenXmlImport, "1"}).at(0));
        }
        // Reached by files that are not of the 2003 dialect, whose filter is empty, and by a 2003
        // page whose package could not be written, which still goes in under its own filter.
        return std::make_shared<WriterDocument>(
            app_, app_->Call({"open", Url(path), WriterImportFilter(file), "1"}).at(0));
    }

private:
    Caller app_;
};

}  // namespace

std::string WriterImportFilter(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[2048] = {};
    // A file shorter than the buffer sets the stream's fail bit but still delivers its bytes, so
    // gcount is what counts below. A file that cannot be opened gives 0 bytes and thus the empty
    // filter.
    in.read(head, sizeof head);
    // The root element's name, in UTF-8 or UTF-16 (whose zero bytes are left out).
    std::string text;
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
        // In UTF-16 the ASCII characters of the name have one zero byte each, before or after the
        // letter, so dropping zeros yields "<w:wordDocument" in either byte order. A byte order
        // mark stays in the text and does not disturb the search.
        if (head[i] != 0)
            text += head[i];
    }
    // The name must lie complete within the first 2048 bytes, about 1023 characters in UTF-16;
    // behind a longer prolog it is not found and the answer is empty.
    return text.find("<w:wordDocument") != std::string::npos ? kWordprocessingMl2003 : "";
}

WriterWordApplication::WriterWordApplication(std::shared_ptr<Platform::OfficeInstance> instance)
    : instance_(std::move(instance)) {}

std::shared_ptr<WriterWordApplication> WriterWordApplication::Attach() {
    if (!Platform::OfficeInstance::IsAvailable())
        return nullptr;
    auto app =
        std::make_shared<WriterWordApplication>(std::make_shared<Platform::OfficeInstance>());
    try {
        // The reply is ignored: the request is a probe that makes an unreachable instance show
        // itself here, as null, and not in the caller's first real request.
        app->Call({"documents", "text"});
    } catch (const ComFailure&) {
        return nullptr;
    }
    return app;
}

bool WriterWordApplication::ShowsDialog() {
    return !instance_->OpenDialogs().empty();
}

std::vector<std::string> WriterWordApplication::Call(const std::vector<std::string>& request) {
    try {
        return instance_->Call(request);
    } catch (const Platform::OfficeFailure& failure) {
        // Gives callers one exception type to catch, with the instance's own text after the
        // prefix. Attach relies on this, as it catches ComFailure alone.
        throw ComFailure(std::string("E_FAIL: ") + failure.what());
    }
}

std::shared_ptr<WordDocuments> WriterWordApplication::Documents() {
    // shared_from_this needs an application already owned by a shared_ptr, as Attach creates it;
    // otherwise it throws std::bad_weak_ptr. The wrappers share that ownership and so keep the
    // application alive.
    return std::make_shared<WriterDocuments>(shared_from_this());
}

std::u16string WriterWordApplication::Version() {
    return u"12.0";
}

void WriterWordApplication::Quit() {
    instance_->Quit();
}

}  // namespace Converter::WordConverter
