#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace PdfcoreTool {

// One subcommand: its arguments after the subcommand's name, and the streams to report to.
// Answers the process exit status.
using Command = int (*)(const std::vector<std::string>& arguments, std::ostream& out,
                        std::ostream& err);

// Version, header offset, cross-reference sections and trailer values of a file.
int RunInfo(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Loads every indirect object with its stream data; reports how many loaded and failed.
int RunObjects(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Loads a file and writes it anew through the file writer.
int RunCopy(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The operations of one page's content, a line each: operands as PDF syntax, then the operator.
int RunContent(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// One line per page: its number, the five boxes, the rotation and the user unit.
int RunPages(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// One line per page: its number and its label.
int RunLabels(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The outline tree, an item a line, indented by its depth.
int RunOutlines(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The attachments of a file with their sizes, a line each.
int RunAttachments(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Loads a file as an engine document and saves it to another path.
int RunSave(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Copies pages of one file after the last page of another and saves the result.
int RunCompare(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunInsert(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunCombine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Moves one page and saves the result.
int RunMove(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Removes pages and saves the result.
int RunRemove(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The element tree of one page, an element a line, indented by depth; or the wrappers and text
// groups that table detection makes of it.
int RunElements(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The tables of one page or every page with their cell text and the free text, as the Word
// converter gets them; with --regions table detection alone: layers, groups, tables, new paths.
int RunTables(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The converters' page loop over chosen pages, printing the styled runs of each free text
// block and the cell texts of each table as the format's analyser leaves them.
int RunRuns(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The tables of chosen pages as an XML Spreadsheet 2003 workbook, a worksheet per table.
int RunWorkbook(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The tables of chosen pages as an Excel workbook, saved by the spreadsheet program when present.
int RunExcel(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Chosen pages as one Word document, through the word processor when present, else a package.
int RunWord(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// WordprocessingML page files merged by the word processor into one .docx or .doc.
int RunWordMerge(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The pages as a site of positioned HTML pages with their pictures and style sheet.
int RunHtml(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// A page as the converters see it: its elements' keys in drawing order, their groups, the
// tables' grids and the text ranges, and with --pictures what would be drawn of it.
int RunPageObjects(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunWordObjects(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The installed family and the converters' box of every text run of one page.
int RunRunBoxes(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Loads every page, writes every page's content back from its elements and saves the result.
int RunRewrite(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The copy of a whole page's text: its RTF (or, with --table, its RTF table) into a file and
// its plain text (tab-separated for the table) to the output.
int RunRtf(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The headers and footers that come back from a file's pages, with the pages whose header
// artifacts stayed in their content.
int RunHeaders(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The text blocks of one page: blocks, paragraphs, visual lines and words with their boxes.
int RunBlocks(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The text of every page, or of one, from its text blocks: a paragraph a line, blocks apart.
int RunText(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Draws one page, or every page, at a resolution into PNG files.
int RunRender(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// A copy of a file that cannot be printed, as Save As writes a ".zad" file.
int RunZad(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Every page as an image file in a new folder, as Save As writes page images.
int RunImages(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The recent-document picture of a file: its name, and the picture written.
int RunThumbnail(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Writes one attachment into a folder.
int RunExtract(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// One line per annotation entry of every page, as the annotation model reads it.
int RunAnnots(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Adds one annotation to a page through the annotation model and saves.
int RunAnnotate(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Verifies the document's signatures: one line per signature field.
int RunVerify(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Exports every field's value into an FDF file; sets fields from one and saves.
int RunFdfExport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunFdfImport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Copies the revision a signature covers.
int RunSignedRevision(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err);
// Adds a visible signature field, saves and signs it.
int RunSign(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Runs a document's scripts as the program does, and steps typed on its fields.
int RunScript(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Builds every widget's appearance anew, after the changes asked for, and saves.
// The terminal fields of the form, a line each.
int RunFields(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Sets field values by full name and saves.
int RunFill(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// A form template filled as the new-form assistant fills it, saved.
int RunNewForm(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunAppearances(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Numbers chosen pages with real page text, one undoable run, undone and redone as asked.
int RunPageNumbers(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Moves what sticks out of new margins back inside, one undoable run, undone and redone as
// asked.
int RunFitMargins(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Makes one undoable edit, undoes and redoes it as asked, reporting the locations, and saves.
int RunEdit(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunCopyText(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunFind(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunReplace(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// A UI text by id in the stored UI language, its placeholders filled with the arguments.
int RunUiText(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The stored UI language, or sets it.
int RunLanguage(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Saves a file with new security: RC4 or AES under a user and an owner password.
int RunEncrypt(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Saves a file without its security.
int RunDecrypt(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Prints P and, for each guarded operation kind 0-28, its name and whether it is allowed.
int RunPermissions(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// A named paper size in points, inches and millimetres, or the whole table.
int RunPaper(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Which office applications are installed and which manager prints each path.
int RunOffice(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// Prints a file to the suite's printer as a conversion job, and with --wait awaits the PDF.
int RunConvert(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The margins of a ribbon command's margin preset.
int RunMargins(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// A digital ID with a new key and self-signed certificate, written as a certificate file.
int RunIdNew(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// A certificate file's ID as a PKCS #12 file, and a PKCS #12 file as a certificate file.
int RunIdExport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunIdImport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The user's ID list, a line an ID (index, name, subject, expiry, SHA-256 fingerprint, key);
// "add FILE" adds one first.
int RunIds(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// Packs files and folder entries into a new ZIP archive, encrypted with --password.
int RunZip(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The fields, PDF date and display text of now or of a PDF date.
int RunDateStamp(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The OCR engine over the images of a PNM file, stopped after a stage.
int RunOcr(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The text of the INDEX-th image of a page of a PDF file, through the program's OCR page job.
int RunOcrPage(const std::string& path, const std::string& page, const std::string& index,
               bool progress, std::ostream& out, std::ostream& err);

// Posts a file to an HTTP or HTTPS address with a content type.
int RunPost(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace PdfcoreTool
