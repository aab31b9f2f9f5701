#pragma once

#include <memory>
#include <string>

#include "engine/document/structure/pdf_action.h"

namespace Core {

class CPDF_Destination;
class PDFFileSpecification;
class PDFObjectString;

// Go to a destination of this document.
class PDFActionGoTo final : public PDFAction {
public:
    // Takes the destination; a null one becomes a default destination.
    PDFActionGoTo(CPDF_Root* catalog, std::unique_ptr<CPDF_Destination> destination);
    // Throws PDFActionException 39 "Required Action.D (GoTo Action)" without /D and 88 "Cant
    // find destination" when /D names none.
    PDFActionGoTo(CPDF_Root* catalog, const CPDF_Dictionary& dictionary);
    // The loaded action with the destination already read from its /D.
    PDFActionGoTo(CPDF_Root* catalog, const CPDF_Dictionary& dictionary,
                  std::unique_ptr<CPDF_Destination> destination);
    ~PDFActionGoTo() override;

    // The GoTo of a loaded action dictionary; null when its /D names no destination of the
    // document, which the catalog counts instead of throwing: a document with thousands of
    // dangling links would otherwise trace every one. Throws as the constructor without /D.
    static std::shared_ptr<PDFActionGoTo> Read(CPDF_Root* catalog,
                                               const CPDF_Dictionary& dictionary);

    std::shared_ptr<PDFObjectDictionary> Save(const PDFObject* next) override;
    const CPDF_Destination& GetDestination() const noexcept { return *destination_; }

private:
    std::unique_ptr<CPDF_Destination> destination_;
};

// Go to a destination of another document.
class PDFActionGoToR final : public PDFAction {
public:
    // The path is turned into a plain file specification.
    PDFActionGoToR(CPDF_Root* catalog, std::shared_ptr<CPDF_Destination> destination,
                   const std::string& path);
    // Throws COutline_Hierarchy_Exception 39 "Required Action.D (GoToR Action)" without /D or
    // /F. An /F that is no dictionary (a file specification string) leaves no specification;
    // such an action writes its loaded dictionary back, so that /F is kept.
    PDFActionGoToR(CPDF_Root* catalog, const CPDF_Dictionary& dictionary);
    ~PDFActionGoToR() override;

    std::shared_ptr<PDFObjectDictionary> Save(const PDFObject* next) override;
    std::shared_ptr<CPDF_Destination> GetDestination() const { return destination_; }
    std::shared_ptr<PDFFileSpecification> GetFileSpecification() const {
        return fileSpecification_;
    }
    bool IsNewWindow() const noexcept { return newWindow_; }

private:
    std::shared_ptr<CPDF_Destination> destination_;
    std::shared_ptr<PDFFileSpecification> fileSpecification_;
    bool newWindow_ = true;
};

// Go to a destination in an embedded document. The model reads the destination and the target
// name; it writes the loaded dictionary back.
class PDFActionGoToE final : public PDFAction {
public:
    enum class Relation { kParent, kChild };

    // Throws COutline_Hierarchy_Exception 39 "Required Action.D (GoToR Action)" without /D.
    PDFActionGoToE(CPDF_Root* catalog, const CPDF_Dictionary& dictionary);
    ~PDFActionGoToE() override;

    std::shared_ptr<CPDF_Destination> GetDestination() const { return destination_; }
    // The target's /N for a child target; null when there is none.
    const PDFObjectString* GetTargetName() const noexcept { return targetName_.get(); }
    Relation GetRelation() const noexcept { return relation_; }
    bool IsNewWindow() const noexcept { return newWindow_; }

private:
    std::shared_ptr<CPDF_Destination> destination_;
    bool newWindow_ = true;
    // Without a recognised /R the target is taken for the parent.
    Relation relation_ = Relation::kParent;
    std::unique_ptr<PDFObjectString> targetName_;
};

// Open a file.
class PDFActionLaunch final : public PDFAction {
public:
    PDFActionLaunch(CPDF_Root* catalog, const std::string& path);
    // With /Win the launch parameters are read and /F is not; without it /F is required
    // (COutline_Hierarchy_Exception 39 "Required Action.D (GoToR Action)").
    PDFActionLaunch(CPDF_Root* catalog, const CPDF_Dictionary& dictionary);
    ~PDFActionLaunch() override;

    std::shared_ptr<PDFObjectDictionary> Save(const PDFObject* next) override;
    std::shared_ptr<PDFFileSpecification> GetFileSpecification() const {
        return fileSpecification_;
    }
    bool IsNewWindow() const noexcept { return newWindow_; }
    const std::string& GetFileName() const noexcept { return fileName_; }
    const std::string& GetDefaultDirectory() const noexcept { return defaultDirectory_; }
    const std::string& GetOperation() const noexcept { return operation_; }
    const std::string& GetParameters() const noexcept { return parameters_; }

private:
    std::shared_ptr<PDFFileSpecification> fileSpecification_;
    bool newWindow_ = true;
    std::string fileName_;
    std::string defaultDirectory_;
    std::string operation_;
    std::string parameters_;
};

// Open a web page.
class PDFActionURI final : public PDFAction {
public:
    PDFActionURI(CPDF_Root* catalog, std::string uri);
    PDFActionURI(CPDF_Root* catalog, const CPDF_Dictionary& dictionary);

    std::shared_ptr<PDFObjectDictionary> Save(const PDFObject* next) override;
    const std::string& GetURI() const noexcept { return uri_; }
    void SetURI(std::string uri) { uri_ = std::move(uri); }

private:
    std::string uri_;
};

// Run a script.
class PDFActionJavaScript final : public PDFAction {
public:
    PDFActionJavaScript(CPDF_Root* catalog, std::string script);
    // /JS as a literal string, or a stream whose decoded data is the script.
    PDFActionJavaScript(CPDF_Root* catalog, const CPDF_Dictionary& dictionary);

    std::shared_ptr<PDFObjectDictionary> Save(const PDFObject* next) override;
    const std::string& GetScript() const noexcept { return script_; }
    void SetScript(std::string script) { script_ = std::move(script); }

private:
    std::string script_;
};

}  // namespace Core
