// The job separation through the separation tables (RGB, Lab) or the
// direct-ink routing, with the preview rows drawn by the status display.
#pragma once

#include "Drivers/plugin/job_separation.h"
#include "Drivers/separation/separation_rows.h"
#include "Drivers/separation/separation_state.h"
#include "Drivers/separation/table_builder.h"

namespace nj4 {

// Implements the job's separation interface by forwarding to the free functions of the separation
// code. The object owns the state and keeps no reference to the driver, which is passed in with
// the calls that need it.
class TableSeparation : public JobSeparation {
public:
    void AllocateBuffers(Driver& d, std::int32_t sourceWidth, std::int32_t separationInks) override;
    void BuildTables(Driver& d, std::int32_t inputType, std::int32_t separationInks) override;
    void SeparateRow(Driver& d, const std::uint8_t* plane1, const std::uint8_t* plane2, const std::uint8_t* plane3,
                     const std::uint8_t* plane4, std::int32_t count) override;
    void SeparateInkBitmapRow(Driver& d, const std::uint8_t* pixels1, const std::uint8_t* pixels2,
                              std::int32_t count) override;
    void ScaleRowToEngine(TPrintEngine& engine) override;
    // The returned functions refer to state_, so this object must neither move nor be destroyed
    // while they are in use.
    AheadSeparation Ahead() const override;
    // Brings rows separated through Ahead back into the state, so that later steps which read the
    // state see them.
    void AdoptSeparatedRows(const AheadSeparation::Rows& rows) override { nj4::AdoptSeparatedRows(state_, rows); }
    std::int32_t PreviewHeight() const override { return state_.PreviewHeight; }
    std::int32_t PreviewRow() const override { return state_.PreviewRow; }
    void UpdatePreviewRow(Driver& d, std::int32_t previewRow) override;
    status::PreviewView Preview() const override;
    void InsertSpotColor(Driver& d, std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t radius,
                         std::int32_t L, std::int32_t a, std::int32_t b) override;
    // Tables and row buffers are released separately, so either can go while the other stays.
    void ReleaseTables() override { FreeSeparationTables(state_); }
    void ReleaseBuffers() override { FreeSeparationRows(state_); }

    const SeparationState& State() const { return state_; }
    // Text from the latest BuildTables call; a MONO job resets it.
    std::string CacheProblem() const override { return lastBuild_.cacheError; }

private:
    SeparationState state_;
    TableBuildResult lastBuild_;
};

// The table build's view of a job of this driver.
TableJob MakeTableJob(Driver& d);

}  // namespace nj4
