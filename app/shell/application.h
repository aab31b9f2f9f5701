#pragma once

#include <wx/app.h>

// The program's application object.
class Application : public wxApp {};
