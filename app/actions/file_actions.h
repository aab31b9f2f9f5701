#pragma once

#include "app/actions/action.h"

// The file commands of the File group: open, close, save and Save As of the active document.

// A new untitled document from the blank template.
class NewFileAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    // Unless the program runs hidden.
    void Update(const ActionParams& parameters) override;
};

// A new form from the form template wizard's choice.
class NewFileFromTemplateAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// The open dialog with the PDF, ZAD and all-files filters; the chosen file opens.
class OpenFileAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    // With the main window, unless the program runs hidden.
    void Update(const ActionParams& parameters) override;
};

// The active document's close, which offers to save a modified document first.
class CloseFileAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    // With a view, unless the program runs hidden.
    void Update(const ActionParams& parameters) override;
};

// Saves the active document when it is modified; a document without a file of its own, or one
// the user may not write, goes to Save As.
class SaveFileAction : public Action {
public:
    SaveFileAction();
    void Execute(const ActionParams& parameters) override;
    // With a loaded and modified document, outside the clipping and crop modes, unless hidden.
    void Update(const ActionParams& parameters) override;
};

// Save As of the active document.
class SaveFileAsAction : public Action {
public:
    SaveFileAsAction();
    void Execute(const ActionParams& parameters) override;
    // With a view outside the clipping and crop modes.
    void Update(const ActionParams& parameters) override;
};

// Hands the active document to the desktop's mail program; the mail program asks for the
// recipients and the texts.
class SendFileAction : public Action {
public:
    SendFileAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Prints the active document when its permissions allow.
class PrintFileAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// The page setup of the printer.
class PrintOptionsAction : public Action {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};
