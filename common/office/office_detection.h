#pragma once

// Which office applications are installed, and in which generation, from the installed
// products alone: every query walks the whole list of products again.
class OfficeDetection {
public:
    enum Application { Outlook = 0, Word = 1, Excel = 2, PowerPoint = 3, Publisher = 4 };
    enum Generation { Office2003 = 0, Office2007 = 1, Office2010 = 2 };

    // Throws std::out_of_range for an index out of range.
    static bool IsApplicationInstalled(int application, int generation);
    // Generations 2003, 2007 and 2010 in this order.
    static bool IsApplicationInstalledAnyVersion(int application);
    static bool IsCompatibilityPackInstalled();
    static bool IsSuite2003Installed(int suite);
    static bool IsSuite2010Installed(int suite);
};
