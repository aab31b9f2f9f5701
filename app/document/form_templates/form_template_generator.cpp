/*
 * Fills the first page of a new document from the assistant's answers. Generate drives the steps:
 * text is typed through the document's caret, buttons and logo are inserted as pictures at the
 * bottom of the page content, and the form's date field gets today's date. TypeBlock and AddButton
 * do the work shared by the two text blocks and the two buttons. Direct changes to the page's
 * blocks and content are made under its content lock. The undo history is cleared last, after
 * every step that could add to it.
 */
#include "app/document/form_templates/form_template_generator.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "app/document/form_templates/form_button_artwork.h"
#include "common/strings/native_path.h"
#include "common/strings/string_helpers.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/fonts/font_attributes.h"
#include "engine/fonts/font_resource.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/form_field.h"
#include "engine/forms/link_annotation.h"
#include "engine/forms/widget_annotation.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/repository.h"
#include "engine/render/pictures/image_import.h"
#include "engine/syntax/objects/pdf_object_stream.h"
#include "engine/text/blocks/text_block.h"

namespace {

constexpr float kCompanyX = 112.0f;
constexpr float kCompanyY = 760.0f;
// The company block reaches from 112 to 362, which leaves it clear of the e-mail button that
// starts at 380.
constexpr float kCompanyWidth = 250.0f;
constexpr float kConferenceWidth = 200.0f;
constexpr float kTextSize = 10.0f;

Core::Page* FirstPage(Core::Document& document) {
    // A document without pages gives null, which the callers take as nothing to do.
    if (document.GetPageCount() < 1)
        return nullptr;
    return document.GetPageRepository().GetLoadedPage(0);
}

// The document's default font at 10 points; opaque black when `black`, else no colour, so that
// the caret keeps the one it has.
Core::FontAttributes TypingAttributes(Core::Document& document, bool black) {
    Core::FontAttributes attributes;
    // Without a repository or a default font, family and style keep the defaults of FontAttributes
    // and only the size is set.
    if (Core::Repository* repository = document.GetRepository()) {
        if (const std::shared_ptr<Core::FontResource> font = repository->GetDefaultFont()) {
            attributes.family = font->GetName();
            attributes.style = font->GetStyle();
        }
    }
    attributes.size = kTextSize;
    if (black)
        attributes.color = {0, 0, 0, 255};
    return attributes;
}

// A block started at the point of the first page, `width` wide, holding the lines.
void TypeBlock(Core::Document& document, const Core::FontAttributes& attributes, float x, float y,
               float width, const std::vector<std::u16string>& lines) {
    Core::Page* page = FirstPage(document);
    if (page == nullptr)
        return;
    Core::CCaret& caret = document.GetCaret();
    page->BuildTextBlocks();
    caret.HasText();
    caret.SetFontAttributes(attributes);
    caret.CreateTextBlockCommand(&document.GetPageRepository(), 0, Math::Point(x, y));
    {
        // The block just created is taken to be the last one of the page. Its width is set before
        // any text goes in, so the lines are typed into a block of the final width. The lock ends
        // with this scope, before the typing starts.
        std::lock_guard content(page->GetContentLock());
        std::vector<Core::TextBlock>& blocks = page->GetTextBlocks();
        if (!blocks.empty()) {
            blocks.back().SetWidth(width);
            blocks.back().Layout();
        }
    }
    for (const std::u16string& line : lines)
        FormTemplateGenerator::TypeLine(document, line);
    caret.Detach();
}

// A picture of the stored artwork under a link that runs the script, at the rectangle.
void AddButton(Core::Document& document, const std::string& compressed, float left, float bottom,
               float right, float top, const std::string& script) {
    Core::Page* page = FirstPage(document);
    Core::Repository* repository = document.GetRepository();
    if (page == nullptr || repository == nullptr)
        return;
    // The stream takes a block of the C allocator.
    auto* bytes = static_cast<uint8_t*>(std::malloc(compressed.size()));
    if (bytes == nullptr)
        throw std::bad_alloc();
    // The artwork string is shared and kept for later forms, so the stream gets a copy of its own.
    std::memcpy(bytes, compressed.data(), compressed.size());
    Core::PDFObjectStream stream(bytes, static_cast<uint32_t>(compressed.size()),
                                 Core::SFK_FlateDecode);
    auto form = std::make_shared<Core::XObjectForm>();
    form->Load(&stream, repository);
    // The box starts at the origin and has the size of the target rectangle, 90 by 15 for the
    // e-mail button, just like the clip in the artwork.
    form->bbox = Math::Rectangle(0.0f, top - bottom, right - left, 0.0f);

    Core::GraphicsParameters parameters;
    // The artwork is only moved, not scaled, so the rectangle passed in must have the artwork's
    // own size; a smaller one would cut the picture off.
    parameters.ctm.Translate(left, bottom, false);
    auto picture = std::make_unique<Core::RasterImage>(std::string(), form, parameters);
    {
        std::lock_guard content(page->GetContentLock());
        // Under everything the template draws.
        page->GetContent().Insert(std::move(picture), 0);
    }

    // The picture itself does not react to clicks. The link lies over the same rectangle and
    // carries the script, and its border width of 0 leaves only the artwork to be seen.
    auto link = std::make_shared<Core::LinkAnnotation>(repository, document.GetRoot());
    link->SetRect(Math::Rectangle(left, top, right, bottom));
    link->SetBorderWidth(0.0f);
    link->GetActionTree()->AddJavaScript(script);
    link->SetModified(true);
    page->GetAnnotationsManager().AddLink(link);
    page->SetModified(true);
    page->ResetRendering();
}

// A character as a JavaScript escape of four hexadecimal digits.
std::u16string UnicodeEscape(char16_t character) {
    static const char16_t digits[] = u"0123456789abcdef";
    std::u16string out = u"\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(character >> shift) & 0xF];
    return out;
}

}  // namespace

