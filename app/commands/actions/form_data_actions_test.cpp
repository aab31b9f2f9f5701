/*
 * Checks the two pure name functions of the export, the proposed name and the added extension,
 * through tables of paths, with no document, dialog or file on disk.
 */
#include "app/commands/actions/form_data_actions.h"

#include <gtest/gtest.h>

namespace {

TEST(FormExportNames, TheProposedNameLosesOnlyAnExactPdfExtension) {
    const struct {
        const char* path;
        const char* title;
        const char* proposed;
    } cases[] = {
        {"/home/ann/forms/tax.pdf", "tax", "/home/ann/forms/tax.fdf"},
        // Upper case is not ".pdf": the extension stays and ".fdf" follows it.
        {"/home/ann/forms/TAX.PDF", "TAX", "/home/ann/forms/TAX.PDF.fdf"},
        // Unnamed: the title.
        {"", "Untitled 1", "Untitled 1.fdf"},
        {"/home/ann/forms/tax.pdf.bak", "tax.pdf", "/home/ann/forms/tax.pdf.bak.fdf"},
        {"/home/ann/forms.v2/tax", "tax", "/home/ann/forms.v2/tax.fdf"},
    };
    // The path labels a failure, so the unnamed row shows an empty label.
    for (const auto& c : cases)
        EXPECT_EQ(FormExportAction::ProposedFileName(c.path, c.title), c.proposed) << c.path;
}

// "/tmp/fdf" guards the dot: the name ends with the letters but not with ".fdf", so it still gets
// the extension. "data.FDF" must come back unchanged, not lowered.
TEST(FormExportNames, AChosenNameGetsFdfUnlessItEndsWithItInAnyCase) {
    const struct {
        const char* chosen;
        const char* target;
    } cases[] = {
        {"/tmp/data.fdf", "/tmp/data.fdf"},     {"/tmp/data.FDF", "/tmp/data.FDF"},
        {"/tmp/data.txt", "/tmp/data.txt.fdf"}, {"/tmp/data", "/tmp/data.fdf"},
        {"/tmp/fdf", "/tmp/fdf.fdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormExportAction::WithFdfExtension(c.chosen).string(), c.target) << c.chosen;
}

}  // namespace
