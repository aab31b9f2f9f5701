#pragma once

#include "app/commands/actions/action.h"

class DocumentView;

// The Secure group: the password security and permission dialogs, which need owner access
// first, the signature-field tool and the operations on the focused signature.
class SecurityAction : public Action {
public:
    SecurityAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class PermissionAction : public Action {
public:
    PermissionAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// The signature-field tool (mode 10); its command in that mode goes back to editing.
class SignatureAction : public Action {
public:
    SignatureAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Enabled with a view; each runs its operation of the view.
class SignatureOperationAction : public Action {
public:
    using Operation = void (DocumentView::*)();
    explicit SignatureOperationAction(Operation operation) : operation_(operation) {}
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;

private:
    Operation operation_;
};

class ValidateSignatureAction : public SignatureOperationAction {
public:
    ValidateSignatureAction();
};

class ViewSignedVersionAction : public SignatureOperationAction {
public:
    ViewSignedVersionAction();
};

class CompareSignedVersionAction : public SignatureOperationAction {
public:
    CompareSignedVersionAction();
    // Always visible.
    void Update(const ActionParams& parameters) override;
};

class ShowSignaturePropertiesAction : public SignatureOperationAction {
public:
    ShowSignaturePropertiesAction();
};

// Needs the permission to modify the document.
class DeleteSignatureAction : public Action {
public:
    DeleteSignatureAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};
