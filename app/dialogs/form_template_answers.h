#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Core {
class Document;
}

// The answers of the form template wizard's pages, in the order the pages deliver them.
struct FormTemplateAnswers {
    std::array<std::u16string, 14> texts;
    std::array<int32_t, 2> numbers{0, 0};
};

// Fills the new form's fields from the answers: its "date" field takes today's date
// ("%m/%d/%y"); a form without such a field is left as it is.
void ApplyFormTemplateAnswers(Core::Document& document, const FormTemplateAnswers& answers);

// Today's date as the forms show it ("%m/%d/%y").
std::u16string FormTemplateDate();
