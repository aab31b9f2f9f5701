#include "platform/office/bridge/office_bridge.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <thread>

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XDialog.hpp>
#include <com/sun/star/awt/XExtendedToolkit.hpp>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/container/XContentEnumerationAccess.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/LineSpacing.hpp>
#include <com/sun/star/style/LineSpacingMode.hpp>
#include <com/sun/star/style/ParagraphAdjust.hpp>
#include <com/sun/star/style/XStyle.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/BorderLineStyle.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XRelativeTextContentInsert.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextFramesSupplier.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextSection.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XRefreshable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <osl/file.hxx>

#include "platform/office/bridge/word_section_page.h"

namespace Platform {

using namespace css;
using rtl::OUString;
using rtl::OUStringToOString;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

const OUString kText = "com.sun.star.text.TextDocument";
const OUString kSheet = "com.sun.star.sheet.SpreadsheetDocument";

OUString Wide(const std::string& text) {
    return OUString(text.data(), static_cast<sal_Int32>(text.size()), RTL_TEXTENCODING_UTF8);
}

std::string Narrow(const OUString& text) {
    return OUStringToOString(text, RTL_TEXTENCODING_UTF8).getStr();
}

// A whole decimal number, as the layer writes them.
long long Whole(const std::string& text) {
    size_t used = 0;
    const long long value = std::stoll(text, &used);
    if (used != text.size())
        throw std::invalid_argument("not a number: " + text);
    return value;
}

double Real(const std::string& text) {
    size_t used = 0;
    const double value = std::stod(text, &used);
    if (used != text.size())
        throw std::invalid_argument("not a number: " + text);
    return value;
}

// Halves go to the even neighbour, as the rest of the layer's arithmetic rounds them.
sal_Int32 Rounded(double value) {
    return static_cast<sal_Int32>(std::nearbyint(value));
}

// Lengths count characters, not UTF-16 units.
sal_Int32 Characters(const OUString& text) {
    sal_Int32 count = 0;
    for (sal_Int32 at = 0; at < text.getLength(); ++count)
        text.iterateCodePoints(&at);
    return count;
}

beans::PropertyValue Property(const char* name, const uno::Any& value) {
    beans::PropertyValue property;
    property.Name = OUString::createFromAscii(name);
    property.Value = value;
    return property;
}

uno::Sequence<beans::PropertyValue> Properties(const std::vector<beans::PropertyValue>& values) {
    return uno::Sequence<beans::PropertyValue>(values.data(),
                                               static_cast<sal_Int32>(values.size()));
}

Reference<beans::XPropertySet> Set(const Reference<uno::XInterface>& object) {
    return Reference<beans::XPropertySet>(object, UNO_QUERY_THROW);
}

Reference<text::XText> TextOf(const Reference<uno::XInterface>& document) {
    return Reference<text::XTextDocument>(document, UNO_QUERY_THROW)->getText();
}

// The text's paragraphs and tables in order.
std::vector<Reference<uno::XInterface>> Paragraphs(const Reference<uno::XInterface>& document) {
    std::vector<Reference<uno::XInterface>> found;
    const Reference<container::XEnumeration> elements =
        Reference<container::XEnumerationAccess>(TextOf(document), UNO_QUERY_THROW)
            ->createEnumeration();
    while (elements->hasMoreElements())
        found.emplace_back(elements->nextElement(), UNO_QUERY);
    if (found.empty())
        throw std::runtime_error("the document has no paragraph");
    return found;
}

// The paragraph that holds the end of the text, found from a cursor there: enumerating every
// paragraph of a document that grows page by page makes each request slower than the last.
Reference<beans::XPropertySet> LastParagraph(const Reference<uno::XInterface>& document) {
    const Reference<text::XText> text = TextOf(document);
    const Reference<container::XEnumeration> elements =
        Reference<container::XEnumerationAccess>(text->createTextCursorByRange(text->getEnd()),
                                                 UNO_QUERY_THROW)
            ->createEnumeration();
    Reference<beans::XPropertySet> last;
    while (elements->hasMoreElements())
        last.set(elements->nextElement(), UNO_QUERY);
    if (!last.is())
        throw std::runtime_error("the document has no paragraph");
    return last;
}

Reference<container::XNameContainer> PageStyles(const Reference<uno::XInterface>& document) {
    return Reference<container::XNameContainer>(
        Reference<style::XStyleFamiliesSupplier>(document, UNO_QUERY_THROW)
            ->getStyleFamilies()
            ->getByName("PageStyles"),
        UNO_QUERY_THROW);
}

OUString PageStyleAtStart(const Reference<uno::XInterface>& document) {
    const Reference<text::XTextCursor> cursor = TextOf(document)->createTextCursor();
    cursor->gotoStart(false);
    return Set(cursor)->getPropertyValue("PageStyleName").get<OUString>();
}

// A new page style in the target, a copy of the source's page size and margins: the page
// starts a section of its own.
OUString CopyPageStyle(const Reference<uno::XInterface>& target,
                       const Reference<uno::XInterface>& source, const OUString& name) {
    const Reference<container::XNameContainer> styles = PageStyles(source);
    Reference<beans::XPropertySet> original;
    if (styles->hasByName(name))
        original.set(styles->getByName(name), UNO_QUERY);
    const Reference<container::XNameContainer> family = PageStyles(target);
    sal_Int32 index = family->getElementNames().getLength() + 1;
    while (family->hasByName("Page " + OUString::number(index)))
        ++index;
    const OUString made = "Page " + OUString::number(index);
    const Reference<style::XStyle> style(
        Reference<lang::XMultiServiceFactory>(target, UNO_QUERY_THROW)
            ->createInstance("com.sun.star.style.PageStyle"),
        UNO_QUERY_THROW);
    family->insertByName(made, uno::Any(style));
    if (original.is()) {
        const Reference<beans::XPropertySet> copy = Set(style);
        for (const char* property : {"Width", "Height", "IsLandscape", "LeftMargin", "RightMargin",
                                     "TopMargin", "BottomMargin"}) {
            const OUString key = OUString::createFromAscii(property);
            copy->setPropertyValue(key, original->getPropertyValue(key));
        }
    }
    return made;
}

// The office's import of the 2003 dialect leaves every page at its default size: the first
// section's page size and margins are given to the first page's style.
void ApplyWordPageSetup(const Reference<uno::XInterface>& document, const std::string& url) {
    OUString path;
    if (osl::FileBase::getSystemPathFromFileURL(Wide(url), path) != osl::FileBase::E_None)
        return;
    const std::optional<WordSectionPage> page = ReadWordSectionPage(Narrow(path));
    if (!page)
        return;
    const Reference<beans::XPropertySet> style = Set(Reference<uno::XInterface>(
        PageStyles(document)->getByName(PageStyleAtStart(document)), UNO_QUERY_THROW));
    const auto hundredths = [](const std::string& twips) {
        return Rounded(Real(twips) * 2540 / 1440);
    };
    const auto width = page->size.find("w");
    const auto height = page->size.find("h");
    if (width != page->size.end() && height != page->size.end() && !width->second.empty() &&
        !height->second.empty()) {
        style->setPropertyValue("IsLandscape",
                                uno::Any(Real(width->second) > Real(height->second)));
        style->setPropertyValue("Width", uno::Any(hundredths(width->second)));
        style->setPropertyValue("Height", uno::Any(hundredths(height->second)));
    }
    for (const auto& [side, property] :
         {std::pair{"left", "LeftMargin"}, std::pair{"right", "RightMargin"},
          std::pair{"top", "TopMargin"}, std::pair{"bottom", "BottomMargin"}}) {
        const auto margin = page->margins.find(side);
        if (margin != page->margins.end())
            style->setPropertyValue(OUString::createFromAscii(property),
                                    uno::Any(std::max<sal_Int32>(0, hundredths(margin->second))));
    }
}

Reference<container::XIndexAccess> TextFrames(const Reference<uno::XInterface>& document) {
    return Reference<container::XIndexAccess>(
        Reference<text::XTextFramesSupplier>(document, UNO_QUERY_THROW)->getTextFrames(),
        UNO_QUERY_THROW);
}

bool IsNoLine(const table::BorderLine2& line) {
    return line.LineStyle == table::BorderLineStyle::NONE ||
           (line.LineWidth == 0 && line.OuterLineWidth == 0 && line.InnerLineWidth == 0);
}

// The office's 97-2003 format writes a side of a text frame whose line is of no style (as a
// text box read from a package has them) by its width alone: reading the file again (the
// office's own reader, as it joins the pages of a conversion, and a word processor that opens
// the result) draws a line round the frame. Such sides are given no line before the store.
void SetMissingFrameLines(const Reference<uno::XInterface>& document) {
    const Reference<container::XIndexAccess> frames = TextFrames(document);
    const char* const sides[] = {"LeftBorder", "RightBorder", "TopBorder", "BottomBorder"};
    for (sal_Int32 i = 0, count = frames->getCount(); i < count; ++i) {
        const Reference<beans::XPropertySet> frame(frames->getByIndex(i), UNO_QUERY);
        if (!frame.is())
            continue;
        bool none = true;
        for (const char* side : sides) {
            table::BorderLine2 line;
            if (!(frame->getPropertyValue(OUString::createFromAscii(side)) >>= line) ||
                !IsNoLine(line))
                none = false;
        }
        if (!none)
            continue;
        for (const char* side : sides)
            frame->setPropertyValue(OUString::createFromAscii(side),
                                    uno::Any(table::BorderLine2{}));
    }
}

const OUString kWord97 = "MS Word 97";

Reference<container::XIndexAccess> DrawPage(const Reference<uno::XInterface>& document) {
    return Reference<container::XIndexAccess>(
        Reference<drawing::XDrawPageSupplier>(document, UNO_QUERY_THROW)->getDrawPage(),
        UNO_QUERY_THROW);
}

// What tells a floating object of a page apart from the others of that page, the same in the
// page's own document and in the document it is inserted into: its kind, its place from what
// it is positioned on and its size.
struct ShapeKey {
    OUString kind;
    sal_Int32 across = 0;
    sal_Int32 down = 0;
    sal_Int32 width = 0;
    sal_Int32 height = 0;
    bool operator==(const ShapeKey&) const = default;
};

ShapeKey KeyOf(const Reference<uno::XInterface>& object) {
    const Reference<drawing::XShape> shape(object, UNO_QUERY_THROW);
    const Reference<beans::XPropertySet> properties = Set(object);
    ShapeKey key;
    key.kind = shape->getShapeType();
    properties->getPropertyValue("HoriOrientPosition") >>= key.across;
    properties->getPropertyValue("VertOrientPosition") >>= key.down;
    const awt::Size size = shape->getSize();
    key.width = size.Width;
    key.height = size.Height;
    return key;
}

// The page's floating objects in their stacking order, bottom first.
std::vector<ShapeKey> StackOf(const Reference<uno::XInterface>& document) {
    const Reference<container::XIndexAccess> page = DrawPage(document);
    std::vector<ShapeKey> stack;
    for (sal_Int32 i = 0, count = page->getCount(); i < count; ++i)
        stack.push_back(KeyOf(Reference<uno::XInterface>(page->getByIndex(i), UNO_QUERY_THROW)));
    return stack;
}

sal_Int32 ZOrderOf(const Reference<beans::XPropertySet>& object) {
    sal_Int32 order = 0;
    object->getPropertyValue("ZOrder") >>= order;
    return order;
}

// Writer inserts a file's floating objects on top of the stack, but not in the file's own
// order: a picture bound to the file's first paragraph (a slide's picture under its text
// boxes) is bound anew to its last and so comes last, over the page's text boxes. The objects
// inserted after the first `before` of the draw page are put back in the order `wanted` has
// them; when they cannot all be told apart, they stay as they are.
//
// Writer moves a frame (a picture) by the number of another object: only drawings are moved.
// From the top of the wanted order down, each drawing goes right under the one above it, or to
// the top when it is the topmost; a frame stays, which needs the frames in the wanted order
// already, and the drawings then stand round them as wanted.
void RestoreStack(const Reference<uno::XInterface>& document, sal_Int32 before,
                  const std::vector<ShapeKey>& wanted) {
    const Reference<container::XIndexAccess> page = DrawPage(document);
    const sal_Int32 count = page->getCount();
    if (count - before != static_cast<sal_Int32>(wanted.size()) || wanted.empty())
        return;
    std::vector<Reference<beans::XPropertySet>> inserted;
    std::vector<ShapeKey> keys;
    for (sal_Int32 i = before; i < count; ++i) {
        const Reference<uno::XInterface> object(page->getByIndex(i), UNO_QUERY_THROW);
        inserted.push_back(Set(object));
        keys.push_back(KeyOf(object));
    }
    std::vector<Reference<beans::XPropertySet>> ordered;
    std::vector<bool> frame;
    std::vector<bool> used(keys.size(), false);
    for (const ShapeKey& key : wanted) {
        size_t found = 0;
        while (found < keys.size() && (used[found] || !(keys[found] == key)))
            ++found;
        if (found == keys.size())
            return;
        used[found] = true;
        ordered.push_back(inserted[found]);
        frame.push_back(key.kind == "FrameShape");
    }
    sal_Int32 top = 0;
    std::vector<sal_Int32> frames;
    for (size_t i = 0; i < ordered.size(); ++i) {
        const sal_Int32 order = ZOrderOf(ordered[i]);
        top = std::max(top, order);
        if (frame[i])
            frames.push_back(order);
    }
    if (!std::is_sorted(frames.begin(), frames.end()))
        return;
    const auto place = [&](size_t i, sal_Int32 order) {
        ordered[i]->setPropertyValue("ZOrder", uno::Any(order));
    };
    for (size_t i = ordered.size(); i-- > 0;) {
        if (frame[i])
            continue;
        if (i + 1 == ordered.size()) {
            if (ZOrderOf(ordered[i]) != top)
                place(i, top);
            continue;
        }
        const sal_Int32 above = ZOrderOf(ordered[i + 1]);
        const sal_Int32 order = ZOrderOf(ordered[i]);
        // Under the one above: to its number from above it, to the number below it from below.
        if (order > above)
            place(i, above);
        else if (order + 1 != above)
            place(i, above - 1);
    }
}

// A paragraph (not a table) without text.
bool IsEmptyParagraph(const Reference<uno::XInterface>& element) {
    const Reference<lang::XServiceInfo> info(element, UNO_QUERY);
    return info.is() && info->supportsService("com.sun.star.text.Paragraph") &&
           Reference<text::XTextRange>(element, UNO_QUERY_THROW)->getString().isEmpty();
}

// What an element of the text shows, to find it again in a copy: a paragraph's text, or
// nothing for a table.
std::optional<OUString> ShownText(const Reference<uno::XInterface>& element) {
    const Reference<lang::XServiceInfo> info(element, UNO_QUERY);
    if (!info.is() || !info->supportsService("com.sun.star.text.Paragraph"))
        return std::nullopt;
    return Reference<text::XTextRange>(element, UNO_QUERY_THROW)->getString();
}

std::vector<std::optional<OUString>> ShownTexts(const Reference<uno::XInterface>& document) {
    std::vector<std::optional<OUString>> texts;
    for (const Reference<uno::XInterface>& element : Paragraphs(document))
        texts.push_back(ShownText(element));
    return texts;
}

// An empty paragraph that holds nothing either, no object bound to it or to a place in it.
bool HoldsNothing(const Reference<uno::XInterface>& element) {
    if (!IsEmptyParagraph(element))
        return false;
    const Reference<container::XEnumeration> portions =
        Reference<container::XEnumerationAccess>(element, UNO_QUERY_THROW)->createEnumeration();
    while (portions->hasMoreElements()) {
        const Reference<beans::XPropertySet> portion(portions->nextElement(), UNO_QUERY);
        OUString type;
        if (portion.is())
            portion->getPropertyValue("TextPortionType") >>= type;
        if (type != "Text" && type != "SoftPageBreak")
            return false;
    }
    const Reference<container::XContentEnumerationAccess> bound(element, UNO_QUERY);
    return !bound.is() ||
           !bound->createContentEnumeration("com.sun.star.text.TextContent")->hasMoreElements();
}

// Writer's reader of the 97-2003 format, inserting a file that ends in a section of its own,
// leaves that section out and puts an empty paragraph before its text, one line more than the
// page holds: a slide's last line (its foot line) went onto a page of its own. The inserted
// elements from `from` on are walked beside the file's own, and an empty paragraph the file
// does not have there goes, as many as there are more than the file's.
void RemoveAddedParagraphs(const std::vector<Reference<uno::XInterface>>& paragraphs, size_t from,
                           const std::vector<std::optional<OUString>>& wanted) {
    if (from > paragraphs.size())
        return;
    size_t extra =
        paragraphs.size() - from > wanted.size() ? paragraphs.size() - from - wanted.size() : 0;
    for (size_t at = from, next = 0; extra > 0 && at < paragraphs.size(); ++at) {
        if (next < wanted.size() && ShownText(paragraphs[at]) == wanted[next]) {
            ++next;
            continue;
        }
        if (!HoldsNothing(paragraphs[at]))
            return;
        Reference<lang::XComponent>(paragraphs[at], UNO_QUERY_THROW)->dispose();
        --extra;
    }
}

// Whether two elements of the text stand in the same text section, or both in none.
bool SameSection(const Reference<uno::XInterface>& one, const Reference<uno::XInterface>& other) {
    const auto section = [](const Reference<uno::XInterface>& element) {
        Reference<text::XTextSection> found;
        const Reference<beans::XPropertySet> properties(element, UNO_QUERY);
        if (properties.is() && properties->getPropertySetInfo()->hasPropertyByName("TextSection"))
            properties->getPropertyValue("TextSection") >>= found;
        return found;
    };
    return section(one) == section(other);
}

// A cursor moves at most a short's count of characters a step.
void MoveRight(const Reference<text::XTextCursor>& cursor, sal_Int32 count, bool expand) {
    while (count > 0) {
        const sal_Int16 step = static_cast<sal_Int16>(std::min<sal_Int32>(count, 32767));
        cursor->goRight(step, expand);
        count -= step;
    }
}

void MoveLeft(const Reference<text::XTextCursor>& cursor, sal_Int32 count, bool expand) {
    while (count > 0) {
        const sal_Int16 step = static_cast<sal_Int16>(std::min<sal_Int32>(count, 32767));
        cursor->goLeft(step, expand);
        count -= step;
    }
}

}  // namespace

