#pragma once

// Test support: runs of content over fonts named as the RTF tests need them: F1 Arial (a
// TrueType font the file does not embed), F2 Helvetica; no fonts are installed, the engine is
// started for its colour profiles.

#include <memory>
#include <string>
#include <vector>

#include "engine/fonts/system_font_list.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/test_object_file.h"
#include "engine/render/colour/test_started_engine.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core::Testing {

class RtfPage {
public:
    RtfPage()
        : objects_({{10, "<< /Font << /F1 11 0 R /F2 12 0 R >> >>"},
                    {11, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial >>"},
                    {12, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}}),
          repository_(objects_.File()),
          resources_(&repository_) {
        repository_.SetInstalledFonts(&noFonts_);
        resources_.Load(static_cast<PDFObjectDictionary*>(objects_.Get(10)));
    }

    // The runs of the content's text objects, in order.
    std::vector<CPhrase*> Load(const std::string& content) {
        PDFObjectStream stream{std::string_view(content)};
        stream.SetDataState(StreamDataState::Decoded);
        stream.SetReleasable(false);
        sequence_.LoadContentStream(&stream, resources_);
        std::vector<CPhrase*> runs;
        for (const auto& child : sequence_.GetChildren()) {
            if (auto* text = dynamic_cast<TextObject*>(child.get())) {
                for (const auto& run : text->GetRuns())
                    runs.push_back(run.get());
            }
        }
        return runs;
    }

private:
    // Started for the default colour profiles that turn grey fills into RGB.
    StartedEngine engine_;
    SystemFontList noFonts_{std::vector<SystemFontEntry>{}};
    ObjectFile objects_;
    Repository repository_;
    PageResources resources_;
    PageElementSequence sequence_;
};

}  // namespace Core::Testing
