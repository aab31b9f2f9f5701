#include "integrations/office/common/ribbon_text.h"

#include <sstream>

#include "common/strings/xml_text.h"

namespace OfficeCommon {

namespace {

// The file-menu entries stand where the office has its own PDF export, print and mail.
constexpr std::string_view kFileSaveAs = "FileSaveAsMenu";
constexpr std::string_view kFilePrint = "FilePrintMenu";
constexpr std::string_view kFileSend = "FileSendMenu";

void Prop(std::ostream& out, std::string_view name, std::string_view value, const char* indent) {
    out << indent << "<prop oor:name=\"" << name << "\" oor:type=\"xs:string\"><value>"
        << StringHelpers::XmlEscaped(value) << "</value></prop>\n";
}

std::string Contexts(const std::vector<MenuModule>& modules) {
    std::string text;
    for (const MenuModule& module : modules) {
        if (!text.empty())
            text += ',';
        text += module.module;
    }
    return text;
}

// The picture file of a control's image callback.
std::string_view PictureOf(const RibbonControl& control) {
    if (control.getImage == "GetImage" || control.getImage == "GetMenuImage")
        return "images/202.png";
    if (control.getImage == "GetConvAndMailImage")
        return "images/206.png";
    return {};
}

void MenuItem(std::ostream& out, const std::string& node, const RibbonControl* control,
              const std::string& context) {
    out << "        <node oor:name=\"" << node << "\" oor:op=\"replace\">\n";
    if (control) {
        Prop(out, "URL", CommandOf(*control), "          ");
        Prop(out, "Title", control->label, "          ");
        Prop(out, "Target", "_self", "          ");
    } else {
        Prop(out, "URL", "private:separator", "          ");
    }
    Prop(out, "Context", context, "          ");
    out << "        </node>\n";
}

}  // namespace

const std::vector<RibbonControl>& RibbonControls() {
    static const std::vector<RibbonControl> controls = {
        {"PDFTAB_SUITE", "tab", "", "Vorla PDF", "", "", "", "", ""},
        {"PDF_SUITE_CONV", "group", "PDFTAB_SUITE", "Convert To PDF", "", "", "", "", ""},
        {"PDFBUTTON_DOC2PDF", "button", "PDF_SUITE_CONV", "Convert", "", "GetImage", "Convert", "",
         ""},
        {"PDFBUTTON_CONV_MAIL", "button", "PDF_SUITE_CONV", "Convert and Mail", "",
         "GetConvAndMailImage", "ConvertAndMail", "", ""},
        {"PDF_SUITE_SETTINGS", "group", "PDFTAB_SUITE", "Settings", "", "", "", "", ""},
        {"PDFCHECKBOX_FILENAME", "checkBox", "PDF_SUITE_SETTINGS", "Prompt to pdf file name", "",
         "", "CheckFileName", "IsDefaultOutputPath", ""},
        {"PDFCHECKBOX_SHOWPDF", "checkBox", "PDF_SUITE_SETTINGS", "Show pdf after conversion", "",
         "", "CheckShowPdf", "IsShowAfterCBPressed", ""},
        // Its enabling callback does not exist, so it shows disabled and does nothing.
        {"PDFCHECKBOX_ATTACH", "checkBox", "PDF_SUITE_SETTINGS", "Attach source file to pdf", "",
         "", "", "", "false"},
        {"PDFMENU_SAVEAS", "button", kFileSaveAs, "PDF Document",
         "Save current document as a PDF file.", "GetMenuImage", "Convert", "", "GetEnabled"},
        {"PDFPRINTMENU_PRINT", "button", kFilePrint, "Print as PDF Document",
         "Print current document to PDF file.", "GetMenuImage", "Convert", "", "GetEnabled"},
        {"PDFPRINTMENU_SEND", "button", kFileSend, "Send PDF Document",
         "Save current document as a PDF file and send via e-mail.", "GetConvAndMailImage",
         "ConvertAndMail", "", "GetEnabled"},
    };
    return controls;
}

std::string CommandOf(const RibbonControl& control) {
    return std::string(kCommandScheme) + std::string(control.id);
}

const RibbonControl* FindControl(std::string_view command) {
    if (command.substr(0, kCommandScheme.size()) != kCommandScheme)
        return nullptr;
    const std::string_view id = command.substr(kCommandScheme.size());
    for (const RibbonControl& control : RibbonControls()) {
        if (control.id == id && (control.element == "button" || control.element == "checkBox"))
            return &control;
    }
    return nullptr;
}

std::string AddonsConfiguration(const std::vector<MenuModule>& modules) {
    const std::string context = Contexts(modules);
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:component-data xmlns:oor=\"http://openoffice.org/2001/registry\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" oor:name=\"Addons\" "
           "oor:package=\"org.openoffice.Office\">\n"
           "  <node oor:name=\"AddonUI\">\n"
           "    <node oor:name=\"OfficeMenuBar\">\n"
           "     <node oor:name=\"org.vorla.pdf.office\" oor:op=\"replace\">\n";
    const RibbonControl& tab = RibbonControls().front();
    Prop(out, "Title", tab.label, "      ");
    Prop(out, "Context", context, "      ");
    out << "      <node oor:name=\"Submenu\">\n";
    // The tab's groups become parts of the menu between separators.
    int item = 0;
    bool firstGroup = true;
    for (const RibbonControl& group : RibbonControls()) {
        if (group.element != "group" || group.place != tab.id)
            continue;
        if (!firstGroup)
            MenuItem(out, "m" + std::to_string(++item), nullptr, context);
        firstGroup = false;
        for (const RibbonControl& control : RibbonControls()) {
            if (control.place == group.id)
                MenuItem(out, "m" + std::to_string(++item), &control, context);
        }
    }
    out << "      </node>\n     </node>\n    </node>\n";
    // The file-menu entries, each where the module keeps the office's own.
    out << "    <node oor:name=\"OfficeMenuBarMerging\">\n"
           "     <node oor:name=\"org.vorla.pdf.office\" oor:op=\"replace\">\n";
    int instruction = 0;
    for (const RibbonControl& control : RibbonControls()) {
        if (control.place != kFileSaveAs && control.place != kFilePrint &&
            control.place != kFileSend)
            continue;
        for (const MenuModule& module : modules) {
            const std::string_view point = control.place == kFileSaveAs  ? module.exportAs
                                           : control.place == kFilePrint ? module.print
                                                                         : module.send;
            out << "      <node oor:name=\"i" << ++instruction << "\" oor:op=\"replace\">\n";
            Prop(out, "MergePoint", point, "        ");
            Prop(out, "MergeCommand", "AddAfter", "        ");
            Prop(out, "MergeFallback", "AddLast", "        ");
            Prop(out, "MergeContext", module.module, "        ");
            out << "        <node oor:name=\"MenuItems\">\n";
            MenuItem(out, "m1", &control, std::string(module.module));
            out << "        </node>\n      </node>\n";
        }
    }
    out << "     </node>\n    </node>\n";
    out << "    <node oor:name=\"Images\">\n";
    for (const RibbonControl& control : RibbonControls()) {
        const std::string_view picture = PictureOf(control);
        if (picture.empty())
            continue;
        out << "     <node oor:name=\"org.vorla.pdf.office." << control.id
            << "\" oor:op=\"replace\">\n";
        Prop(out, "URL", CommandOf(control), "      ");
        out << "      <node oor:name=\"UserDefinedImages\">\n";
        Prop(out, "ImageSmallURL", "%origin%/" + std::string(picture), "        ");
        out << "      </node>\n     </node>\n";
    }
    out << "    </node>\n  </node>\n</oor:component-data>\n";
    return out.str();
}

std::string CommandsConfiguration() {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:component-data xmlns:oor=\"http://openoffice.org/2001/registry\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" oor:name=\"GenericCommands\" "
           "oor:package=\"org.openoffice.Office.UI\">\n"
           "  <node oor:name=\"UserInterface\">\n    <node oor:name=\"Commands\">\n";
    for (const RibbonControl& control : RibbonControls()) {
        if (control.element != "button" && control.element != "checkBox")
            continue;
        out << "     <node oor:name=\"" << CommandOf(control) << "\" oor:op=\"replace\">\n";
        Prop(out, "Label", control.label, "      ");
        if (!control.description.empty())
            Prop(out, "TooltipLabel", control.description, "      ");
        out << "     </node>\n";
    }
    out << "    </node>\n  </node>\n</oor:component-data>\n";
    return out.str();
}

}  // namespace OfficeCommon
