/*
 * Gives the commands their common ground: one password for the whole process, opening and
 * unlocking of files, and the wording of failures, numbers and objects. The password has to be
 * stored, by TakePasswordOption or SetToolPassword, before a file is loaded, because OpenSecurity
 * reads it at that moment. LoadFile parses the file and then hands its security to OpenSecurity,
 * and what the engine throws while parsing becomes one line through FailureText. The functions
 * that take an error stream write the reason there themselves and answer false, so a caller only
 * has to stop.
 */
#include "tools/pdfcore/tool_support.h"

#include <charconv>
#include <ostream>
#include <sstream>
#include <system_error>

#include "common/strings/string_helpers.h"
#include "common/system/system_helpers.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/file.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/security/encryption/crypt_params.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/syntax/objects/pdf_object.h"
#include "engine/syntax/parser/pdf_file.h"

namespace PdfcoreTool {

namespace {

// Set once from the command line before the command runs.
std::u16string& PasswordCell() {
    static std::u16string password;
    return password;
}

}  // namespace

bool TakePasswordOption(std::vector<std::string>& arguments) {
    for (size_t k = 0; k < arguments.size(); ++k) {
        if (arguments[k] == "--password") {
            if (k + 1 >= arguments.size()) {
                return false;
            }
            PasswordCell() = StringHelpers::FromUtf8(std::string_view(arguments[k + 1]));
            // The value was copied above, since this erase moves the later arguments down. With
            // "a", "--password", "p", "b", k is 1 and "a", "b" remain. Only one pair is taken; a
            // second --password stays among the arguments.
            arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(k),
                            arguments.begin() + static_cast<std::ptrdiff_t>(k) + 2);
            return true;
        }
    }
    return true;
}

bool TakeFlag(std::vector<std::string>& arguments, const std::string& flag) {
    return std::erase(arguments, flag) > 0;
}

const std::u16string& ToolPassword() {
    return PasswordCell();
}

void SetToolPassword(const std::u16string& password) {
    PasswordCell() = password;
}

std::string FailureText(const std::exception& failure) {
    std::string text = failure.what();
    // The engine's report: "Message: TEXT\nIn file: ..." with the message box's link markup.
    constexpr std::string_view kLead = "Message: ";
    if (text.compare(0, kLead.size(), kLead) == 0) {
        // For "Message: Bad xref\nIn file: x" the line break is at 17 and the lead is 9 long, so 8
        // characters are kept: "Bad xref". Without a line break npos minus 9 is still larger than
        // any text, and substr stops at the end.
        text = text.substr(kLead.size(), text.find('\n') - kLead.size());
    }
    // Texts without the lead can still hold line breaks. Each is replaced by one space, so "\r\n"
    // leaves two.
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    if (const auto* engine = dynamic_cast<const Core::CCore_Exception*>(&failure)) {
        // A file that does not open or holds no PDF is told in words alone, as other tools
        // tell it ("No such file or directory").
        if (dynamic_cast<const Core::CFile_Exception*>(&failure) != nullptr &&
            (engine->GetCode() == 7 || engine->GetCode() == 8)) {
            // The reader's words for a file without a header, as the other readers put it.
            if (text == "PDF header id missing")
                return "not a PDF file: no %PDF- header in its first 256 bytes";
            return text;
        }
        return "error code " + std::to_string(engine->GetCode()) + ": " + text;
    }
    if (const auto* revision = dynamic_cast<const Core::UnsupportedCryptRevision*>(&failure)) {
        return "revision " + std::to_string(revision->GetRevision()) +
               " security is not supported (" + text + ")";
    }
    return text;
}

// Rethrowing is how the held failure's type is regained, so that the overload above can tell the
// kinds apart. A null pointer throws nothing and ends at the same words as a foreign type.
std::string FailureText(const std::exception_ptr& failure) {
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return FailureText(e);
    } catch (...) {
    }
    return "an unknown failure";
}

bool OpenSecurity(Core::CryptSystem& crypt, const std::string& path, std::ostream& err) {
    // The empty password is tried before the given one, so a file that opens without a password
    // never reports a wrong one.
    if (crypt.CheckUserPassword(u"") || crypt.CheckUserPassword(ToolPassword())) {
        return true;
    }
    if (ToolPassword().empty()) {
        err << "pdfcore: " << path << " needs a password\n";
    } else {
        err << "pdfcore: " << path << ": wrong password\n";
    }
    return false;
}

std::string OpenFailure(const std::string& path) {
    Core::File file;
    if (file.Open(path, true))
        return {};
    // The system's message for the error code is returned, and the empty string above stands for
    // success. The file is opened here only to find out, so a later open can still fail.
    return std::generic_category().message(file.GetOpenError());
}

bool CanRead(const std::string& path, std::ostream& err) {
    const std::string reason = OpenFailure(path);
    if (reason.empty())
        return true;
    err << "pdfcore: cannot load " << path << ": " << reason << "\n";
    return false;
}

bool LoadFile(Core::PDFFile& file, const std::string& path, std::ostream& err) {
    try {
        file.Load(path);
    } catch (const std::exception& e) {
        err << "pdfcore: cannot load " << path << ": " << FailureText(e) << "\n";
        return false;
    }
    return OpenSecurity(*file.GetCryptSystem(), path, err);
}

std::string NoPageText(const std::string& pages, int64_t count) {
    const bool several = pages.find_first_of(",-") != std::string::npos;
    return (several ? "no pages " : "no page ") + pages + " (the document has " +
           std::to_string(count) + (count == 1 ? " page)" : " pages)");
}

std::string ObjectText(Core::PDFObject* object) {
    if (object == nullptr) {
        return "(none)";
    }
    Core::CMemory_Output_Buffer out;
    // A failure becomes part of the text, so a listing of many objects goes on; what was written
    // before it is dropped.
    try {
        object->Save(out);
    } catch (const std::exception& e) {
        return std::string("(cannot be written: ") + e.what() + ")";
    }
    return out.GetString();
}

std::vector<std::string> SplitText(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    // getline yields nothing for an empty text, so the result is then an empty list and not one
    // empty part.
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

std::string FloatText(float value) {
    std::string text;
    AppendFloatText(text, value);
    return text;
}

void AppendFloatText(std::string& text, float value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    // to_chars writes no terminating zero, so the end comes from result.ptr. The 32 characters are
    // ample for the shortest form of a float.
    text.append(digits, result.ptr);
}

void ReturnFreedMemoryAfterPage(int64_t pagesDone) {
    // A trim walks the allocator's free lists and the next pages fault their memory in again:
    // after each page it cost a quarter more time, every 32 pages nothing measurable.
    constexpr int64_t kPages = 32;
    // Zero is also a multiple of 32, hence the first test. Pages 32 and 64 trigger the call, 31
    // and 33 do not.
    if (pagesDone > 0 && pagesDone % kPages == 0)
        SystemHelpers::ReturnFreedMemory();
}

}  // namespace PdfcoreTool
