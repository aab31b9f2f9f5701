#pragma once

#include <string>

namespace Common::Conversion {

// The options of one conversion job.
class ConversionSettings {
public:
    bool GetChooseFile() const noexcept { return chooseFile_; }
    void SetChooseFile(bool value) noexcept { chooseFile_ = value; }
    bool GetShowResultingPDF() const noexcept { return showResultingPdf_; }
    void SetShowResultingPDF(bool value) noexcept { showResultingPdf_ = value; }
    bool GetSendMailAfterConvert() const noexcept { return sendMailAfterConvert_; }
    void SetSendMailAfterConvert(bool value) noexcept { sendMailAfterConvert_ = value; }
    const std::u16string& GetOutputFile() const noexcept { return outputFile_; }
    void SetOutputFile(std::u16string value) { outputFile_ = std::move(value); }
    bool GetShowBaloon() const noexcept { return showBaloon_; }
    void SetShowBaloon(bool value) noexcept { showBaloon_ = value; }
    bool GetOffice() const noexcept { return office_; }
    void SetOffice(bool value) noexcept { office_ = value; }
    bool GetDisableSetDefaultPrinter() const noexcept { return disableSetDefaultPrinter_; }
    // It can only be switched on.
    void DisableSetDefaultPrinter() noexcept { disableSetDefaultPrinter_ = true; }

    bool operator==(const ConversionSettings&) const = default;

    // The fields in their archive order.
    template <typename Archive>
    void Serialize(Archive& archive) {
        archive.Field(u"ChooseFile", chooseFile_);
        archive.Field(u"ShowResultingPDF", showResultingPdf_);
        archive.Field(u"SendMailAfterConvert", sendMailAfterConvert_);
        archive.Field(u"OutputFile", outputFile_);
        archive.Field(u"ShowBaloon", showBaloon_);
        archive.Field(u"Office", office_);
        archive.Field(u"DisableSetDefaultPrinter", disableSetDefaultPrinter_);
    }

private:
    bool chooseFile_ = true;
    bool showResultingPdf_ = true;
    bool sendMailAfterConvert_ = false;
    std::u16string outputFile_;
    bool showBaloon_ = true;
    bool office_ = false;
    bool disableSetDefaultPrinter_ = false;
};

}  // namespace Common::Conversion
