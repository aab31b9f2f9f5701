/*
 * Writes the frame of a word-processing document as XML text: header, opened body, wrappers for
 * floating objects, closing tags. One choice made at construction, a single 2003-style XML file or
 * the main part of a docx package, decides the path, the namespaces and some attribute spellings.
 * BeginXML must come first, because it opens the stream and sets the path that DeleteXMLFile later
 * uses. Body content then goes to the same stream until CloseXMLFile or Finish ends it. A failed
 * write while opening stops the conversion with an exception, while later ones are only reported.
 */
#include "convert/word/main_stream.h"

#include <array>
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/strings/string_helpers.h"
#include "convert/replace_all.h"
#include "convert/word/critical_document_exception.h"
#include "convert/word/failure_report.h"
#include "convert/word/open_xml_document.h"
#include "engine/document/startup/pdf_core.h"

namespace Converter::WordConverter {

namespace fs = std::filesystem;

namespace {

constexpr char16_t kAuxHintNamespace[] =
    u"xmlns:wx=\"http://schemas.microsoft.com/office/word/2003/auxHint\"";

// Both forms end with the opened body tag and a newline, so content can follow directly;
// CloseXMLFile writes the matching end tags. The tests also cut the header off at exactly that
// text.
std::u16string Header(bool docx) {
    std::u16string header = std::u16string(kXmlDeclaration) + u"\n";
    if (docx) {
        header +=
            u"<w:document\n"
            u"xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" \n"
            u"xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" \n"
            u"xmlns:v=\"urn:schemas-microsoft-com:vml\"\n";
        header += kAuxHintNamespace;
        header +=
            u"\nxmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
            u"xml:space=\"preserve\">\n"
            u"<w:body>\n";
        return header;
    }
    header +=
        u"<?mso-application progid=\"Word.Document\"?>\n"
        u"<w:wordDocument\n"
        u"xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\"\n"
        u"xmlns:v=\"urn:schemas-microsoft-com:vml\"\n";
    header += kAuxHintNamespace;
    header +=
        u"\nxmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
        u"xml:space=\"preserve\">\n"
        u"<w:docPr>\n"
        u"<w:view w:val=\"print\"/>\n"
        u"<w:zoom w:percent=\"100\"/>\n"
        u"</w:docPr>\n"
        u"<w:body>\n";
    return header;
}

}  // namespace

// The two format flags are always opposites. With useWord false the package must not be null,
// since BeginXML and Finish call into it; it must also outlive those calls.
MainStream::MainStream(bool useWord, int32_t wordVersion, OpenXMLDocument* package)
    : package_(package), wordVersion_(wordVersion), xml2003_(useWord), docx_(!useWord) {}

MainStream::~MainStream() = default;

void MainStream::BeginXML(Common::FileLocker& locker) {
    fs::path path;
    if (xml2003_) {
        try {
            path = Core::PDFCore::MakeTempFilePath(u"xml");
        } catch (const std::exception& error) {
            ReportFailure(u"BeginXML()", StringHelpers::FromUtf8(error.what()));
            throw CriticalDocumentException("no temporary file for the document");
        }
    } else {
        // The folders have to exist before the stream opens the document path inside them.
        package_->CreateFolderStructur();
        path = package_->GetDocumentPath();
    }
    filePath_ = path.u16string();
    try {
        stream_.Open(path);
        locker.Lock(filePath_);
        // A file that could not be opened fails here, at the header's write.
        stream_.Write(Header(docx_));
    } catch (const std::ios_base::failure& failure) {
        ReportStreamFailure(u"BeginXML()", u"function fail", failure);
        throw CriticalDocumentException("the document file cannot be written");
    }
}

// A stream failure ends here after being reported, so callers carry on and get no sign that the
// line is missing.
void MainStream::WriteLineReported(const char16_t* line, const char16_t* operation) {
    try {
        stream_.WriteLine(line);
    } catch (const std::ios_base::failure& failure) {
        ReportStreamFailure(operation, u"function fail", failure);
    }
}

void MainStream::BeginVML() {
    WriteLineReported(u"<w:pict>", u"BeginVML()");
}

void MainStream::EndVML() {
    WriteLineReported(u"</w:pict>", u"EndVML()");
}

// The exact line height of 20 twips is one point, 2.54/72 cm, however tall the content. A caller
// that places text below this paragraph has to count that height, as the `above` argument of
// MainContentTable::Write does. The two formats differ only in the spelling lineRule or line-rule.
void MainStream::BeginAnchorParagraph() {
    WriteLineReported(docx_ ? u"<w:p>\n<w:pPr>\n<w:spacing w:before=\"0\" w:after=\"0\" "
                              u"w:line=\"20\" w:lineRule=\"exact\"/>\n</w:pPr>"
                            : u"<w:p>\n<w:pPr>\n<w:spacing w:before=\"0\" w:after=\"0\" "
                              u"w:line=\"20\" w:line-rule=\"exact\"/>\n</w:pPr>",
                      u"BeginAnchorParagraph()");
}

void MainStream::EndAnchorParagraph() {
    WriteLineReported(u"</w:p>", u"EndAnchorParagraph()");
}

// The picture element sits inside a run, so EndFloatingObject closes them in reverse order.
void MainStream::BeginFloatingObject() {
    WriteLineReported(u"<w:r>", u"BeginFloatingObject()");
    BeginVML();
}

void MainStream::EndFloatingObject() {
    EndVML();
    WriteLineReported(u"</w:r>", u"EndFloatingObject()");
}

bool MainStream::CloseXMLFile() {
    bool written = true;
    try {
        stream_.WriteLine(u"</w:body>");
        stream_.WriteLine(docx_ ? u"</w:document>" : u"</w:wordDocument>");
    } catch (const std::ios_base::failure& failure) {
        ReportStreamFailure(u"CloseXMLFile()", u"function fail", failure);
        written = false;
    }
    // Runs after a failed write too, so the file is closed whatever the result.
    stream_.Close();
    return written;
}

// True only for the single-file form with a version below 12. The docx form adds the remaining
// package files after the main part is closed, and gives false.
bool MainStream::Finish() {
    CloseXMLFile();
    if (xml2003_)
        return wordVersion_ < 12;
    package_->AddPackageFiles();
    return false;
}

void MainStream::DeleteXMLFile(Common::FileLocker& locker) {
    try {
        // The lock goes first, as a lock still held could make the removal fail. A file that is
        // already gone counts as success.
        locker.Unlock(filePath_);
        const fs::path path(filePath_);
        if (fs::exists(path))
            fs::remove(path);
    } catch (const fs::filesystem_error&) {
        ReportFailure(u"DeleteXMLFile()", u"function fail");
    }
}

std::u16string EscapeXmlText(const std::u16string& text) {
    // The ampersand must stay first: replaced later, it would also hit the entities just inserted,
    // turning "<" into "&amp;lt;" instead of "&lt;".
    static const std::array<std::pair<std::u16string_view, std::u16string_view>, 5> kEntities = {{
        {u"&", u"&amp;"},
        {u"<", u"&lt;"},
        {u">", u"&gt;"},
        {u"\"", u"&quot;"},
        {u"'", u"&#39;"},
    }};
    std::u16string result = text;
    for (const auto& [character, entity] : kEntities)
        ReplaceAll(result, character, entity);
    for (char16_t& unit : result) {
        // XML 1.0 forbids most control characters, even escaped. Tabs and line breaks are below
        // 0x20 as well, so they also become spaces.
        if (unit < 0x20)
            unit = u' ';
    }
    return result;
}

}  // namespace Converter::WordConverter
