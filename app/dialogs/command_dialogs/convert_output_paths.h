#pragma once

#include <string>
#include <vector>

// Where the convert dialogs put a conversion's result: the paths beside the document, and the
// paths a file or folder choice gives. Paths are the program's native paths with "/".
namespace ConvertOutputPaths {

// The document's path, or for a document never saved the documents folder joined with its
// title; a last name ending in ".pdf" in any case gets the output extension instead, one
// with an accepted extension is kept, any other gets the output extension appended.
std::u16string SameFolderFile(const std::u16string& documentPath,
                              const std::u16string& documentsFolder, const std::u16string& title,
                              const std::u16string& extension,
                              const std::vector<std::u16string>& accepted);
// The document's path without an exact ".pdf", then "_pdf"; never saved: the documents
// folder, "/", the title, "_pdf".
std::u16string SameFolderSite(const std::u16string& documentPath,
                              const std::u16string& documentsFolder, const std::u16string& title);
// A chosen file keeps an accepted extension of any case, else gets the default appended.
std::u16string ChosenFile(const std::u16string& chosen, const std::u16string& extension,
                          const std::vector<std::u16string>& accepted);
// A chosen folder that does not already end with the title (in any case) gets it as a last
// name, its dots made "_".
std::u16string ChosenFolder(const std::u16string& folder, const std::u16string& title);
// The title without an extension ".pdf" of any case: the name a file dialog proposes.
std::u16string ProposedName(const std::u16string& title);
// The last name's extension from its last dot, the dot included; empty without one.
std::u16string LastExtension(const std::u16string& path);
std::u16string ToLower(std::u16string text);

}  // namespace ConvertOutputPaths
