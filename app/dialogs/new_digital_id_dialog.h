#pragma once

#include <cstdint>
#include <string>

#include <wx/dialog.h>

class SignatureCertificates;
class wxTextCtrl;

// Adds a digital ID from a PKCS #12 file (.p12, .pfx) to the user's IDs: the file, its password,
// OK and Cancel. OK imports the file and ends the dialog only when the file opens with the
// password; the ID's position in the list is then GetCertificateIndex.
class NewDigitalIDDialog : public wxDialog {
public:
    static constexpr int kFileField = 7301;
    static constexpr int kPasswordField = 7302;
    static constexpr int kBrowseButton = 7303;

    NewDigitalIDDialog(SignatureCertificates& certificates, wxWindow* parent);

    // Imports the file with the password into the list; false (with the reason shown) when it
    // does not open.
    bool Import();
    // The imported ID's position in the list; -1 before an import.
    int32_t GetCertificateIndex() const noexcept { return index_; }
    // The reason of the last failed import; empty after a good one.
    const std::u16string& GetError() const noexcept { return error_; }

    wxTextCtrl* GetFileField() const noexcept { return file_; }
    wxTextCtrl* GetPasswordField() const noexcept { return password_; }

private:
    void OnBrowse();

    SignatureCertificates& certificates_;
    wxTextCtrl* file_ = nullptr;
    wxTextCtrl* password_ = nullptr;
    int32_t index_ = -1;
    std::u16string error_;
};
