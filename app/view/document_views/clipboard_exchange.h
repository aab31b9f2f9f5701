#pragma once

#include <cstdint>
#include <string>

#include <wx/image.h>

// The desktop clipboard as the views, the form fields and the panes use it: plain text with
// its RTF beside it (the X11 target "text/rtf"), and pictures (offered as PNG). Each call opens
// the clipboard and closes it before it returns; each write refreshes the Paste command.
namespace ClipboardExchange {

// 3 when the clipboard offers text, else 1 for a picture, else 0. The desktop has no
// enhanced metafiles, so 2 is never answered.
int32_t ContentKind();
bool CanPaste();
// The picture, opaque, as a PNG image; false when the clipboard could not be opened.
bool CopyBitmap(const wxImage& bitmap);
// The clipboard's picture; an invalid image when it holds none.
wxImage GetBitmap();
// Every line break (CR LF, CR or LF) as one LF, as the programs of this desktop read lines.
std::u16string WithLineFeeds(const std::u16string& text);
// The text, and the RTF when it is not empty, in one write; false when the clipboard could
// not be opened, and nothing changes then.
bool CopyText(const std::u16string& text, const std::string& rtf);
// The clipboard's text as it stands; empty when it holds none.
std::u16string GetText();

}  // namespace ClipboardExchange
