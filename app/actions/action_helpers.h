#pragma once

#include <wx/string.h>

class Application;
class DocumentView;
class MainFrame;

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
