// The row separation a job uses: separated-row and preview buffers, the
// separation tables, the source-row separation, the scaling into the engine
// rows and the preview rows. The job entry points call only this interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Drivers/printengine/row_pipeline.h"
#include "Drivers/status/status_inputs.h"

namespace nj4 {

class TPrintEngine;
struct Driver;

class JobSeparation {
public:
    virtual ~JobSeparation() = default;

    // Prepare_PrintJob: buffers for the source width, then the tables.
    virtual void AllocateBuffers(Driver& driver, std::int32_t sourceWidth, std::int32_t separationInks) = 0;
    virtual void BuildTables(Driver& driver, std::int32_t inputType, std::int32_t separationInks) = 0;
    // A source row (count is cut to the source width).
    virtual void SeparateRow(Driver& driver, const std::uint8_t* plane1, const std::uint8_t* plane2,
                             const std::uint8_t* plane3, const std::uint8_t* plane4, std::int32_t count) = 0;
    // A row of two 24-bit ink pictures (K, C, M and Y, O, G amounts, 0 none).
    virtual void SeparateInkBitmapRow(Driver& driver, const std::uint8_t* pixels1, const std::uint8_t* pixels2,
                                      std::int32_t count) = 0;
    // Clears the engine rows and scales the separated rows into them.
    virtual void ScaleRowToEngine(TPrintEngine& engine) = 0;
    // Whole source rows separated and scaled on the row pipeline's workers,
    // once the tables are built, when this separation allows it; empty when
    // every row is separated by SeparateRow.
    virtual AheadSeparation Ahead() const { return {}; }
    // Rows separated that way become the separated rows, as if SeparateRow
    // had separated them (the next row's pixels past its count keep them).
    virtual void AdoptSeparatedRows(const AheadSeparation::Rows&) {}
    // Preview: its height (0 without preview) and the last row filled.
    virtual std::int32_t PreviewHeight() const = 0;
    virtual std::int32_t PreviewRow() const = 0;
    virtual void UpdatePreviewRow(Driver& driver, std::int32_t previewRow) = 0;
    // The preview planes for the status display.
    virtual status::PreviewView Preview() const = 0;
    virtual void InsertSpotColor(Driver& driver, std::int32_t red, std::int32_t green, std::int32_t blue,
                                 std::int32_t radius, std::int32_t L, std::int32_t a, std::int32_t b) = 0;
    // Why the last table build could not write its cache ("" when it could
    // or had no need to); the job goes on without it.
    virtual std::string CacheProblem() const { return {}; }
    // Finalize_PrintJob: the tables, then the buffers.
    virtual void ReleaseTables() = 0;
    virtual void ReleaseBuffers() = 0;
};

// A separation without tables (tests and jobs that need none): rows stay
// "no ink" (255); there is no preview and there are no spot colours.
class BlankSeparation : public JobSeparation {
public:
    void AllocateBuffers(Driver&, std::int32_t sourceWidth, std::int32_t separationInks) override;
    void BuildTables(Driver&, std::int32_t, std::int32_t) override {}
    void SeparateRow(Driver&, const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, const std::uint8_t*,
                     std::int32_t) override {}
    void SeparateInkBitmapRow(Driver&, const std::uint8_t*, const std::uint8_t*, std::int32_t) override {}
    void ScaleRowToEngine(TPrintEngine& engine) override;
    std::int32_t PreviewHeight() const override { return 0; }
    std::int32_t PreviewRow() const override { return -1; }
    void UpdatePreviewRow(Driver&, std::int32_t) override {}
    status::PreviewView Preview() const override { return {}; }
    void InsertSpotColor(Driver&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                         std::int32_t) override {}
    void ReleaseTables() override {}
    void ReleaseBuffers() override { rows_.clear(); }

private:
    std::vector<std::vector<std::uint8_t>> rows_;
};

std::unique_ptr<JobSeparation> MakeJobSeparation();

}  // namespace nj4
