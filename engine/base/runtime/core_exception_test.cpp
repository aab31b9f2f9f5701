/*
 * Checks the path from a throw site to a catcher: the signature is cut to a function name, the
 * report is formatted around it, and the exception wraps that report in its own text. The
 * formatter reads the product version from a process-wide store, so tests that compare whole
 * reports set it for a scope. The rest pins the class tree, at compile time by static assertions
 * and at run time by throwing.
 */
#include "engine/base/runtime/core_exception.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <type_traits>

namespace Core {
namespace {

// Sets the product version for one scope and puts the former one back, so that a test leaves the
// shared store as it found it. The old value is read in the initializer list, before the body
// overwrites it.
class ProductVersionScope {
public:
    explicit ProductVersionScope(std::string version) : saved_(ProductVersion()) {
        SetProductVersion(std::move(version));
    }
    ~ProductVersionScope() { SetProductVersion(saved_); }

private:
    std::string saved_;
};

TEST(FormatExceptionMessage, BuildsTheFiveLineReport) {
    ProductVersionScope version("0.1.0");
    std::string report = FormatExceptionMessage(
        "/src/core/tokens.cpp", "Core::CToken::Load_Token_Int", 977, "Token too long");
    EXPECT_EQ(report,
              "Message: Token too long\n"
              "In file: {hl}tokens.cpp{hl=file:///src/core/tokens.cpp}\n"
              "In function: Core::CToken::Load_Token_Int\n"
              "In line: 977\n"
              "Product Version: 0.1.0\n");
}

TEST(CoreException, ExceptionTextPutsTheCodeOnItsOwnLine) {
    ProductVersionScope version("0.1.0");
    std::string report = FormatExceptionMessage("/src/tokens.cpp", "Core::CToken::Load_Token_Int",
                                                977, "Token too long");
    CToken_Exception e(28, report);
    EXPECT_EQ(e.GetCode(), 28);
    EXPECT_EQ(std::string(e.what()), report);
    // The constructor puts nothing between message and code. The code gets its own line here
    // because the report ends in a line feed.
    EXPECT_EQ(e.GetExceptionText(), "Exception thrown: \n" + report + "Error code: 28");
    EXPECT_NE(e.GetExceptionText().find("\nError code: 28"), std::string::npos);
}

TEST(CoreException, BareMessageIsKeptAsGiven) {
    CCore_Exception e(0, "Abort save thread");
    EXPECT_STREQ(e.what(), "Abort save thread");
    // Without a closing line feed the code runs straight on from the message: "threadError code:
    // 0".
    EXPECT_EQ(e.GetExceptionText(), "Exception thrown: \nAbort save threadError code: 0");
}

TEST(CoreException, ThrowMacroLocatesTheThrowSite) {
    try {
        CORE_THROW(CBuffer_Exception, 5, "Flush buffer. Cannot open file.");
        FAIL();
    } catch (const CFile_Level_Exception& e) {
        std::string text = e.what();
        EXPECT_EQ(e.GetCode(), 5);
        EXPECT_EQ(text.rfind("Message: Flush buffer. Cannot open file.\nIn file: {hl}"
                             "core_exception_test.cpp{hl=file://",
                             0),
                  0u)
            << text;
        EXPECT_NE(text.find("\nIn function: "), std::string::npos);
        EXPECT_NE(text.find("\nIn line: "), std::string::npos);
    }
}

struct PrettyCase {
    const char* pretty;
    const char* expected;
};

// Lets the test library print the signature of a failing case instead of the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const PrettyCase& c) {
    return out << c.pretty;
}

class QualifiedFunctionNameTest : public ::testing::TestWithParam<PrettyCase> {};

TEST_P(QualifiedFunctionNameTest, StripsReturnTypeAndParameters) {
    EXPECT_EQ(QualifiedFunctionName(GetParam().pretty), GetParam().expected);
}

// The cases cover the two scans of the name finder. In "std::map<int, std::basic_string<char> >
// Core::B::Load(int)" the spaces inside the brackets do not count, so the name starts after the
// last outer space. In "operator()(int)" the first pair of parentheses belongs to the name and the
// second opens the parameters. "main" has neither and comes back whole.
INSTANTIATE_TEST_SUITE_P(
    Signatures, QualifiedFunctionNameTest,
    ::testing::Values(PrettyCase{"int Core::CToken::Load_Token_Int(Core::InputBuffer&)",
                                 "Core::CToken::Load_Token_Int"},
                      PrettyCase{"Core::PDFFile::PDFFile(const std::filesystem::path&)",
                                 "Core::PDFFile::PDFFile"},
                      PrettyCase{"static std::vector<int> Core::A::F(int) const", "Core::A::F"},
                      PrettyCase{"std::map<int, std::basic_string<char> > Core::B::Load(int)",
                                 "Core::B::Load"},
                      PrettyCase{"void* Core::C::Get()", "Core::C::Get"},
                      PrettyCase{"bool Core::D::operator()(int)", "Core::D::operator()"},
                      PrettyCase{"void Core::E<T>::Run() [with T = int]", "Core::E<T>::Run"},
                      PrettyCase{"main", "main"}));

// The tree is part of the contract: catchers select by class.
static_assert(std::is_base_of_v<std::runtime_error, CCore_Exception>);
static_assert(std::is_base_of_v<CFile_Level_Exception, CToken_Exception>);
static_assert(std::is_base_of_v<CFile_Level_Exception, CTrailer_Exception>);
static_assert(std::is_base_of_v<CPDF_File_Structure_Exception, CTrailer_Exception>);
static_assert(std::is_base_of_v<CFile_Level_Exception, CBuffer_Exception>);
static_assert(std::is_base_of_v<CPages_Tree_Leaf_Exception, CFont_Exception>);
static_assert(std::is_base_of_v<CResources_Exception, CFont_Exception>);
static_assert(std::is_base_of_v<CPages_Tree_Leaf_Exception, COperand_Exception>);
static_assert(std::is_base_of_v<CPages_Tree_Leaf_Exception, CAnnotations_Exception>);
static_assert(std::is_base_of_v<CPages_Tree_Exception, CPages_Tree_Root_Exception>);
// The root class is a sibling of the element class, so a handler for elements or leaves does not
// take it.
static_assert(!std::is_base_of_v<CPages_Tree_Element_Exception, CPages_Tree_Root_Exception>);
static_assert(std::is_base_of_v<CDocument_Exception, PDFActionException>);
static_assert(std::is_base_of_v<CDocument_Structure_Exception, CRoot_Exception>);
// The same holds one level higher: this class derives from the structure class directly, beside
// the document class.
static_assert(!std::is_base_of_v<CDocument_Exception, CRoot_Exception>);
static_assert(std::is_base_of_v<CGUI_Interaction_Exception, CRendering_Exception>);
static_assert(std::is_base_of_v<CGUI_Interaction_Exception, AbsentProperSystemFontException>);

TEST(CoreException, CatchersSelectByClass) {
    // Tells whether a leaf handler takes what the callable throws. The leaf handler must stand
    // before the root handler, since handlers are tried in order and the root would match every
    // engine exception. The last return is reached when nothing is thrown.
    auto catchesAsLeaf = [](auto thrower) {
        try {
            thrower();
        } catch (const CPages_Tree_Leaf_Exception&) {
            return true;
        } catch (const CCore_Exception&) {
            return false;
        }
        return false;
    };
    // The font class reaches the leaf class through the resources class, and the operation class
    // through the content stream class.
    EXPECT_TRUE(catchesAsLeaf([] { throw CFont_Exception(71, "font"); }));
    EXPECT_TRUE(catchesAsLeaf([] { throw COperation_Exception(58, "op"); }));
    EXPECT_FALSE(catchesAsLeaf([] { throw CPages_Tree_Root_Exception(42, "root"); }));
    EXPECT_FALSE(catchesAsLeaf([] { throw CToken_Exception(28, "token"); }));
}

}  // namespace
}  // namespace Core
