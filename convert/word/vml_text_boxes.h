#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Converter::WordConverter {

// Writer saves each text box of a joined document in a DOCX package twice: as a drawing that
// holds the text (the choice of a markup-compatibility block) and as the VML text box it falls
// back to. Opening the package again, Writer makes of every such drawing a shape and a text
// frame bound to it, and lays a document of thousands of them out in time that grows with the
// square of their number; the VML text box alone it reads as one text frame, laid out in place
// of the drawing. These keep the fallback alone for the blocks whose choice is a text box.

// The main part's XML with every block whose choice holds a text box replaced by its fallback,
// which takes from the choice what Writer leaves out of it: the absence of a line (VML draws
// one where nothing is said) and the box's place among the page's objects. A box behind the
// text that paints more than its words keeps its drawing, the one place where Writer stacks it
// among the drawings behind the text; every other block, nested ones included, stands as it
// is.
std::string KeepVmlTextBoxes(std::string_view document);
// Rewrites the package's main part so, through a folder of the temporary folder; false, with
// the package left as it was, when it cannot be read or written.
bool KeepVmlTextBoxesInPackage(const std::filesystem::path& docx);

}  // namespace Converter::WordConverter
