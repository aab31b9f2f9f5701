/*
 * Shows the toolkit's save dialog and turns the answer into a path and a type code. Run makes
 * filter pairs from the type table, Wildcard writes them in the toolkit's syntax, and the position
 * of the chosen filter leads back to a code. The filters and the codes must therefore stay in the
 * same order. A cancelled run leaves the stored path and code untouched.
 */
#include "app/dialogs/save_as_dialog.h"

#include <wx/arrstr.h>
#include <wx/filedlg.h>

#include "Common/strings/utf8.h"

namespace {

wxString ToWx(const std::u16string& text) {
    std::string utf8;
    Common::Utf8::Encode(text, utf8);
    return wxString::FromUTF8(utf8);
}

// Points at a local of Run, so it is set only around ShowModal and must not be kept beyond that.
wxFileDialog* shownDialog = nullptr;

}  // namespace

wxFileDialog* SaveAsDialog::GetShownDialog() {
    return shownDialog;
}

SaveAsDialog::SaveAsDialog(wxWindow* parent, std::u16string title,
                           Common::FilterBuilder::FilterTable types, std::filesystem::path folder,
                           std::u16string proposedName, int32_t preselected)
    : parent_(parent),
      title_(std::move(title)),
      types_(std::move(types)),
      folder_(std::move(folder)),
      proposedName_(std::move(proposedName)),
      preselected_(preselected) {}

// For example, the pair "PDF files" and "*.pdf" becomes "PDF files|*.pdf;*.PDF"; a further pair
// follows after another "|".
wxString SaveAsDialog::Wildcard(
    const std::vector<std::pair<std::u16string, std::u16string>>& filters) {
    wxString wildcard;
    for (const auto& [description, pattern] : filters) {
        if (!wildcard.empty()) {
            wildcard += wxS("|");
        }
        wxString patterns;
        // The '\0' turns off wxSplit's escape character, so a backslash in a pattern stays as it
        // is.
        const wxArrayString each = wxSplit(ToWx(pattern), ';', '\0');
        for (const wxString& one : each) {
            if (one.empty()) {
                continue;
            }
            if (!patterns.empty()) {
                patterns += wxS(";");
            }
            // "*.*" means every file; here a file's name need not have a dot.
            if (one == wxS("*.*") || one == wxS("*")) {
                patterns += wxS("*");
                continue;
            }
            // The toolkit matches patterns case-sensitively: "*.pdf" takes "*.PDF" along.
            patterns += one;
            // A pattern without small letters, such as "*.7", equals its capitals and is not
            // listed twice.
            if (one.Upper() != one) {
                patterns += wxS(";") + one.Upper();
            }
        }
        wildcard += ToWx(description) + wxS("|") + patterns;
    }
    return wildcard.empty() ? wxString(wxS("*")) : wildcard;
}

bool SaveAsDialog::Run() {
    // Every type keeps its place in the list, a missing office program's too: the position
    // chosen is the type's.
    const auto filters = Common::FilterBuilder::SplitFilterString(
        Common::FilterBuilder::BuildFilterString(types_, true));
    std::vector<uint32_t> codes;
    for (const auto& entry : types_) {
        codes.push_back(entry.first);
    }
    wxFileDialog dialog(parent_, ToWx(title_), wxString::FromUTF8(folder_.string()),
                        ToWx(proposedName_), Wildcard(filters), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // Counted from 1, while the toolkit counts from 0: with three types, 3 selects index 2, and 0
    // or 4 leaves the toolkit's default.
    if (preselected_ >= 1 && static_cast<size_t>(preselected_) <= codes.size()) {
        dialog.SetFilterIndex(preselected_ - 1);
    }
    shownDialog = &dialog;
    const int answer = dialog.ShowModal();
    shownDialog = nullptr;
    if (answer != wxID_OK) {
        return false;
    }
    const int index = dialog.GetFilterIndex();
    // A position outside the list falls back to the first type, or to 0 when the table is empty.
    typeCode_ = index >= 0 && static_cast<size_t>(index) < codes.size()
                    ? codes[static_cast<size_t>(index)]
                    : (codes.empty() ? 0u : codes.front());
    std::filesystem::path path(dialog.GetPath().utf8_string());
    std::u16string name = Common::Utf8::Decode(path.filename().string());
    // Only the last path component is passed, so a dot in a folder's name plays no part in the
    // extension.
    Common::FilterBuilder::ApplyExtension(name, typeCode_, types_);
    std::string utf8;
    Common::Utf8::Encode(name, utf8);
    path_ = path.parent_path() / utf8;
    return true;
}
