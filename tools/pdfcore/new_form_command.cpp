// pdfcore new-form TEMPLATE OUT [--company T] [--logo FILE] [--address A] [--city C]
// [--state S] [--zip Z] [--country K] [--phone P] [--fax F] [--website W] [--email ADDR]
// [--print] [--conference-name N] [--conference-date D] [--conference-location L]: fills a form
// template as the new-form assistant does and saves the form. TEMPLATE is a template file or the
// name of one of the program's ("Invoice"). --email adds the e-mail submit button with that
// return address, --print the print button.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/document/form_templates/form_template_generator.h"
#include "common/strings/native_path.h"
#include "common/strings/string_helpers.h"
#include "engine/edit/undo/undo_history.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

constexpr const char* kUsage =
    "usage: pdfcore new-form TEMPLATE OUT [--company T] [--logo FILE] [--address A] [--city C]\n"
    "  [--state S] [--zip Z] [--country K] [--phone P] [--fax F] [--website W] [--email ADDR]\n"
    "  [--print] [--conference-name N] [--conference-date D] [--conference-location L]\n";

// The templates the program offers, beside the tool as beside the program.
std::filesystem::path TemplateFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path() / "Templates";
}

// TEMPLATE is a template file, or the name of one of the program's templates ("Invoice" for
// "Templates/Invoice.template" beside the tool); false after saying which there are.
bool FindTemplate(const std::string& given, std::string& path, std::ostream& err) {
    std::error_code error;
    if (given.find('/') != std::string::npos || std::filesystem::exists(given, error)) {
        path = given;
        return true;
    }
    const std::filesystem::path folder = TemplateFolder();
    std::filesystem::path named = folder / given;
    if (named.extension() != ".template")
        named += ".template";
    if (std::filesystem::is_regular_file(named, error)) {
        path = named.string();
        return true;
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".template")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    err << "pdfcore: cannot load " << given << ": " << std::generic_category().message(ENOENT)
        << "; TEMPLATE is a template file or the name of one in " << folder.string();
    for (size_t i = 0; i < names.size(); ++i)
        err << (i == 0 ? ": " : ", ") << names[i];
    err << "\n";
    return false;
}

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
    std::string template_path;
    if (!FindTemplate(arguments[0], template_path, err))
        return 1;
    if (!answers.logoPath.empty() &&
        !CanRead(StringHelpers::ToNativePath(answers.logoPath).string(), err))
        return 1;
    ToolDocument document;
    if (!LoadDocument(document, template_path, err))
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
