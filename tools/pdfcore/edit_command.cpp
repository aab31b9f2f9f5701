// pdfcore edit IN OUT STEPS KIND ARGS...: makes one undoable edit, then undoes and redoes it as
// STEPS says, reporting each location, and saves. STEPS is a word of "a" and "r": the first
// "a" makes the edit and records it in the document's history, every later "r" is an undo and
// "a" a redo; "-" saves without an edit.
//
// Annotations are numbered from 1 in the page's list order (markups, links, widgets, others);
// content elements are named by their path of 0-based indexes through marked-content groups
// ("3", "2.0").
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/document/page_actions/delete_page_action.h"
#include "app/document/page_actions/move_page_action.h"
#include "app/document/page_actions/page_actions_view.h"
#include "common/strings/string_helpers.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/change_resolution_action.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/image_action.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/page_size_action.h"
#include "engine/document/model/rotate_page_action.h"
#include "engine/document/model/text_location.h"
#include "engine/document/structure/embedded_file_manager.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/edit/actions/annotation_actions.h"
#include "engine/edit/actions/clipping_action.h"
#include "engine/edit/actions/crop_action.h"
#include "engine/edit/actions/embedded_file_action.h"
#include "engine/edit/actions/form_field_actions.h"
#include "engine/edit/actions/matrix_object_action.h"
#include "engine/edit/actions/page_layout_action.h"
#include "engine/edit/text/run_format_actions.h"
#include "engine/edit/text/text_block_geometry_actions.h"
#include "engine/edit/text/text_block_merge_actions.h"
#include "engine/edit/text/text_scale_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/annotation.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/border_style.h"
#include "engine/forms/form_field.h"
#include "engine/forms/link_annotation.h"
#include "engine/forms/markup_annotation.h"
#include "engine/forms/popup_annotation.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/engine_session.h"
#include "tools/pdfcore/field_names.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

// Printed after a wrong argument list and after a Refusal, together with exit status 2. A new kind
// needs its entry here as well as a branch in the builder.
constexpr const char* kUsage =
    "usage: pdfcore edit IN OUT STEPS KIND ARGS...\n"
    "  STEPS: a word of a (apply, then redo) and r (undo), or - for none\n"
    "  KIND ARGS: move-annot PAGE N L,B,R,T | color-annot PAGE N RRGGBB | delete-annot PAGE N\n"
    "    | open-popup PAGE N 0|1 | link-highlight PAGE N none|invert|outline|push\n"
    "    | link-border PAGE N WIDTH | tab-order PAGE N,N,... | field-value NAME VALUE\n"
    "    | calc-order NAME,NAME,... | front PAGE PATH | back PAGE PATH\n"
    "    | matrix PAGE PATH A,B,C,D,E,F | crop PAGE PATH L,T,R,B | clip-remove PAGE PATH\n"
    "    | rotate PAGE DEGREES | resize PAGE WIDTH HEIGHT | delete-page PAGE\n"
    "    | move-page PAGE AFTER | attach NAME FILE | detach NAME\n"
    "    | font PAGE B.P.W.PART FAMILY|- regular|bold|italic|bolditalic SIZE|- RRGGBB|-\n"
    "    | grow PAGE B.P.W.PART | shrink PAGE B.P.W.PART | scale-block PAGE B FACTOR\n"
    "    | format PAGE FROM TO FAMILY|- regular|bold|italic|bolditalic|- SIZE|- RRGGBB|-\n"
    "    | grow-text PAGE FROM TO | shrink-text PAGE FROM TO | split-block PAGE FROM TO\n"
    "    | merge-blocks PAGE FROM TO | remove-blocks PAGE B B | new-block PAGE X,Y TEXT\n"
    "    | delete-image PAGE PATH | resolution PAGE PATH XDPI YDPI\n"
    "  B.P.W.PART: block, paragraph, word and word part from 0; the part count is the space\n"
    "  FROM, TO: B.P.W.PART.SYMBOL, or 'end' for the end of the page's text\n"
    "  AFTER: the page it goes after, numbered before the move; 0 puts it first\n";

// Thrown for an argument that cannot be used, from however deep in the builder. RunEdit and
// RunCopyText catch it, print the text with the usage and return 2. It does not derive from
// std::exception, so a handler for that type would not take it.
struct Refusal {
    std::string why;
};

// Accepts the text only when the number takes up all of it: "12pt" stops at the p and is refused,
// and so are a leading space, a plus sign and a value out of range for T. For float,
// std::from_chars also reads "nan" and "inf", which the callers' range tests have to deal with.
template <typename T>
T Number(const std::string& text, const std::string& what) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || rest != end)
        throw Refusal{what + " must be a number, not '" + text + "'"};
    return value;
}

// The count is checked before the parts are parsed, so "10,20" where four numbers are wanted is
// refused for its count and not for its content.
std::vector<float> Numbers(const std::string& text, size_t count, const std::string& what) {
    const std::vector<std::string> parts = SplitText(text, ',');
    if (parts.size() != count)
        throw Refusal{what + " takes " + std::to_string(count) + " numbers, not '" + text + "'"};
    std::vector<float> values;
    for (const std::string& part : parts)
        values.push_back(Number<float>(part, what));
    return values;
}

// The page deletions and moves refresh no view here; the headers and footers of the document
// follow its pages into the saved file.
class ToolPageView final : public PageActionsView {
public:
    // The delete-page and move-page actions are given this view's address, so it must live for as
    // long as they can be undone or redone.
    explicit ToolPageView(Core::Document& document) : document_(document) {}

    void SetAnnotationManagersActive(bool /*active*/) override {}
    void MarkHeaderFooterPagesDirty() override {
        // A document may have no manager, or one without headers and footers; then nothing is
        // marked.
        Core::CoreColontitleMng* headers = document_.GetColontitleManager();
        if (headers != nullptr && !headers->IsEmpty())
            headers->MarkAllPagesChanged();
    }

private:
    Core::Document& document_;
};

