// The 32 exported entry points. Each is thin: it hands the call to the
// process-wide Driver and converts every failure to the entry point's result;
// no exception leaves the library.
#include <cstring>
#include <memory>

#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/plugin/counted_text.h"
#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/failure_report.h"
#include "Drivers/plugin/job.h"
#include "Drivers/plugin/job_record.h"
#include "Drivers/plugin/preview_calls.h"
#include "Drivers/plugin/profile_calls.h"
#include "Drivers/plugin/settings_entry.h"
#include "Drivers/plugin/settings_record.h"
#include "Drivers/plugin/spool_entry.h"
#include "Drivers/ui/qt_job_windows.h"
#include "Drivers/ui/window_dialogs.h"
#include "platform/system.h"
#include "platform/ui_qt.h"
#include "novajet4/host_string.h"
#include "novajet4/plugin.h"

// C linkage keeps the names unmangled and default visibility exports them even from a build that
// hides its symbols, so a host can look each one up by its plain name.
#define NJ4_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The library's driver, made when the library is loaded: switches from
// OSTRANDRIP_SWITCHES, engine class TPrintEngine_Multi, DebugPrintMode 0,
// and the driver's windows. The libraries under Qt that cannot be unloaded
// stay loaded when a host unloads the plug-in.
std::unique_ptr<nj4::Driver> MakeLibraryDriver() {
    nj4::platform::keepQtDependenciesLoaded();
    auto d = std::make_unique<nj4::Driver>();
    d->Switches = nj4::switchesFromEnvironment().switches;
    d->Dialogs = nj4::ui::MakeWindowDialogs();
    d->Windows = nj4::ui::MakeJobWindows();
    // The Driver constructor made its status while Windows was still null, so the status is made
    // again once the windows exist.
    d->Status = nj4::MakeJobStatus(d->Windows);
    return d;
}

// The const fixes the pointer only; the driver behind it changes with the calls and carries
// settings and job state from one entry point to the next.
const std::unique_ptr<nj4::Driver> g_driver = MakeLibraryDriver();

nj4::Driver& D() { return *g_driver; }

// No exception leaves the library: the reason goes to the user and the
// entry point returns its failure result.
template <typename R, typename F>
R Guard(R onFailure, F&& body) {
    // Callers name R themselves, so a bool or int from the body becomes the exported type. The
    // failure value follows the entry point: 0 for a choice or a missing bitmap, but 1 for the job
    // steps, where nonzero means failure.
    try {
        return body();
    } catch (...) {
        // Must stay inside the catch block, because the text is found by rethrowing the exception
        // being handled. The report itself is noexcept, so nothing escapes from here.
        nj4::ReportCurrentFailure(D());
        return onFailure;
    }
}

template <typename F>
void GuardVoid(F&& body) {
    // These entry points have no result, so the message is the host's user's only sign of a
    // failure.
    try {
        body();
    } catch (...) {
        nj4::ReportCurrentFailure(D());
    }
}

}  // namespace

NJ4_EXPORT void Query_Printer(PrinterInfo* info) {
    GuardVoid([&] {
        if (info) nj4::FillPrinterInfo(*info, D().Data);
    });
}

NJ4_EXPORT void Initialize_Plugin(void) {
    GuardVoid([] { nj4::InitializePlugin(D()); });
}

NJ4_EXPORT void Plugin_Load_Profile(void) {
    GuardVoid([] { nj4::PluginLoadProfile(D()); });
}

NJ4_EXPORT void Plugin_Free_Profile(void) {
    GuardVoid([] { nj4::PluginFreeProfile(D()); });
}

NJ4_EXPORT void Set_Plugin_Preview(HBITMAP_NJ4 bitmap) {
    // The caller keeps its handle: the picture is copied.
    GuardVoid([&] {
        // A null handle leaves the present preview picture in place.
        if (bitmap) nj4::SetPluginPreview(D(), nj4::PictureFromBitmap(*bitmap));
    });
}

NJ4_EXPORT void Finalize_Plugin(void) {
    GuardVoid([] { nj4::FinalizePlugin(D()); });
}

NJ4_EXPORT void Set_Plugin_Data(const void* data, int32_t size) {
    GuardVoid([&] { nj4::SetPluginData(D().Data, data, size); });
}

NJ4_EXPORT int32_t Get_Plugin_Data(void* data) {
    // A null buffer only asks for the size. Otherwise the record's bytes are copied as they lie in
    // memory, so its layout is part of the interface with the host.
    if (data) std::memcpy(data, &D().Data, nj4::kPluginDataSize);
    return nj4::kPluginDataSize;
}

NJ4_EXPORT uint8_t Choose_Plugin_Data(int32_t selector) {
    return Guard<uint8_t>(0, [&] { return nj4::ChooseData(D(), selector); });
}

NJ4_EXPORT uint8_t Set_Plugin_Datatype(int32_t selector, const uint8_t* text) {
    // CountedToString would turn null into an empty text; the check keeps a missing argument from
    // being stored as one.
    if (!text) return 0;
    return Guard<uint8_t>(0, [&] { return nj4::SetDatatype(D(), selector, nj4::CountedToString(text)); });
}

NJ4_EXPORT void Get_Plugin_Datatype(int32_t selector, uint8_t* text) {
    if (!text) return;
    // Set first, so that the host reads an empty text if GetDatatype throws. The buffer needs room
    // for 256 bytes: the length and up to 255 characters.
    text[0] = 0;
    GuardVoid([&] { nj4::WriteCounted(text, nj4::GetDatatype(D(), selector)); });
}

