// The host side of the plug-in boundary: loads a driver library by file
// name, binds its 32 entry points by name and hands the driver the host's
// owner window (data type 23). Every host of this project reaches the driver
// only through this class.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "novajet4/plugin.h"

namespace nj4 {

// The debug log: off unless a host enables it; each line is appended to the
// file, which is opened and closed for every line.
class PluginDebugLog {
public:
    void enable(std::filesystem::path file);
    void disable() { enabled_ = false; }
    bool enabled() const { return enabled_; }
    // "-" is written as a line of 49 hyphens. A failed write disables the log
    // and shows "Unable to append to Debug Log." once.
    void write(const std::string& text);

private:
    bool enabled_ = false;
    bool warned_ = false;
    std::filesystem::path file_;
};

class TPluginObject {
public:
    // Loads and binds; the object stays empty (not valid) when the file is
    // missing, cannot be loaded or exports no Query_Printer. Does not call
    // Initialize_Plugin. hostWindow is handed over with data type 23.
    explicit TPluginObject(const std::string& fileName, std::int64_t hostWindow = 0, PluginDebugLog* log = nullptr);
    // Hands back the owner window ("0") and unloads.
    ~TPluginObject();
    TPluginObject(const TPluginObject&) = delete;
    TPluginObject& operator=(const TPluginObject&) = delete;

    // Forwards to Set_Plugin_Datatype when valid; 0 otherwise.
    std::int32_t SetDatatype(std::int32_t selector, const std::string& text);

    bool valid() const { return Valid != 0; }
    bool loaded() const { return Handle != nullptr; }
    const std::string& fileName() const { return FileName; }
    // What went wrong when the object stayed empty.
    const std::string& error() const { return error_; }

    void* Handle = nullptr;
    Query_Printer_fn Query_Printer = nullptr;
    Initialize_Plugin_fn Initialize_Plugin = nullptr;
    Plugin_Load_Profile_fn Plugin_Load_Profile = nullptr;
    Plugin_Free_Profile_fn Plugin_Free_Profile = nullptr;
    Set_Plugin_Preview_fn Set_Plugin_Preview = nullptr;
    Finalize_Plugin_fn Finalize_Plugin = nullptr;
    Set_Plugin_Data_fn Set_Plugin_Data = nullptr;
    Get_Plugin_Data_fn Get_Plugin_Data = nullptr;
    Choose_Plugin_Data_fn Choose_Plugin_Data = nullptr;
    Set_Plugin_Datatype_fn Set_Plugin_Datatype = nullptr;
    Get_Plugin_Datatype_fn Get_Plugin_Datatype = nullptr;
    Get_GMA_Data_fn Get_GMA_Data = nullptr;
    Get_GMA_Desc_fn Get_GMA_Desc = nullptr;
    Get_Plugin_Settings_fn Get_Plugin_Settings = nullptr;
    Plugin_Rip_BMP_fn Plugin_Rip_BMP = nullptr;
    Prepare_PrintJob_fn Prepare_PrintJob = nullptr;
    Finalize_PrintJob_fn Finalize_PrintJob = nullptr;
    Insert_SpotColor_fn Insert_SpotColor = nullptr;
    Force_InkColor_fn Force_InkColor = nullptr;
    Plugin_SpoolPrintJob_fn Plugin_SpoolPrintJob = nullptr;
    Plugin_OpenPrinter_fn Plugin_OpenPrinter = nullptr;
    Plugin_StartDoc_fn Plugin_StartDoc = nullptr;
    Plugin_StartPage_fn Plugin_StartPage = nullptr;
    Plugin_StartCut_fn Plugin_StartCut = nullptr;
    Plugin_EndCut_fn Plugin_EndCut = nullptr;
    Plugin_EndPage_fn Plugin_EndPage = nullptr;
    Plugin_EndDoc_fn Plugin_EndDoc = nullptr;
    Plugin_ClosePrinter_fn Plugin_ClosePrinter = nullptr;
    Plugin_PrintRow_fn Plugin_PrintRow = nullptr;
    Plugin_PrintVector_fn Plugin_PrintVector = nullptr;
    Plugin_Status_fn Plugin_Status = nullptr;
    Plugin_CustomEvent_fn Plugin_CustomEvent = nullptr;
    std::string FileName;
    std::uint8_t Valid = 0;

    // Number of the 32 names the library exports.
    int boundCount() const;

private:
    void log(const std::string& text);
    void bindAll();

    PluginDebugLog* log_;
    std::string error_;
};

// A counted string (length byte + up to 255 characters) for entry points.
struct CountedArg {
    std::uint8_t bytes[NJ4_COUNTED_STRING_SIZE] = {};
    explicit CountedArg(const std::string& text = "");
    const std::uint8_t* get() const { return bytes; }
    std::string str() const { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }
};

}  // namespace nj4
