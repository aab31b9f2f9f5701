#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <wx/propgrid/props.h>

#include "app/panes/properties_pane/property_item.h"

class SignatureCertificate;

// The signing certificate of a signature field, picked from the user's digital IDs: one choice
// per ID, then "New..." (a blank ID to be named in place) and "From file..." (an ID imported in
// the new digital ID dialog). Picking another ID that has a password asks for it first.
class ItemCertificateView : public wxEditEnumProperty, public PropertyItem {
public:
    using Id = std::shared_ptr<SignatureCertificate>;
    // The password typed in the prompt; nothing when cancelled.
    using PasswordAsker = std::function<std::optional<std::u16string>()>;
    using WrongPasswordReporter = std::function<void()>;
    // Runs the new digital ID dialog; the list position of its ID, nothing when cancelled.
    using DigitalIdChooser = std::function<std::optional<int32_t>()>;

    static constexpr uint32_t kNewText = 2452;
    static constexpr uint32_t kFromFileText = 216;
    static constexpr uint32_t kEnterNameText = 6057;
    static constexpr uint32_t kPasswordPromptText = 6063;
    static constexpr uint32_t kWrongPasswordText = 6064;

    ItemCertificateView(const wxString& caption, const Id& certificate);

    // The list is the context's (the program's when it names none).
    void SetContext(const PropertyItemContext& context) override;
    // Shows the ID's name; the choice stays.
    void SetCertificate(const Id& certificate);
    // The ID of the current choice; null when it is none of the list's.
    Id GetCertificate() const;
    // A choice picked or a name typed.
    void OnGridChanged() override;

    void SetPrompts(PasswordAsker asker, WrongPasswordReporter reporter, DigitalIdChooser chooser);
    int32_t GetCurrentIndex() const noexcept { return currentIndex_; }
    int32_t GetChoiceIndex() const noexcept { return chosen_; }
    // Whether the name can be typed: only an ID not yet created.
    bool IsNameEditable() const;

private:
    SignatureCertificates& List() const;
    void FillCertificateList();
    void AddBlankCertificate();
    void ChooseDigitalId();
    bool ConfirmPrivateKeyPassword(const std::u16string& password, int32_t position);
    void ApplyChosenCertificate(const std::u16string& text);
    // Shows the text and writes the current choice's ID back.
    void ValueChanged(const std::u16string& text);
    std::u16string NameAt(int32_t position) const;
    void UpdateEditor();

    Id initial_;
    int32_t currentIndex_ = -1;
    // The choice's position: the IDs first, then "New..." and "From file...".
    int32_t chosen_ = -1;
    PasswordAsker asker_;
    WrongPasswordReporter reporter_;
    DigitalIdChooser chooser_;
};
