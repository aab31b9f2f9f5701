#pragma once

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/annotations/gui_widget_annotation.h"
#include "app/shell/ui_images/smart_bitmap.h"

class SignatureCertificate;

namespace Core {
class SignatureFormField;
}

// The widget of a signature field: the field's appearance with the status icon of its last
// validation at the box's top-left corner, always 32 x 32 screen pixels. Every property row is
// read-only once the field is signed, and in the View tool. Its own rows prepare the field for
// signing: the reason, the digital ID to sign with (a created one or a new one described by its
// owner's data) and the result of the last validation. The signing state lives in the engine
// field; the widget keeps none of it. GUI thread only.
class GUISignatureWidgetAnnotation : public GUIWidgetAnnotation {
public:
    // The icon strip: six 32 x 32 icons side by side, one per status of the engine field.
    static constexpr uint32_t kStatusIcons = 6058;
    static constexpr int32_t kIconSize = 32;
    static constexpr int32_t kNotValidStatus = 4;

    GUISignatureWidgetAnnotation(std::shared_ptr<Core::WidgetAnnotation> widget, Core::Page* page,
                                 std::shared_ptr<PageView> pageView, BaseDocumentView* view);
    ~GUISignatureWidgetAnnotation() override;

    // The widget's rows, then the Icon row and the Signature, Certificate and Status categories.
    std::shared_ptr<Properties> GetProperties() override;

    // Signed, or the View tool.
    bool IsPropertyLocked() const override;
    bool IsBorderColorPropertyLocked() const override { return IsPropertyLocked(); }
    bool IsBorderWidthPropertyLocked() const override { return IsPropertyLocked(); }
    bool IsTransparentBackgroundPropertyLocked() const override { return IsPropertyLocked(); }
    bool IsBackgroundColorPropertyLocked() const override;
    bool IsBorderStylePropertyLocked() const override { return IsPropertyLocked(); }
    bool IsVisiblePropertyLocked() const override { return IsPropertyLocked(); }
    bool IsRotatePropertyLocked() const override { return IsPropertyLocked(); }
    bool IsTooltipPropertyLocked() const override { return IsPropertyLocked(); }
    bool IsHighlightPropertyLocked() const override { return IsPropertyLocked(); }
    bool IsHighlightPropertyHidden() const override { return true; }
    bool IsFontPropertyLocked() const override { return IsPropertyLocked(); }
    bool IsFontModifierPropertyLocked() const override { return IsPropertyLocked(); }
    bool IsFontSizePropertyLocked() const override { return IsPropertyLocked(); }
    bool IsFontColorPropertyLocked() const override { return IsPropertyLocked(); }
    bool IsReadOnlyPropertyLocked() const override { return true; }
    bool IsNoExportPropertyLocked() const override { return IsPropertyLocked(); }
    bool IsRequiredPropertyLocked() const override { return IsPropertyLocked(); }
    // The field's appearance, then the status icon when the annotation is shown or the view
    // is in the Edit tool.
    void DrawWidget(Graphics::Surface& surface) override;

    // The engine field; empty once the widget or its field has gone.
    std::shared_ptr<Core::SignatureFormField> GetSignatureField() const;
    // A widget without a field answers as for an unsigned one.
    bool IsUnsigned() const;
    bool IsNotInvalid() const;
    // The field's validation again: its status and its three status texts.
    void ValidateSignature();
    // The revision the signature covers as a file of its own; false when there is none.
    bool SaveSignedRevision(const std::filesystem::path& path) const;
    // The status icon the widget draws (the strip's index); -1 for none.
    int32_t GetStatusIcon() const;
    // Where the icon goes in view pixels: the top-left corner of the box on the screen.
    Math::Point GetStatusIconOrigin() const;

