// Opening the GMA preview (Choose_Plugin_Data 11) and the print callback the
// preview's windows print through: the sheet size, the working copies, the
// test picture, Accept and Cancel, and what a printed picture becomes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Drivers/plugin/counted_text.h"
#include "Drivers/plugin/gma_preview_choice.h"
#include "Drivers/plugin/preview_calls.h"
#include "Drivers/plugin/preview_print.h"
#include "Drivers/plugin/settings_entry.h"
#include "job_fixture.h"

namespace nj4 {
namespace {

// A preview window that edits the record and the working black-generation
// group and answers as told; also counts the settings dialogs opened.
class ScriptedDialogs : public DriverDialogs {
public:
    bool accept = false;
    int settingsOpened = 0;
    bool sawPicture = false;
    bool sawCallback = false;
    bool GmaPreview(Driver& d, GmaSettings& record) override {
        // Both flags are read during the call, since the picture and the callback must be in place
        // before the window opens.
        sawPicture = d.Preview.hasPicture();
        sawCallback = bool(d.PreviewPrint);
        // The edits are made whatever the answer will be, so that Cancel has something to discard.
        // The contrast and description go into the record passed in, X1 straight into the driver's
        // working group.
        record.contrast = 0.9;
        record.description.set("Edited");
        d.Profile.ucr.X1 = 0.25;
        return accept;
    }
    bool Settings(Driver&) override {
        ++settingsOpened;
        return false;
    }
};

// Notes what a job was prepared with.
class PreparedJobs : public BlankSeparation {
public:
    struct Job {
        std::int32_t inputType, sourceWidth, outWidth, outHeight;
        std::uint8_t gmaDisabled;
        std::string name;
    };
    std::vector<Job> jobs;
    // The values are copied at this moment because the driver puts some back after the job:
    // gmaDisabled is 1 here and 0 again once printing returns.
    void BuildTables(Driver& d, std::int32_t inputType, std::int32_t) override {
        jobs.push_back({inputType, d.Settings.SourceWidth, d.Settings.OutWidth, d.Settings.OutHeight,
                        d.Data.Gma.disabled, CountedToString(d.Settings.JobName)});
    }
};

class GmaPreviewChoice : public JobTest {
protected:
    // Points at the object owned by d.Dialogs, and is valid only as long as that is not replaced.
    ScriptedDialogs* dialogs = nullptr;
    void SetUp() override {
        JobTest::SetUp();
        auto owned = std::make_unique<ScriptedDialogs>();
        dialogs = owned.get();
        d.Dialogs = std::move(owned);
    }
};

TEST(GmaTestPicture, FourColumnsOfSixteenOutlinedSquares) {
    const ColourPicture p = GmaTestPicture();
    ASSERT_EQ(p.width, 80);
    ASSERT_EQ(p.height, 320);
    struct Case {
        int column, row;
        // In these rows the square's number, column * 16 + row, read as three base-4 digits gives
        // red, green and blue in steps of 85. Column 1, row 6 is 22 = 1*16 + 1*4 + 2, hence 85,
        // 85, 170.
        std::uint8_t r, g, b;
    } cases[] = {{0, 0, 0, 0, 0}, {3, 15, 255, 255, 255}, {1, 6, 85, 85, 170}, {2, 13, 170, 255, 85}};
    for (const Case& c : cases) {
        // Squares are 20 dots wide and high, so an offset of 10 lands in the middle.
        const std::uint8_t* inside = p.at(c.column * 20 + 10, c.row * 20 + 10);
        EXPECT_EQ(std::vector<int>(inside, inside + 3), (std::vector<int>{c.r, c.g, c.b}))
            << "column " << c.column << " row " << c.row;
        // The midpoints of the left, right, top and bottom edges; the OR below is zero only when
        // all three colour bytes are black.
        for (const auto& [x, y] : {std::pair{0, 10}, std::pair{19, 10}, std::pair{10, 0}, std::pair{10, 19}}) {
            const std::uint8_t* edge = p.at(c.column * 20 + x, c.row * 20 + y);
            EXPECT_EQ(edge[0] | edge[1] | edge[2], 0) << "outline of column " << c.column << " row " << c.row;
        }
    }
}

TEST_F(GmaPreviewChoice, PreparingHandsOverTheSheetTheCallbackTheWorkingGroupAndATestPicture) {
    // The sheet size is handed over in thousandths of the setting's unit, as a whole number: 902.4
    // becomes 902400 and 2.5 becomes 2500.
    d.Data.CustomWidth = 902.4f;
    d.Data.CustomLength = 2.5f;
    d.Data.Ucr.X1 = 0.75;
    // Set apart from the record's 0.75, so the check below proves that preparing copies the
    // record's group into the working one.
    d.Profile.ucr.X1 = 0;
    ASSERT_FALSE(d.PreviewPrint);
    ASSERT_TRUE(PrepareGmaPreview(d));
    EXPECT_EQ(d.Preview.mediaWidth, 902400);
    EXPECT_EQ(d.Preview.mediaLength, 2500);
    EXPECT_EQ(d.Profile.ucr.X1, 0.75);
    EXPECT_TRUE(d.PreviewPrint);
    EXPECT_EQ(std::make_pair(d.Preview.width, d.Preview.height), std::make_pair(80, 320));

    ColourPicture host(30, 20);  // the host's picture is kept
    SetPluginPreview(d, host);
    ASSERT_TRUE(PrepareGmaPreview(d));
    EXPECT_EQ(std::make_pair(d.Preview.width, d.Preview.height), std::make_pair(30, 20));
}

TEST_F(GmaPreviewChoice, AcceptTakesTheEditedRecordAndGroupCancelLeavesTheRecord) {
    // A copy of the whole record, compared byte for byte after Cancel to catch a change in any
    // field.
    const PluginDataRecord before = d.Data;
    dialogs->accept = false;
    EXPECT_EQ(ChooseData(d, kChooseGmaPreview), 0);
    EXPECT_TRUE(dialogs->sawPicture);
    EXPECT_TRUE(dialogs->sawCallback);
    EXPECT_EQ(std::memcmp(&before, &d.Data, sizeof before), 0) << "Cancel changes nothing in the record";
    EXPECT_EQ(d.Colour->gma.working.contrast, before.Gma.contrast) << "the core maps with the record again";

    dialogs->accept = true;
    EXPECT_EQ(ChooseData(d, kChooseGmaPreview), 1);
    EXPECT_EQ(d.Data.Gma.contrast, 0.9);
    EXPECT_EQ(d.Data.Gma.description.str(), "Edited");
    // This edit was made in d.Profile.ucr, so finding it here shows that Accept copies the working
    // group back into the record.
    EXPECT_EQ(d.Data.Ucr.X1, 0.25);
    EXPECT_EQ(d.Colour->gma.working.contrast, 0.9);
}

TEST_F(GmaPreviewChoice, TheCallbackPrintsLabWithoutMappingOpensSettingsAndIgnoresOtherKinds) {
    auto* jobs = new PreparedJobs;
    // The driver takes ownership; the raw pointer is kept only to read the recorded jobs.
    d.Separation.reset(jobs);
    ASSERT_TRUE(PrepareGmaPreview(d));
    d.Data.XResolution = d.Data.YResolution = 300;
    d.Data.Gma.disabled = 0;

    d.Colour->gma.working.contrast = d.Data.Gma.contrast + 0.25;  // as a window's editing leaves it
    nj4_bitmap* picture = nj4_bitmap_create(100, 40, 24);
    // The last two arguments are the picture's horizontal and vertical dots per inch. At 300 dpi
    // output its 100 columns at 50 become 600 and its 40 rows at 100 become 120.
    EXPECT_TRUE(PrintThroughPreview(d.PreviewPrint, kPreviewPrintBitmap, picture, 50, 100));
    ASSERT_EQ(jobs->jobs.size(), 1u);
    const PreparedJobs::Job& job = jobs->jobs[0];
    EXPECT_EQ(job.inputType, 2) << "Lab planes";
    EXPECT_EQ(job.gmaDisabled, 1) << "the picture is already mapped";
    EXPECT_EQ(job.name, kGmaSamplesName);
    EXPECT_EQ(job.sourceWidth, 100);
    EXPECT_EQ(job.outWidth, 100 * 300 / 50);
    EXPECT_EQ(job.outHeight, 40 * 300 / 100);
    EXPECT_TRUE(sink->closed());
    EXPECT_EQ(d.Data.Gma.disabled, 0) << "restored after the job";
    EXPECT_EQ(d.Colour->gma.working.contrast, d.Data.Gma.contrast) << "the record's mapping is applied again";

    // Kind 1 is neither a bitmap nor a settings request, so the job count stays at 1 and no dialog
    // opens.
    d.PreviewPrint(1, nullptr, 3, 4);  // no effect
    EXPECT_EQ(jobs->jobs.size(), 1u);
    EXPECT_EQ(dialogs->settingsOpened, 0);
    d.PreviewPrint(kPreviewPrintSettings, nullptr, 0, 0);
    EXPECT_EQ(dialogs->settingsOpened, 1);
    // The callback does not take the bitmap over, so it is freed here, after the last use.
    nj4_bitmap_free(picture);

    // With an empty callback the helper returns false instead of calling it.
    EXPECT_FALSE(PrintThroughPreview({}, kPreviewPrintBitmap, nullptr, 1, 1)) << "nothing installed";
}

TEST(ThumbnailResolution, ThePreviewWidthPrintsFiftyMillimetresWide) {
    // The resolution is width * 25.4 / 50, rounded to the nearest whole number: 320 gives 162.56
    // and so 163, and 1 gives 0.508 and so 1.
    struct Case {
        int width, dpi;
    } cases[] = {{320, 163}, {200, 102}, {1, 1}, {100, 51}};
    for (const Case& c : cases) EXPECT_EQ(ThumbnailPixelsPerInch(c.width), c.dpi) << c.width;
}

}  // namespace
}  // namespace nj4
