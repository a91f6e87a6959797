// The settings a host hands over: a settings blob (Set_Plugin_Data), then
// lines "selector=text" (Set_Plugin_Datatype), then every setting read back
// (Get_Plugin_Datatype) and a small job printed with them into memory. The
// blob comes first, cut from the rest at the first line "--".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/job.h"
#include "Drivers/plugin/settings_entry.h"
#include "Drivers/plugin/settings_record.h"
#include "fuzz/fuzz_support.h"
#include "platform/spooler.h"
#include "platform/ui.h"

namespace {

constexpr std::int32_t kLastSelector = 25;
constexpr std::int32_t kJobWidth = 21, kJobHeight = 3;
// Rows of ink amounts and codes: the job needs no separation tables, which
// would take most of each run to build.
constexpr std::int32_t kDirectInks = 5;

class CountingSink : public nj4::platform::RawJobSink {
public:
    std::size_t write(const void*, std::size_t count) override {
        bytes += count;
        return count;
    }
    bool close() override { return true; }
    void abandon() override {}
    bool failed() const override { return false; }
    std::string describe() const override { return "memory"; }
    std::size_t bytes = 0;
};

void PrintJob(nj4::Driver& d) {
    if (nj4::PreparePrintJob(d, kJobWidth, kJobHeight, kJobWidth, kJobHeight, kDirectInks, "fuzz") != 0) {
        nj4::FinalizePrintJob(d);
        return;
    }
    if (nj4::OpenPrinter(d) == 0 && nj4::StartDoc(d, "fuzz") == 0) {
        nj4::StartPage(d, 1);
        std::vector<std::uint8_t> plane(kJobWidth);
        for (std::int32_t r = 0; r < kJobHeight; ++r) {
            for (std::int32_t x = 0; x < kJobWidth; ++x) plane[std::size_t(x)] = std::uint8_t(x * 12 + r * 40);
            nj4::PrintRow(d, plane.data(), plane.data(), plane.data(), plane.data(), kJobWidth, -1);
            nj4::PrintRow(d, plane.data(), plane.data(), plane.data(), plane.data(), kJobWidth, r);
        }
        nj4::EndPage(d);
        nj4::EndDoc(d);
    }
    nj4::ClosePrinter(d);
    nj4::FinalizePrintJob(d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nj4::fuzz::ScratchFolder();
    const auto parts = nj4::fuzz::SplitInput(data, size, "\n--\n", 2);
    auto d = std::make_unique<nj4::Driver>();
    nj4::ResetSettings(d->Data, d->Profile.ucr, *d->Colour);
    d->UiOverride = std::make_shared<nj4::platform::ScriptedUi>();
    d->Opener = [](int, const std::string&, const std::string&) {
        nj4::platform::OpenResult o;
        o.sink = std::make_unique<CountingSink>();
        return o;
    };
    nj4::SetPluginData(d->Data, parts[0].data(), std::int32_t(parts[0].size()));
    if (parts.size() > 1) {
        for (const auto line :
             nj4::fuzz::SplitInput(reinterpret_cast<const std::uint8_t*>(parts[1].data()), parts[1].size(), "\n", 64)) {
            const std::size_t eq = line.find('=');
            std::int32_t selector = 0;
            if (eq == std::string_view::npos || !nj4::ParseInt32(std::string(line.substr(0, eq)), selector)) continue;
            if (selector == 23) continue;  // a window handle: the driver would take it as its owner window
            nj4::SetDatatype(*d, selector, std::string(line.substr(eq + 1)));
        }
    }
    for (std::int32_t selector = 0; selector <= kLastSelector; ++selector)
        nj4::fuzz::Use(nj4::GetDatatype(*d, selector));
    PrintJob(*d);
    return 0;
}
