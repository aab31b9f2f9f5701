#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Core {

// Root of the engine's exception tree. Catchers select by class; the code is chosen by the
// thrower. Constructing from a code and a message writes the exception text to the engine
// trace; copies (made while the exception propagates) write nothing.
class CCore_Exception : public std::runtime_error {
public:
    CCore_Exception(int32_t code, const std::string& message);
    CCore_Exception(const CCore_Exception&) = default;
    CCore_Exception& operator=(const CCore_Exception&) = default;
    ~CCore_Exception() override = default;

    int32_t GetCode() const noexcept { return code_; }
    // "Exception thrown: \n", the message, "Error code: " and the code.
    const std::string& GetExceptionText() const noexcept { return exceptionText_; }

private:
    int32_t code_;
    std::string exceptionText_;
};

#define CORE_DECLARE_EXCEPTION(Name, Base) \
    class Name : public Base {             \
    public:                                \
        using Base::Base;                  \
    }

CORE_DECLARE_EXCEPTION(CFile_Level_Exception, CCore_Exception);
CORE_DECLARE_EXCEPTION(CFile_Exception, CFile_Level_Exception);
CORE_DECLARE_EXCEPTION(CPDF_File_Structure_Exception, CFile_Level_Exception);
CORE_DECLARE_EXCEPTION(CTrailer_Exception, CPDF_File_Structure_Exception);
CORE_DECLARE_EXCEPTION(CObjects_Exception, CFile_Level_Exception);
CORE_DECLARE_EXCEPTION(CToken_Exception, CFile_Level_Exception);
CORE_DECLARE_EXCEPTION(CBuffer_Exception, CFile_Level_Exception);

CORE_DECLARE_EXCEPTION(CDocument_Structure_Exception, CCore_Exception);
CORE_DECLARE_EXCEPTION(CDocument_Exception, CDocument_Structure_Exception);
CORE_DECLARE_EXCEPTION(CPages_Tree_Exception, CDocument_Exception);
CORE_DECLARE_EXCEPTION(CPages_Tree_Element_Exception, CPages_Tree_Exception);
CORE_DECLARE_EXCEPTION(CPages_Tree_Leaf_Exception, CPages_Tree_Element_Exception);
CORE_DECLARE_EXCEPTION(CAnnotations_Exception, CPages_Tree_Leaf_Exception);
CORE_DECLARE_EXCEPTION(CResources_Exception, CPages_Tree_Leaf_Exception);
CORE_DECLARE_EXCEPTION(CFont_Exception, CResources_Exception);
CORE_DECLARE_EXCEPTION(CContent_Stream_Exception, CPages_Tree_Leaf_Exception);
CORE_DECLARE_EXCEPTION(COperation_Exception, CContent_Stream_Exception);
CORE_DECLARE_EXCEPTION(COperand_Exception, CContent_Stream_Exception);
CORE_DECLARE_EXCEPTION(CPages_Tree_Root_Exception, CPages_Tree_Exception);
CORE_DECLARE_EXCEPTION(COutline_Hierarchy_Exception, CDocument_Exception);
CORE_DECLARE_EXCEPTION(PDFActionException, CDocument_Exception);
CORE_DECLARE_EXCEPTION(CPage_Labels_Exception, CDocument_Exception);
CORE_DECLARE_EXCEPTION(CRoot_Exception, CDocument_Structure_Exception);

CORE_DECLARE_EXCEPTION(CGUI_Interaction_Exception, CCore_Exception);
CORE_DECLARE_EXCEPTION(AbsentProperSystemFontException, CGUI_Interaction_Exception);
CORE_DECLARE_EXCEPTION(CRendering_Exception, CGUI_Interaction_Exception);

#undef CORE_DECLARE_EXCEPTION

// The report text of a throw site: message, linked source file, function, line and the
// product version the engine was started with. Never throws.
std::string FormatExceptionMessage(std::string_view sourcePath, std::string_view function, int line,
                                   std::string_view message);

// "Core::CToken::Load_Token_Int" from a compiler signature such as
// "int Core::CToken::Load_Token_Int(Core::InputBuffer&)".
std::string QualifiedFunctionName(std::string_view prettyFunction);

// The product version shown in report texts; set once by the engine start-up.
void SetProductVersion(std::string version);
std::string ProductVersion();

}  // namespace Core

// The report text for the current source location.
#define CORE_EXCEPTION_MESSAGE(message)                                                          \
    ::Core::FormatExceptionMessage(__FILE__, ::Core::QualifiedFunctionName(__PRETTY_FUNCTION__), \
                                   __LINE__, (message))

// Throws an engine exception of the given class with a code and a located report text.
#define CORE_THROW(ExceptionClass, code, message) \
    throw ExceptionClass((code), CORE_EXCEPTION_MESSAGE(message))
