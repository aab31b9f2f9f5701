#pragma once

// Test support: runs of one text object in a font of known widths (5 units a letter, 10 for
// "W", 2.5 for the space at size 10; ascent 8, descent -2), and the words, parts and spaces of
// the text model made over them.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/page/elements/phrase.h"
#include "engine/page/elements/test_text_font.h"
#include "engine/page/elements/text_object.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word.h"

namespace Core::Testing {

class TextModelTest : public ::testing::Test {
protected:
    TextModelTest() {
        state.font = CCore_Font(font, "F1");
        state.font.size = 10.0f;
    }

    // A run of the characters appended to the text object, starting at (x, y) under the
    // placement, which is the identity unless given.
    CPhrase* Run(const std::string& characters, float x = 0.0f, float y = 0.0f,
                 const Math::Matrix& placement = Math::Matrix()) {
        GraphicsParameters params;
        params.ctm = placement;
        Math::Matrix textMatrix = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, x, y);
        const std::unique_ptr<PDFObject> string = std::make_unique<PDFObjectLiteral>(characters);
        auto run = std::make_unique<CPhrase>(&text, string.get(), textMatrix, state, params);
        CPhrase* added = run.get();
        text.Append(std::move(run));
        return added;
    }
    // A run the model owns, of one space, outside the text object's list.
    std::shared_ptr<CPhrase> OwnedSpace(const Math::Matrix& placement = Math::Matrix()) {
        GraphicsParameters params;
        params.ctm = placement;
        Math::Matrix textMatrix;
        const std::unique_ptr<PDFObject> string =
            std::make_unique<PDFObjectLiteral>(std::string(" "));
        return std::make_shared<CPhrase>(&text, string.get(), textMatrix, state, params);
    }
    // A word of one part per text and a space run of its own.
    Word MakeWord(std::initializer_list<std::string> parts,
                  const Math::Matrix& placement = Math::Matrix()) {
        Word word(WordSpace(0.0f, Run(" ", 0.0f, 0.0f, placement)));
        for (const std::string& part : parts)
            word.AppendPart(WordPart(0.0f, Run(part, 0.0f, 0.0f, placement)));
        return word;
    }
    // A paragraph of the words, left aligned, no indents, natural line height.
    static Paragraph MakeParagraph(std::initializer_list<Word> words, int32_t alignment = 0) {
        Paragraph paragraph(Math::Point(), 0.0f, 0.0f, 0.0f, 0.0f, 2, 1.0f, alignment);
        for (const Word& word : words)
            paragraph.AppendWord(word);
        return paragraph;
    }

    std::shared_ptr<TestTextFont> font = std::make_shared<TestTextFont>();
    TextState state;
    TextObject text{nullptr};
};

}  // namespace Core::Testing
