/*
 * Answers a sizer's question for the borders from a kept measurement, taken anew when the label
 * widget, its text or its font serial differs from what was kept. Forget drops both held
 * references, before a new measurement and in the destructor.
 */
#include "app/print/group_box.h"

#include <gtk/gtk.h>

GroupBox::~GroupBox() {
    Forget();
}

void GroupBox::Forget() const {
    g_clear_object(&context_);
    g_clear_object(&label_);
}

void GroupBox::GetBordersForSizer(int* borderTop, int* borderOther) const {
    GtkWidget* label =
        m_widget != nullptr ? gtk_frame_get_label_widget(GTK_FRAME(m_widget)) : nullptr;
    if (label == nullptr || !GTK_IS_LABEL(label)) {
        Forget();
        wxStaticBox::GetBordersForSizer(borderTop, borderOther);
        return;
    }
    const char* text = gtk_label_get_label(GTK_LABEL(label));
    if (text == nullptr)
        text = "";
    // label_ is null until the first measurement and context_ is held along with it, so the serial
    // is read only from a held context.
    if (label_ != G_OBJECT(label) || text_ != text ||
        pango_context_get_serial(PANGO_CONTEXT(context_)) != serial_) {
        Forget();
        wxStaticBox::GetBordersForSizer(&top_, &other_);
        label_ = G_OBJECT(g_object_ref(label));
        text_ = text;
        // Measuring gives the label its style, and with it the font.
        PangoContext* context = gtk_widget_get_pango_context(label);
        context_ = G_OBJECT(g_object_ref(context));
        serial_ = pango_context_get_serial(context);
    }
    *borderTop = top_;
    *borderOther = other_;
}
