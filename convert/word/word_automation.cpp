/*
 * Drives a word processor through its object model: it attaches, opens, merges, saves and closes
 * documents. Run attaches, reads the version and makes a temporary document; the later calls share
 * application_ and currentDocument_, and version_ decides formats and dialog classes. Before
 * touching a document the methods wait for open dialogs through the environment's guard. Run and
 * the document methods catch a ComFailure, report it and return false or null, so callers learn of
 * trouble from results; Save also throws when there is no document.
 */
#include "convert/word/word_automation.h"

#include <filesystem>

#include "common/strings/native_path.h"
#include "common/strings/string_helpers.h"
#include "convert/office_dialog_watcher.h"
#include "convert/word/critical_document_exception.h"
#include "convert/word/failure_report.h"
#include "convert/word/writer_word_application.h"
#include "platform/process/start_program.h"

namespace Converter::WordConverter {

namespace fs = std::filesystem;

namespace {

constexpr int32_t kFormatDocument = 0;
constexpr int32_t kFormatDocumentDefault = 16;
constexpr int32_t kDoNotSaveChanges = 0;
constexpr int32_t kPrintView = 3;
constexpr int32_t kAlignParagraphLeft = 0;
constexpr int32_t kFieldIncludeText = 68;
constexpr int32_t kDialogOpenText = 9510;
constexpr const char16_t* kFunctionFail = u"function fail";

// A call on a reference the object model left empty fails like the call itself.
template <class T>
T& Use(const std::shared_ptr<T>& reference) {
    // The result does not own the object. With a temporary reference as argument it stays usable
    // to the end of the full expression, so such a call belongs in one statement, as in
    // Use(GetRange()).End().
    if (reference == nullptr)
        throw ComFailure("E_POINTER: the object model gave no object");
    return *reference;
}

bool FileExists(const std::u16string& path) {
    return fs::exists(StringHelpers::ToNativePath(path));
}

}  // namespace

std::u16string PathExtension(const std::u16string& path) {
    // The folder part is cut off first, so a dot in it does not count: out.v2/report gives
    // nothing, and out.v2/report.docx gives .docx. The case is kept, so .DOC does not equal .doc
    // for the callers.
    const size_t slash = path.find_last_of(u"/\\");
    const std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind(u'.');
    return dot == std::u16string::npos ? std::u16string() : name.substr(dot);
}

WordAutomation::Environment WordAutomation::DefaultEnvironment() {
    Environment environment;
    // The guard asks the office that the automation attached to for its dialogs: LibreOffice's
    // dialogs are no windows of the word processor's classes.
    auto attached = std::make_shared<std::weak_ptr<WriterWordApplication>>();
    // Both functions share one weak reference: the guard sees the latest attachment but does not
    // keep the application alive after WordAutomation has let it go.
    environment.attach = [attached]() -> std::shared_ptr<WordApplication> {
        std::shared_ptr<WriterWordApplication> application = WriterWordApplication::Attach();
        *attached = application;
        return application;
    };
    environment.waitForDialogs = [attached](const std::set<std::u16string>& classes) {
        // A version without dialog classes has no guard.
        const std::shared_ptr<WriterWordApplication> application = attached->lock();
        if (!classes.empty() && application != nullptr)
            WaitForOfficeDialogs([&] { return application->ShowsDialog(); }, kDialogOpenText);
    };
    environment.show = [](const std::u16string& path) {
        // The path is made absolute so that the started program does not read it against a working
        // directory of its own; a folder or a missing file gives false and starts nothing.
        const fs::path file = fs::absolute(StringHelpers::ToNativePath(path));
        return fs::is_regular_file(file) && Platform::StartProgram({"xdg-open", file.string()});
    };
    return environment;
}

WordAutomation::WordAutomation(bool useWord, Environment environment)
    : environment_(std::move(environment)), useWord_(useWord) {}

// The references go in the reverse order of their declaration: the temporary document first,
// the application last. Nothing is closed and the word processor is not told to quit.
WordAutomation::~WordAutomation() = default;

bool WordAutomation::Attach() {
    application_.reset();
    application_ = environment_.attach ? environment_.attach() : nullptr;
    return application_ != nullptr;
}

// The classes are picked by version_, so InitVersion must run before a wait can match the dialogs
// of the attached version.
void WordAutomation::WaitForDialogs() {
    std::set<std::u16string> classes = GetDialogClassNames();
    if (environment_.waitForDialogs)
        environment_.waitForDialogs(classes);
    classes.clear();
}

std::set<std::u16string> WordAutomation::GetDialogClassNames() const {
    switch (version_) {
        case 14:
            return {u"bosa_sdm_msword", u"#32770", u"NUIDialog"};
        case 12:
            return {u"bosa_sdm_Microsoft Office Word 12.0"};
        case 11:
            return {u"bosa_sdm_Microsoft Office Word 11.0"};
        // Other versions, 16 for example, give an empty set, at which the default guard does not
        // wait.
        default:
            return {};
    }
}

std::u16string WordAutomation::ToForwardSlashes(std::u16string path) {
    for (char16_t& c : path) {
        if (c == u'\\')
            c = u'/';
    }
    return path;
}

bool WordAutomation::Run() {
    // Without the word processor there is nothing to start, and that counts as success; a failed
    // attachment below switches to the same mode but returns false.
    if (!useWord_)
        return true;
    try {
        if (!Attach()) {
            useWord_ = false;
            InitVersion();
            return false;
        }
        InitVersion();
        return CreateTemporaryDocument();
    } catch (const ComFailure& failure) {
        ReportComFailure(u"Run()", kFunctionFail, failure);
        return false;
    }
}

void WordAutomation::InitVersion() {
    if (!useWord_) {
        version_ = 12;
        return;
    }
    const std::u16string text = Use(application_).Version();
    int32_t version = 0;
    for (const char16_t c : text) {
        // Reads the leading digits: 14.0 stops at the dot and gives 14, and text without a leading
        // digit gives 0. The bound stops a long run of digits at 1000009 at most, well within
        // int32_t.
        if (c < u'0' || c > u'9' || version > 100000)
            break;
        version = version * 10 + (c - u'0');
    }
    version_ = version;
}

bool WordAutomation::CreateTemporaryDocument() {
    try {
        const std::shared_ptr<WordDocuments> documents = Use(application_).Documents();
        if (documents == nullptr)
            return false;
        temporaryDocument_ = documents->Add(false);
        WaitForDialogs();
        // The name is kept apart from the reference because CloseTemporaryDocument looks the
        // document up by name.
        temporaryDocumentName_ = Use(temporaryDocument_).FullName();
        return true;
    } catch (const ComFailure& failure) {
        ReportComFailure(u"CreateTemporaryDocument()", kFunctionFail, failure);
        return false;
    }
}

bool WordAutomation::OpenXMLFile(const std::u16string& path, bool visible) {
    try {
        const std::shared_ptr<WordDocuments> documents = Use(application_).Documents();
        if (documents == nullptr)
            return false;
        currentDocument_ = documents->Open(path, visible);
        if (currentDocument_ == nullptr)
            return false;
        if (version_ < 12) {
            WaitForDialogs();
            currentDocument_->Repaginate();
        }
        return true;
    } catch (const ComFailure& failure) {
        // No half-opened document stays referenced.
        CloseCurrentDocument();
        ReportComFailure(u"OpenXMLFile", kFunctionFail, failure);
        return false;
    }
}

bool WordAutomation::OpenDocument(const std::u16string& path, bool visible) {
    try {
        const std::shared_ptr<WordDocuments> documents = Use(application_).Documents();
        if (documents == nullptr) {
            ReportFailure(u"OpenDocument()", kFunctionFail);
            return false;
        }
        currentDocument_ = documents->Open(path, visible);
        if (currentDocument_ == nullptr) {
            ReportFailure(u"OpenDocument()", kFunctionFail);
            return false;
        }
        // The result is not used: a document that gave no window or paragraphs still counts as
        // opened.
        InitData();
        return true;
    } catch (const ComFailure& failure) {
        ReportComFailure(u"OpenDocument()", kFunctionFail, failure);
        return false;
    }
}

bool WordAutomation::InitData() {
    if (currentDocument_ == nullptr)
        return false;
    try {
        WaitForDialogs();
        // What an earlier document gave does not count for this one.
        sections_.reset();
        paragraphs_.reset();
        window_ = currentDocument_->ActiveWindow();
        if (window_ != nullptr) {
            if (window_->View() != nullptr) {
                sections_ = currentDocument_->Sections();
                if (sections_ != nullptr)
                    paragraphs_ = currentDocument_->Paragraphs();
            }
        }
        // True needs the whole chain of window, view, sections and paragraphs. A missing link
        // leaves paragraphs_ empty from the reset above.
        return paragraphs_ != nullptr;
    } catch (const ComFailure& failure) {
        ReportComFailure(u"InitData()", kFunctionFail, failure);
        return false;
    }
}

bool WordAutomation::SaveAsDoc(const std::u16string& path) {
    if (currentDocument_ == nullptr || version_ < 12 || PathExtension(path) != u".doc")
        return false;
    try {
        WaitForDialogs();
        currentDocument_->SaveAs(path, kFormatDocument);
        return true;
    } catch (const ComFailure& failure) {
        ReportComFailure(u"SaveAsDoc()", kFunctionFail, failure);
        return false;
    }
}

bool WordAutomation::Save(const std::u16string& path) {
    // Thrown outside the try block, so it reaches the caller, whereas a failed SaveAs is reported
    // and gives false.
    if (currentDocument_ == nullptr)
        throw CriticalDocumentException("there is no document to save");
    // Any extension but ".docx" (from version 12 on) stores the .doc format.
    const int32_t format = version_ >= 12 && PathExtension(path) == u".docx"
                               ? kFormatDocumentDefault
                               : kFormatDocument;
    try {
        WaitForDialogs();
        currentDocument_->SaveAs(path, format);
        return true;
    } catch (const ComFailure& failure) {
        ReportComFailure(u"Save()", kFunctionFail, failure);
        return false;
    }
}

void WordAutomation::CloseCurrentDocument() {
    if (currentDocument_ == nullptr)
        return;
    try {
        WaitForDialogs();
        currentDocument_->Close(kDoNotSaveChanges);
        // Let go after Close has succeeded: on a failure the reference stays and a later call can
        // try again.
        currentDocument_.reset();
    } catch (const ComFailure& failure) {
        ReportComFailure(u"CloseCurrentDocument()", kFunctionFail, failure);
    }
}

void WordAutomation::CloseTemporaryDocument() {
    try {
        const std::shared_ptr<WordDocuments> documents = Use(application_).Documents();
        if (!temporaryDocumentName_.empty()) {
            const int32_t count = Use(documents).Count();
            // The object model counts its documents from 1. The search ends at the first match,
            // since closing a document shortens the list that count was taken from.
            for (int32_t n = 1; n <= count; ++n) {
                WaitForDialogs();
                const std::shared_ptr<WordDocument> document = documents->Item(n);
                if (Use(document).FullName() == temporaryDocumentName_) {
                    document->Close(kDoNotSaveChanges);
                    break;
                }
            }
        }
        // Reached without a failure, so later calls skip the search; after a failure the name
        // stays for another try.
        temporaryDocumentName_.clear();
    } catch (const ComFailure& failure) {
        ReportComFailure(u"CloseTemporaryDocument()", kFunctionFail, failure);
    }
}

void WordAutomation::Stop() {
    if (!useWord_)
        return;
    // The condition checks application_ through Use, so the Quit below cannot meet an empty
    // reference.
    try {
        // A document still open (perhaps one of the user's) keeps the instance running.
        if (Use(Use(application_).Documents()).Count() == 0)
            application_->Quit();
    } catch (const ComFailure& failure) {
        ReportComFailure(u"Stop()", kFunctionFail, failure);
    }
}

bool WordAutomation::RunApplicationAndOpenFile(const std::u16string& path) {
    try {
        if (!Attach())
            return false;
        if (application_->Documents() == nullptr) {
            ReportFailure(u"RunApplication()", kFunctionFail);
            return false;
        }
        // The instance has no window: the desktop's program for the file shows it.
        if (!environment_.show || !environment_.show(path)) {
            ReportFailure(u"RunApplication()", kFunctionFail);
            return false;
        }
        // Closed after the file has been handed over. Its own failures are reported there and do
        // not change the result.
        CloseTemporaryDocument();
        return true;
    } catch (const ComFailure& failure) {
        ReportComFailure(u"RunApplicationAndOpenFile()", kFunctionFail, failure);
        return false;
    }
}

void WordAutomation::SetVisible() {
    try {
        WaitForDialogs();
        // Without a document Use throws and the call is reported; without a window nothing happens
        // and nothing is reported.
        window_ = Use(currentDocument_).ActiveWindow();
        if (window_ != nullptr) {
            window_->SetVisible(true);
            window_->Activate();
            WaitForDialogs();
            const std::shared_ptr<WordView> view = window_->View();
            Use(view).SetDraft(false);
            view->SetType(kPrintView);
        }
    } catch (const ComFailure& failure) {
        ReportComFailure(u"SetVisible()", kFunctionFail, failure);
    }
}

std::shared_ptr<WordParagraph> WordAutomation::GetParagraph() {
    try {
        WaitForDialogs();
        if (currentDocument_ == nullptr)
            return nullptr;
        // Fetched anew on each call, so that the last paragraph is the right one after an
        // insertion; paragraphs_ changes with it.
        paragraphs_ = currentDocument_->Paragraphs();
        return Use(paragraphs_).Last();
    } catch (const ComFailure& failure) {
        ReportComFailure(u"GetParagraph()", kFunctionFail, failure);
        return nullptr;
    }
}

// Gives the range of the document's last paragraph, so the insert methods built on it work at the
// end of the text.
std::shared_ptr<WordRange> WordAutomation::GetRange() {
    try {
        WaitForDialogs();
        const std::shared_ptr<WordParagraph> paragraph = GetParagraph();
        return paragraph == nullptr ? nullptr : paragraph->Range();
    } catch (const ComFailure& failure) {
        ReportComFailure(u"GetRange()", kFunctionFail, failure);
        return nullptr;
    }
}

std::shared_ptr<WordRange> WordAutomation::MakeRange(const std::shared_ptr<WordDocument>& document,
                                                     int32_t start, int32_t end) {
    try {
        WaitForDialogs();
        if (document == nullptr) {
            ReportFailure(u"MakeRange()", kFunctionFail);
            return nullptr;
        }
        return document->Range(start, end);
    } catch (const ComFailure& failure) {
        ReportComFailure(u"MakeRange()", kFunctionFail, failure);
        return nullptr;
    }
}

void WordAutomation::InsertParagraph() {
    try {
        WaitForDialogs();
        const std::shared_ptr<WordRange> range = GetRange();
        if (range == nullptr)
            return;
        range->InsertParagraphAfter();
        // The last paragraph is asked for again: it is now the new one, and the format must not
        // fall on the text before it.
        const std::shared_ptr<WordParagraph> paragraph = GetParagraph();
        if (paragraph == nullptr)
            return;
        paragraph->SetAlignment(kAlignParagraphLeft);
        paragraph->SetSpaceBefore(0.0f);
        paragraph->SetLineSpacing(1.0f);
    } catch (const ComFailure& failure) {
        ReportComFailure(u"InsertParagraph()", kFunctionFail, failure);
    }
}

void WordAutomation::InsertPageBreak() {
    try {
        WaitForDialogs();
        // A paragraph is added first so that the break does not land on the last paragraph of the
        // text already there. A failure inside is reported there, and the break is tried all the
        // same.
        InsertParagraph();
        const std::shared_ptr<WordRange> range = GetRange();
        if (range != nullptr)
            range->InsertBreak(sectionBreakType_);
    } catch (const ComFailure& failure) {
        ReportComFailure(u"InsertPageBreak()", kFunctionFail, failure);
    }
}

// Opens the first usable file as the base and appends the rest as fields turned into text. With
// three good files the order is: open 0, break, field 1, break, field 2, then the end is trimmed.
// A file that cannot be added is reported and skipped, and the result can still be true.
bool WordAutomation::MergeDocuments(const std::vector<std::u16string>& paths) {
    const size_t count = paths.size();
    if (count == 0)
        return false;
    try {
        size_t base = 0;
        for (; base < count; ++base) {
            if (FileExists(paths[base]) && OpenDocument(paths[base], false))
                break;
            ReportFailure(u"MergeDocuments()", u"Merge documents: Open page " +
                                                   StringHelpers::FromUtf8(std::to_string(base)) +
                                                   u" failed.");
            // Drops what a failed open may have left. When no file opens, base reaches count, the
            // loop below is skipped and, with no current document, Use throws at Repaginate, which
            // gives false.
            CloseCurrentDocument();
        }
        if (base + 1 < count)
            InsertPageBreak();
        for (size_t k = base + 1; k < count; ++k) {
            if (!FileExists(paths[k])) {
                ReportFailure(u"MergeDocuments()", kFunctionFail);
                continue;
            }
            // In a field code a backslash begins a switch, so the path gets forward slashes:
            // C:\a\b.doc becomes C:/a/b.doc. The quotes keep a path with spaces together.
            const std::u16string text = u"\"" + ToForwardSlashes(paths[k]) + u"\" \\* MERGEFORMAT";
            const std::shared_ptr<WordRange> range = GetRange();
            if (range == nullptr) {
                ReportFailure(u"MergeDocuments()", kFunctionFail);
                continue;
            }
            range->End();
            const int32_t end = range->End();
            if (MakeRange(currentDocument_, end - 1, end) == nullptr) {
                ReportFailure(u"MergeDocuments()", kFunctionFail);
                continue;
            }
            WaitForDialogs();
            const std::shared_ptr<WordFields> fields = Use(currentDocument_).Fields();
            if (fields == nullptr) {
                ReportFailure(u"MergeDocuments()", kFunctionFail);
                continue;
            }
            const std::shared_ptr<WordField> field =
                fields->Add(GetRange(), kFieldIncludeText, text);
            if (field == nullptr) {
                ReportFailure(u"MergeDocuments()", kFunctionFail);
                continue;
            }
            // The included text takes the field's place.
            field->Unlink();
            if (k + 1 < count)
                InsertPageBreak();
        }
        // The unsigned difference cannot wrap, as base is at most count; at 1 the base was the
        // last file and no break was made.
        if (count - base > 1) {
            // The empty paragraph the last break left at the end goes.
            const int32_t end = Use(GetRange()).End();
            // With end at 120 this covers positions 119 to 120, the last character.
            const std::shared_ptr<WordRange> last = MakeRange(currentDocument_, end - 1, end);
            Use(last).Delete();
        }
        Use(currentDocument_).Repaginate();
        return true;
    } catch (const ComFailure& failure) {
        ReportComFailure(u"MergeDocuments()", kFunctionFail, failure);
        return false;
    }
}

}  // namespace Converter::WordConverter
