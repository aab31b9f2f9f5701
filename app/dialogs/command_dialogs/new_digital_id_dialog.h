#pragma once

#include <cstdint>
#include <string>

#include "app/dialogs/skin_dialog/skin_dialog.h"

class SignatureCertificates;
class wxTextCtrl;

// Adds a digital ID the user already has as a PKCS #12 file (.p12, .pfx) to the list of signing
// IDs: the file chosen with Browse, its password, OK and Cancel. OK imports the file and ends
// the dialog only when the file opens with the password; GetIndex is then the ID's position in
// the list. It makes no keys itself.
class NewDigitalIDDialog : public SkinDialog {
public:
    static constexpr int kTemplateId = 5914;
    static constexpr int kFileLabel = 5986;
    static constexpr int kFileField = 5983;
    static constexpr int kBrowseButton = 5984;
    static constexpr int kPasswordLabel = 5987;
    static constexpr int kPasswordField = 5985;
    static constexpr int kOkButton = 5989;
    static constexpr int kCancelButton = 5991;
    // The messages of a refused OK.
    static constexpr uint32_t kNoPath = 6046;
    static constexpr uint32_t kNotImported = 6050;

    // Into the process's list of IDs.
    explicit NewDigitalIDDialog(wxWindow* parent);
    // Into the given list.
    NewDigitalIDDialog(SignatureCertificates& certificates, wxWindow* parent);

    bool OnInitDialog() override;

    // OK's work without its message: 0 when the ID was added (or found) and the dialog may
    // end, else the number of the text that refuses it.
    uint32_t Accept();
    // The added (or already present) ID's position in the list; 0 before an import.
    int32_t GetIndex() const noexcept { return index_; }

    wxTextCtrl* GetFileField() const noexcept { return file_; }
    wxTextCtrl* GetPasswordField() const noexcept { return password_; }

private:
    void OnBrowse();
    void OnOk();

    SignatureCertificates& certificates_;
    // Children: the window destroys them.
    wxTextCtrl* file_ = nullptr;
    wxTextCtrl* password_ = nullptr;
    int32_t index_ = 0;
};
