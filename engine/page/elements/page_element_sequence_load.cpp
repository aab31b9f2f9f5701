// Content loading: the decoded streams of a content owner joined and parsed into elements.

#include <string>

#include "engine/page/content/content_stream_input.h"
#include "engine/page/content/content_stream_lexer.h"
#include "engine/page/content/content_stream_parser.h"
#include "engine/page/content/content_stream_recognizer_state.h"
#include "engine/page/content/content_stream_token_stream.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/page_element_sequence_builder.h"
#include "engine/page/resources/page_resources.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

uint32_t PageElementSequence::LoadContentStream(PDFObject* contents, PageResources& resources) {
    if (contents == nullptr)
        return 0;
    PDFFile& file = resources.GetFile();
    PDFObject* resolved = contents->Resolve(file);
    if (resolved == nullptr)
        return 0;

    std::string buffer;
    // A stream whose data cannot be decoded is content lost: the page is named.
    uint32_t undecoded = 0;
    if (PDFObjectArray::ClassOf(*resolved)) {
        auto& array = static_cast<PDFObjectArray&>(*resolved);
        bool first = true;
        for (size_t i = 0; i < array.GetCount(); ++i) {
            PDFObject* element = array.Get(i);
            if (element == nullptr || !PDFObjectReference::ClassOf(*element))
                continue;
            PDFObjectStream* stream =
                file.Load_Source_Stream(static_cast<PDFObjectReference&>(*element));
            if (stream == nullptr)
                continue;
            // The division between streams is not significant, but it separates tokens:
            // "12" and "3 w" are two numbers, not 123.
            if (!first)
                buffer.push_back('\n');
            first = false;
            // Pages may share a stream, and another thread may release it between the two
            // calls: it is copied and released in one step, decoded again if need be.
            if (!file.AppendDecodedData(*stream, buffer))
                ++undecoded;
        }
    } else if (PDFObjectStream::ClassOf(*resolved)) {
        if (!file.AppendDecodedData(static_cast<PDFObjectStream&>(*resolved), buffer))
            ++undecoded;
    } else {
        return 0;
    }

    PageElementSequenceBuilder builder(*this, resources);
    ContentStreamRecognizerState state;
    ContentStreamInput input(buffer, ContentStreamInput::Storage::InPlace);
    std::unique_ptr<ContentStreamLexer> lexer = ContentStreamLexerNewSSD(&input, &state);
    ContentStreamTokenStream tokens(kContentStreamSizeHint, *lexer);
    std::unique_ptr<ContentStreamParser> parser = ContentStreamParserNewSSD(&tokens, &state);
    parser->Content(builder);
    return undecoded + state.GetLossCount() + builder.GetFailureCount();
}

bool PageElementSequence::IsContentEmpty(PDFObject* contents, PDFFile& file) {
    if (contents == nullptr)
        return true;
    PDFObject* resolved = contents->Resolve(file);
    if (resolved == nullptr)
        return true;
    if (PDFObjectArray::ClassOf(*resolved)) {
        auto& array = static_cast<PDFObjectArray&>(*resolved);
        for (size_t i = 0; i < array.GetCount(); ++i) {
            PDFObject* element = array.Get(i);
            if (element == nullptr || !PDFObjectReference::ClassOf(*element))
                continue;
            PDFObjectStream* stream =
                file.Load_Source_Stream(static_cast<PDFObjectReference&>(*element));
            if (stream != nullptr && !stream->IsEmpty(file))
                return false;
        }
        return true;
    }
    if (PDFObjectStream::ClassOf(*resolved))
        return static_cast<PDFObjectStream&>(*resolved).IsEmpty(file);
    return true;
}

}  // namespace Core
