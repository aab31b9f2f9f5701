#pragma once

#include <memory>
#include <string>

struct StampInfoCustom;
class wxWindow;

// Makes a custom stamp from a picture or a PDF page: it fills the record's name and document
// on OK. Its window is still to come: it answers Cancel (2) and writes a line to the process
// log.
class CustomStampDialog {
public:
    CustomStampDialog(std::shared_ptr<StampInfoCustom> record, wxWindow* parent)
        : record_(std::move(record)), parent_(parent) {}
    int ShowModal();
    const std::shared_ptr<StampInfoCustom>& GetRecord() const noexcept { return record_; }

private:
    std::shared_ptr<StampInfoCustom> record_;
    wxWindow* parent_;
};
