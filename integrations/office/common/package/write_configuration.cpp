// Writes the office configuration of the add-ins' menus: "write-configuration ADDONS COMMANDS".

#include <fstream>
#include <iostream>

#include "integrations/office/common/ribbon_text.h"
#include "integrations/office/excel/excel_identity.h"
#include "integrations/office/powerpoint/powerpoint_identity.h"
#include "integrations/office/publisher/publisher_identity.h"
#include "integrations/office/word/word_identity.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: write-configuration ADDONS.xcu COMMANDS.xcu\n";
        return 2;
    }
    const std::vector<OfficeCommon::MenuModule> modules = {
        ExcelAddIn::Identity().menu, WordAddIn::Identity().menu, PowerPointAddIn::Identity().menu,
        PublisherAddIn::Identity().menu};
    std::ofstream addons(argv[1], std::ios::binary);
    addons << OfficeCommon::AddonsConfiguration(modules);
    std::ofstream commands(argv[2], std::ios::binary);
    commands << OfficeCommon::CommandsConfiguration();
    return addons && commands ? 0 : 1;
}
