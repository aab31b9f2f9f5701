#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/dialogs/skin_dialog/skin_dialog.h"
#include "app/shell/ui_images/smart_bitmap.h"
#include "engine/security/encryption/crypt_params.h"

class PDFDocument;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

// What the two security dialogs share: the document whose next save they change, the lock
// picture, the algorithm list, the box that turns the password on, the password with its
// confirmation, and Finish, which checks them and installs the new settings.
class SecuritySettingsDialog : public SkinDialog {
public:
    static constexpr int kAlgorithm = 3413;
    static constexpr int kFinish = 3400;

    // The answerer's result when one is set, else the modal loop's: 1 after Finish, 2 for
    // Cancel.
    int ShowModal() override;
    // What answers the security dialogs instead of their windows (the commands' tests); none
    // restores the windows.
    using Answerer = std::function<int(SecuritySettingsDialog& dialog)>;
    static void SetAnswerer(Answerer answerer);

    // The settings the document's security handler holds now; the defaults without a file.
    Core::CryptParams GetCurrentSettings() const;

    // The refusal of the typed passwords (3424 or 3425, 3426, 3590); 0 when they pass.
    uint32_t Validate() const;
    // Finish: the refusal in a message box, or the new settings applied, the document marked
    // modified and the dialog ended with 1.
    void OnFinish();
    // Validate, then the new settings applied as Finish applies them; the refusal or 0.
    uint32_t Apply();

    wxCheckBox* GetBox() const noexcept { return box_; }
    wxTextCtrl* GetPassword() const noexcept { return password_; }
    wxTextCtrl* GetConfirmation() const noexcept { return confirmation_; }
    wxChoice* GetAlgorithmList() const noexcept { return algorithm_; }

protected:
    SecuritySettingsDialog(PDFDocument* document, wxWindow* parent, int boxId, int passwordId,
                           int confirmationId, uint32_t emptyPasswordText);

    // The other password of the current settings (the one this dialog keeps).
    virtual std::u16string OtherPassword(const Core::CryptParams& current) const = 0;
    // The new settings from the current ones and the controls.
    virtual Core::CryptParams NewSettings(const Core::CryptParams& current) const = 0;
    // The controls the box turns on and off, and what else its change does.
    virtual void ApplyBoxRule() = 0;

    // The algorithm list filled and set to the index; the password fields limited to 32
    // characters and showing the password (ticking the box) when there is one.
    void InitialiseCommon(int32_t algorithmIndex, const std::u16string& password);
    void PaintContent(wxDC& dc) override;
    wxRect Units(int x, int y, int width, int height);
    // A label of the template in its box.
    void Label(int id, const wxString& text, const wxRect& box);
    // Once the dialog has its font: each label and check box whose text is wider than the box
    // the template gives it breaks its text into lines at that width, and grows downward when
    // its lines need more height.
    void FitTextsToTheirBoxes();

    PDFDocument* document_;
    SmartBitmap picture_;
    // Children of the window.
    wxChoice* algorithm_ = nullptr;
    wxCheckBox* box_ = nullptr;
    wxTextCtrl* password_ = nullptr;
    wxTextCtrl* confirmation_ = nullptr;

private:
    uint32_t emptyPasswordText_;
};

// The open password and the algorithm; the permissions password and permissions stay.
class UserPasswordDialog : public SecuritySettingsDialog {
public:
    static constexpr int kBox = 3409;

    UserPasswordDialog(PDFDocument* document, wxWindow* parent);
    bool OnInitDialog() override;

protected:
    std::u16string OtherPassword(const Core::CryptParams& current) const override;
    Core::CryptParams NewSettings(const Core::CryptParams& current) const override;
    void ApplyBoxRule() override;
};

// The permissions password, the permissions and the algorithm; the open password stays.
class OwnerPasswordDialog : public SecuritySettingsDialog {
public:
    static constexpr int kBox = 3410;
    static constexpr int kPrinting = 3407;
    static constexpr int kChanges = 3408;
    static constexpr int kCopying = 3411;
    static constexpr int kScreenReader = 3412;

    OwnerPasswordDialog(PDFDocument* document, wxWindow* parent);
    bool OnInitDialog() override;

    // The controls set from P (the two boxes only ticked, never cleared).
    void LoadPermissions(int32_t permissions);
    // P as the controls give it.
    int32_t BuildPermissions() const;
    // While copying is ticked the screen-reader box is ticked and disabled.
    void ApplyCopyingRule();

    wxChoice* GetPrintingList() const noexcept { return printing_; }
    wxChoice* GetChangesList() const noexcept { return changes_; }
    wxCheckBox* GetCopying() const noexcept { return copying_; }
    wxCheckBox* GetScreenReader() const noexcept { return screenReader_; }

protected:
    std::u16string OtherPassword(const Core::CryptParams& current) const override;
    Core::CryptParams NewSettings(const Core::CryptParams& current) const override;
    void ApplyBoxRule() override;

private:
    wxChoice* printing_;
    wxChoice* changes_;
    wxCheckBox* copying_;
    wxCheckBox* screenReader_;
};
