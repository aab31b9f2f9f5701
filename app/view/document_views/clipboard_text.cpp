#include "app/view/document_views/clipboard_text.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "platform/utf8/utf8.h"

std::u16string ReadClipboardText() {
    wxClipboard* clipboard = wxTheClipboard;
    if (clipboard == nullptr || clipboard->IsOpened() || !clipboard->Open())
        return {};
    // The selection's UTF-8 bytes as they are: the toolkit's text object read back garbage
    // where this program itself owned the clipboard (a cut word pasted back).
    std::string bytes;
    wxCustomDataObject raw(wxDataFormat(wxS("UTF8_STRING")));
    if (clipboard->IsSupported(raw.GetFormat()) && clipboard->GetData(raw)) {
        bytes.assign(static_cast<const char*>(raw.GetData()), raw.GetSize());
    } else {
        wxTextDataObject data;
        if (!clipboard->IsSupported(wxDF_UNICODETEXT) || !clipboard->GetData(data)) {
            clipboard->Close();
            return {};
        }
        const wxScopedCharBuffer utf8 = data.GetText().utf8_str();
        bytes.assign(utf8.data(), utf8.length());
    }
    clipboard->Close();
    const std::u16string text = Platform::Utf8::Decode(bytes);
    std::u16string typed;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        typed += text[i] == u'\n' ? u'\r' : text[i];
    }
    return typed;
}
