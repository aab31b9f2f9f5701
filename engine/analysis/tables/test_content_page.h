#pragma once

// Test support: page elements parsed from content-stream text over resources with the
// standard fonts F1 (Helvetica) and F2 (Courier), or over resources of the test's own; no
// fonts are installed.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/fonts/system_font_list.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/test_object_file.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core::Testing {

class ContentPage {
public:
    ContentPage()
        : ContentPage({{10, "<< /Font << /F1 11 0 R /F2 12 0 R >> >>"},
                       {11, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
                       {12, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"}}) {}
    // Resources of one's own: object 10 is the resource dictionary.
    explicit ContentPage(const std::map<uint32_t, std::string>& objects)
        : objects_(objects), repository_(objects_.File()), resources_(&repository_) {
        repository_.SetInstalledFonts(&noFonts_);
        resources_.Load(static_cast<PDFObjectDictionary*>(objects_.Get(10)));
    }

    // The elements of the content, appended to the sequence.
    PageElementSequence& Load(const std::string& content) {
        PDFObjectStream stream{std::string_view(content)};
        stream.SetDataState(StreamDataState::Decoded);
        stream.SetReleasable(false);
        sequence_.LoadContentStream(&stream, resources_);
        return sequence_;
    }

    PageElementSequence& Sequence() { return sequence_; }

    // The first path of the content, depth first.
    VectorImage& Path(size_t index = 0) { return *Nth<VectorImage>(index); }
    TextObject& Text(size_t index = 0) { return *Nth<TextObject>(index); }

    template <class T>
    T* Nth(size_t index) {
        std::vector<T*> found;
        Collect(sequence_, found);
        return index < found.size() ? found[index] : nullptr;
    }

private:
    template <class T>
    static void Collect(PageElementSequence& sequence, std::vector<T*>& found) {
        for (const std::unique_ptr<PageElement>& child : sequence.GetChildren()) {
            if (auto* element = dynamic_cast<T*>(child.get()))
                found.push_back(element);
            else if (auto* nested = dynamic_cast<PageElementSequence*>(child.get()))
                Collect(*nested, found);
        }
    }

    SystemFontList noFonts_{std::vector<SystemFontEntry>{}};
    ObjectFile objects_;
    Repository repository_;
    PageResources resources_;
    PageElementSequence sequence_;
};

}  // namespace Core::Testing