// What one edit needs: the document, its arguments and the action it makes.
class EditBuilder {
public:
    // Holds references, the argument list among them, so a builder must not outlive what it was
    // given. RunEdit and RunCopyText use it as a temporary within a single expression.
    EditBuilder(ToolDocument& document, PageActionsView& view,
                const std::vector<std::string>& arguments)
        : document_(document), view_(view), arguments_(arguments) {}

    // The action, with the change already made for the edits the GUI records after making
    // them; `applied` tells which.
    std::unique_ptr<Core::RollableAction> Build(const std::string& kind, bool& applied);
    // The text of the range of arguments 1 and 2 on the page of argument 0, plain and RTF.
    void CopyText(bool layout, std::u16string& text, std::string& rtf) const;

private:
    // Arguments are fetched through here so that a short list ends in a Refusal and not in a read
    // past the end of the vector.
    const std::string& Argument(size_t index) const {
        if (index >= arguments_.size())
            throw Refusal{"missing arguments"};
        return arguments_[index];
    }
    // An exact match: surplus arguments are refused too, so a mistyped command does not run with
    // part of its words ignored.
    void ExpectCount(size_t count) const {
        if (arguments_.size() != count)
            throw Refusal{"wrong number of arguments"};
    }
    // Turns the page number as typed, from 1, into the 0-based index the engine uses: "1" gives 0,
    // and in a document of 5 pages "6" is refused. The other helpers rely on this range check and
    // do not repeat it.
    int32_t PageIndex(size_t argument) const {
        const int32_t number = Number<int32_t>(Argument(argument), "PAGE");
        if (number < 1 || number > document_.GetPageCount())
            throw Refusal{NoPageText(Argument(argument), document_.GetPageCount())};
        return number - 1;
    }
    // A page whose object cannot be read has nowhere to keep a new rotation or size: the edit
    // fails, naming the page, rather than being lost at the save.
    void RequirePageObject(int32_t index) const {
        // Only a leaf that is found but has no dictionary fails; a null leaf passes. The exception
        // is a runtime_error and not a Refusal because the arguments are fine and the file is at
        // fault, so the usage is not printed for it.
        const Core::PdfPage* leaf = document_.GetPageRepository().FindLeaf(index);
        if (leaf != nullptr && !leaf->HasDictionary())
            throw std::runtime_error("page " + std::to_string(index + 1) +
                                     " cannot be loaded: " + FailureText(leaf->GetLoadFailure()));
    }
    // The index must come from PageIndex: the result of Find is used without a null test.
    Core::Page& LoadedPage(int32_t index) const {
        Core::Page* page = document_.GetPageRepository().Find(index);
        page->Load();
        return *page;
    }
    // The number is a place in the list as it stands at the moment of the call, so deleting or
    // reordering annotations changes what a given N means. The shared pointer returned keeps the
    // annotation alive after the local copy of the list is gone.
    std::shared_ptr<Core::Annotation> AnnotationAt(int32_t page, size_t argument) const {
        const std::vector<std::shared_ptr<Core::Annotation>> all =
            LoadedPage(page).GetAnnotationsManager().GetAnnotations();
        const int32_t number = Number<int32_t>(Argument(argument), "N");
        if (number < 1 || number > static_cast<int32_t>(all.size()))
            throw Refusal{"N must be an annotation from 1 to " + std::to_string(all.size())};
        return all[static_cast<size_t>(number - 1)];
    }
    // Hands out a plain reference, so something else must own the annotation while it is used. In
    // AnnotationEdit the local shared pointer to the same annotation does so while the action is
    // built.
    Core::LinkAnnotation& LinkAt(int32_t page, size_t argument) const {
        auto* link = dynamic_cast<Core::LinkAnnotation*>(AnnotationAt(page, argument).get());
        if (link == nullptr)
            throw Refusal{"annotation " + Argument(argument) + " is not a link"};
        return *link;
    }
    // The element of the path and the sequence that holds it.
    Core::PageElement& ElementAt(Core::Page& page, size_t argument,
                                 Core::PageElementSequence*& container, int32_t& index) const {
        // Walks down one level per step. For "2.0" the first step takes child 2 of the page
        // content; the second needs that child to be a sequence, makes it the container and takes
        // its child 0. On return container and index describe the last step, so they name the
        // direct parent and the place in it, not the page's own list.
        container = &page.GetContent();
        Core::PageElement* element = nullptr;
        for (const std::string& step : SplitText(Argument(argument), '.')) {
            if (element != nullptr) {
                container = dynamic_cast<Core::PageElementSequence*>(element);
                if (container == nullptr)
                    throw Refusal{"PATH goes through an element that holds none"};
            }
            index = Number<int32_t>(step, "PATH");
            if (index < 0 || static_cast<size_t>(index) >= container->size())
                throw Refusal{"PATH names no element"};
            element = container->GetChild(static_cast<size_t>(index));
        }
        // Covers a path that yields no steps, for which the loop never sets an element.
        if (element == nullptr)
            throw Refusal{"PATH names no element"};
        return *element;
    }
    // For edits that need the element's graphics parameters. The parent and the place in it are
    // found on the way but not passed on; an edit that needs them calls ElementAt itself.
    Core::GraphicsObject& GraphicsAt(Core::Page& page, size_t argument) const {
        Core::PageElementSequence* container = nullptr;
        int32_t index = 0;
        auto* graphics =
            dynamic_cast<Core::GraphicsObject*>(&ElementAt(page, argument, container, index));
        if (graphics == nullptr)
            throw Refusal{"PATH names no graphics element"};
        return *graphics;
    }
    // A document without a form gives the same refusal as a form without the field, so callers get
    // a field that is never null.
    std::shared_ptr<Core::FormField> FieldNamed(const std::string& name) const {
        const std::shared_ptr<Core::AcroForm> form = document_.GetAcroForm();
        std::shared_ptr<Core::FormField> field =
            form == nullptr ? nullptr : FindNamedField(*form, name);
        if (field == nullptr)
            throw Refusal{"no field '" + name + "'"};
        return field;
    }

