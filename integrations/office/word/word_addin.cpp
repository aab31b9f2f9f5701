#include "integrations/office/word/word_addin.h"

#include "integrations/office/word/word_identity.h"
#include "integrations/office/word/word_strategies.h"

namespace WordAddIn {

namespace {

class WordHostAddIn : public OfficeExtension::HostAddIn {
public:
    const OfficeCommon::AddInIdentity& Identity() const override { return WordAddIn::Identity(); }
    std::shared_ptr<OfficeCommon::PrintStrategy> MakePrintStrategy(
        std::shared_ptr<OfficeExtension::OfficeApplication> application) const override {
        return std::make_shared<WordPrintStrategy>(std::move(application));
    }
    std::shared_ptr<OfficeCommon::FileNameStrategy> MakeFileNameStrategy(
        std::shared_ptr<OfficeExtension::OfficeApplication> application) const override {
        return std::make_shared<WordFileNameStrategy>(std::move(application));
    }
};

}  // namespace

std::unique_ptr<OfficeExtension::HostAddIn> MakeHostAddIn() {
    return std::make_unique<WordHostAddIn>();
}

}  // namespace WordAddIn
