#pragma once

#include <string>
#include <utility>
#include <vector>

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>

namespace Platform {

// The office layer's side inside the bridge program: the requests it answers, each made of
// calls to the office program's desktop and documents over UNO. A request is its name and its
// arguments; the answer is its fields, or an exception whose message says why it failed.
// Documents are known by numbers given in the order they were first seen.
class OfficeBridge {
public:
    // Reaches the office program listening on the pipe, trying until `limitSeconds` passed.
    OfficeBridge(const std::string& pipeName, double limitSeconds);

    std::vector<std::string> Answer(const std::vector<std::string>& request);
    // Whether the office program still answers over the connection; false once the connection
    // went with the program.
    bool Reaches() const;

private:
    using Document = css::uno::Reference<css::uno::XInterface>;
    using Fields = std::vector<std::string>;

    int Known(const Document& document);
    Document Find(const std::string& number) const;
    Fields Documents(const std::string& kind);
    Fields Open(const std::string& url, const std::string& filter, const std::string& hidden);
    Fields Add(const std::string& kind, const std::string& hidden);
    Fields FullName(const std::string& number);
    Fields Store(const std::string& number, const std::string& url, const std::string& filter,
                 bool as);
    Fields Close(const std::string& number);
    Fields Repaginate(const std::string& number);
    Fields TextEnd(const std::string& number);
    Fields Delete(const std::string& number, const std::string& start, const std::string& end);
    Fields ParagraphAfter(const std::string& number);
    Fields Paragraph(const std::string& number, const std::string& name, const std::string& value);
    Fields PageBreak(const std::string& number);
    Fields Include(const std::string& number, const std::string& url);
    Fields Quit();
    Fields Dialogs();

    css::uno::Reference<css::uno::XComponentContext> remote_;
    css::uno::Reference<css::frame::XDesktop2> desktop_;
    std::vector<std::pair<int, Document>> order_;
    int last_ = 0;
};

}  // namespace Platform
