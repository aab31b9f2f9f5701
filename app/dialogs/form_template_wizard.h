#pragma once

#include <cstdint>

#include <wx/dialog.h>

#include "app/dialogs/form_template_answers.h"

class wxListBox;

// Chooses a blank form or one of the seven form templates. OK ends it with 1, Cancel with 2.
class FormTemplateWizard : public wxDialog {
public:
    // The templates' text identifiers, in the wizard's order.
    static constexpr uint32_t kFirstTemplate = 8055;
    static constexpr uint32_t kLastTemplate = 8061;

    explicit FormTemplateWizard(wxWindow* parent = nullptr);

    // After OK: whether a template (not a blank form) was chosen, and which.
    bool IsTemplateChosen() const;
    uint32_t GetTemplateId() const;
    // The answers of the wizard's pages; this form of the wizard asks nothing.
    FormTemplateAnswers GetAnswers() const { return {}; }

    wxListBox& GetChoices() const { return *choices_; }

private:
    wxListBox* choices_ = nullptr;
};
