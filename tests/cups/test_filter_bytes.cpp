// The filter's page job with the real driver: the printer bytes equal those
// of the driver's own bitmap job (Plugin_Rip_BMP) for the same picture and
// settings, as `novajet4 rip`'s do (CliRip.BytesEqualThoseOfTheDriversBitmapJob):
// both hosts run their rows through the one job loop of the loader.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "filter_job.h"
#include "hosts/loader/host_session.h"
#include "novajet4/bitmap.h"
#include "plugin_binding.h"
#include "plugin_data_edit.h"
#include "temp_home.h"
#include "tests/support/raster_fixture.h"
#include "tests/support/file_contents.h"

namespace nj4 {
namespace {

namespace fs = std::filesystem;

// An RGB page with a colour in every pixel.
test::RasterPageSpec gradientPage(unsigned w, unsigned h, unsigned dpi) {
    test::RasterPageSpec p;
    p.width = w;
    p.height = h;
    p.dpi = dpi;
    p.widthPoints = double(w) * 72 / dpi;
    p.lengthPoints = double(h) * 72 / dpi;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            p.pixels.insert(p.pixels.end(), {std::uint8_t(255 * x / w), std::uint8_t(255 * y / h), std::uint8_t(90)});
    return p;
}

// Runs the filter's job for `page`; returns the driver's record as the job
// left it (the settings the filter chose).
PluginData filterJob(const test::RasterPageSpec& page, const cups::PrintOptions& options, const fs::path& dir,
                     const fs::path& out) {
    HostSession session(NJ4_PLUGIN_PATH, NJ4_SOURCE_DATA_DIR);
    const fs::path raster = dir / "page.ras";
    EXPECT_TRUE(test::writeRasterFile(raster.string(), {page}));
    cups::FilterSetup setup;
    setup.options = options;
    setup.hostFolder = dir;
    setup.title = "job";
    setup.outputFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    setup.messages = std::tmpfile();
    const int in = ::open(raster.c_str(), O_RDONLY);
    {
        cups::RasterInput input(in);
        EXPECT_EQ(cups::runFilterJob(cups::entryPointsOf(session.plugin()), setup, input), cups::JobResult::Printed);
    }
    ::close(in);
    ::close(setup.outputFd);
    std::fclose(setup.messages);
    return session.data();
}

// Plugin_Rip_BMP of the page's pixels with the record `data`, in a fresh session.
std::vector<std::uint8_t> bitmapJob(const test::RasterPageSpec& page, PluginData data, const fs::path& out) {
    HostSession session(NJ4_PLUGIN_PATH, NJ4_SOURCE_DATA_DIR);
    cups::setCountedString(data.OutputFile, out.string());
    session.setData(data);
    nj4_bitmap* bmp = nj4_bitmap_create(std::int32_t(page.width), std::int32_t(page.height), 32);
    for (unsigned y = 0; y < page.height; ++y) {
        std::uint8_t* px = nj4_bitmap_row(bmp, std::int32_t(y));
        const std::uint8_t* rgb = page.pixels.data() + std::size_t(y) * page.width * 3;
        for (unsigned x = 0; x < page.width; ++x) {
            px[4 * x] = rgb[3 * x + 2];
            px[4 * x + 1] = rgb[3 * x + 1];
            px[4 * x + 2] = rgb[3 * x];
            px[4 * x + 3] = 0;
        }
    }
    const std::int32_t dpi[2] = {std::int32_t(page.dpi), std::int32_t(page.dpi)};
    const CountedArg name("job");
    EXPECT_EQ(session.plugin().Plugin_Rip_BMP(bmp, 1, dpi, data.GmaSettings.disabled ? 0 : 1, name.get(), name.get()),
              0);
    nj4_bitmap_free(bmp);
    return nj4::test::readFileBytes(out);
}

TEST(FilterBytes, EqualThoseOfTheDriversBitmapJob) {
    struct Case {
        const char* printMode;
        int ditherMethod;
        unsigned dpi;  // of the raster; the print mode's resolution differs
    };
    for (const Case& c : {Case{"NORMAL", 0, 150}, Case{"DRAFT", 2, 100}}) {
        test::TempHome home;
        test::ScopedEnv quiet("OSTRANDRIP_STATUS", "quiet");
        cups::PrintOptions options;
        options.printMode = c.printMode;
        options.ditherMethod = c.ditherMethod;
        options.profile.kind = cups::ProfileChoice::Kind::None;
        options.useDefaultSeparation = true;
        const test::RasterPageSpec page = gradientPage(24, 10, c.dpi);
        const PluginData used = filterJob(page, options, home.path(), home.path() / "filter.prn");
        const auto filtered = nj4::test::readFileBytes(home.path() / "filter.prn");
        ASSERT_GT(filtered.size(), 64u) << c.printMode;
        EXPECT_EQ(filtered, bitmapJob(page, used, home.path() / "bitmap.prn")) << c.printMode;
    }
}

}  // namespace
}  // namespace nj4