    // The text location of the argument on the page, every index inside its container.
    Core::TextLocation TextAt(int32_t page, size_t argument) const {
        const std::vector<std::string> parts = SplitText(Argument(argument), '.');
        if (parts.size() != 4)
            throw Refusal{"B.P.W.PART takes four indexes, not '" + Argument(argument) + "'"};
        Core::Page& model = LoadedPage(page);
        // The block counts read below come from this step, so it has to run before the indexes are
        // checked.
        model.BuildTextBlocks();
        Core::TextPosition at{page, 0, 0, 0, 0, 0};
        int32_t* indexes[] = {&at.block, &at.paragraph, &at.word, &at.part};
        for (size_t i = 0; i < 4; ++i)
            *indexes[i] = Number<int32_t>(parts[i], "B.P.W.PART");
        const auto inside = [](int32_t index, size_t count) {
            return index >= 0 && static_cast<size_t>(index) < count;
        };
        // The checks go from the outside in, because each object may be fetched only after its
        // index in the parent has been found valid.
        if (!inside(at.block, model.GetTextBlockCount()))
            throw Refusal{"the page has no text block " + parts[0]};
        const Core::TextBlock& block = model.GetTextBlock(static_cast<size_t>(at.block));
        if (!inside(at.paragraph, block.GetParagraphCount()))
            throw Refusal{"the block has no paragraph " + parts[1]};
        const Core::Paragraph& paragraph = block.GetParagraph(static_cast<size_t>(at.paragraph));
        if (!inside(at.word, paragraph.GetWordCount()))
            throw Refusal{"the paragraph has no word " + parts[2]};
        // One more than the part count is allowed: for a word of 2 parts, 0 and 1 name the parts
        // and 2 names the space after it.
        if (!inside(at.part, paragraph.GetWord(static_cast<size_t>(at.word)).GetPartCount() + 1))
            throw Refusal{"the word has no part " + parts[3]};
        return Core::TextLocation(&document_.GetPageRepository(), at);
    }

    // A symbol position of the page ("B.P.W.PART.SYMBOL"), or the position after the page's
    // text ("end").
    Core::TextLocation SymbolAt(int32_t page, size_t argument) const {
        Core::Page& model = LoadedPage(page);
        model.BuildTextBlocks();
        Core::PageRepository* repository = &document_.GetPageRepository();
        if (Argument(argument) == "end") {
            Core::TextLocation end = Core::TextLocation::PageEnd(repository, page);
            // PageEnd alone is not yet the position wanted; one step further puts it behind the
            // last symbol, so a range up to "end" takes that symbol in.
            end.NextSymbol();
            return end;
        }
        const std::vector<std::string> parts = SplitText(Argument(argument), '.');
        if (parts.size() != 5)
            throw Refusal{"a text position takes five indexes, not '" + Argument(argument) + "'"};
        Core::TextPosition at{page, 0, 0, 0, 0, 0};
        int32_t* indexes[] = {&at.block, &at.paragraph, &at.word, &at.part, &at.symbol};
        for (size_t i = 0; i < 5; ++i)
            *indexes[i] = Number<int32_t>(parts[i], "B.P.W.PART.SYMBOL");
        // Unlike TextAt, this does not check the levels one by one. The location is built first
        // and then asked for its symbol, purely to see whether that throws; the symbol itself is
        // dropped.
        const Core::TextLocation location(repository, at);
        try {
            (void)location.GetSymbol();
        } catch (const std::out_of_range&) {
            throw Refusal{"the page has no text position " + Argument(argument)};
        }
        return location;
    }
    // The caret's selection from FROM to TO.
    void Select(const Core::TextLocation& from, const Core::TextLocation& to) const {
        // The order makes the selection: the first move sets its start with extension off, the
        // second stretches it to the end with extension on. Extension is switched off again so
        // that later caret moves do not stretch the selection further.
        Core::CCaret& caret = document_.GetCaret();
        caret.HasText();
        caret.MoveTo(from);
        caret.SetExtendSelection(true);
        caret.MoveTo(to);
        caret.SetExtendSelection(false);
    }
    Core::FontAttributes Attributes(size_t first) const;

    std::unique_ptr<Core::RollableAction> AnnotationEdit(const std::string& kind, bool& applied);
    std::unique_ptr<Core::RollableAction> TextEdit(const std::string& kind);
    std::unique_ptr<Core::RollableAction> CaretEdit(const std::string& kind, bool& applied);
    std::unique_ptr<Core::RollableAction> ContentEdit(const std::string& kind);

    ToolDocument& document_;
    PageActionsView& view_;
    const std::vector<std::string>& arguments_;
};

