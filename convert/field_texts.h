#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/page/elements/graphics_parameters.h"

namespace Core {
class Page;
class RasterImage;
class SoftMask;
class TextObject;
class XObject;
}  // namespace Core

namespace Converter {

// What a form shows, as the converters take it: a copy of every text object of its content
// (and of the forms drawn in it), its runs placed on the page as the form draws them, read
// with the page's own text; and the form drawn without that text, as a picture under it. The
// copies are read only, keep the form's fonts and are valid while the form is loaded.
struct FormContent {
    // Empty when the form draws nothing but text.
    std::unique_ptr<Core::RasterImage> picture;
    std::vector<std::unique_ptr<Core::TextObject>> texts;
};

// The content of a form placed on the page by the parameters' matrix, as its Do draws it under
// the resource name; no texts when the form holds none (nor a picture: the form is then taken
// as it is). The caller holds the page's content lock.
FormContent SplitFormContent(const std::string& resourceName, std::shared_ptr<Core::XObject> form,
                             const Core::GraphicsParameters& parameters);

// The text a soft mask is made of, when its group draws nothing but text and the letters are
// what it lets through (a heading filled with a shading through the shape of its words):
// copies of the group's text objects placed on the page as the mask lies there, read only.
// None for a mask whose group draws anything else, that lets through all but the letters (a
// light backdrop) or that maps its values through a transfer function.
std::vector<std::unique_ptr<Core::TextObject>> ReadMaskText(const Core::SoftMask& mask);

// What the page shows in its form fields: the content of each visible widget's current
// appearance, as the page draws it over its content, in the order of the page's widgets; a
// field's value, the highlight of a list's chosen entries and a chosen button come with it (a
// widget without text as its picture alone). Valid while the page
// keeps its annotations. The caller holds the page's content lock.
std::vector<FormContent> CollectFieldContent(Core::Page& page);

}  // namespace Converter
