/*
 * Supplies the separation without tables, whose engine rows are just cleared, and the factory that
 * gives jobs the table-based one.
 */
#include "Drivers/plugin/job_separation.h"

#include "Drivers/plugin/table_separation.h"
#include "Drivers/printengine/print_engine.h"

namespace nj4 {

void BlankSeparation::AllocateBuffers(Driver&, std::int32_t sourceWidth, std::int32_t separationInks) {
    // assign replaces earlier rows, so another job can allocate again with other sizes.
    rows_.assign(static_cast<std::size_t>(separationInks),
                 std::vector<std::uint8_t>(static_cast<std::size_t>(sourceWidth) + 8, 255));
}

void BlankSeparation::ScaleRowToEngine(TPrintEngine& engine) { engine.ClearChannelRows(); }

std::unique_ptr<JobSeparation> MakeJobSeparation() { return std::make_unique<TableSeparation>(); }

}  // namespace nj4