// Two kinds, move-annot and open-popup, change the annotation here, set `applied` and hand the old
// state to the action for its undo. The others leave the annotation alone and return an action
// that RunEdit still has to apply. A kind that makes its change here without setting `applied`
// would have it made twice.
std::unique_ptr<Core::RollableAction> EditBuilder::AnnotationEdit(const std::string& kind,
                                                                  bool& applied) {
    const int32_t page = PageIndex(0);
    if (kind == "tab-order") {
        ExpectCount(2);
        const std::vector<std::shared_ptr<Core::Annotation>> before =
            LoadedPage(page).GetAnnotationsManager().GetAnnotations();
        // The numbers refer to the order before the edit: "3,1,2" puts the third annotation first,
        // then the first and the second. The old list goes into the action too, as the state to
        // return to.
        std::vector<std::shared_ptr<Core::Annotation>> after;
        for (const std::string& number : SplitText(Argument(1), ',')) {
            const int32_t n = Number<int32_t>(number, "N");
            if (n < 1 || n > static_cast<int32_t>(before.size()))
                throw Refusal{"N must be an annotation from 1 to " + std::to_string(before.size())};
            after.push_back(before[static_cast<size_t>(n - 1)]);
        }
        return std::make_unique<Core::WidgetTabOrderAction>(after, before, page);
    }
    // Looked up before the kind is examined, so the remaining kinds share one meaning of argument
    // 1, and a bad N is refused before the argument count is.
    const std::shared_ptr<Core::Annotation> annotation = AnnotationAt(page, 1);
    if (kind == "move-annot") {
        ExpectCount(3);
        const std::vector<float> r = Numbers(Argument(2), 4, "L,B,R,T");
        // Read before SetRect overwrites it; the action needs the old rectangle for its undo.
        const Math::Rectangle old = annotation->GetRect();
        // The typed order is left, bottom, right, top, while the constructor is given left, top,
        // right, bottom: "10,20,110,70" becomes Rectangle(10, 70, 110, 20).
        annotation->SetRect(Math::Rectangle(r[0], r[3], r[2], r[1]));
        // As the view's frame does: the move marks its page for the save, as its undo does.
        Core::Page& loaded = LoadedPage(page);
        loaded.GetAnnotationsManager().SetChanged(true);
        loaded.SetModified(true);
        applied = true;
        return std::make_unique<Core::CMove_Annotation_Action>(true, page, old, *annotation);
    }
    if (kind == "color-annot") {
        ExpectCount(3);
        const std::string& text = Argument(2);
        uint32_t rgb = 0;
        const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), rgb, 16);
        // The length test is needed beside the parse, since "FFF" and "00FF8000" are valid
        // hexadecimal numbers too.
        if (text.size() != 6 || error != std::errc() || rest != text.data() + text.size())
            throw Refusal{"colour must be RRGGBB, not '" + text + "'"};
        // The action takes the colour with red in the lowest byte, so red and blue change places
        // and green stays: FF8000 becomes 0x0080FF.
        const uint32_t color = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
        return std::make_unique<Core::ColorAnnotationAction>(page, color, *annotation);
    }
    if (kind == "delete-annot") {
        ExpectCount(2);
        return std::make_unique<Core::CDelete_Annotation_Action>(true, page, *annotation);
    }
    if (kind == "open-popup") {
        ExpectCount(3);
        // N may name the pop-up itself or the markup it belongs to. The second test replaces the
        // pointer for a markup, possibly with null when the markup has no pop-up, which is then
        // refused along with other annotation types.
        Core::PopupAnnotation* popup = dynamic_cast<Core::PopupAnnotation*>(annotation.get());
        if (auto* markup = dynamic_cast<Core::MarkupAnnotation*>(annotation.get()))
            popup = markup->GetPopup().get();
        if (popup == nullptr)
            throw Refusal{"annotation " + Argument(1) + " has no pop-up"};
        // Read before SetOpen so that the undo can restore it. Any number other than 0 opens the
        // pop-up.
        const bool old = popup->IsOpen();
        popup->SetOpen(Number<int32_t>(Argument(2), "the open state") != 0);
        applied = true;
        return std::make_unique<Core::COpen_Popup_Annotation_Action>(true, page, old, *popup);
    }
    if (kind == "link-highlight") {
        ExpectCount(3);
        static const std::vector<std::string> kModes = {"none", "invert", "outline", "push"};
        // The place in kModes is the value handed to the action, none being 0 and push 3, so the
        // order of the list must not change.
        const auto mode = std::find(kModes.begin(), kModes.end(), Argument(2));
        if (mode == kModes.end())
            throw Refusal{"the mode must be none, invert, outline or push"};
        return std::make_unique<Core::HighlightLinkAnnotationAction>(
            page, static_cast<int32_t>(mode - kModes.begin()), LinkAt(page, 1));
    }
    if (kind == "link-border") {
        ExpectCount(3);
        // A fresh style with nothing but the width set; what else the link's former border style
        // held is not copied into it.
        auto style = std::make_shared<Core::BorderStyle>();
        style->SetWidth(Number<float>(Argument(2), "WIDTH"));
        return std::make_unique<Core::BorderStyleLinkAnnotationAction>(page, style,
                                                                       LinkAt(page, 1));
    }
    // Build sends on just the kinds in kAnnotationKinds, and each has its branch above. This is
    // met when a kind is added to that list without one.
    throw Refusal{"unknown kind '" + kind + "'"};
}

// Returns an action that has not been applied, for all four kinds. The scale works on a whole
// block and is settled first; font, grow and shrink share the word part named by argument 1.
std::unique_ptr<Core::RollableAction> EditBuilder::TextEdit(const std::string& kind) {
    const int32_t page = PageIndex(0);
    if (kind == "scale-block") {
        ExpectCount(3);
        Core::Page& model = LoadedPage(page);
        model.BuildTextBlocks();
        const int32_t block = Number<int32_t>(Argument(1), "B");
        if (block < 0 || static_cast<size_t>(block) >= model.GetTextBlockCount())
            throw Refusal{"the page has no text block " + Argument(1)};
        const float factor = Number<float>(Argument(2), "FACTOR");
        // Written as a negation so that "nan", which compares false with everything, is refused
        // together with zero and negative factors.
        if (!(factor > 0.0f))
            throw Refusal{"FACTOR must be above 0"};
        // The scale is addressed by the first position of the block, with the block's own origin
        // passed beside it.
        const Core::TextLocation at(&document_.GetPageRepository(), {page, block, 0, 0, 0, 0});
        return Core::MakeTextBlockScaleEdit(
            at, model.GetTextBlock(static_cast<size_t>(block)).GetOrigin(), factor);
    }
    // For font the six are the page, the location and the four attributes; grow and shrink take
    // just the page and the location.
    ExpectCount(kind == "font" ? 6 : 2);
    const Core::TextLocation at = TextAt(page, 1);
    auto edit = std::make_unique<Core::MultipleAction>();
    // The change is enclosed by two update actions at the same location, true before it and false
    // after it, and the three form one undo step. A further kind has to add its action between the
    // two.
    edit->Add(std::make_unique<Core::UpdateTextBlockAction>(true, at));
    if (kind == "font") {
        Core::FontAttributes request = Attributes(2);
        // Attributes accepts "-" for the style and leaves it unset, which suits a range of text.
        // Here a definite style is required, so the unset one is refused.
        if (request.style == Core::kStyleMixed)
            throw Refusal{"the style must be regular, bold, italic or bolditalic"};
        edit->Add(std::make_unique<Core::ChangeFontAction>(at, request));
    } else {
        // Only grow and shrink come this far without being font, so a comparison with grow settles
        // the direction.
        edit->Add(std::make_unique<Core::IncreaseFontSizeAction>(at, kind == "grow"));
    }
    edit->Add(std::make_unique<Core::UpdateTextBlockAction>(false, at));
    return edit;
}

