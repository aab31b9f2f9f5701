#pragma once

// A test gives a dialog only the questions it answers; the dialog asks the rest for real.
template <typename Questions, typename... Members>
void FillUnsetQuestions(Questions& questions, const Questions& real, Members... members) {
    ((questions.*members ? void() : void(questions.*members = real.*members)), ...);
}
