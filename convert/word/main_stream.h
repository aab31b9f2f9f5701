#pragma once

#include <boost/noncopyable.hpp>
#include <cstdint>
#include <string>

#include "common/filelock/file_locker.h"
#include "convert/word/wide_stream.h"

namespace Converter::WordConverter {

class OpenXMLDocument;

// The output file of one Word conversion: a WordprocessingML 2003 document in the temporary
// folder that the office program takes (useWord), or the main part of the DOCX package. It
// writes the frame around the body; the element writers append to GetStream.
class MainStream : private boost::noncopyable {
public:
    MainStream(bool useWord, int32_t wordVersion, OpenXMLDocument* package);
    virtual ~MainStream();

    WideStream& GetStream() { return stream_; }
    const std::u16string& GetFilePath() const { return filePath_; }
    bool IsOpenXml() const { return docx_; }

    // Opens a new file (2003: a new temporary path; DOCX: the package's folders and main part,
    // emptied), locks it and writes the header. A file that cannot be written is logged and
    // throws CriticalDocumentException.
    void BeginXML(Common::FileLocker& locker);
    // The brackets around a page's floating objects.
    void BeginVML();
    void EndVML();
    // The paragraph that anchors a page's floating objects, each in a run and a picture
    // element of its own between BeginFloatingObject and EndFloatingObject: a picture element
    // stands in a run, and readers take one shape from each. Its line is one point high, so
    // that the flowing text keeps its place.
    static constexpr float kAnchorParagraphHeight = 2.54f / 72.0f;  // centimetres
    void BeginAnchorParagraph();
    void EndAnchorParagraph();
    void BeginFloatingObject();
    void EndFloatingObject();
    // The footer, then the file closed; false when the footer could not be written.
    bool CloseXMLFile();
    // CloseXMLFile, then the mode's completion: 2003 answers whether the office program is
    // older than version 12; DOCX writes the package's other parts and answers false.
    bool Finish();
    void DeleteXMLFile(Common::FileLocker& locker);

private:
    void WriteLineReported(const char16_t* line, const char16_t* operation);

    OpenXMLDocument* package_;
    WideFileStream stream_;
    std::u16string filePath_;
    int32_t wordVersion_;
    bool xml2003_;
    bool docx_;
};

// Character data for XML: "&", "<", ">", the double quote and the apostrophe as references,
// in that order, and every code unit below U+0020 as a blank.
std::u16string EscapeXmlText(const std::u16string& text);

}  // namespace Converter::WordConverter