// One caret call fills both texts, so the plain text and the RTF come from the same range. The
// function changes no text and records no action.
void EditBuilder::CopyText(bool layout, std::u16string& text, std::string& rtf) const {
    ExpectCount(3);
    const int32_t page = PageIndex(0);
    const Core::CCaret::Range range{SymbolAt(page, 1), SymbolAt(page, 2)};
    Core::CCaret& caret = document_.GetCaret();
    if (layout)
        caret.GetRangesLayoutText({range}, text, rtf);
    else
        caret.GetRangesText({range}, text, rtf);
}

// Reads four arguments in a row from `first`: family, style, size, colour. A "-" leaves its field
// as a new FontAttributes has it. TextEdit starts at 2, after the page and one location, CaretEdit
// at 3, after the page and two. The caller must have checked the argument count, or a short list
// ends in a plain "missing arguments".
Core::FontAttributes EditBuilder::Attributes(size_t first) const {
    Core::FontAttributes request;
    if (Argument(first) != "-")
        request.family = Core::FontFamilyHandle{Argument(first), Core::kFamilyKindTrueType};
    // The place in the list is the style's value, from regular as 0 to bolditalic as 3, so the
    // order carries meaning.
    static const std::vector<std::string> kStyles = {"regular", "bold", "italic", "bolditalic"};
    if (Argument(first + 1) != "-") {
        const auto style = std::find(kStyles.begin(), kStyles.end(), Argument(first + 1));
        if (style == kStyles.end())
            throw Refusal{"the style must be regular, bold, italic or bolditalic"};
        request.style = static_cast<int32_t>(style - kStyles.begin());
    }
    if (Argument(first + 2) != "-") {
        request.size = Number<float>(Argument(first + 2), "SIZE");
        // As a negation this refuses "nan" as well as zero and negative sizes.
        if (!(request.size > 0.0f))
            throw Refusal{"SIZE must be above 0"};
    }
    if (Argument(first + 3) != "-") {
        const std::string& text = Argument(first + 3);
        uint32_t rgb = 0;
        const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), rgb, 16);
        if (text.size() != 6 || error != std::errc() || rest != text.data() + text.size())
            throw Refusal{"colour must be RRGGBB, not '" + text + "'"};
        // Passed on as typed, red in the highest byte. The annotation colour in AnnotationEdit has
        // to swap its bytes; this one must not.
        request.SetRgb(rgb);
    }
    return request;
}

// The caret's editing methods carry out the change and return the action that records it, so
// `applied` is set at the start for all kinds. merge-blocks is the exception: it merely builds its
// action and resets the flag at the end.
std::unique_ptr<Core::RollableAction> EditBuilder::CaretEdit(const std::string& kind,
                                                             bool& applied) {
    const int32_t page = PageIndex(0);
    Core::CCaret& caret = document_.GetCaret();
    Core::PageRepository* repository = &document_.GetPageRepository();
    applied = true;
    if (kind == "new-block") {
        ExpectCount(3);
        const std::vector<float> point = Numbers(Argument(1), 2, "X,Y");
        LoadedPage(page).BuildTextBlocks();
        caret.HasText();
        // Creating the block and typing into it are two actions. Grouped, they are undone and
        // redone by one step.
        auto edit = std::make_unique<Core::MultipleAction>();
        // Must come before the insertion: InsertText is given no place of its own and relies on
        // where the caret stands after the block is made.
        edit->Add(caret.CreateTextBlock(repository, page, Math::Point(point[0], point[1]),
                                        caret.GetTypingAttributes()));
        edit->Add(
            caret.InsertText(StringHelpers::FromUtf8(Argument(2)), caret.GetTypingAttributes()));
        return edit;
    }
    if (kind == "remove-blocks") {
        ExpectCount(3);
        Core::Page& model = LoadedPage(page);
        model.BuildTextBlocks();
        const auto first = Number<int32_t>(Argument(1), "B");
        const auto last = Number<int32_t>(Argument(2), "B");
        const auto count = static_cast<int32_t>(model.GetTextBlockCount());
        // The second number may equal the block count, one past the last index: on a page of 3
        // blocks "1 3" is accepted and reaches from the start of block 1 to the end of the text.
        if (first < 0 || first > last || last > count)
            throw Refusal{"the blocks must run from 0 to " + std::to_string(count)};
        caret.HasText();
        const Core::TextLocation from(repository, {page, first, 0, 0, 0, 0});
        Core::TextLocation to(repository, {page, last, 0, 0, 0, 0});
        // No block has this index, so a location built from it would name nothing; the position
        // behind the page's last symbol takes its place, found as in SymbolAt.
        if (last == count) {
            to = Core::TextLocation::PageEnd(repository, page);
            to.NextSymbol();
        }
        return caret.RemoveTextBlocks(from, to);
    }
    // For format the seven are the page, the two positions and four attributes; the other kinds
    // left here take the page and the positions.
    ExpectCount(kind == "format" ? 7 : 3);
    Core::TextLocation from = SymbolAt(page, 1);
    Core::TextLocation to = SymbolAt(page, 2);
    // The positions may be typed in either order; from here on `from` is the earlier one.
    if (to.Less(from))
        std::swap(from, to);
    // After the swap this can fail only when neither position lies before the other, which means
    // an empty range.
    if (!from.Less(to))
        throw Refusal{"FROM and TO must differ"};
    caret.HasText();
    if (kind == "format")
        return caret.ApplyFontAttributes(Attributes(3), repository, from, to);
    if (kind == "grow-text" || kind == "shrink-text")
        return caret.ChangeFontSizeInRange(repository, kind == "grow-text", from, to);
    // The edits above are given their range directly. The split and merge tests below take no
    // range and ask about the caret's selection, so it has to be made first.
    Select(from, to);
    if (kind == "split-block") {
        if (!caret.CanSplitTextBlock())
            throw Refusal{"a split needs part of one block, not a whole block or two"};
        return caret.SplitBlockAroundSelection(from, to);
    }
    // merge-blocks: the blocks that the range touches.
    if (!caret.CanMergeTextBlocks())
        throw Refusal{"a merge needs a range over two blocks or more"};
    // The merge is described by its first block and a number of blocks, so the range is widened to
    // whole blocks from here on.
    const Core::TextLocation first = from.GetBlockStart();
    // A range that stops at the very start of a block does not touch that block. From inside block
    // 1 to the start of block 3 the last block is 2, and the count below comes to 2 - 1 + 1 = 2.
    const int32_t last =
        to.IsBlockStart() || to.IsEnd() ? to.GetBlockIndex() - 1 : to.GetBlockIndex();
    // When the range runs to the end, or its end has stepped off this page, the block index of
    // `to` says nothing about the page, so its last block is used. On a page of 5 blocks, block 1
    // to "end" gives 4 - 1 + 1 = 4.
    const int32_t count = (to.IsEnd() || !to.IsSamePage(from) ? first.GetBlockCount() - 1 : last) -
                          first.GetBlockIndex() + 1;
    // Nothing has been merged yet, so RunEdit must apply this action, unlike the others of this
    // function.
    applied = false;
    return std::make_unique<Core::MergeTextBlocksAction>(first, count);
}

