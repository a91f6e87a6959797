/*
 * Loads a driver library with dlopen, finds its exports by name and carries calls and text across
 * the boundary. The constructor goes in stages (file check, load, Query_Printer, the remaining
 * names) and stops at the first of the first three that fails, leaving a message in error_. Valid
 * becomes 1 only once Query_Printer is found, and SetDatatype checks it, so the destructor runs
 * the same steps whichever stage was reached. Progress lines go to an optional log that the object
 * only borrows; it must outlive the object, since the destructor still writes to it.
 */
#include "hosts/loader/plugin_object.h"

#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <system_error>

#include "platform/ui.h"

namespace nj4 {

namespace {
constexpr int kLogRuleWidth = 49;
constexpr std::int32_t kHostWindowSelector = 23;

// Keeps only the low 32 bits of the address, so 0x7F0012345678 is logged as 12345678.
std::string Hex8(const void* p) {
    char text[17];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p) & 0xFFFFFFFFu));
    return text;
}
}  // namespace

// Leaves warned_ as it is, so a log enabled again after a failure goes quiet at the next failure
// without a second message box.
void PluginDebugLog::enable(std::filesystem::path file) {
    file_ = std::move(file);
    enabled_ = true;
}

void PluginDebugLog::write(const std::string& text) {
    if (!enabled_) return;
    const std::string line = text == "-" ? std::string(kLogRuleWidth, '-') : text;
    std::ofstream out(file_, std::ios::app);
    out << line << '\n';
    // Pushes the buffered line out before the stream is tested; otherwise a failed write would
    // only show when the stream is destroyed, after the test.
    out.flush();
    if (out) return;
    enabled_ = false;
    if (!warned_) {
        warned_ = true;
        platform::ui().messageBox(platform::MessageKind::Error, "Unable to append to Debug Log.",
                                  platform::Buttons(platform::Button::Ok));
    }
}

CountedArg::CountedArg(const std::string& text) {
    // The length must fit the one byte in front, so longer text is cut: 300 characters give a
    // length byte of 255 and the first 255 characters.
    const std::size_t n = text.size() < 255 ? text.size() : 255;
    bytes[0] = static_cast<std::uint8_t>(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i + 1] = static_cast<std::uint8_t>(text[i]);
}

TPluginObject::TPluginObject(const std::string& fileName, std::int64_t hostWindow, PluginDebugLog* log) : log_(log) {
    FileName.clear();
    Valid = 0;
    // The parameter named log hides the member function, hence this-> throughout the constructor.
    this->log(" Create Plugin: " + fileName);
    std::error_code ec;
    // The error_code overload does not throw on a file system error; a path that cannot be
    // examined counts as missing.
    if (fileName.empty() || !std::filesystem::is_regular_file(fileName, ec)) {
        error_ = "no plug-in library at '" + fileName + "'";
        return;
    }
    // RTLD_NOW resolves the library's function references here, so an unresolved one fails the
    // load instead of a later call in mid-job. RTLD_LOCAL keeps its symbols out of the lookup for
    // libraries loaded afterwards.
    Handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    this->log(" LoadLib: " + std::to_string(reinterpret_cast<std::uintptr_t>(Handle)));
    if (!Handle) {
        const char* why = dlerror();
        error_ = "cannot load '" + fileName + "': " + (why ? why : "unknown error");
        return;
    }
    FileName = fileName;
    Query_Printer = reinterpret_cast<Query_Printer_fn>(dlsym(Handle, "Query_Printer"));
    if (!Query_Printer) {
        // The library stays open on this path: loaded() is true while valid() is false, and the
        // destructor closes it.
        error_ = "'" + fileName + "' is not a driver library (no Query_Printer)";
        return;
    }
    Valid = 1;
    this->log(" Valid");
    Initialize_Plugin = reinterpret_cast<Initialize_Plugin_fn>(dlsym(Handle, "Initialize_Plugin"));
    this->log("-@Initialize_Plugin= " + Hex8(reinterpret_cast<const void*>(Initialize_Plugin)));
    bindAll();
    // Has to come after Valid is set and bindAll() has run, because SetDatatype returns 0 without
    // calling the driver until both are done.
    SetDatatype(kHostWindowSelector, std::to_string(hostWindow));
}

TPluginObject::~TPluginObject() {
    log("PI: DESTROY");
    // Must precede dlclose, since the entry point lies in the library's code. For an object that
    // is not valid this does nothing.
    SetDatatype(kHostWindowSelector, "0");
    if (Handle) dlclose(Handle);
}

template <typename F>
static void Bind(void* handle, F& fn, const char* name) {
    // A name the library does not export leaves a null pointer and records no error, so a caller
    // has to test the pointer before using it, as SetDatatype does.
    fn = reinterpret_cast<F>(dlsym(handle, name));
}

