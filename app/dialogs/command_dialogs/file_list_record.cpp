/*
 * Supplies the texts and icon name that a combine-list row shows. The file-name cell is worked out
 * once, in its constructor, from the path alone. The range cell changes only through ValidateEdit,
 * which checks the typed text against the document's page count, and GetRangeText picks between
 * that cell and a fixed text. FormatSize is independent of any row: its result reaches one through
 * SetSizeText.
 */
#include "app/dialogs/command_dialogs/file_list_record.h"

#include <gio/gio.h>

#include <charconv>

#include "app/document/model/pdf_document.h"
#include "common/localization/localization.h"
#include "engine/document/combine/document_combiner.h"
#include "platform/utf8/utf8.h"

namespace {

constexpr uint32_t kAllPagesText = 41;

std::string Narrow(const std::u16string& text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

// The theme icon of files of that name's kind, guessed from the name alone.
std::string IconNameOf(const std::u16string& path) {
    std::string name = "text-x-generic";
    gboolean uncertain = FALSE;
    // With no data and length 0, GIO has just the name to go by. The returned string is owned here
    // and must be freed below.
    gchar* type = g_content_type_guess(Narrow(path).c_str(), nullptr, 0, &uncertain);
    if (type == nullptr)
        return name;
    // Without a generic icon the default name stays; otherwise it is copied before the GLib string
    // is freed.
    if (gchar* generic = g_content_type_get_generic_icon_name(type)) {
        name = generic;
        g_free(generic);
    }
    g_free(type);
    return name;
}

}  // namespace

FileListItemFileName::FileListItemFileName(const std::u16string& path)
    : tooltip_(path), iconName_(IconNameOf(path)) {
    const size_t slash = path.find_last_of(u'/');
    // "/a/b.pdf" gives "b.pdf"; a path ending in a slash gives an empty name.
    value_ = slash == std::u16string::npos ? path : path.substr(slash + 1);
}

bool FileListItemRange::ValidateEdit(const std::u16string& text, const PDFDocument* document,
                                     const std::function<void(wxWindow* owner)>& report) {
    // Stored before the check, so the cell still holds the rejected text while `report` runs.
    // Without a document, any text is accepted.
    value_ = text;
    if (document == nullptr)
        return true;
    if (!Core::DocumentCombiner::ParsePageRange(text, document->GetPageCount()).empty())
        return true;
    if (report)
        report(owner_);
    // Back to the text given at construction, not the last one that passed.
    value_ = initial_;
    return false;
}

std::u16string FileListRecord::GetRangeText() const {
    return range_ ? range_->GetValue() : Localization::LoadText(kAllPagesText);
}

std::u16string FileListRecord::FormatSize(uint64_t bytes) {
    const char* unit = "B";
    double number = static_cast<double>(bytes);
    // The unit is chosen before rounding: 1536 gives "1.50 Kb", but 1048575 gives "1024.00 Kb",
    // not "1.00 Mb".
    if (bytes >= 1073741824ULL) {
        number /= 1073741824.0;
        unit = "Gb";
    } else if (bytes >= 1048576ULL) {
        number /= 1048576.0;
        unit = "Mb";
    } else if (bytes >= 1024ULL) {
        number /= 1024.0;
        unit = "Kb";
    }
    // Two decimals and a point, whatever the locale.
    char digits[64];
    // The largest uint64_t comes to 17179869184.00 Gb, 14 characters, so the buffer always
    // suffices.
    const auto written =
        std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed, 2);
    const std::string narrow = std::string(digits, written.ptr) + " " + unit;
    // Widening char by char is enough because digits, point, space and unit are all ASCII.
    return std::u16string(narrow.begin(), narrow.end());
}