OfficeBridge::OfficeBridge(const std::string& pipeName, double limitSeconds) {
    const Reference<uno::XComponentContext> local =
        cppu::defaultBootstrap_InitialComponentContext();
    const Reference<bridge::XUnoUrlResolver> resolver = bridge::UnoUrlResolver::create(local);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(limitSeconds));
    Reference<uno::XComponentContext> remote;
    while (!remote.is()) {
        try {
            remote.set(resolver->resolve(
                           Wide("uno:pipe,name=" + pipeName + ";urp;StarOffice.ComponentContext")),
                       UNO_QUERY_THROW);
        } catch (const uno::Exception&) {
            if (std::chrono::steady_clock::now() > deadline)
                throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    remote_ = remote;
    desktop_ = frame::Desktop::create(remote);
}

bool OfficeBridge::Reaches() const {
    try {
        return remote_->getServiceManager().is();
    } catch (const uno::RuntimeException&) {
        return false;
    }
}

std::vector<std::string> OfficeBridge::Answer(const std::vector<std::string>& request) {
    const std::string& name = request.at(0);
    const auto wants = [&](size_t count) {
        if (request.size() != count + 1)
            throw std::invalid_argument(name + " takes " + std::to_string(count) +
                                        " arguments, not " + std::to_string(request.size() - 1));
    };
    if (name == "documents")
        return wants(1), Documents(request[1]);
    if (name == "open")
        return wants(3), Open(request[1], request[2], request[3]);
    if (name == "add")
        return wants(2), Add(request[1], request[2]);
    if (name == "fullname")
        return wants(1), FullName(request[1]);
    if (name == "saveas" || name == "storeto")
        return wants(3), Store(request[1], request[2], request[3], name == "saveas");
    if (name == "close")
        return wants(1), Close(request[1]);
    if (name == "repaginate")
        return wants(1), Repaginate(request[1]);
    if (name == "textend")
        return wants(1), TextEnd(request[1]);
    if (name == "delete")
        return wants(3), Delete(request[1], request[2], request[3]);
    if (name == "paragraphafter")
        return wants(1), ParagraphAfter(request[1]);
    if (name == "paragraph")
        return wants(3), Paragraph(request[1], request[2], request[3]);
    if (name == "pagebreak")
        return wants(1), PageBreak(request[1]);
    if (name == "include")
        return wants(2), Include(request[1], request[2]);
    if (name == "quit")
        return wants(0), Quit();
    if (name == "dialogs")
        return wants(0), Dialogs();
    throw std::runtime_error("unknown request " + name);
}

int OfficeBridge::Known(const Document& document) {
    for (const auto& [number, other] : order_) {
        if (other == document)
            return number;
    }
    order_.emplace_back(++last_, document);
    return last_;
}

OfficeBridge::Document OfficeBridge::Find(const std::string& number) const {
    const long long wanted = Whole(number);
    for (const auto& [known, document] : order_) {
        if (known == wanted)
            return document;
    }
    throw std::runtime_error("the document is no longer open");
}

OfficeBridge::Fields OfficeBridge::Documents(const std::string& kind) {
    const OUString service = kind == "text"    ? kText
                             : kind == "sheet" ? kSheet
                                               : OUString("com.sun.star.document.OfficeDocument");
    std::vector<Document> found;
    const Reference<container::XEnumeration> components =
        desktop_->getComponents()->createEnumeration();
    while (components->hasMoreElements()) {
        const Reference<lang::XServiceInfo> info(components->nextElement(), UNO_QUERY);
        if (info.is() && info->supportsService(service))
            found.emplace_back(info, UNO_QUERY);
    }
    std::vector<int> alive;
    for (const Document& document : found)
        Known(document);
    for (const auto& [number, document] : order_) {
        if (std::find(found.begin(), found.end(), document) != found.end())
            alive.push_back(number);
    }
    std::sort(alive.begin(), alive.end());
    Fields numbers;
    for (const int number : alive)
        numbers.push_back(std::to_string(number));
    return numbers;
}

OfficeBridge::Fields OfficeBridge::Open(const std::string& url, const std::string& filter,
                                        const std::string& hidden) {
    std::vector<beans::PropertyValue> arguments{Property("Hidden", uno::Any(hidden == "1")),
                                                Property("ReadOnly", uno::Any(false))};
    if (!filter.empty())
        arguments.push_back(Property("FilterName", uno::Any(Wide(filter))));
    const Document document(
        desktop_->loadComponentFromURL(Wide(url), "_blank", 0, Properties(arguments)), UNO_QUERY);
    if (!document.is())
        throw std::runtime_error("the file could not be loaded");
    if (filter == "MS Word 2003 XML") {
        try {
            ApplyWordPageSetup(document, url);
        } catch (const uno::Exception&) {
        } catch (const std::exception&) {
        }
    }
    return {std::to_string(Known(document))};
}

OfficeBridge::Fields OfficeBridge::Add(const std::string& kind, const std::string& hidden) {
    const OUString factory =
        kind == "text" ? OUString("private:factory/swriter") : OUString("private:factory/scalc");
    const Document document(
        desktop_->loadComponentFromURL(factory, "_blank", 0,
                                       Properties({Property("Hidden", uno::Any(hidden == "1"))})),
        UNO_QUERY);
    if (!document.is())
        throw std::runtime_error("the document could not be made");
    return {std::to_string(Known(document))};
}

OfficeBridge::Fields OfficeBridge::FullName(const std::string& number) {
    const Document document = Find(number);
    const OUString url = Reference<frame::XModel>(document, UNO_QUERY_THROW)->getURL();
    if (!url.isEmpty())
        return {Narrow(url)};
    return {Narrow(Reference<frame::XTitle>(document, UNO_QUERY_THROW)->getTitle())};
}

OfficeBridge::Fields OfficeBridge::Store(const std::string& number, const std::string& url,
                                         const std::string& filter, bool as) {
    const Document document = Find(number);
    if (Wide(filter) == kWord97)
        SetMissingFrameLines(document);
    const Reference<frame::XStorable> storable(document, UNO_QUERY_THROW);
    const uno::Sequence<beans::PropertyValue> arguments = Properties(
        {Property("FilterName", uno::Any(Wide(filter))), Property("Overwrite", uno::Any(true))});
    if (as)
        storable->storeAsURL(Wide(url), arguments);
    else
        storable->storeToURL(Wide(url), arguments);
    return {};
}

OfficeBridge::Fields OfficeBridge::Close(const std::string& number) {
    const Document document = Find(number);
    const long long wanted = Whole(number);
    std::erase_if(order_, [&](const auto& entry) { return entry.first == wanted; });
    Reference<util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
    return {};
}

OfficeBridge::Fields OfficeBridge::Repaginate(const std::string& number) {
    const Document document = Find(number);
    Reference<util::XRefreshable>(document, UNO_QUERY_THROW)->refresh();
    const Reference<frame::XController> controller =
        Reference<frame::XModel>(document, UNO_QUERY_THROW)->getCurrentController();
    if (!controller.is())
        return {"0"};
    sal_Int32 pages = 0;
    Set(controller)->getPropertyValue("PageCount") >>= pages;
    return {std::to_string(pages)};
}

OfficeBridge::Fields OfficeBridge::TextEnd(const std::string& number) {
    // Word counts every paragraph mark as a character; the last one ends the text.
    return {std::to_string(Characters(TextOf(Find(number))->getString()) + 1)};
}

OfficeBridge::Fields OfficeBridge::Delete(const std::string& number, const std::string& from,
                                          const std::string& to) {
    const Document document = Find(number);
    const Reference<text::XText> text = TextOf(document);
    const long long length = Characters(text->getString());
    long long start = Whole(from);
    long long end = Whole(to);
    if (start < 0 || end < start)
        throw std::runtime_error("the range is not in the document");
    const std::vector<Reference<uno::XInterface>> paragraphs = Paragraphs(document);
    const Reference<uno::XInterface> last = paragraphs.back();
    if (end > length && start >= length) {
        // Only the final paragraph mark: an empty last paragraph goes with the one before,
        // unless a section ends before it (a page's columns): joined across that end, it
        // becomes a paragraph of its own of the default height after them, a page more where
        // the columns end at the page's foot.
        const Reference<lang::XServiceInfo> info(last, UNO_QUERY);
        if (start == length && length > 0 && info.is() &&
            info->supportsService("com.sun.star.text.Paragraph") &&
            Reference<text::XTextRange>(last, UNO_QUERY_THROW)->getString().isEmpty()) {
            if (paragraphs.size() > 1 && !SameSection(paragraphs[paragraphs.size() - 2], last))
                return {};
            start = length - 1;
            end = length;
        } else {
            return {};
        }
    }
    end = std::min(end, length);
    const Reference<text::XTextCursor> cursor = text->createTextCursor();
    if (end == length) {
        // A range at the end is found from there: the text's string leaves out what a
        // cursor steps over (the cells of a table), so a count from the start lands before
        // the range, in the text of the last page.
        cursor->gotoEnd(false);
        MoveLeft(cursor, static_cast<sal_Int32>(end - start), true);
    } else {
        cursor->gotoStart(false);
        MoveRight(cursor, static_cast<sal_Int32>(start), false);
        MoveRight(cursor, static_cast<sal_Int32>(end - start), true);
    }
    cursor->setString(OUString());
    return {};
}

OfficeBridge::Fields OfficeBridge::ParagraphAfter(const std::string& number) {
    const Reference<text::XText> text = TextOf(Find(number));
    text->insertControlCharacter(text->getEnd(), text::ControlCharacter::PARAGRAPH_BREAK, false);
    return {};
}

OfficeBridge::Fields OfficeBridge::Paragraph(const std::string& number, const std::string& name,
                                             const std::string& value) {
    const Reference<beans::XPropertySet> last = LastParagraph(Find(number));
    const auto hundredths = [&] { return Rounded(Real(value) * 2540 / 72); };
    if (name == "Alignment") {
        last->setPropertyValue("ParaAdjust",
                               uno::Any(static_cast<style::ParagraphAdjust>(Whole(value))));
    } else if (name == "SpaceBefore") {
        last->setPropertyValue("ParaTopMargin", uno::Any(hundredths()));
    } else if (name == "LineSpacing") {
        style::LineSpacing spacing =
            last->getPropertyValue("ParaLineSpacing").get<style::LineSpacing>();
        spacing.Mode = style::LineSpacingMode::MINIMUM;
        spacing.Height = static_cast<sal_Int16>(hundredths());
        last->setPropertyValue("ParaLineSpacing", uno::Any(spacing));
    } else {
        throw std::runtime_error("unknown paragraph property " + name);
    }
    return {};
}

OfficeBridge::Fields OfficeBridge::PageBreak(const std::string& number) {
    const Document document = Find(number);
    Reference<beans::XPropertySet> last = LastParagraph(document);
    // A section of its own: the page starts with a copy of the page style before it.
    const OUString before =
        Set(TextOf(document)->getEnd())->getPropertyValue("PageStyleName").get<OUString>();
    // The new page begins outside the text sections of the page before (its columns): the
    // text put there would stand in them, a page's first line in a column.
    Reference<text::XTextSection> section;
    last->getPropertyValue("TextSection") >>= section;
    if (section.is()) {
        while (section->getParentSection().is())
            section = section->getParentSection();
        const Reference<text::XTextContent> paragraph(
            Reference<lang::XMultiServiceFactory>(document, UNO_QUERY_THROW)
                ->createInstance("com.sun.star.text.Paragraph"),
            UNO_QUERY_THROW);
        Reference<text::XRelativeTextContentInsert>(TextOf(document), UNO_QUERY_THROW)
            ->insertTextContentAfter(paragraph,
                                     Reference<text::XTextContent>(section, UNO_QUERY_THROW));
        if (IsEmptyParagraph(last))
            Reference<lang::XComponent>(last, UNO_QUERY_THROW)->dispose();
        last = LastParagraph(document);
    }
    last->setPropertyValue("PageDescName", uno::Any(CopyPageStyle(document, document, before)));
    return {};
}

OfficeBridge::Fields OfficeBridge::Include(const std::string& number, const std::string& url) {
    const Document document = Find(number);
    const Reference<text::XText> text = TextOf(document);
    const size_t count = Paragraphs(document).size();
    const Document source(
        desktop_->loadComponentFromURL(Wide(url), "_blank", 0,
                                       Properties({Property("Hidden", uno::Any(true))})),
        UNO_QUERY);
    if (!source.is())
        throw std::runtime_error("the included file could not be loaded");
    OUString style;
    std::vector<ShapeKey> stack;
    std::vector<std::optional<OUString>> texts;
    try {
        style = CopyPageStyle(document, source, PageStyleAtStart(source));
        // What the page's own document shows, to mend Writer's insertion of it by; without it
        // the page is inserted as Writer inserts it.
        try {
            stack = StackOf(source);
            texts = ShownTexts(source);
        } catch (const uno::Exception&) {
            stack.clear();
            texts.clear();
        }
    } catch (...) {
        Reference<util::XCloseable>(source, UNO_QUERY_THROW)->close(true);
        throw;
    }
    Reference<util::XCloseable>(source, UNO_QUERY_THROW)->close(true);
    const sal_Int32 before = DrawPage(document)->getCount();
    const Reference<text::XTextCursor> cursor = text->createTextCursorByRange(text->getEnd());
    Reference<document::XDocumentInsertable>(cursor, UNO_QUERY_THROW)
        ->insertDocumentFromURL(Wide(url), {});
    try {
        RestoreStack(document, before, stack);
    } catch (const uno::Exception&) {
    }
    // The inserted text begins in the paragraph that was last before it.
    const std::vector<Reference<uno::XInterface>> paragraphs = Paragraphs(document);
    const size_t first = count == 0 ? paragraphs.size() - 1 : count - 1;
    Reference<uno::XInterface> start = paragraphs.at(first);
    // A file that begins with a section or a table leaves that paragraph empty, before it:
    // Word's break ends the page before it in its place, and the page begins with the file's
    // own first line, where the file has it, not one empty line lower.
    size_t from = first;
    if (first + 1 < paragraphs.size() && IsEmptyParagraph(start)) {
        Reference<lang::XComponent>(start, UNO_QUERY_THROW)->dispose();
        start = paragraphs.at(++from);
    }
    Set(start)->setPropertyValue("PageDescName", uno::Any(style));
    try {
        if (!texts.empty())
            RemoveAddedParagraphs(paragraphs, from, texts);
    } catch (const uno::Exception&) {
    }
    return {};
}

OfficeBridge::Fields OfficeBridge::Quit() {
    try {
        desktop_->terminate();
    } catch (const uno::Exception&) {
    }
    return {};
}

// A dialog the office runs waits for a person: it is one of the toolkit's top windows, shown.
// A headless office cancels its dialogs instead of showing them, and so has none.
OfficeBridge::Fields OfficeBridge::Dialogs() {
    const Reference<awt::XExtendedToolkit> toolkit(awt::Toolkit::create(remote_), UNO_QUERY_THROW);
    Fields titles;
    for (sal_Int32 i = 0, count = toolkit->getTopWindowCount(); i < count; ++i) {
        const Reference<awt::XTopWindow> window = toolkit->getTopWindow(i);
        const Reference<awt::XDialog> dialog(window, UNO_QUERY);
        const Reference<awt::XWindow2> shown(window, UNO_QUERY);
        if (dialog.is() && shown.is() && shown->isVisible())
            titles.push_back(Narrow(dialog->getTitle()));
    }
    return titles;
}

}  // namespace Platform