// Handles the kinds that act on a page as a whole first, then loads the page's content for those
// that act on one element. None of the branches makes its change here; RunEdit applies the action
// returned.
std::unique_ptr<Core::RollableAction> EditBuilder::ContentEdit(const std::string& kind) {
    const int32_t index = PageIndex(0);
    if (kind == "rotate") {
        ExpectCount(2);
        // A page turns by quarter turns only: readers take any other /Rotate as none.
        const int32_t degrees = Number<int32_t>(Argument(1), "DEGREES");
        // Negative turns and 0 pass, as their remainder is 0: -90 is accepted, 45 is refused.
        if (degrees % 90 != 0)
            throw Refusal{"DEGREES must be a multiple of 90, not '" + Argument(1) + "'"};
        RequirePageObject(index);
        return std::make_unique<Core::CRotate_Page_Action>(true, index, degrees);
    }
    if (kind == "resize") {
        ExpectCount(3);
        const float width = Number<float>(Argument(1), "WIDTH");
        const float height = Number<float>(Argument(2), "HEIGHT");
        // Both comparisons must hold, so "nan" is refused for either side.
        if (!(width > 0.0f && height > 0.0f))
            throw Refusal{"WIDTH and HEIGHT must be above 0"};
        RequirePageObject(index);
        return std::make_unique<Core::PageSizeAction>(index, width, height);
    }
    if (kind == "delete-page") {
        ExpectCount(1);
        // Checked before the action is built, since applying it would leave a document without
        // pages.
        if (document_.GetPageCount() == 1)
            throw Refusal{"a document keeps at least one page"};
        return std::make_unique<CDelete_Page_Action>(false, index, &view_);
    }
    if (kind == "move-page") {
        ExpectCount(2);
        const int32_t after = Number<int32_t>(Argument(1), "AFTER");
        // AFTER has one more valid value than a page number has, the 0 that stands for the front.
        if (after < 0 || after > document_.GetPageCount())
            throw Refusal{"AFTER must be a page from 0 to " +
                          std::to_string(document_.GetPageCount())};
        // Turned into a 0-based index like the page itself: 3 becomes 2, and 0 becomes -1, meaning
        // before the first page.
        return std::make_unique<CMove_Page_Action>(true, index, after - 1, &view_);
    }
    Core::Page& page = LoadedPage(index);
    if (kind == "front" || kind == "back") {
        ExpectCount(2);
        Core::PageElementSequence* container = nullptr;
        int32_t position = 0;
        // Beside the element, ElementAt yields the sequence that holds it and its place there. The
        // action takes them along: an element inside a marked-content group is reordered within
        // that group, and its old place is known.
        Core::PageElement& element = ElementAt(page, 1, container, position);
        return std::make_unique<Core::PageLayoutAction>(kind == "front", index, element, container,
                                                        position);
    }
    if (kind == "delete-image") {
        ExpectCount(2);
        Core::PageElementSequence* container = nullptr;
        int32_t position = 0;
        Core::PageElement& element = ElementAt(page, 1, container, position);
        // A path can name any kind of element, so the type is tested before an image action is
        // built on it. Raster and inline images are the two types accepted.
        if (element.GetType() != Core::PageElement::kRasterImage &&
            element.GetType() != Core::PageElement::kInlineImage)
            throw Refusal{"PATH names no image"};
        return std::make_unique<Core::ImageAction>(index, *container, element, page);
    }
    if (kind == "resolution") {
        ExpectCount(4);
        Core::GraphicsObject& element = GraphicsAt(page, 1);
        const auto x = Number<int32_t>(Argument(2), "XDPI");
        const auto y = Number<int32_t>(Argument(3), "YDPI");
        // Zero and negative resolutions are refused here, before the action gets to work with
        // them.
        if (x < 1 || y < 1)
            throw Refusal{"XDPI and YDPI must be 1 or more"};
        return std::make_unique<Core::ChangeResolutionAction>(true, index, x, y, element);
    }
    // The kinds left need an element with graphics parameters. Removing a clip takes the page and
    // the path, matrix and crop one argument more.
    ExpectCount(kind == "clip-remove" ? 2 : 3);
    Core::GraphicsObject& element = GraphicsAt(page, 1);
    if (kind == "matrix") {
        const std::vector<float> m = Numbers(Argument(2), 6, "A,B,C,D,E,F");
        auto action = std::make_unique<Core::MatrixObjectAction>(element, index);
        // The typed matrix replaces the element's present one and is not multiplied with it. Both
        // are handed over, the present one as the state to go back to.
        action->SetMatrices(element.params.ctm, Math::Matrix::MatrixFromCoefficients(
                                                    m[0], m[1], m[2], m[3], m[4], m[5]));
        return action;
    }
    if (kind == "crop") {
        const std::vector<float> r = Numbers(Argument(2), 4, "L,T,R,B");
        if (element.GetType() != Core::PageElement::kRasterImage &&
            element.GetType() != Core::PageElement::kInlineImage)
            throw Refusal{"PATH names no image"};
        // The edges are fractions of the image, with T and B counted from the top: "0,0,1,0.5"
        // keeps the upper half. An empty or reversed crop fails the strict comparisons, and "nan"
        // fails as well.
        if (!(r[0] >= 0 && r[0] < r[2] && r[2] <= 1 && r[1] >= 0 && r[1] < r[3] && r[3] <= 1))
            throw Refusal{"the crop must lie in the unit square with L < R and T < B"};
        // The kept part stays where it was on the page: the unit square goes onto it, y up.
        Math::Matrix placement =
            Math::Matrix::MatrixFromCoefficients(r[2] - r[0], 0, 0, r[3] - r[1], r[0], 1.0f - r[3]);
        // For the crop 0.25,0,0.75,0.5 the placement is 0.5 0 0 0.5 0.25 0.5, its last number
        // being 1 - 0.5. With an image matrix of 200 0 0 100 50 60 the product is 100 0 0 50 100
        // 110: the kept part is 100 wide and 50 high and starts at 100,110, where that part of the
        // whole image already lay.
        const Math::Matrix& ctm = element.params.ctm;
        // The placement is applied first and the image's own matrix second. The order matters: the
        // other way round the crop's fractions would be taken as page units, not as parts of the
        // image.
        const Math::Matrix moved = Math::Matrix::MatrixFromCoefficients(
            placement.a() * ctm.a() + placement.b() * ctm.c(),
            placement.a() * ctm.b() + placement.b() * ctm.d(),
            placement.c() * ctm.a() + placement.d() * ctm.c(),
            placement.c() * ctm.b() + placement.d() * ctm.d(),
            placement.e() * ctm.a() + placement.f() * ctm.c() + ctm.e(),
            placement.e() * ctm.b() + placement.f() * ctm.d() + ctm.f());
        return std::make_unique<Core::CropAction>(index, Math::Rectangle(r[0], r[1], r[2], r[3]),
                                                  moved, element);
    }
    if (kind == "clip-remove") {
        const std::shared_ptr<Core::CClipping>& clipping = element.params.clipping;
        if (clipping == nullptr || clipping->GetObjects().empty())
            throw Refusal{"the element has no clip"};
        // Takes the last clip object of the list; an element with several keeps the earlier ones,
        // and a repeated command takes the next. The shared pointer is a copy, so the clip stays
        // alive for the undo after it has left the list.
        const std::shared_ptr<Core::CClip_Object> clip = clipping->GetObjects().back();
        return std::make_unique<Core::ClippingAction>(false, element, clip, index,
                                                      clip->GetBoundingBox());
    }
    throw Refusal{"unknown kind '" + kind + "'"};
}

