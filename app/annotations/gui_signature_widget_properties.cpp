// The property rows of a signature widget: the Icon row, and the Signature, Certificate and
// Status categories.
#include <filesystem>
#include <string>
#include <system_error>

#include "app/annotations/gui_signature_widget_annotation.h"
#include "app/panes/properties/weak_owner_binding.h"
#include "app/shell/constants/country_list.h"
#include "app/view/document_views/base_document_view.h"
#include "common/localization/localization.h"
#include "engine/forms/signature_form_field.h"
#include "engine/forms/widget_annotation.h"
#include "engine/security/signatures/signature_certificate.h"
#include "platform/shell_folders/shell_folders.h"
#include "vorla_version.h"

namespace {

constexpr uint32_t kAppearanceText = 6820;
constexpr uint32_t kIconText = 6873;
constexpr uint32_t kSignatureText = 6846;
constexpr uint32_t kCertificateText = 6053;
constexpr uint32_t kStatusText = 5166;
constexpr uint32_t kReasonText = 5952;
// First of a run of consecutive string numbers: StandardReasons loads 6037 to 6042, so the six
// texts must stay together and in order.
constexpr uint32_t kFirstReasonText = 6037;
constexpr int32_t kReasonCount = 6;
constexpr uint32_t kEnterNameText = 6057;
constexpr uint32_t kIdFilterText = 6043;
constexpr uint32_t kRsa2048Text = 6045;
constexpr uint32_t kOwnStoreText = 6051;
constexpr uint32_t kFileStoreText = 6052;
// The ID kept in a PKCS #12 file.
constexpr int32_t kFileStorage = 1;
// Caption position "icon only" of the widget's appearance characteristics.
constexpr int32_t kIconOnly = 1;

// One path for the whole process, shared by all signature widgets and created on first use. While
// it is empty, DefaultSavePath asks the platform for the folder.
std::filesystem::path& DocumentsFolderOverride() {
    static std::filesystem::path folder;
    return folder;
}

// Each byte becomes one UTF-16 unit without any decoding, so the result is right for ASCII text
// only.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid
// and callers may hold it.
const std::vector<std::u16string>& CountryNames() {
    // The shell's list, with the two names it has always misspelt mended for the user.
    static const std::vector<std::u16string> names = [] {
        // This is a copy, so the corrections below leave the shell's own list as it is.
        std::vector<std::u16string> list = ShellConstants::CountryList();
        for (std::u16string& name : list) {
            // Both comparisons are exact: an entry that is already spelt correctly passes through
            // untouched, and the order and number of names never change.
            if (name == u"Sao Tome and Principe ")
                name = u"Sao Tome and Principe";
            else if (name == u"Holy See (Vatican City State")
                name = u"Holy See (Vatican City State)";
        }
        return list;
    }();
    return names;
}

std::vector<std::u16string> GUISignatureWidgetAnnotation::StandardReasons() {
    std::vector<std::u16string> reasons;
    for (int32_t i = 0; i < kReasonCount; ++i)
        reasons.push_back(Localization::LoadText(kFirstReasonText + static_cast<uint32_t>(i)));
    return reasons;
}

// An empty path takes the replacement away again.
void GUISignatureWidgetAnnotation::SetDocumentsFolder(std::filesystem::path folder) {
    DocumentsFolderOverride() = std::move(folder);
}

// For the name "Ann" the result is the product's files folder followed by "/Ann.pfx". The folder
// is created as a side effect, but the file itself is not.
std::u16string GUISignatureWidgetAnnotation::DefaultSavePath(const std::u16string& name) {
    std::filesystem::path documents = DocumentsFolderOverride();
    if (documents.empty())
        documents = Platform::DocumentsFolder();
    std::u16string folder;
    if (!documents.empty()) {
        const std::filesystem::path files = documents / (VORLA_PRODUCT_NAME " Files");
        // The overloads with an error code report a file system failure through it instead of
        // throwing.
        std::error_code error;
        std::filesystem::create_directories(files, error);
        // The test is whether the folder exists now, not what create_directories returned, because
        // that returns false for a folder that was already there.
        if (std::filesystem::is_directory(files, error))
            folder = files.u16string();
    }
    return folder + u"/" + name + u".pfx";
}

// The extension is looked for in the last path component only. In "/a.b/id" the dot is at 2 and
// the name starts at 5, so the dot belongs to the folder and the result is "/a.b/id.pfx". Case
// counts: "/x/id.PFX" becomes "/x/id.PFX.pfx".
std::u16string GUISignatureWidgetAnnotation::WithIdExtension(const std::u16string& path) {
    const size_t slash = path.find_last_of(u'/');
    // Without a slash the whole path is the file name, which then starts at 0.
    const size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of(u'.');
    const std::u16string extension =
        dot == std::u16string::npos || dot < nameStart ? std::u16string() : path.substr(dot);
    if (extension == u".pfx" || extension == u".p12")
        return path;
    return path + u".pfx";
}

// The pointer does not own the ID. It relies on the field keeping the certificate, so use it at
// once and do not hold it across SetCertificate.
SignatureCertificate* GUISignatureWidgetAnnotation::Id() const {
    const std::shared_ptr<Core::SignatureFormField> field = GetSignatureField();
    return field == nullptr ? nullptr : field->GetCertificate().get();
}

bool GUISignatureWidgetAnnotation::IsPendingId() const {
    const SignatureCertificate* id = Id();
    return id != nullptr && id->IsEmpty();
}

// An ID that already has its certificate is locked in every tool, a pending one in the View tool
// only. Without an ID this answers false, and for an unsigned field IsDetailHidden then removes
// the rows.
bool GUISignatureWidgetAnnotation::IsDetailLocked() const {
    return Id() != nullptr && (!IsPendingId() || EditMode() == 0);
}

// A signed field whose ID is missing still shows its detail rows, with empty values, unless its
// status is not valid.
bool GUISignatureWidgetAnnotation::IsDetailHidden() const {
    return (IsUnsigned() && Id() == nullptr) || Status() == kNotValidStatus;
}

// Hides more than IsDetailHidden: the rows using it describe how an ID is to be made, so they also
// go once the chosen ID is a finished one.
bool GUISignatureWidgetAnnotation::IsNewIdHidden() const {
    return IsDetailHidden() || (Id() != nullptr && !IsPendingId());
}

bool GUISignatureWidgetAnnotation::IsFileHidden() const {
    // The order matters: IsPendingId is true only for an ID that exists, so the second half may
    // use Id() without a null test.
    return !IsPendingId() || Id()->GetStorageType() != kFileStorage;
}

bool GUISignatureWidgetAnnotation::IsNameHidden() const {
    return Status() == kNotValidStatus;
}

// Compared with IsStatusHidden this also hides the rows of a signature that is not valid, which
// leaves just the validity text in the Status category.
bool GUISignatureWidgetAnnotation::IsTrustHidden() const {
    return IsUnsigned() || Status() == kNotValidStatus;
}

// The value is the field's own text and is not checked against the standard reasons, which only
// fill the list. The list is filled even without a field.
StringList GUISignatureWidgetAnnotation::GetReason() const {
    StringList reason;
    if (const std::shared_ptr<Core::SignatureFormField> field = GetSignatureField())
        reason.value = field->GetReason();
    reason.items = StandardReasons();
    return reason;
}

void GUISignatureWidgetAnnotation::SetReason(StringList reason) {
    const std::shared_ptr<Core::SignatureFormField> field = GetSignatureField();
    if (field == nullptr)
        return;
    // Only the value is taken; the list of items that came with it is dropped. The field is
    // changed before the signal goes out, so a listener that calls GetReason reads the new text.
    field->SetReason(std::move(reason.value));
    MarkFieldChanged();
    reasonChanged();
}

std::shared_ptr<SignatureCertificate> GUISignatureWidgetAnnotation::GetCertificate() const {
    const std::shared_ptr<Core::SignatureFormField> field = GetSignatureField();
    return field == nullptr ? nullptr : field->GetCertificate();
}

// Works through all widgets the field lists, not just this one, since the same field can appear in
// several places. Empty entries are skipped.
void GUISignatureWidgetAnnotation::UpdateFieldWidgets() {
    const std::shared_ptr<Core::SignatureFormField> field = GetSignatureField();
    if (field == nullptr)
        return;
    for (const std::shared_ptr<Core::WidgetAnnotation>& widget : field->GetWidgets()) {
        if (widget != nullptr) {
            // The appearance is rebuilt first and the widget is then marked as modified.
            widget->UpdateAppearance();
            widget->SetModified(true);
        }
    }
}

// A null ID is accepted and handed on to the field. Without a field nothing is changed and no
// signal is sent.
void GUISignatureWidgetAnnotation::SetCertificate(std::shared_ptr<SignatureCertificate> id) {
    const std::shared_ptr<Core::SignatureFormField> field = GetSignatureField();
    if (field == nullptr)
        return;
    // The name has to be filled in here, before the ID is moved into the field and before the
    // widgets are redrawn with it.
    if (id != nullptr && id->GetName().empty())
        id->SetName(Localization::LoadText(kEnterNameText));
    field->SetCertificate(std::move(id));
    // This must follow SetCertificate, so that the appearances are built while the field already
    // holds the new ID.
    UpdateFieldWidgets();
    MarkFieldChanged();
    // The getters of these rows read the ID or the field's status texts, so one change of ID can
    // alter all their values. The signals come last, when the field and its widgets are up to
    // date. The reason and icon signals are left out because those values do not come from the ID.
    for (boost::signals2::signal<void()>* changed :
         {&certificateNameChanged, &emailChanged, &organizationNameChanged,
          &organizationUnitChanged, &durationChanged, &countryChanged, &keyAlgorithmChanged,
          &storageTypeChanged, &savePathChanged, &passwordChanged, &validChanged,
          &documentChangedChanged, &contactTrustChanged})
        (*changed)();
}

// Without an ID the row reads as empty. The other text getters that go through Id() follow the
// same rule.
std::u16string GUISignatureWidgetAnnotation::GetEmail() const {
    const SignatureCertificate* id = Id();
    return id == nullptr ? std::u16string() : id->GetEmail();
}

// Writes straight into the ID that the field holds. With no ID the call does nothing and sends no
// signal, as do the other setters that go through Id().
void GUISignatureWidgetAnnotation::SetEmail(std::u16string email) {
    if (SignatureCertificate* id = Id()) {
        id->SetEmail(std::move(email));
        emailChanged();
    }
}

std::u16string GUISignatureWidgetAnnotation::GetOrganizationName() const {
    const SignatureCertificate* id = Id();
    return id == nullptr ? std::u16string() : id->GetOrganization();
}

void GUISignatureWidgetAnnotation::SetOrganizationName(std::u16string name) {
    if (SignatureCertificate* id = Id()) {
        id->SetOrganization(std::move(name));
        organizationNameChanged();
    }
}

std::u16string GUISignatureWidgetAnnotation::GetOrganizationUnit() const {
    const SignatureCertificate* id = Id();
    return id == nullptr ? std::u16string() : id->GetOrganizationUnit();
}

void GUISignatureWidgetAnnotation::SetOrganizationUnit(std::u16string unit) {
    if (SignatureCertificate* id = Id()) {
        id->SetOrganizationUnit(std::move(unit));
        organizationUnitChanged();
    }
}

int32_t GUISignatureWidgetAnnotation::GetDuration() const {
    const SignatureCertificate* id = Id();
    // Zero stands for having no ID here; the setter passes the number of days on without a range
    // check.
    return id == nullptr ? 0 : id->GetDuration();
}

void GUISignatureWidgetAnnotation::SetDuration(int32_t days) {
    if (SignatureCertificate* id = Id()) {
        id->SetDuration(days);
        durationChanged();
    }
}

// The country names are offered even when there is no ID; only the selected value is then left at
// its default.
StringList GUISignatureWidgetAnnotation::GetCountry() const {
    StringList country;
    if (const SignatureCertificate* id = Id())
        country.value = id->GetCountry();
    country.items = CountryNames();
    return country;
}

void GUISignatureWidgetAnnotation::SetCountry(StringList country) {
    if (SignatureCertificate* id = Id()) {
        id->SetCountry(std::move(country.value));
        countryChanged();
    }
}

// With no ID the answer has no choices and keeps its default value.
EnumList GUISignatureWidgetAnnotation::GetKeyAlgorithm() const {
    EnumList algorithm;
    if (const SignatureCertificate* id = Id()) {
        // Every ID gets a 2048-bit key (one of 1024 bits can be broken): that is the one
        // choice offered, whatever value the ID carries.
        algorithm.value = 1;
        algorithm.choices = {{1, Localization::LoadText(kRsa2048Text)}};
    }
    return algorithm;
}

void GUISignatureWidgetAnnotation::SetKeyAlgorithm(EnumList algorithm) {
    if (SignatureCertificate* id = Id()) {
        // The value is stored in the ID, but GetKeyAlgorithm does not read it back, so the row
        // shows the same choice afterwards.
        id->SetKeyAlgorithm(algorithm.value);
        keyAlgorithmChanged();
    }
}

EnumList GUISignatureWidgetAnnotation::GetStorageType() const {
    EnumList storage;
    if (const SignatureCertificate* id = Id()) {
        storage.value = id->GetStorageType();
        // Both choices are given whatever the current value is: 0 for the user's own store and 1
        // for a file.
        storage.choices = {{0, Localization::LoadText(kOwnStoreText)},
                           {kFileStorage, Localization::LoadText(kFileStoreText)}};
    }
    return storage;
}

// Path and password are brought into line with the new storage type before the type itself is set,
// so listeners never see a half-made change.
void GUISignatureWidgetAnnotation::SetStorageType(EnumList storage) {
    SignatureCertificate* id = Id();
    if (id == nullptr)
        return;
    if (storage.value == kFileStorage) {
        // A path that is already set is kept, so choosing file storage again does not overwrite
        // the user's file name.
        if (id->GetSavePath().empty())
            id->SetSavePath(DefaultSavePath(id->GetName()));
    } else {
        // Every value other than 1 comes here, so a path or password meant for a file does not
        // stay behind in the ID.
        id->SetSavePath({});
        id->SetPassword({});
    }
    id->SetStorageType(storage.value);
    // Three signals, because the path and the password may have changed along with the type.
    // IsFileHidden also depends on the type, so the path and password rows appear or vanish with
    // it.
    storageTypeChanged();
    savePathChanged();
    passwordChanged();
}

// The filter text is set in any case; without an ID the path and file name keep their defaults.
FileDialog GUISignatureWidgetAnnotation::GetSavePath() const {
    FileDialog file;
    file.open = false;
    file.filter = Localization::LoadText(kIdFilterText);
    if (const SignatureCertificate* id = Id()) {
        file.path = id->GetSavePath();
        file.fileName = id->GetName();
    }
    return file;
}

void GUISignatureWidgetAnnotation::SetSavePath(FileDialog file) {
    if (SignatureCertificate* id = Id()) {
        // The stored path can differ from the one passed in: "/x/id" is kept as "/x/id.pfx". The
        // signal lets the row read the completed path back.
        id->SetSavePath(WithIdExtension(file.path));
        savePathChanged();
    }
}

Password GUISignatureWidgetAnnotation::GetPassword() const {
    Password password;
    // Set before the ID is looked at, so the text is marked as masked even when there is none.
    password.masked = true;
    if (const SignatureCertificate* id = Id())
        password.text = id->GetPassword();
    return password;
}

void GUISignatureWidgetAnnotation::SetPassword(Password password) {
    if (SignatureCertificate* id = Id()) {
        id->SetPassword(std::move(password.text));
        passwordChanged();
    }
}

// The text is the one the field keeps from its validation. Reading it does not validate again;
// ValidateSignature does that.
std::u16string GUISignatureWidgetAnnotation::GetValidText() const {
    const std::shared_ptr<Core::SignatureFormField> field = GetSignatureField();
    return field == nullptr ? std::u16string() : Wide(field->GetValidityText());
}

std::u16string GUISignatureWidgetAnnotation::GetDocumentChangedText() const {
    const std::shared_ptr<Core::SignatureFormField> field = GetSignatureField();
    return field == nullptr ? std::u16string() : Wide(field->GetModifiedText());
}

std::u16string GUISignatureWidgetAnnotation::GetContactTrustText() const {
    const std::shared_ptr<Core::SignatureFormField> field = GetSignatureField();
    return field == nullptr ? std::u16string() : Wide(field->GetIdentityText());
}

// Describes the icon for the row's editor. The document and the icon are each filled in only when
// the view and the widget exist.
IconDialog GUISignatureWidgetAnnotation::GetSignatureIcon() const {
    IconDialog value;
    if (BaseDocumentView* view = GetDocumentView())
        value.document = view->GetEngineDocument();
    if (GetWidget() != nullptr)
        value.icon = GetWidget()->GetIcon(0);
    // The layout is fixed to icon only, with the options turned off, whatever the widget itself
    // holds.
    value.layout = kIconOnly;
    value.showOptions = false;
    return value;
}

// Only the icon is taken from the value; its layout and document are ignored. The signal comes
// after the widget is updated, so that GetSignatureIcon already answers with the new icon.
void GUISignatureWidgetAnnotation::SetSignatureIcon(IconDialog value) {
    if (GetWidget() == nullptr)
        return;
    GetWidget()->SetIcon(0, std::move(value.icon));
    GetWidget()->SetModified(true);
    MarkFieldChanged();
    signatureIconChanged();
}

// The base class builds the common rows, and this adds to its first list. The order of the calls
// gives the order of the categories.
std::shared_ptr<Properties> GUISignatureWidgetAnnotation::GetProperties() {
    std::shared_ptr<Properties> properties = GUIWidgetAnnotation::GetProperties();
    const std::shared_ptr<PropertyList> general =
        properties == nullptr ? nullptr : properties->FindList(0);
    // Without a first list there is nowhere to add rows, so the base class's result goes back as
    // it is, even when it is null.
    if (general == nullptr)
        return properties;
    AddIconProperty(*general);
    general->AddGroup(BuildSignatureCategory());
    general->AddGroup(BuildCertificateCategory());
    general->AddGroup(BuildStatusCategory());
    return properties;
}

// The row joins a group that the base class has already made, found by its translated caption. The
// text number must therefore be the one the base class uses for that group; without a match the
// row is left out.
void GUISignatureWidgetAnnotation::AddIconProperty(PropertyList& general) {
    using W = GUISignatureWidgetAnnotation;
    const std::shared_ptr<PropertyGroup> appearance =
        general.FindGroup(Localization::LoadText(kAppearanceText));
    if (appearance == nullptr)
        return;
    // shared_from_this needs the widget to be owned by a shared_ptr already, so the rows cannot be
    // built from the constructor. The cast goes back down to this class and needs no run-time
    // check.
    const WeakOwnerBinding<W> owner(std::static_pointer_cast<W>(shared_from_this()));
    // The same predicate is passed for read-only and for hidden, so a signed field or the View
    // tool removes the row instead of showing it locked.
    appearance->AddProperty(CreateProperty<IconDialog>(
        Localization::LoadText(kIconText), owner.Signal(&W::signatureIconChanged),
        owner.Getter(&W::GetSignatureIcon), owner.Setter<IconDialog>(&W::SetSignatureIcon),
        owner.ReadOnly(&W::IsPropertyLocked), owner.ReadOnly(&W::IsPropertyLocked)));
}

std::shared_ptr<PropertyGroup> GUISignatureWidgetAnnotation::BuildSignatureCategory() {
    using W = GUISignatureWidgetAnnotation;
    // The binding is made from a shared pointer, so the same ownership rule holds here as for the
    // icon row.
    const WeakOwnerBinding<W> owner(std::static_pointer_cast<W>(shared_from_this()));
    auto group = std::make_shared<PropertyGroup>(Localization::LoadText(kSignatureText));
    // No hidden predicate is given: the reason stays on show after signing and is only locked.
    group->AddProperty(CreateProperty<StringList>(
        Localization::LoadText(kReasonText), owner.Signal(&W::reasonChanged),
        owner.Getter(&W::GetReason), owner.Setter<StringList>(&W::SetReason),
        owner.ReadOnly(&W::IsPropertyLocked)));
    return group;
}

// The rows fall into groups by what hides them. With a pending ID kept in a file all ten are
// shown. With a finished ID and a signature that is not marked invalid, the name, e-mail,
// organization, unit and country remain. With status 4 the whole category is empty.
std::shared_ptr<PropertyGroup> GUISignatureWidgetAnnotation::BuildCertificateCategory() {
    using W = GUISignatureWidgetAnnotation;
    using Id = std::shared_ptr<SignatureCertificate>;
    const WeakOwnerBinding<W> owner(std::static_pointer_cast<W>(shared_from_this()));
    const auto text = [](uint32_t id) { return Localization::LoadText(id); };
    // These four are made once and shared by several rows, so rows that belong together lock and
    // vanish under the same rule.
    const BaseProperty::Predicate detailLocked = owner.ReadOnly(&W::IsDetailLocked);
    const BaseProperty::Predicate detailHidden = owner.ReadOnly(&W::IsDetailHidden);
    const BaseProperty::Predicate newIdHidden = owner.ReadOnly(&W::IsNewIdHidden);
    const BaseProperty::Predicate fileHidden = owner.ReadOnly(&W::IsFileHidden);
    auto group = std::make_shared<PropertyGroup>(text(kCertificateText));
    // The row for the ID itself does not use detailLocked, because a finished ID must still be
    // replaceable until the field is signed.
    group->AddProperty(
        CreateProperty<Id>(text(6872), owner.Signal(&W::certificateNameChanged),
                           owner.Getter(&W::GetCertificate), owner.Setter<Id>(&W::SetCertificate),
                           owner.ReadOnly(&W::IsPropertyLocked), owner.ReadOnly(&W::IsNameHidden)));
    group->AddProperty(CreateProperty<std::u16string>(
        text(6024), owner.Signal(&W::emailChanged), owner.Getter(&W::GetEmail),
        owner.Setter<std::u16string>(&W::SetEmail), detailLocked, detailHidden));
    group->AddProperty(CreateProperty<std::u16string>(
        text(6026), owner.Signal(&W::organizationNameChanged),
        owner.Getter(&W::GetOrganizationName),
        owner.Setter<std::u16string>(&W::SetOrganizationName), detailLocked, detailHidden));
    group->AddProperty(CreateProperty<std::u16string>(
        text(6025), owner.Signal(&W::organizationUnitChanged),
        owner.Getter(&W::GetOrganizationUnit),
        owner.Setter<std::u16string>(&W::SetOrganizationUnit), detailLocked, detailHidden));
    // Uses newIdHidden, unlike the rows around it: the duration can only be chosen while the ID is
    // still to be made.
    group->AddProperty(CreateProperty<int32_t>(
        text(6027), owner.Signal(&W::durationChanged), owner.Getter(&W::GetDuration),
        owner.Setter<int32_t>(&W::SetDuration), detailLocked, newIdHidden));
    group->AddProperty(CreateProperty<StringList>(
        text(6028), owner.Signal(&W::countryChanged), owner.Getter(&W::GetCountry),
        owner.Setter<StringList>(&W::SetCountry), detailLocked, detailHidden));
    group->AddProperty(CreateProperty<EnumList>(
        text(6029), owner.Signal(&W::keyAlgorithmChanged), owner.Getter(&W::GetKeyAlgorithm),
        owner.Setter<EnumList>(&W::SetKeyAlgorithm), detailLocked, newIdHidden));
    group->AddProperty(CreateProperty<EnumList>(
        text(6019), owner.Signal(&W::storageTypeChanged), owner.Getter(&W::GetStorageType),
        owner.Setter<EnumList>(&W::SetStorageType), detailLocked, newIdHidden));
    // Needs no lock of its own kind, since fileHidden already removes it unless the ID is pending
    // and kept in a file.
    group->AddProperty(CreateProperty<FileDialog>(
        text(6030), owner.Signal(&W::savePathChanged), owner.Getter(&W::GetSavePath),
        owner.Setter<FileDialog>(&W::SetSavePath), PropertyDetail::Never, fileHidden));
    // Locked by signing alone, not by the tool: while the field is unsigned the password can also
    // be typed in the View tool.
    group->AddProperty(CreateProperty<Password>(
        text(6869), owner.Signal(&W::passwordChanged), owner.Getter(&W::GetPassword),
        owner.Setter<Password>(&W::SetPassword), owner.ReadOnly(&W::IsSigned), fileHidden));
    return group;
}

// All three rows are read-only and show texts from the field. Their setters ignore the text they
// receive and only send the row's signal, which makes them a way to refresh the row and not to
// change the field.
std::shared_ptr<PropertyGroup> GUISignatureWidgetAnnotation::BuildStatusCategory() {
    using W = GUISignatureWidgetAnnotation;
    const WeakOwnerBinding<W> owner(std::static_pointer_cast<W>(shared_from_this()));
    const auto text = [](uint32_t id) { return Localization::LoadText(id); };
    auto group = std::make_shared<PropertyGroup>(text(kStatusText));
    // Hidden only while the field is unsigned, so this row still reports a signature that is not
    // valid.
    group->AddProperty(CreateProperty<std::u16string>(
        text(6054), owner.Signal(&W::validChanged), owner.Getter(&W::GetValidText),
        owner.Setter<std::u16string>(&W::NotifyValid), PropertyDetail::Always,
        owner.ReadOnly(&W::IsStatusHidden)));
    // This row and the next use IsTrustHidden, so they also disappear when the signature is not
    // valid.
    group->AddProperty(
        CreateProperty<std::u16string>(text(6055), owner.Signal(&W::documentChangedChanged),
                                       owner.Getter(&W::GetDocumentChangedText),
                                       owner.Setter<std::u16string>(&W::NotifyDocumentChanged),
                                       PropertyDetail::Always, owner.ReadOnly(&W::IsTrustHidden)));
    group->AddProperty(CreateProperty<std::u16string>(
        text(6056), owner.Signal(&W::contactTrustChanged), owner.Getter(&W::GetContactTrustText),
        owner.Setter<std::u16string>(&W::NotifyContactTrust), PropertyDetail::Always,
        owner.ReadOnly(&W::IsTrustHidden)));
    return group;
}
