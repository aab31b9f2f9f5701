#pragma once

#include <string>

// The rules by which a job's output name becomes a file name. Paths are UTF-16 texts with "/"
// separators; a path is full when it is absolute.
namespace OutputNaming {

bool IsFullPath(const std::u16string& path);

// "Output.pdf", the name of a job that has none.
std::u16string DefaultOutputName();

// Removes / \ : * ? " < > | from a name that is not a full path; a full path stays.
void CleanFileName(std::u16string& name);

// The part after the last "/"; the folder part up to it, without the "/" (the root keeps it).
std::u16string FileNamePart(const std::u16string& path);
std::u16string FolderPart(const std::u16string& path);

// The extension removed and ".pdf" appended. An extension is what follows the last "." of the
// file name when that is a short run of ASCII letters and digits with a letter among them
// (".docx", ".ps", ".mp3"): the dots of a title ("Vol. 1 accounts", "Minutes 12.03.2027") are
// no extension and stay.
std::u16string ReplaceExtensionWithPdf(const std::u16string& path);

// The PDF file name for a job's name that is not a full path: its extension replaced with
// ".pdf", without the dots and blanks it starts with (no hidden file) or that end its stem;
// "Output.pdf" when nothing is left.
std::u16string PdfFileName(const std::u16string& name);

// A name the user typed: ".pdf" appended unless its extension is ".pdf" in any case.
std::u16string EnsurePdfExtension(const std::u16string& path);

// Folder and name joined with one "/".
std::u16string Join(const std::u16string& folder, const std::u16string& name);

}  // namespace OutputNaming
