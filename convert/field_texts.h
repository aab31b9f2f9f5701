#pragma once

#include <memory>
#include <vector>

namespace Core {
class Page;
class TextObject;
}  // namespace Core

namespace Converter {

// What the page shows in its form fields, as text the converters read with the page's own:
// a copy of every text object of each visible widget's current appearance (and of the forms
// drawn in it), its runs placed on the page as the appearance is drawn there, in the order of
// the page's widgets. The copies are read only; they keep the appearances' fonts and are valid
// while the page keeps its annotations. The caller holds the page's content lock.
std::vector<std::unique_ptr<Core::TextObject>> CollectFieldTexts(Core::Page& page);

}  // namespace Converter
