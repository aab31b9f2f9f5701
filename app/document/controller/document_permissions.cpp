/*
 * Decides whether an operation of a given kind may be performed on a document, and tells the user
 * about a refusal. A check tries owner access, then the permission bits; only a refusal with
 * reporting on goes to the reporter, whose true answer turns that kind's notice off. The reporter
 * and the kind being reported are shared by all guards, while the notice flags belong to each
 * guard.
 */
#include "app/document/controller/document_permissions.h"

#include <wx/app.h>

#include "app/document/controller/permission_dialog.h"
#include "app/shell/ui_images/smart_bitmap.h"
#include "common/localization/localization.h"

namespace {

// The kind whose notice the program's reporter is showing (the reporter sees only the text).
uint32_t reportedKind = 0;

bool ShowPermissionDialog(uint32_t textId) {
    SmartBitmap picture;
    picture.LoadResource(DocumentPermissions::RefusalPicture(reportedKind), u"PNG");
    PermissionDialog dialog(Localization::LoadText(textId), picture,
                            wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
    dialog.ShowModal();
    // Inverted on purpose: a reporter answers true for silence, the dialog for showing again.
    return !dialog.IsShowAgain();
}

DocumentPermissions::Reporter reporter = ShowPermissionDialog;

}  // namespace

DocumentPermissions::DocumentPermissions() {
    notices_.set();
}

void DocumentPermissions::Attach(std::shared_ptr<Core::CryptSystem> security) {
    security_ = std::move(security);
    permissions_ = PermissionRules::EffectivePermissions(security_.get());
    notices_.set();
    attached_ = true;
}

void DocumentPermissions::SetReporter(Reporter replacement) {
    reporter = replacement != nullptr ? replacement : ShowPermissionDialog;
}

bool DocumentPermissions::IsAllowed(uint32_t kind, bool report) {
    // Owner access first: an unencrypted document, or a remembered or empty owner password.
    if (PermissionRules::HasOwnerAccess(security_.get()))
        return true;
    if (PermissionRules::Allows(kind, static_cast<uint32_t>(permissions_)))
        return true;
    if (report)
        ReportDenied(kind);
    return false;
}

void DocumentPermissions::ReportDenied(uint32_t kind) {
    // Kinds 29 to 31 have a flag but no text, so the count is tested too.
    if (kind >= PermissionKind::kCount || !IsOffered(kind))
        return;
    // Set before the call, because the dialog takes its picture from it.
    reportedKind = kind;
    if (reporter(RefusalText(kind)))
        notices_.reset(kind);
}
