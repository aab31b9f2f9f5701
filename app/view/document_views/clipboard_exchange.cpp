#include "app/view/document_views/clipboard_exchange.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/log.h>

#include "app/commands/actions/action_registry.h"
#include "platform/utf8/utf8.h"

namespace ClipboardExchange {

namespace {

constexpr uint32_t kPasteCommand = 57637;
constexpr int32_t kText = 3;
constexpr int32_t kBitmap = 1;

// The clipboard, opened; null when another holder has it open or it cannot be.
wxClipboard* Open() {
    wxClipboard* clipboard = wxTheClipboard;
    if (clipboard == nullptr || clipboard->IsOpened() || !clipboard->Open())
        return nullptr;
    return clipboard;
}

const wxDataFormat& RtfFormat() {
    static const wxDataFormat format(wxS("text/rtf"));
    return format;
}

const wxDataFormat& PngFormat() {
    static const wxDataFormat format(wxS("image/png"));
    return format;
}

// The toolkit converts clipboard pictures to and from PNG with its PNG handler, which a
// program that never loaded one lacks.
void NeedPngHandler() {
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);  // The toolkit owns its handlers.
}

}  // namespace

int32_t ContentKind() {
    wxClipboard* clipboard = Open();
    if (clipboard == nullptr)
        return 0;
    int32_t kind = 0;
    if (clipboard->IsSupported(wxDF_UNICODETEXT) || clipboard->IsSupported(wxDF_TEXT))
        kind = kText;
    else if (clipboard->IsSupported(wxDF_BITMAP) || clipboard->IsSupported(PngFormat()))
        kind = kBitmap;
    clipboard->Close();
    return kind;
}

bool CanPaste() {
    return ContentKind() != 0;
}

bool CopyBitmap(const wxImage& bitmap) {
    if (!bitmap.IsOk())
        return false;
    NeedPngHandler();
    wxClipboard* clipboard = Open();
    if (clipboard == nullptr)
        return false;
    wxImage opaque = bitmap.Copy();
    if (opaque.HasAlpha())
        opaque.ClearAlpha();
    // The toolkit's bitmap object offers the picture under the image targets, PNG among them.
    clipboard->SetData(new wxBitmapDataObject(wxBitmap(opaque)));
    clipboard->Flush();
    clipboard->Close();
    ActionRegistry::Instance().UpdateAction(kPasteCommand);
    return true;
}

wxImage GetBitmap() {
    NeedPngHandler();
    wxClipboard* clipboard = Open();
    if (clipboard == nullptr)
        return {};
    wxImage image;
    if (clipboard->IsSupported(wxDF_BITMAP)) {
        // Bytes another program offers as a picture that are none would have the toolkit show
        // its reading error in a box of its own; they are no picture, as an empty clipboard.
        const wxLogNull quiet;
        wxBitmapDataObject data;
        if (clipboard->GetData(data) && data.GetBitmap().IsOk())
            image = data.GetBitmap().ConvertToImage();
    }
    clipboard->Close();
    return image;
}

std::u16string WithLineFeeds(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r') {
            out += text[i];
        } else {
            out += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        }
    }
    return out;
}

bool CopyText(const std::u16string& text, const std::string& rtf) {
    wxClipboard* clipboard = Open();
    if (clipboard == nullptr)
        return false;
    auto* both = new wxDataObjectComposite();  // The clipboard takes ownership.
    std::string utf8;
    Platform::Utf8::Encode(text, utf8);
    both->Add(new wxTextDataObject(wxString::FromUTF8(utf8)), true);
    if (!rtf.empty()) {
        auto* rich = new wxCustomDataObject(RtfFormat());
        rich->SetData(rtf.size(), rtf.data());
        both->Add(rich);
    }
    clipboard->SetData(both);
    clipboard->Flush();
    clipboard->Close();
    ActionRegistry::Instance().UpdateAction(kPasteCommand);
    return true;
}

std::u16string GetText() {
    wxClipboard* clipboard = Open();
    if (clipboard == nullptr)
        return {};
    wxTextDataObject data;
    const bool got = clipboard->IsSupported(wxDF_UNICODETEXT) && clipboard->GetData(data);
    clipboard->Close();
    if (!got)
        return {};
    // The text held while its bytes are read: a buffer of a temporary would dangle.
    const wxString value = data.GetText();
    return Platform::Utf8::Decode(value.utf8_string());
}

}  // namespace ClipboardExchange
