// Widget appearances from arbitrary widget entries and DA strings: the input's first line is the
// widget's DA, the rest the entries of a widget dictionary merged with its button field in a
// small form (the first byte picks a check box, a radio button, a push button, a text field, a
// list box or a combo box).
// The widget is loaded through its field, its appearances are built, clicked through, renamed,
// drawn and saved. Engine exceptions are the expected answer to damage; anything else (a crash,
// a hang, a leak, an escaping logic error, a non-number in a written stream) is a fault.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/document/model/engine_resource_factory.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/button_widget_annotation.h"
#include "engine/forms/choice_widget_annotation.h"
#include "engine/forms/form_field.h"
#include "engine/forms/text_widget_annotation.h"
#include "engine/forms/widget_annotation.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "fuzz/fuzz_object_file.h"

namespace {

constexpr const char* kKinds[] = {"/FT /Btn",
                                  "/FT /Btn /Ff 49152",
                                  "/FT /Btn /Ff 65536",
                                  "/FT /Tx",
                                  "/FT /Ch /Opt [(a) [(e) (b)] (c)]",
                                  "/FT /Ch /Ff 393216 /Opt [(a) (b)]"};
constexpr size_t kKindCount = sizeof kKinds / sizeof kKinds[0];

// DA as a literal string: the bytes with the string's delimiters escaped.
std::string Literal(const std::string& text) {
    std::string literal = "(";
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\')
            literal += '\\';
        literal += c;
    }
    return literal + ")";
}

// The appearances' content as written: a number that is not finite is a fault.
void CheckWritten(Core::WidgetAnnotation& widget, Core::PDFFile& file) {
    for (int kind = 0; kind < 3; ++kind) {
        for (const auto& [state, element] :
             widget.GetAppearances().GetMap(static_cast<Core::AppearanceDictionary::Kind>(kind))) {
            auto form = element == nullptr
                            ? nullptr
                            : std::dynamic_pointer_cast<Core::XObjectForm>(element->GetXObject());
            if (form == nullptr || form->GetContent() == nullptr || form->GetResources() == nullptr)
                continue;
            Core::CMemory_Output_Buffer out(256);
            Core::ContentWriteContext context;
            form->GetContent()->WriteContent(out, *form->GetResources(), context, file);
            const std::string written = out.GetString();
            if (written.find("nan") != std::string::npos ||
                written.find("inf") != std::string::npos)
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t line = input.find('\n');
    const std::string da = input.substr(0, line);
    const std::string entries = line == std::string::npos ? std::string() : input.substr(line + 1);
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [6 0 R] >>",
        "<< /Fields [6 0 R] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 5 0 R >> >> >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        std::string("<< /Subtype /Widget /T (w) /Rect [10 10 50 30] ") +
            kKinds[data[0] % kKindCount] + " /DA " + Literal(da) + " " + entries + " >>",
        "<< /Subtype /Form /BBox [0 0 10 10] /Length 0 >>\nstream\n\nendstream",
    };
    const std::filesystem::path& path =
        FuzzInput::WriteObjectFile("widget-appearance-fuzz", objects);
    Core::PDFFile file;
    try {
        file.Load(path);
        Core::Repository repository(file, Core::MakeEngineResourceFactory());
        const Core::PDFObjectReference rootReference(1, 0);
        const Core::PDFObject* root = file.LoadObjByRef(rootReference);
        if (root == nullptr || !Core::PDFObjectDictionary::ClassOf(*root))
            return 0;
        Core::CPDF_Root catalog(file, *static_cast<const Core::PDFObjectDictionary*>(root),
                                rootReference);
        const Core::PDFObjectReference formReference(4, 0);
        Core::AcroForm form(&formReference, &repository, &catalog);
        const Core::PDFObjectReference reference(6, 0);
        const std::shared_ptr<Core::FormField> field = form.FindFieldByReference(reference);
        const Core::PDFObject* object = file.LoadObjByRef(reference);
        if (field == nullptr || object == nullptr || !Core::PDFObjectDictionary::ClassOf(*object))
            return 0;
        const Core::PDFObjectDictionary dictionary(
            *static_cast<const Core::PDFObjectDictionary*>(object));
        const std::shared_ptr<Core::WidgetAnnotation> widget =
            field->CreateWidget(dictionary, reference, &catalog);
        if (widget == nullptr)
            return 0;
        widget->UpdateAppearance();
        if (auto* button = dynamic_cast<Core::ButtonWidgetAnnotation*>(widget.get())) {
            for (int click = 0; click < 3; ++click)
                button->ToggleState();
            button->SetOnStateName("On");
            button->SetAppearanceMode(2);
        }
        if (auto* choice = dynamic_cast<Core::ChoiceWidgetAnnotation*>(widget.get())) {
            choice->SelectWithCommand(data[0] % 5 - 1);
            choice->SelectByText(u"b");
            choice->Undo();
            choice->ClickRow(Math::Point(20, 20));
            Core::ChoiceWidgetAnnotation copy(*choice);
            copy.UpdateAppearance();
        }
        if (auto* text = dynamic_cast<Core::TextWidgetAnnotation*>(widget.get())) {
            text->SetMultiline(true);
            text->SetText(u"a few words\nthat wrap around");
            // A press and a drag: the selection runs from the first point to the second.
            text->SetAnchorAtPoint(Math::Point(20, 20));
            text->SetCaretAtPoint(Math::Point(45, 12));
            text->SetMaxLen(4);
        }
        widget->SetRotation(90);
        CheckWritten(*widget, file);
        Graphics::CairoImage image(32, 32, Graphics::kImageFormatArgb32);
        Graphics::CairoSurface surface(image);
        Core::DrawContext context(&surface, Math::Rectangle(), false);
        widget->Draw(context, true);
        Core::PDFObjectArray annots;
        (void)widget->Save(&annots, nullptr);
    } catch (const Core::CCore_Exception&) {
    } catch (const std::runtime_error&) {
    }
    return 0;
}
