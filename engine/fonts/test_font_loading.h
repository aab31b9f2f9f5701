#pragma once

// Test support: fonts of one class loaded from dictionaries written as text, in a resource
// context of the test's own; the font factory makes them unless the test makes its own.

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/fonts/font_factory.h"
#include "engine/fonts/free_type.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core::Testing {

template <class Font>
class FontLoadingTest : public ::testing::Test {
protected:
    // The loaded font of the dictionary, which lives as long as the test; a dictionary the
    // factory makes another class of fails the test and throws std::logic_error.
    std::shared_ptr<Font> Load(const std::string& text) {
        objects_.push_back(ObjectText::Parse(text));
        PDFObject* object = objects_.back().get();
        std::shared_ptr<Font> font = Make(*object);
        EXPECT_NE(font, nullptr) << text;
        if (font == nullptr)
            throw std::logic_error("not a font of the class under test");
        font->Load(object, &context_);
        return font;
    }
    // The message of the error the load ends with, or "loaded".
    std::string LoadError(const std::string& text) {
        try {
            Load(text);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "loaded";
    }
    // A new, unloaded font for the object.
    virtual std::shared_ptr<Font> Make(PDFObject& object) {
        return std::dynamic_pointer_cast<Font>(CreateFontResource(&context_, freeType_, &object));
    }

    CFree_Type freeType_;
    TestResourceContext context_;
    std::vector<std::unique_ptr<PDFObject>> objects_;
};

}  // namespace Core::Testing