NJ4_EXPORT HBITMAP_NJ4 Get_GMA_Data(int32_t kind, int32_t /*param*/, int32_t width, int32_t height) {
    return Guard<HBITMAP_NJ4>(nullptr, [&] { return nj4::GetGmaData(D(), kind, width, height); });
}

NJ4_EXPORT void Get_GMA_Desc(int32_t /*ignored*/, uint8_t* text) {
    if (text) nj4::WriteCounted(text, nj4::kGmaDescText);
}

NJ4_EXPORT void Get_Plugin_Settings(PluginSettings* settings) {
    GuardVoid([&] {
        // The job record is refreshed even when the host passes null and takes no copy.
        nj4::RefreshPluginSettings(D().Settings, D().Data, nj4::platform::tickCount());
        if (settings) std::memcpy(settings, &D().Settings, sizeof(PluginSettings));
    });
}

NJ4_EXPORT uint8_t Plugin_Rip_BMP(HBITMAP_NJ4 bitmap, int32_t inputType, const int32_t* dpi, uint8_t applyGma,
                                  const uint8_t* jobName, const uint8_t* docName) {
    return Guard<uint8_t>(0, [&] {
        // Null names become empty strings, and RipBmp answers a null bitmap or dpi with 0.
        // applyGma holds for this job only: the record's disabled flag is put back afterwards.
        return nj4::RipBmp(D(), bitmap, inputType, dpi, applyGma != 0, nj4::CountedToString(jobName),
                           nj4::CountedToString(docName));
    });
}

NJ4_EXPORT uint8_t Prepare_PrintJob(int32_t sourceWidth, int32_t sourceHeight, int32_t outWidth, int32_t outHeight,
                                    int32_t inputType, const uint8_t* jobName) {
    // An exception while the name is converted counts as a failed preparation, which is 1 here and
    // not 0.
    return Guard<uint8_t>(1, [&] {
        return nj4::PreparePrintJob(D(), sourceWidth, sourceHeight, outWidth, outHeight, inputType,
                                    nj4::CountedToString(jobName));
    });
}

// No Guard is needed: each release step catches its own failure, so one that fails does not keep
// the later ones from running. The row pipeline goes first because its threads use the tables and
// the engine.
NJ4_EXPORT void Finalize_PrintJob(void) { nj4::FinalizePrintJob(D()); }

NJ4_EXPORT void Insert_SpotColor(int32_t red, int32_t green, int32_t blue, int32_t radius, int32_t L, int32_t a,
                                 int32_t b) {
    // Pipeline is null in a one-thread job, where no row can be in flight.
    GuardVoid([&] {
        // Rows in flight are separated with the tables as they were.
        if (D().Pipeline) D().Pipeline->Drain();
        D().Separation->InsertSpotColor(D(), red, green, blue, radius, L, a, b);
    });
}

NJ4_EXPORT int32_t Force_InkColor(int32_t, int32_t, int32_t) { return 0; }

NJ4_EXPORT int32_t Plugin_SpoolPrintJob(const char* fileName) {
    return Guard<int32_t>(0, [&] {
        const nj4::HostStringRef name(fileName);  // given back when the call returns
        return nj4::SpoolPrintJob(D(), name.text());
    });
}

// OpenPrinter catches its own failures and returns 1, also when no engine has been prepared.
NJ4_EXPORT uint8_t Plugin_OpenPrinter(void) { return nj4::OpenPrinter(D()); }

NJ4_EXPORT uint8_t Plugin_StartDoc(const uint8_t* docName) {
    // StartDoc has its own try block, but the name is converted before it is entered, so that step
    // needs the Guard.
    return Guard<uint8_t>(1, [&] { return nj4::StartDoc(D(), nj4::CountedToString(docName)); });
}

// Returns 0 even when the page could not be started; the reason is only shown as a warning.
NJ4_EXPORT int32_t Plugin_StartPage(int32_t page) { return nj4::StartPage(D(), page); }

NJ4_EXPORT int32_t Plugin_StartCut(void) { return nj4::StartCut(D()); }

NJ4_EXPORT void Plugin_EndCut(void) { nj4::EndCut(D()); }

// Rows still on the worker threads are drained before the engine ends the page, or the page end
// could overtake them in the output.
NJ4_EXPORT void Plugin_EndPage(void) { nj4::EndPage(D()); }

NJ4_EXPORT void Plugin_EndDoc(void) { nj4::EndDoc(D()); }

// Sets the job status to 1 before the output is finished, so Plugin_Status returns 1 from then on.
NJ4_EXPORT void Plugin_ClosePrinter(void) { nj4::ClosePrinter(D()); }

// A negative row hands over a source row to be separated; row 0 or above prints that output row
// from the last one separated, and the planes are not read. A source row that covers output rows 0
// and 1 takes three calls: -1, 0, 1. The result is 1 on failure. With row threads a write error
// can show on a later row, and the page's last row waits for all of them.
NJ4_EXPORT uint8_t Plugin_PrintRow(const uint8_t* plane1, const uint8_t* plane2, const uint8_t* plane3,
                                   const uint8_t* plane4, int32_t count, int32_t /*outWidth*/, int32_t row) {
    return nj4::PrintRow(D(), plane1, plane2, plane3, plane4, count, row);
}

// Waits for the rows in flight, so that the vector keeps its place in the output. Both values are
// narrowed to float, and the result is 0 even on failure.
NJ4_EXPORT int32_t Plugin_PrintVector(int32_t flags, double first, double second) {
    return nj4::PrintVector(D(), flags, first, second);
}

// The bitmap job loop polls the same value after each output row and stops when it is 1.
NJ4_EXPORT int32_t Plugin_Status(void) { return nj4::JobStatusValue(D()); }

NJ4_EXPORT int32_t Plugin_CustomEvent(int32_t, int32_t) { return 0; }