void TPluginObject::bindAll() {
// One token gives both the member and the exported name, so the two cannot drift apart.
#define NJ4_BIND(name) Bind(Handle, name, #name)
    NJ4_BIND(Plugin_Load_Profile);
    NJ4_BIND(Plugin_Free_Profile);
    NJ4_BIND(Set_Plugin_Preview);
    NJ4_BIND(Finalize_Plugin);
    NJ4_BIND(Set_Plugin_Data);
    NJ4_BIND(Get_Plugin_Data);
    NJ4_BIND(Choose_Plugin_Data);
    NJ4_BIND(Set_Plugin_Datatype);
    NJ4_BIND(Get_Plugin_Datatype);
    NJ4_BIND(Get_GMA_Data);
    NJ4_BIND(Get_GMA_Desc);
    NJ4_BIND(Get_Plugin_Settings);
    NJ4_BIND(Plugin_Rip_BMP);
    NJ4_BIND(Prepare_PrintJob);
    NJ4_BIND(Finalize_PrintJob);
    NJ4_BIND(Insert_SpotColor);
    NJ4_BIND(Force_InkColor);
    NJ4_BIND(Plugin_SpoolPrintJob);
    NJ4_BIND(Plugin_OpenPrinter);
    NJ4_BIND(Plugin_StartDoc);
    NJ4_BIND(Plugin_StartPage);
    NJ4_BIND(Plugin_StartCut);
    NJ4_BIND(Plugin_EndCut);
    NJ4_BIND(Plugin_EndPage);
    NJ4_BIND(Plugin_EndDoc);
    NJ4_BIND(Plugin_ClosePrinter);
    NJ4_BIND(Plugin_PrintRow);
    NJ4_BIND(Plugin_PrintVector);
    NJ4_BIND(Plugin_Status);
    NJ4_BIND(Plugin_CustomEvent);
#undef NJ4_BIND
}

// Counts the non-null pointers, 0 when loading stopped early. The list is separate from bindAll(),
// so a new entry point has to be added to both.
int TPluginObject::boundCount() const {
    const void* all[] = {
        reinterpret_cast<const void*>(Query_Printer),       reinterpret_cast<const void*>(Initialize_Plugin),
        reinterpret_cast<const void*>(Plugin_Load_Profile), reinterpret_cast<const void*>(Plugin_Free_Profile),
        reinterpret_cast<const void*>(Set_Plugin_Preview),  reinterpret_cast<const void*>(Finalize_Plugin),
        reinterpret_cast<const void*>(Set_Plugin_Data),     reinterpret_cast<const void*>(Get_Plugin_Data),
        reinterpret_cast<const void*>(Choose_Plugin_Data),  reinterpret_cast<const void*>(Set_Plugin_Datatype),
        reinterpret_cast<const void*>(Get_Plugin_Datatype), reinterpret_cast<const void*>(Get_GMA_Data),
        reinterpret_cast<const void*>(Get_GMA_Desc),        reinterpret_cast<const void*>(Get_Plugin_Settings),
        reinterpret_cast<const void*>(Plugin_Rip_BMP),      reinterpret_cast<const void*>(Prepare_PrintJob),
        reinterpret_cast<const void*>(Finalize_PrintJob),   reinterpret_cast<const void*>(Insert_SpotColor),
        reinterpret_cast<const void*>(Force_InkColor),      reinterpret_cast<const void*>(Plugin_SpoolPrintJob),
        reinterpret_cast<const void*>(Plugin_OpenPrinter),  reinterpret_cast<const void*>(Plugin_StartDoc),
        reinterpret_cast<const void*>(Plugin_StartPage),    reinterpret_cast<const void*>(Plugin_StartCut),
        reinterpret_cast<const void*>(Plugin_EndCut),       reinterpret_cast<const void*>(Plugin_EndPage),
        reinterpret_cast<const void*>(Plugin_EndDoc),       reinterpret_cast<const void*>(Plugin_ClosePrinter),
        reinterpret_cast<const void*>(Plugin_PrintRow),     reinterpret_cast<const void*>(Plugin_PrintVector),
        reinterpret_cast<const void*>(Plugin_Status),       reinterpret_cast<const void*>(Plugin_CustomEvent),
    };
    int n = 0;
    for (const void* p : all) n += p != nullptr;
    return n;
}

std::int32_t TPluginObject::SetDatatype(std::int32_t selector, const std::string& text) {
    if (!Valid || !Set_Plugin_Datatype) return 0;
    log("PI: SET DATATYPE " + std::to_string(selector) + " " + text);
    // The driver receives a pointer into this local buffer, which is gone once SetDatatype
    // returns.
    const CountedArg arg(text);
    return Set_Plugin_Datatype(selector, arg.get());
}

void TPluginObject::log(const std::string& text) {
    if (log_) log_->write(text);
}

}  // namespace nj4