void FormTemplateGenerator::Generate(Core::Document& document, const FormTemplateAnswers& answers) {
    TypeCompanyBlock(document, answers);
    // One conference answer is enough for the block; ConferenceLines leaves out the empty ones.
    if (!answers.conferenceName.empty() || !answers.conferenceLocation.empty() ||
        !answers.conferenceDate.empty())
        TypeConferenceBlock(document, answers);
    if (answers.emailButton != 0)
        AddEmailButton(document, answers.returnEmail);
    if (answers.printButton != 0)
        AddPrintButton(document);
    // The logo comes after the buttons and is also inserted at index 0, so it ends up beneath them
    // and the text.
    if (!answers.logoPath.empty())
        PlaceLogo(document, answers.logoPath);
    FillDateField(document);
    // Must stay the last step: the new form then starts with nothing to undo, and the user cannot
    // step back into a half-filled template.
    document.GetUndoHistory().Clear();
}

void FormTemplateGenerator::TypeLine(Core::Document& document, const std::u16string& text) {
    Core::CCaret& caret = document.GetCaret();
    for (const char16_t character : text) {
        // The try stands inside the loop so that a missing font costs one character and not the
        // rest of the line.
        try {
            caret.TypeCharacter(character);
        } catch (const Core::AbsentProperSystemFontException&) {
            // No installed font shows it: the rest of the line is typed without it.
        }
    }
    // Character 13 is the carriage return that ends the line, so the next call starts on a new
    // one.
    caret.TypeCharacter(13);
}

std::vector<std::u16string> FormTemplateGenerator::CompanyLines(
    const FormTemplateAnswers& answers) {
    std::vector<std::u16string> lines;
    // Empty lines are dropped here, so a missing answer leaves no gap in the block.
    const auto add = [&lines](std::u16string line) {
        if (!line.empty())
            lines.push_back(std::move(line));
    };
    add(answers.companyName);
    std::u16string street;
    for (const std::u16string* part : {&answers.address, &answers.city, &answers.state})
        if (!part->empty())
            street += *part + u", ";
    add(street);
    // The comma appears only between two given values: a country without a zip code stays as it
    // is, and two empty values give an empty line that `add` drops.
    const auto pair = [](const std::u16string& first, const std::u16string& second) {
        return first.empty() || second.empty() ? first + second : first + u", " + second;
    };
    add(pair(answers.country, answers.zip));
    add(pair(answers.phone, answers.fax));
    add(answers.website);
    return lines;
}

std::vector<std::u16string> FormTemplateGenerator::ConferenceLines(
    const FormTemplateAnswers& answers) {
    std::vector<std::u16string> lines;
    // The lines appear as name, location, date, which is not the order of the fields in
    // FormTemplateAnswers.
    for (const std::u16string* line :
         {&answers.conferenceName, &answers.conferenceLocation, &answers.conferenceDate})
        if (!line->empty())
            lines.push_back(*line);
    return lines;
}

