#pragma once

namespace OutlookAddIn {

// The application name the conversion service keeps the mail add-in's options under.
inline constexpr char16_t kApplicationName[] = u"Outlook";
// The PDF's name for a display that shows no subject.
inline constexpr char16_t kDefaultFileName[] = u"Microsoft Office Outlook Item";
inline constexpr char16_t kErrorCaption[] = u"Microsoft Outlook";
inline constexpr char16_t kUnsupportedMessage[] =
    u"This version of Microsoft Outlook is not supported.";
// The oldest mail program the extension declares ("strict_min_version" of its manifest).
inline constexpr int kLowestMajorVersion = 115;

// The native messaging host that the extension connects to, the extension allowed to start it,
// and the host program's file name in the suite's program folder.
inline constexpr char kHostName[] = "org.vorla.outlookaddin";
inline constexpr char kExtensionId[] = "VorlaPDFOutLookPlugIn2007@vorla.org";
inline constexpr char kHostProgram[] = "vorla-outlookaddin";

}  // namespace OutlookAddIn
