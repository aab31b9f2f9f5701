#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The file managers' "Convert to PDF" entries: a handler object is made for one right click,
// takes the selection's drop list, says whether its two items are offered and, for a chosen
// item, starts the main program with the selection's first file. It converts nothing itself.
class PDFShellVerbs {
public:
    using HResult = int32_t;
    static constexpr HResult kOk = 0;
    static constexpr HResult kFail = static_cast<HResult>(0x80004005);
    static constexpr HResult kInvalidArg = static_cast<HResult>(0x80070057);
    // The menu request that asks for the default item only.
    static constexpr uint32_t kDefaultOnly = 0x1;

    static constexpr char16_t kSettingsKey[] = u"Software\\Vorla PDF\\Settings";
    static constexpr char16_t kSendMail[] = u"SendMail";
    static constexpr char16_t kConvertText[] = u"Convert to PDF";
    static constexpr char16_t kMailText[] = u"Convert to PDF and Email";
    // The pictures beside the two items.
    static constexpr int kConvertPicture = 202;
    static constexpr int kMailPicture = 201;

    // One entry of a context menu: a separator or an item with its command identifier.
    struct MenuEntry {
        bool separator = false;
        std::u16string text;
        int picture = 0;  // 0: none
        uint32_t command = 0;
        bool operator==(const MenuEntry&) const = default;
    };

    // The selection's files in drop-list order; a null list is a request without data. S_OK
    // when the items are offered, E_INVALIDARG when not.
    HResult Initialize(const std::vector<std::filesystem::path>* dropList);

    // Inserts the separator, the two items and a separator at `index` of `menu`, with the
    // command identifiers `firstCommand` + 0 to 3; nothing with kDefaultOnly. `used` is the
    // count of identifiers taken.
    HResult QueryContextMenu(std::vector<MenuEntry>& menu, uint32_t index, uint32_t firstCommand,
                             uint32_t lastCommand, uint32_t flags, uint32_t& used) const;

    // Runs the item at `offset` (1: convert, 2: convert and mail); a verb given by name
    // (`verb` not empty) is refused. Separators do nothing.
    HResult InvokeCommand(uint32_t offset, const std::string& verb = {}) const;

    // No help texts and no verb names: S_OK without text for offset 0, else E_INVALIDARG.
    HResult GetCommandString(uint32_t offset, std::u16string& text) const;

    // Starts the main program of the installation folder with the source path; with `mail`
    // first sets "SendMail". True when the program was started.
    bool LaunchMainProgram(bool mail) const;

    // The main program of an installation folder: "<folder>/vorla-pdf".
    static std::filesystem::path MainProgram(const std::u16string& folder);
    // Whether a file's name has an extension other than ".pdf" (any letter case).
    static bool IsConvertible(const std::filesystem::path& file);

    const std::filesystem::path& SourcePath() const noexcept { return sourcePath_; }
    // Why the last start of the main program failed, for its caller to tell; empty after one
    // that did not.
    const std::string& Failure() const noexcept { return failure_; }

private:
    std::filesystem::path sourcePath_;
    mutable std::string failure_;
};
