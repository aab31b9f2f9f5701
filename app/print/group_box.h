#pragma once

#include <wx/statbox.h>

#include <cstdint>
#include <string>

typedef struct _GObject GObject;

// A group box whose borders around its controls are measured once for each text and font of its
// label. The toolkit measures the box's label again each time a sizer asks for the borders, and
// a dialog's sizers ask for them at every measure and layout of the dialog, a dozen times before
// it is first shown.
class GroupBox : public wxStaticBox {
public:
    GroupBox() = default;
    ~GroupBox() override;
    void GetBordersForSizer(int* borderTop, int* borderOther) const override;

private:
    void Forget() const;

    // The label widget and the context its text is laid out in, held while measured: their
    // addresses stand for them. The context's serial counts the changes of the font that the
    // label's style gives it.
    mutable GObject* label_ = nullptr;
    mutable GObject* context_ = nullptr;
    mutable std::string text_;
    mutable uint32_t serial_ = 0;
    mutable int top_ = 0;
    mutable int other_ = 0;
};