void FormTemplateGenerator::TypeCompanyBlock(Core::Document& document,
                                             const FormTemplateAnswers& answers) {
    TypeBlock(document, TypingAttributes(document, true), kCompanyX, kCompanyY, kCompanyWidth,
              CompanyLines(answers));
}

void FormTemplateGenerator::TypeConferenceBlock(Core::Document& document,
                                                const FormTemplateAnswers& answers) {
    TypeBlock(document, TypingAttributes(document, false), kConferenceX, kConferenceY,
              kConferenceWidth, ConferenceLines(answers));
}

std::string FormTemplateGenerator::EmailScript(const std::u16string& address) {
    // The address is the user's text: inside the quotes it stays text, whatever it holds.
    std::u16string literal;
    for (const char16_t character : address) {
        if (character == u'\\' || character == u'\'')
            literal += {u'\\', character};
        else if (character < 0x20 || character == 0x7F || character == 0x2028 ||
                 character == 0x2029)
            literal += UnicodeEscape(character);
        else
            literal += character;
    }
    // The first argument, true, asks for the mail window to be shown, with the address as the
    // recipient.
    return StringHelpers::ToNarrow(u"this.mailDoc(true, '" + literal + u"');");
}

void FormTemplateGenerator::AddEmailButton(Core::Document& document,
                                           const std::u16string& address) {
    // 380 to 470 by 740 to 755 is the 90 by 15 box of the artwork; AddButton does not scale, so
    // the two must change together.
    AddButton(document, FormButtonArtwork::EmailCompressed(), 380.0f, 740.0f, 470.0f, 755.0f,
              EmailScript(address));
}

void FormTemplateGenerator::AddPrintButton(Core::Document& document) {
    // 510 to 570 is the 60-point width of the printer artwork, on the same height as the e-mail
    // button. The script's true asks for the print dialog.
    AddButton(document, FormButtonArtwork::PrintCompressed(), 510.0f, 740.0f, 570.0f, 755.0f,
              "this.print(true);");
}

void FormTemplateGenerator::PlaceLogo(Core::Document& document, const std::u16string& path) {
    if (path.empty())
        return;
    Core::Page* page = FirstPage(document);
    if (page == nullptr)
        return;
    const std::filesystem::path file = StringHelpers::ToNativePath(path);
    // A file that gives no image leaves the form without a logo; the other steps still run.
    const std::shared_ptr<Core::Image1> image = Core::ImageFromFile(file);
    if (image == nullptr)
        return;
    std::unique_ptr<Core::RasterImage> logo;
    try {
        // The file is read a second time for its transparency, which is handed over as a separate
        // image.
        logo = page->CreateRasterImage(image, Core::AlphaImageFromFile(file));
    } catch (const std::invalid_argument&) {
        // A picture without samples: the form goes on without a logo.
        return;
    }
    // The unit square of the picture onto the 58-point square, whatever its aspect.
    logo->params.ctm.Translate(43.0f, 702.0f, true);
    // 5800 percent is a factor of 58, so the logo covers x 43 to 101 and y 702 to 760. That is
    // left of the company text at 112, with its top at the height where that block starts.
    logo->params.ctm.ScalePercentXY(5800.0f, 5800.0f, true);
    {
        std::lock_guard content(page->GetContentLock());
        page->GetContent().Insert(std::move(logo), 0);
    }
    page->ResetRendering();
}

std::u16string FormTemplateGenerator::Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[16];
    // Two digits each for month, day and year with two slashes make 8 characters, which fit the
    // 16-byte buffer with the terminating null.
    const std::size_t length = std::strftime(text, sizeof text, "%m/%d/%y", &local);
    // Digits and slashes are plain ASCII, so each char can be widened to a char16_t as it is.
    return std::u16string(text, text + length);
}

void FormTemplateGenerator::FillDateField(Core::Document& document) {
    const std::shared_ptr<Core::AcroForm> form = document.GetAcroForm();
    if (form == nullptr)
        return;
    const std::shared_ptr<Core::FormField> field = form->FindField("date");
    // The template decides whether a date is filled in: it needs a text field named "date". A
    // field of another kind with that name is left alone.
    if (field == nullptr || field->GetKind() != Core::FormField::kText)
        return;
    field->SetValue(Today());
    // The value is set once on the field, but each widget has an appearance of its own, so all of
    // them are redrawn to show the new date.
    for (const std::shared_ptr<Core::WidgetAnnotation>& widget : field->GetWidgets()) {
        widget->UpdateAppearance();
        widget->SetModified(true);
    }
}