// Sorts the kinds into families. Those on fields and attachments come first because their argument
// 0 is a name, whereas each of the family functions begins by reading argument 0 as a page number.
// The flag starts out false, so a branch that leaves it alone returns an action still to be
// applied.
std::unique_ptr<Core::RollableAction> EditBuilder::Build(const std::string& kind, bool& applied) {
    applied = false;
    if (kind == "field-value") {
        ExpectCount(2);
        const std::shared_ptr<Core::FormField> field = FieldNamed(Argument(0));
        // The field's present value is read now, before the change, and kept in the action for the
        // undo. The edit belongs to a field and not to a page, hence NoPage.
        return std::make_unique<Core::FormFieldChangeAction>(
            field, StringHelpers::FromUtf8(Argument(1)), field->GetValue(), Core::NoPage);
    }
    if (kind == "calc-order") {
        ExpectCount(1);
        // The fields are gathered in the order typed, and one unknown name refuses the whole edit.
        // The order now in force goes into the action beside the new one.
        std::vector<std::shared_ptr<Core::FormField>> order;
        for (const std::string& name : SplitText(Argument(0), ','))
            order.push_back(FieldNamed(name));
        return std::make_unique<Core::CalculationOrderAction>(
            order, document_.GetAcroForm()->GetCalculationOrder());
    }
    if (kind == "attach" || kind == "detach") {
        ExpectCount(kind == "attach" ? 2 : 1);
        std::shared_ptr<Core::EmbeddedFileManager> manager = document_.GetEmbeddedFileManager();
        const std::u16string name = StringHelpers::FromUtf8(Argument(0));
        // The same action class serves both ways: given a name alone it detaches, given a file
        // specification too it attaches.
        if (kind == "detach")
            return std::make_unique<Core::EmbeddedFileAction>(manager, name);
        // Checked before the specification is made, so a wrong path is reported as a bad argument.
        if (!std::filesystem::is_regular_file(Argument(1)))
            throw Refusal{"no file '" + Argument(1) + "'"};
        return std::make_unique<Core::EmbeddedFileAction>(
            manager, name, manager->CreateFileSpecification(Argument(1)));
    }
    if (kind == "font" || kind == "grow" || kind == "shrink" || kind == "scale-block")
        return TextEdit(kind);
    // These kinds work through the document's caret; a kind listed here must have its branch in
    // CaretEdit, whose last part treats whatever is left as merge-blocks.
    static const std::vector<std::string> kCaretKinds = {
        "format",       "grow-text",     "shrink-text", "split-block",
        "merge-blocks", "remove-blocks", "new-block"};
    if (std::find(kCaretKinds.begin(), kCaretKinds.end(), kind) != kCaretKinds.end())
        return CaretEdit(kind, applied);
    static const std::vector<std::string> kAnnotationKinds = {
        "move-annot",     "color-annot", "delete-annot", "open-popup",
        "link-highlight", "link-border", "tab-order"};
    if (std::find(kAnnotationKinds.begin(), kAnnotationKinds.end(), kind) != kAnnotationKinds.end())
        return AnnotationEdit(kind, applied);
    // Takes the page and element kinds and also a kind that is in none of the lists, which
    // ContentEdit refuses once its arguments have been read.
    return ContentEdit(kind);
}

