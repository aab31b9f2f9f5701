// pdfcore new-form TEMPLATE OUT [--company T] [--logo FILE] [--address A] [--city C]
// [--state S] [--zip Z] [--country K] [--phone P] [--fax F] [--website W] [--email ADDR]
// [--print] [--conference-name N] [--conference-date D] [--conference-location L]: fills a form
// template as the new-form assistant does and saves the form. --email adds the e-mail submit
// button with that return address, --print the print button.
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/document/form_templates/form_template_generator.h"
#include "common/strings/string_helpers.h"
#include "engine/edit/undo/undo_history.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"

namespace PdfcoreTool {

namespace {

constexpr const char* kUsage =
    "usage: pdfcore new-form TEMPLATE OUT [--company T] [--logo FILE] [--address A] [--city C]\n"
    "  [--state S] [--zip Z] [--country K] [--phone P] [--fax F] [--website W] [--email ADDR]\n"
    "  [--print] [--conference-name N] [--conference-date D] [--conference-location L]\n";

}  // namespace

int RunNewForm(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() < 2) {
        err << kUsage;
        return 2;
    }
    FormTemplateAnswers answers;
    const std::map<std::string, std::u16string*> texts = {
        {"--company", &answers.companyName},
        {"--logo", &answers.logoPath},
        {"--address", &answers.address},
        {"--city", &answers.city},
        {"--state", &answers.state},
        {"--zip", &answers.zip},
        {"--country", &answers.country},
        {"--phone", &answers.phone},
        {"--fax", &answers.fax},
        {"--website", &answers.website},
        {"--email", &answers.returnEmail},
        {"--conference-name", &answers.conferenceName},
        {"--conference-date", &answers.conferenceDate},
        {"--conference-location", &answers.conferenceLocation},
    };
    for (size_t i = 2; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--print") {
            answers.printButton = 1;
            continue;
        }
        const auto found = texts.find(option);
        if (found == texts.end() || i + 1 >= arguments.size()) {
            err << kUsage;
            return 2;
        }
        *found->second = StringHelpers::FromUtf8(arguments[++i]);
        if (option == "--email")
            answers.emailButton = 1;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    if (document.GetPageCount() < 1) {
        err << "pdfcore: " << arguments[0] << " has no page to write the form on\n";
        return 1;
    }
    FormTemplateGenerator::Generate(document, answers);
    if (!SaveDocument(document, arguments[1], err))
        return 1;
    out << "new form " << arguments[1] << "\n";
    return SavedStatus(document);
}

}  // namespace PdfcoreTool
