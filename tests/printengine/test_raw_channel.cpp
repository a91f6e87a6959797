// The spooler side of the engine: open, write, close over a sink.
#include <gtest/gtest.h>

#include "Drivers/printengine/print_engine_multi.h"
#include "tests/support/memory_sink.h"
#include "platform/ui.h"

namespace nj4 {
namespace {

TEST(RawChannel, OpenWriteCloseAndCounts) {
    HalftoneState hs;
    std::shared_ptr<test::SinkLog> sink = std::make_shared<test::SinkLog>();
    sink->deviceName = "memory-queue";
    // The sink reports one byte less than it was offered on each write, so the writes of 4 and 2
    // bytes count as 3 + 1 = 4.
    sink->shortBy = 1;
    TPrintEngine_Multi engine(hs, test::memoryOpener(sink));
    ASSERT_TRUE(engine.OpenJob(-1, "doc", "/tmp/out.prn"));
    // The log joins device number, document name and output path, which shows that OpenJob hands
    // all three to the opener.
    EXPECT_EQ(sink->opens, std::vector<std::string>{"-1|doc|/tmp/out.prn"});
    EXPECT_EQ(engine.IsOpen, 1);
    EXPECT_EQ(engine.WriteError, 0);
    EXPECT_EQ(engine.DeviceName, "memory-queue");
    engine.WriteData("abcd");
    engine.WriteData("ef");
    EXPECT_EQ(engine.BytesWritten, 4);  // what the sink reported, not what was offered
    EXPECT_EQ(engine.WriteError, 0);    // a short write is no error
    EXPECT_TRUE(engine.CloseJob());
    EXPECT_TRUE(sink->closed());
    EXPECT_EQ(engine.IsOpen, 0);
    EXPECT_TRUE(engine.CloseJob());  // again: harmless
}

TEST(RawChannel, WriteErrorLatches) {
    HalftoneState hs;
    std::shared_ptr<test::SinkLog> sink = std::make_shared<test::SinkLog>();
    // Indices count from 0, so it is the second write that fails.
    sink->failWrites = {1};
    TPrintEngine_Multi engine(hs, test::memoryOpener(sink));
    ASSERT_TRUE(engine.OpenJob(0, "doc", ""));
    engine.WriteData("one");
    EXPECT_EQ(engine.WriteError, 0);
    engine.WriteData("two");
    engine.WriteData("three");
    EXPECT_EQ(engine.WriteError, 1);
    // Only accepted bytes count: 3 for "one", none for "two", 5 for "three".
    EXPECT_EQ(engine.BytesWritten, 8);
    EXPECT_EQ(sink->writes.size(), 3u);  // writing goes on
    EXPECT_EQ(sink->text(), "onethree");
    // The first job is still open here; OpenJob itself has to reset the error flag and the byte
    // count.
    ASSERT_TRUE(engine.OpenJob(0, "doc", ""));  // a new job starts clean
    EXPECT_EQ(engine.WriteError, 0);
    EXPECT_EQ(engine.BytesWritten, 0);
}

TEST(RawChannel, FailedOpenLeavesErrorSetAndWritesFail) {
    HalftoneState hs;
    auto ui = std::make_shared<platform::ScriptedUi>();
    // The scripted UI replaces the one in use, so the message can be counted instead of shown. The
    // headless one is installed again further down, once the messages have been checked.
    platform::setUi(ui);
    std::shared_ptr<test::SinkLog> sink = std::make_shared<test::SinkLog>();
    sink->deviceName = "memory-queue";
    sink->refuseOpen = true;
    sink->openErrorCode = 13;
    TPrintEngine_Multi engine(hs, test::memoryOpener(sink));
    EXPECT_FALSE(engine.OpenJob(5, "doc", ""));
    ASSERT_EQ(ui->questions().size(), 1u);  // the refused document shows its error number
    EXPECT_EQ(ui->questions()[0].text, "13");
    // Both openers share this log, so the second engine is refused as well, but now without a
    // device name. The question count must stay at 1.
    sink->deviceName = "";  // no such queue: no message
    TPrintEngine_Multi other(hs, test::memoryOpener(sink));
    EXPECT_FALSE(other.OpenJob(7, "doc", ""));
    EXPECT_EQ(ui->questions().size(), 1u);
    platform::setUi(std::make_shared<platform::HeadlessUi>());
    EXPECT_EQ(engine.IsOpen, 0);
    EXPECT_EQ(engine.WriteError, 1);
    // Writing after a refused open must neither throw nor count bytes, and closing still succeeds.
    engine.WriteData("x");
    EXPECT_EQ(engine.BytesWritten, 0);
    EXPECT_TRUE(engine.CloseJob());
}

TEST(RawChannel, EmptyJobAndAbandon) {
    HalftoneState hs;
    std::shared_ptr<test::SinkLog> sink = std::make_shared<test::SinkLog>();
    TPrintEngine_Multi engine(hs, test::memoryOpener(sink));
    ASSERT_TRUE(engine.OpenJob(-1, "doc", ""));
    engine.CloseJob();
    EXPECT_TRUE(sink->closed());
    EXPECT_TRUE(sink->writes.empty());
    // The engine takes ownership of this sink through the unique_ptr. The test keeps the shared
    // log, so it can still see how the job ended.
    ASSERT_TRUE(engine.OpenJobOnSink(std::make_unique<test::MemorySink>(sink)));
    engine.AbandonJob();
    EXPECT_TRUE(sink->abandoned());
    EXPECT_EQ(engine.IsOpen, 0);
}

}  // namespace
}  // namespace nj4
