#pragma once

#include <string>
#include <vector>

#include "app/document/form_templates/form_template_answers.h"

namespace Core {
class Document;
}

// Turns a freshly opened form template into the user's form: the company's details typed at
// the top of the first page, the conference's beside them, the logo, an e-mail submit button
// and a print button (a picture under a link that runs a document script), today's date in
// the field "date", and an empty undo history, so that the generated form is where the
// document starts. Keeps no state; GUI thread only.
class FormTemplateGenerator {
public:
    static void Generate(Core::Document& document, const FormTemplateAnswers& answers);

    // Types the text at the caret, a character no installed font can show skipped, then a
    // paragraph break.
    static void TypeLine(Core::Document& document, const std::u16string& text);
    // A text block at (112, 760) of the first page, 250 wide, in the default font at 10
    // points in black, holding the company lines.
    static void TypeCompanyBlock(Core::Document& document, const FormTemplateAnswers& answers);
    // The conference lines in a block at (380, 725), 200 wide.
    static void TypeConferenceBlock(Core::Document& document, const FormTemplateAnswers& answers);
    static void AddEmailButton(Core::Document& document, const std::u16string& address);
    static void AddPrintButton(Core::Document& document);
    // The picture of the file filling the 58-point square at (43, 702); nothing when the file
    // cannot be decoded.
    static void PlaceLogo(Core::Document& document, const std::u16string& path);
    static void FillDateField(Core::Document& document);

    // The lines of the company block, empty ones left out.
    static std::vector<std::u16string> CompanyLines(const FormTemplateAnswers& answers);
    // The lines of the conference block: name, location and date, empty ones left out.
    static std::vector<std::u16string> ConferenceLines(const FormTemplateAnswers& answers);
    // The e-mail button's script; the address goes in as a string literal.
    static std::string EmailScript(const std::u16string& address);
    // Today's local date as "%m/%d/%y".
    static std::u16string Today();

    // Where the conference block starts on the first page.
    static constexpr float kConferenceX = 380.0f;
    static constexpr float kConferenceY = 725.0f;
};
