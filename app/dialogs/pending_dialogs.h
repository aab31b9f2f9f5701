#pragma once

#include <string>

class Event;
class PDFDocument;
namespace Core {
class GraphicsObject;
}
class ProgressDialog;
class Thread;
class DocumentView;
class wxWindow;

// The calculation order. Its window is still to come: it answers Cancel (2) and writes a line
// to the process log.
//
// The order in which the form's calculated fields are computed; anything but 0 when it may
// have changed the order.
class CalculationOrderDialog {
public:
    CalculationOrderDialog(PDFDocument* document, wxWindow* parent)
        : document_(document), parent_(parent) {}
    int ShowModal();

private:
    PDFDocument* document_;
    wxWindow* parent_;
};
