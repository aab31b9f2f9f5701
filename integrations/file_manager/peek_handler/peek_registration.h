#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The previewer's registration: its class, identities and file-type keys in the settings
// store, and the desktop's side of them, our thumbnailer entry (read by the file managers and
// their thumbnail services) and our "Open With" entry. The entries exist exactly while our
// class is registered and a file type's preview handler names it; a file manager then starts
// the program for pictures and previews of those types.
//
// A file type's handler before ours is kept beside it ("Vorla PDF" for ".pdf", "Vorla PDFZAD"
// for ".zad") and put back at unregistration. Another program's thumbnailer keeps its own
// entry and serves again once ours goes.
class PeekRegistration {
public:
    static constexpr char16_t kPdfKey[] = u".pdf\\shellex\\{8895b1c6-b41f-4c1c-a562-0d564250836f}";
    static constexpr char16_t kZadKey[] = u".zad\\shellex\\{8895b1c6-b41f-4c1c-a562-0d564250836f}";
    static constexpr char16_t kPdfKept[] = u"Vorla PDF";
    static constexpr char16_t kZadKept[] = u"Vorla PDFZAD";
    static constexpr char16_t kClassKey[] = u"CLSID\\{21B72AA4-EFEA-4B16-BCAD-C5604BD61FA4}";
    static constexpr char kThumbnailerFile[] = "vorla-pdf.thumbnailer";
    static constexpr char kDesktopFile[] = "vorla-pdf-preview.desktop";

    // `program` is the previewer program the entries start.
    explicit PeekRegistration(std::filesystem::path program);

    // Keeps the handlers there were, registers the class, the host's identities and the
    // file types, and writes the entries. True when every key was written.
    bool Register() const;
    // Removes the class and identities, puts the kept handlers back and removes the entries
    // that no longer apply. True when every key was removed (also when there was none).
    bool Unregister() const;

    // $XDG_DATA_HOME/thumbnailers/vorla-pdf.thumbnailer and
    // $XDG_DATA_HOME/applications/vorla-pdf-preview.desktop.
    static std::filesystem::path ThumbnailerEntry();
    static std::filesystem::path DesktopEntry();

    // The document types whose preview handler is ours, registered: "application/pdf",
    // "application/x-zad".
    static std::vector<std::string> TypesPreviewed();

    // Writes the entries for the types whose handler is ours, or removes them when there is
    // none; the viewer switch calls it after it changed a type's handler.
    void WriteEntries() const;

private:
    std::filesystem::path program_;
};
