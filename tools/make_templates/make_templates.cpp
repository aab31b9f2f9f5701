// make_templates FOLDER: writes the program's templates into FOLDER. Each is a small PDF of
// our own, read by the engine, its form widgets given their appearances by the engine, and
// saved by the engine: "Empty.template", one empty Letter page, and a form template for each of
// the wizard's forms, one Letter page laid out for that form with a text field "date".

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/structure/file_info.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/widget_annotation.h"
#include "engine/syntax/parser/save_context.h"

namespace {

namespace fs = std::filesystem;

class TemplateDocument final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
};

// A PDF file of numbered object bodies with its cross-reference table.
std::string Assemble(const std::vector<std::string>& bodies) {
    std::string file = "%PDF-1.6\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    const std::size_t xref = file.size();
    file += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        file += line;
    }
    file += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) +
            " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return file;
}

std::string Stream(const std::string& data) {
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

std::string EmptyTemplate() {
    return Assemble({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << >> /Contents 4 0 R >>",
        Stream(""),
    });
}

// A form's page: the top 110 points are left to the company's name, logo and address and to
// the form's buttons, which the new-form assistant puts there; below them the form's title,
// "Date:" with the text field "date", and the form's own rows, each a label over a rule.
std::string FormTemplate(const std::string& title, const std::vector<std::string>& rows) {
    std::string content = "BT /F1 24 Tf 72 640 Td (" + title +
                          ") Tj ET\nBT /F1 12 Tf 72 602 Td (Date:) Tj ET\n"
                          "0.6 G 0.5 w 120 596 144 20 re S\n";
    int y = 560;
    for (const std::string& row : rows) {
        content += "BT /F1 11 Tf 72 " + std::to_string(y) + " Td (" + row + ") Tj ET\n";
        content += "0.6 G 0.5 w 72 " + std::to_string(y - 6) + " m 540 " + std::to_string(y - 6) +
                   " l S\n";
        y -= 34;
    }
    return Assemble({
        "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 7 0 R "
        ">> >> /Contents 4 0 R /Annots [6 0 R] >>",
        Stream(content),
        "<< /Fields [6 0 R] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 7 0 R >> >> >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (date) /Rect [120 596 264 616] /P 3 0 R "
        "/F 4 /DA (/Helv 11 Tf 0 g) /MK << >> >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    });
}

bool Make(const fs::path& target, const std::string& bytes) {
    const fs::path draft = target.string() + ".draft.pdf";
    {
        std::ofstream out(draft, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    TemplateDocument document;
    try {
        if (!document.Load(draft, Core::FileInfoDefaults{}))
            return false;
        for (int32_t page = 0; page < document.GetPageCount(); ++page) {
            Core::AnnotationsManager& annotations =
                document.GetPageRepository().Find(page)->GetAnnotationsManager();
            for (const auto& widget : annotations.GetWidgets()) {
                widget->UpdateAppearance();
                widget->SetModified(true);
            }
        }
        SaveContext context;
        const Core::SaveResult saved =
            document.SaveAs(target, false, false, context, Core::FileInfoDefaults{});
        std::error_code error;
        fs::remove(draft, error);
        return saved == Core::kSaved;
    } catch (const std::exception& error) {
        std::cerr << "make_templates: " << target << ": " << error.what() << "\n";
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_templates FOLDER\n";
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code error;
    fs::create_directories(folder, error);
    struct Form {
        const char* file;
        const char* title;
        std::vector<std::string> rows;
    };
    const Form forms[] = {
        {"CheckRequest",
         "Check Request",
         {"Requested by:", "Department:", "Payable to:", "Amount:", "Purpose:", "Approved by:"}},
        {"ConferenceRegistration",
         "Conference Registration",
         {"Name:", "Organization:", "E-mail:", "Phone:", "Sessions attended:", "Fee paid:"}},
        {"CustomerSatisfactionSurvey",
         "Customer Satisfaction Survey",
         {"Customer name:", "Product or service:", "Overall satisfaction (1-5):",
          "What did you like most?", "What should we improve?"}},
        {"EmploymentApplication",
         "Employment Application",
         {"Full name:", "Address:", "Phone:", "Position applied for:", "Previous employer:",
          "Education:", "References:"}},
        {"ExpenseAccount",
         "Expense Account",
         {"Employee:", "Period:", "Travel:", "Meals:", "Lodging:", "Other:", "Total:"}},
        {"Invoice",
         "Invoice",
         {"Bill to:", "Invoice number:", "Description:", "Quantity:", "Unit price:", "Total due:"}},
        {"PurchaseOrder",
         "Purchase Order",
         {"Vendor:", "Ship to:", "Order number:", "Item:", "Quantity:", "Total:"}},
    };
    bool ok = Make(folder / "Empty.template", EmptyTemplate());
    for (const Form& form : forms)
        ok = Make(folder / (std::string(form.file) + ".template"),
                  FormTemplate(form.title, form.rows)) &&
             ok;
    if (!ok) {
        std::cerr << "make_templates: a template could not be made\n";
        return 1;
    }
    return 0;
}
