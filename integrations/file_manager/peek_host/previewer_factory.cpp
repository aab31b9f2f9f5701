/*
 * Keeps the class identifier as normalised text, so creating a previewer comes down to one string
 * comparison.
 */
#include "integrations/file_manager/peek_host/previewer_factory.h"

PreviewerFactory::PreviewerFactory(PeekHandler::ProgramStarter starter)
    : starter_(std::move(starter)) {}

std::u16string PreviewerFactory::NormalisedClassId(const std::u16string& text) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (text.size() != 38 || text.front() != u'{' || text.back() != u'}')
        return {};
    std::u16string id = text;
    for (size_t at = 1; at + 1 < id.size(); ++at) {
        char16_t& c = id[at];
        // These offsets hold the dashes of the 8-4-4-4-12 grouping; the braces at 0 and 37 were
        // checked above.
        if (at == 9 || at == 14 || at == 19 || at == 24) {
            if (c != u'-')
                return {};
            continue;
        }
        if (c >= u'a' && c <= u'f')
            c = static_cast<char16_t>(c - u'a' + u'A');
        else if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return {};
    }
    return id;
}

void PreviewerFactory::SetCurrentCLSID(const std::u16string& clsid) {
    const std::u16string id = NormalisedClassId(clsid);
    clsid_ = id.empty() ? kNullClassId : id;
}

std::unique_ptr<PeekHandler> PreviewerFactory::CreateInstance() const {
    // clsid_ is either upper case or the null identifier here, so the letter case of the caller's
    // text has no effect.
    if (clsid_ != PeekHandler::kClassId)
        return nullptr;
    return std::make_unique<PeekHandler>(starter_);
}
