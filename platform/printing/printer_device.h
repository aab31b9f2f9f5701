#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/printing/device_mode.h"

typedef struct _http_s http_t;
typedef struct cups_dest_s cups_dest_t;
typedef struct _cups_dinfo_s cups_dinfo_t;

namespace Platform {

// The printer device context of a print job: the sheets are drawn with Cairo on a PDF surface
// whose bytes go to a CUPS destination as the one document of one job, or into a file. The
// job is created on CUPS with the first sheet, so that the settings changed after the start
// (orientation, colour, quality) become its attributes: orientation-requested, print-color-mode
// and print-quality; the copies, their collation, the paper source and the properties' options
// go with it too. Each sheet has the paper size of the settings at its start. One thread at a
// time.
class PrinterDevice {
public:
    explicit PrinterDevice(DeviceMode mode);
    // An unfinished job is aborted.
    ~PrinterDevice();
    PrinterDevice(const PrinterDevice&) = delete;
    PrinterDevice& operator=(const PrinterDevice&) = delete;

    // Starts the job: into `output` when it is not empty, else on the destination of the
    // settings. False when the file cannot be made or the destination is not known.
    bool StartDoc(const std::string& title, const std::filesystem::path& output);
    // Settings for the sheets still to come.
    void Reset(const DeviceMode& mode) { mode_ = mode; }
    const DeviceMode& GetDeviceMode() const noexcept { return mode_; }

    // A new sheet at the settings' paper size (swapped in landscape); false when the job could
    // not be created or its data not sent.
    bool StartPage();
    // The drawing context of the sheet, its units points from the top left; null between
    // sheets.
    cairo_t* GetContext() const noexcept { return sheet_; }
    // The sheet's size in points.
    double SheetWidth() const noexcept { return sheetWidth_; }
    double SheetHeight() const noexcept { return sheetHeight_; }
    bool EndPage();
    // Finishes the document and the job; false when the destination refused it.
    bool EndDoc();
    // Cancels the job on CUPS (a file is removed); nothing after it is sent.
    void AbortDoc();

    // The CUPS job, 0 before it was created and for a file.
    int GetJobId() const noexcept { return jobId_; }

    // Tenths of a millimetre to points.
    static double ToPoints(double tenthsOfMillimetre) { return tenthsOfMillimetre * 72.0 / 254.0; }

private:
    static cairo_status_t WriteData(void* closure, const unsigned char* data, unsigned int length);
    bool CreateJob();
    void CloseConnection();

    DeviceMode mode_;
    std::string title_;
    std::filesystem::path output_;
    std::ofstream file_;
    bool started_ = false;
    bool failed_ = false;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* sheet_ = nullptr;
    double sheetWidth_ = 0.0;
    double sheetHeight_ = 0.0;
    cups_dest_t* dest_ = nullptr;
    cups_dinfo_t* info_ = nullptr;
    http_t* http_ = nullptr;
    int jobId_ = 0;
};

}  // namespace Platform
