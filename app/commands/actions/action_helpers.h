#pragma once

#include <cstdint>

#include <wx/string.h>

class Application;
class DocumentView;
class MainFrame;
class PDFDocument;

// Where commands find the main window, the active view and the program, on the GUI thread.
bool HasMainFrame();
MainFrame* GetMainFrame();
bool HasActiveDocumentView();
DocumentView* GetActiveDocumentView();
Application* GetApplication();
// The program file's full path.
wxString GetModulePath();
// The program's folder, without a trailing "/"; empty for a path without one.
wxString GetProgramFolder();
// The view's document when it has loaded; null otherwise.
PDFDocument* GetLoadedDocument(const DocumentView& view);
// Whether the active document lets the operation kind run: its bit is enabled and its switch
// on; true without a document.
bool IsActiveOperationEnabled(uint32_t kind);
// Whether the active document permits the kind, the guard offering the owner password when
// not; true without a document.
bool IsActiveOperationAllowed(uint32_t kind);
