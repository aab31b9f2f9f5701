#pragma once

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <string>
#include <vector>

namespace Core {
class CryptSystem;
class PDFFile;
class PDFObject;
}  // namespace Core

namespace PdfcoreTool {

// Takes "--password P" out of the arguments; P opens the encrypted files the command reads.
// False when the option lacks its value.
bool TakePasswordOption(std::vector<std::string>& arguments);
// Takes every FLAG (an option without a value) out of the arguments; true when it was there.
bool TakeFlag(std::vector<std::string>& arguments, const std::string& flag);
// The password given, as UTF-16; empty when none.
const std::u16string& ToolPassword();
// Sets the password a command module was handed by the program.
void SetToolPassword(const std::u16string& password);

// Whether the file opens for reading; when it does not, reports why in the system's words
// ("pdfcore: cannot load PATH: No such file or directory").
bool CanRead(const std::string& path, std::ostream& err);
// Why the file does not open for reading, in the system's words; empty when it opens.
std::string OpenFailure(const std::string& path);
// Loads the file and opens it with the empty password or the one given; on failure reports
// why (an engine failure, "needs a password", "wrong password") and answers false.
bool LoadFile(Core::PDFFile& file, const std::string& path, std::ostream& err);
// Opens an encrypted file's security with the tool's password; reports and answers false when
// it does not open.
bool OpenSecurity(Core::CryptSystem& crypt, const std::string& path, std::ostream& err);

// An engine failure as one plain line: "error code N: message" for the engine's exceptions (the
// report's location and markup left out), the message alone for a file that does not open or is
// no PDF, the text of any other; no line end.
std::string FailureText(const std::exception& failure);
// The same for a failure held; "an unknown failure" for one that is no std::exception.
std::string FailureText(const std::exception_ptr& failure);

// The one wording of pages a document does not have, for every command: "no page 9 (the
// document has 3 pages)", "no pages 7-9 (...)" for a range or a list.
std::string NoPageText(const std::string& pages, int64_t count);

// The object's PDF syntax; "(none)" for null.
std::string ObjectText(Core::PDFObject* object);

// The parts of the text between the separators ("a,,b" gives "a", "", "b"; a separator at the
// end gives no empty part after it).
std::vector<std::string> SplitText(const std::string& text, char separator);
// The shortest text that reads back as the same float, whatever the locale.
std::string FloatText(float value);
void AppendFloatText(std::string& text, float value);

// For commands that go through a document page after page, called after each page (counted
// from 1): every few pages the allocator's free pages go back to the system. Each page's
// memory is freed when the page goes, but the holes it leaves between what stays (fonts, the
// document's objects) would otherwise stay resident and add up over a long document.
void ReturnFreedMemoryAfterPage(int64_t pagesDone);

}  // namespace PdfcoreTool