    // The rows of the Signature, Certificate and Status categories.
    StringList GetReason() const;
    void SetReason(StringList reason);
    std::shared_ptr<SignatureCertificate> GetCertificate() const;
    // The chosen ID becomes the field's: an empty name becomes "Enter Name", every widget of
    // the field is drawn anew, and every row that shows the ID is told.
    void SetCertificate(std::shared_ptr<SignatureCertificate> certificate);
    std::u16string GetEmail() const;
    void SetEmail(std::u16string email);
    std::u16string GetOrganizationName() const;
    void SetOrganizationName(std::u16string name);
    std::u16string GetOrganizationUnit() const;
    void SetOrganizationUnit(std::u16string unit);
    int32_t GetDuration() const;
    void SetDuration(int32_t days);
    StringList GetCountry() const;
    void SetCountry(StringList country);
    EnumList GetKeyAlgorithm() const;
    void SetKeyAlgorithm(EnumList algorithm);
    EnumList GetStorageType() const;
    // A PKCS #12 file gets the default path in the documents folder when it has none; the
    // user's own store empties the path and the password.
    void SetStorageType(EnumList storage);
    FileDialog GetSavePath() const;
    // ".pfx" is appended unless the name ends in ".pfx" or ".p12" exactly.
    void SetSavePath(FileDialog file);
    Password GetPassword() const;
    void SetPassword(Password password);
    std::u16string GetValidText() const;
    std::u16string GetDocumentChangedText() const;
    std::u16string GetContactTrustText() const;
    void NotifyValid(std::u16string) { validChanged(); }
    void NotifyDocumentChanged(std::u16string) { documentChangedChanged(); }
    void NotifyContactTrust(std::u16string) { contactTrustChanged(); }
    IconDialog GetSignatureIcon() const;
    void SetSignatureIcon(IconDialog value);

    // The row predicates.
    bool IsDetailLocked() const;
    bool IsDetailHidden() const;
    bool IsNewIdHidden() const;
    bool IsFileHidden() const;
    bool IsNameHidden() const;
    bool IsSigned() const { return !IsUnsigned(); }
    bool IsStatusHidden() const { return IsUnsigned(); }
    bool IsTrustHidden() const;

    // The default file of a new digital ID kept in a PKCS #12 file: the documents folder (made
    // when missing; empty when it cannot be made), "/", the ID's name and ".pfx".
    static std::u16string DefaultSavePath(const std::u16string& name);
    // Where the documents folder is; the user's own unless replaced (tests).
    static void SetDocumentsFolder(std::filesystem::path folder);
    // The path with ".pfx" appended unless its file name ends in ".pfx" or ".p12".
    static std::u16string WithIdExtension(const std::u16string& path);
    // The six standard reasons in the UI language.
    static std::vector<std::u16string> StandardReasons();

    boost::signals2::signal<void()> reasonChanged;
    boost::signals2::signal<void()> certificateNameChanged;
    boost::signals2::signal<void()> emailChanged;
    boost::signals2::signal<void()> organizationNameChanged;
    boost::signals2::signal<void()> organizationUnitChanged;
    boost::signals2::signal<void()> durationChanged;
    boost::signals2::signal<void()> countryChanged;
    boost::signals2::signal<void()> keyAlgorithmChanged;
    boost::signals2::signal<void()> storageTypeChanged;
    boost::signals2::signal<void()> savePathChanged;
    boost::signals2::signal<void()> passwordChanged;
    boost::signals2::signal<void()> validChanged;
    boost::signals2::signal<void()> documentChangedChanged;
    boost::signals2::signal<void()> contactTrustChanged;
    boost::signals2::signal<void()> signatureIconChanged;

private:
    void AddIconProperty(PropertyList& general);
    std::shared_ptr<PropertyGroup> BuildSignatureCategory();
    std::shared_ptr<PropertyGroup> BuildCertificateCategory();
    std::shared_ptr<PropertyGroup> BuildStatusCategory();
    // The view's tool; 0 (View) without a view that has tools.
    int32_t EditMode() const;
    int32_t Status() const;
    // The field's ID, when the field has one.
    SignatureCertificate* Id() const;
    // The ID is described only (no certificate, no key): a new one, made at signing.
    bool IsPendingId() const;
    void UpdateFieldWidgets();

    SmartBitmap statusIcons_;
};

// The window title of a signed revision: the title, then " - Revision n of m" when the field is
// signed, not invalid, and the revision it covers is known.
std::u16string BuildRevisionTitle(const std::shared_ptr<Core::SignatureFormField>& field,
                                  const std::u16string& title);

// The 244 country names that the Country/Region row offers, in their fixed order.
const std::vector<std::u16string>& CountryNames();