// Prints the page as the user counts it: index 0 gives "page 1". A negative index is printed
// unchanged, so an edit that belongs to no page is not shown as a page number.
std::string LocationText(const Core::ActionLocation& location) {
    std::string text = "page " + std::to_string(location.pageIndex < 0 ? location.pageIndex
                                                                       : location.pageIndex + 1);
    if (location.HasPoint())
        text += " at " + FloatText(location.point.x) + "," + FloatText(location.point.y);
    return text;
}

}  // namespace

// Loads IN, makes and records the edit, walks through the remaining steps and saves to OUT. Wrong
// arguments give 2, a failure to load, to find a font or to save gives 1, and otherwise
// SavedStatus decides. Since the file is written last, a refused edit leaves OUT untouched.
int RunEdit(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    // Three arguments are enough only with "-". When "-" is followed by more, they are not looked
    // at.
    if (given.size() < 4 && !(given.size() == 3 && given[2] == "-")) {
        err << "pdfcore: wrong arguments\n" << kUsage;
        return 2;
    }
    const std::string& steps = given[2];
    // The first step must be an a, because before it there is nothing to undo. "ara" makes the
    // edit, undoes it and redoes it.
    if (steps != "-" &&
        (steps.empty() || steps[0] != 'a' || steps.find_first_not_of("ar") != std::string::npos)) {
        err << "pdfcore: STEPS must begin with a and hold only a and r, not '" << steps << "'\n"
            << kUsage;
        return 2;
    }
    // Typed text takes the colour of the text it goes into, read through the engine's
    // colour profiles.
    const EngineSession engine;
    // Declared after the engine session and therefore destroyed before it, so the session is there
    // for the document's whole life.
    ToolDocument document;
    if (!LoadDocument(document, given[0], err))
        return 1;
    ToolPageView view(document);
    if (steps != "-") {
        const std::string kind = given[3];
        // There is a fourth argument here: the size test at the top lets a shorter list through
        // only for "-".
        const std::vector<std::string> arguments(given.begin() + 4, given.end());
        std::unique_ptr<Core::RollableAction> action;
        bool applied = false;
        try {
            action = EditBuilder(document, view, arguments).Build(kind, applied);
        } catch (const Refusal& refusal) {
            err << "pdfcore: " << refusal.why << "\n" << kUsage;
            return 2;
        } catch (const Core::AbsentProperSystemFontException& error) {
            err << "pdfcore: the font cannot show a character of the text (error "
                << error.GetCode() << "); nothing written\n";
            return 1;
        }
        Core::UndoHistory& history = document.GetUndoHistory();
        // The history takes over ownership below, after which `action` is empty; this pointer is
        // how the location is still read from the recorded action.
        Core::RollableAction* recorded = action.get();
        // An edit that was made while it was being built must not be applied again, or it would
        // take effect twice.
        if (!applied)
            recorded->Apply(document);
        history.Add(std::move(action));
        out << "apply: " << LocationText(recorded->GetEndLocation()) << "\n";
        // Starts at 1 because the first a has just been carried out. From here the action is
        // reached through the history alone, as undo and redo are in the program.
        for (size_t i = 1; i < steps.size(); ++i) {
            if (steps[i] == 'r')
                out << "undo: " << LocationText(history.Undo(document)) << "\n";
            else
                out << "redo: " << LocationText(history.Redo(document)) << "\n";
        }
    }
    // Saves the state the steps ended in: after "ar" that is the document with the edit undone.
    if (!SaveDocument(document, given[1], err))
        return 1;
    return SavedStatus(document);
}

// pdfcore copytext FILE PAGE FROM TO [--layout] [--rtf OUT]: the text of the range as the copy
// command puts it on the clipboard, as UTF-8 on the output, and its RTF into OUT.
int RunCopyText(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    constexpr const char* kCopyUsage =
        "usage: pdfcore copytext FILE PAGE FROM TO [--layout] [--rtf OUT]\n"
        "  FROM, TO: B.P.W.PART.SYMBOL on the page, or 'end' for the end of its text\n";
    std::vector<std::string> arguments;
    bool layout = false;
    std::string rtfPath;
    // The file name at 0 is skipped. The options may stand anywhere after it, and an --rtf with no
    // word behind it counts as an ordinary argument.
    for (size_t i = 1; i < given.size(); ++i) {
        if (given[i] == "--layout") {
            layout = true;
        } else if (given[i] == "--rtf" && i + 1 < given.size()) {
            rtfPath = given[++i];
        } else {
            arguments.push_back(given[i]);
        }
    }
    // The test for an empty list also guards the use of given[0] below.
    if (given.empty() || arguments.size() != 3) {
        err << "pdfcore: wrong arguments\n" << kCopyUsage;
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, given[0], err))
        return 1;
    // The builder's constructor asks for a view; copying text makes no use of it.
    ToolPageView view(document);
    std::u16string text;
    std::string rtf;
    try {
        EditBuilder(document, view, arguments).CopyText(layout, text, rtf);
    } catch (const Refusal& refusal) {
        err << "pdfcore: " << refusal.why << "\n" << kCopyUsage;
        return 2;
    }
    // Written as raw bytes with one line break added, so the break at the very end is not part of
    // the copied text.
    const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(text);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out << "\n";
    if (!rtfPath.empty()) {
        // Opened after the plain text has gone out, so a path that cannot be written gives status
        // 1 with the text already printed. Binary mode keeps the RTF's line ends as the engine
        // made them.
        std::ofstream file(rtfPath, std::ios::binary);
        file << rtf;
        if (!file.good()) {
            err << "pdfcore: cannot write " << rtfPath << "\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace PdfcoreTool
