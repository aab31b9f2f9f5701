/*
 * Builds a toolbar through CommandBars, gives each clickable entry a handler object and routes
 * clicks to the handlers by command string. The constructor first removes leftover bars, then adds
 * its own, fills it and shows it last. Converting and the two options stay with the
 * DocumentConverter; the panel itself reads it only to set how the option entries look at the
 * start.
 */
#include "integrations/office/common/command_panel.h"

#include <stdexcept>
#include <system_error>

#include "common/logger/logger.h"
#include "platform/utf8/utf8.h"

namespace OfficeCommon {

CommandPanel::CommandPanel(std::shared_ptr<CommandBars> bars, DocumentConverter& converter,
                           const ButtonImages& images)
    : bars_(std::move(bars)) {
    // Bars of a run that did not end cleanly: a deletion moves the later bars down by one.
    for (int index = 1; index <= bars_->Count();) {
        // Count is read again on each pass and the index moves on only past a bar that stays.
        // After a deletion the next bar sits at the same index, so advancing there would skip the
        // second of two adjacent leftovers.
        if (bars_->Name(index) == kBarName)
            bars_->Delete(index);
        else
            ++index;
    }
    // Outside the try block, so that DeleteBar is called only once a bar has really been added.
    bars_->AddBar(kBarName);
    try {
        AddImageButton(kConvert, u"Convert", ButtonImages::kConvert,
                       std::make_unique<ConvertButtonEvent>(converter), images);
        AddImageButton(kConvertAndMail, u"Convert and Mail", ButtonImages::kConvertAndMail,
                       std::make_unique<ConvertAndMailButtonEvent>(converter), images);
        bars_->AddPopup(u"Options", u"Converting Options", true);
        // With null settings both option entries start up.
        const auto settings = converter.Settings();
        bars_->AddPopupButton(kChooseFileName, u"Choose the file name");
        Listen(kChooseFileName, std::make_unique<ChooseFileNameButtonEvent>(converter));
        bars_->SetState(kChooseFileName,
                        settings && settings->ChooseFileName ? kButtonDown : kButtonUp);
        bars_->AddPopupButton(kOpenAfterConverting, u"Open after converting");
        Listen(kOpenAfterConverting, std::make_unique<OpenAfterConvertingButtonEvent>(converter));
        bars_->SetState(kOpenAfterConverting,
                        settings && settings->OpenAfterConverting ? kButtonDown : kButtonUp);
        bars_->Show();
    } catch (...) {
        // The half-built bar goes with the refused connection.
        try {
            // The destructor does not run for an object whose constructor threw, so the bar has to
            // go here. A second failure is swallowed so that the caller gets the first exception.
            bars_->DeleteBar();
        } catch (...) {
        }
        throw;
    }
}

CommandPanel::~CommandPanel() {
    try {
        bars_->DeleteBar();
    } catch (const std::exception& error) {
        // An exception leaving a destructor would end the process, so a failure is only logged.
        Logger::Instance().WriteLine(Platform::Utf8::Decode(error.what()));
    } catch (...) {
        Logger::Instance().WriteLine(u"The toolbar could not be deleted.");
    }
}

void CommandPanel::AddImageButton(const std::u16string& command, const std::u16string& tooltip,
                                  int kind, std::unique_ptr<ButtonEvent> sink,
                                  const ButtonImages& images) {
    bars_->AddButton(command, tooltip, true);
    // A bitmap that does not load leaves the button without it.
    if (const auto ids = images.Lookup(kind)) {
        const std::filesystem::path picture = images.BitmapFile(ids->first);
        std::error_code error;
        // The overload with an error code answers false instead of throwing, so an unreadable path
        // costs the picture and not the whole panel.
        if (!picture.empty() && std::filesystem::is_regular_file(picture, error))
            bars_->SetPicture(command, picture, images.BitmapFile(ids->second));
    }
    Listen(command, std::move(sink));
}

void CommandPanel::Listen(const std::u16string& command, std::unique_ptr<ButtonEvent> sink) {
    // Thrown while the panel is being built, this lands in the constructor's handler, which takes
    // the bar away again.
    if (!sink->Connect(command))
        throw std::runtime_error("The button's handler is already connected.");
    sinks_.push_back(std::move(sink));
}

bool CommandPanel::Handles(const std::u16string& command) const {
    for (const auto& sink : sinks_) {
        if (sink->ConnectedCommand() == command)
            return true;
    }
    return false;
}

bool CommandPanel::Click(const std::u16string& command) {
    for (const auto& sink : sinks_) {
        if (sink->ConnectedCommand() == command) {
            // The button object lives for this one call and lets the handler set the state of the
            // entry that was clicked.
            CommandBarButton button(*bars_, command);
            return sink->OnClick(button);
        }
    }
    return false;
}

}  // namespace OfficeCommon
