// The I/O service, the thread wrapper and the log writer.

#include <atomic>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "IoService.h"
#include "OnvifLog.h"
#include "SyncEvent.h"
#include "Thread.h"

namespace {

// Checks that one worker thread runs posted and dispatched handlers, that the thread wrapper
// starts a separate thread, and that the log writes only between open and close. sync_dispatch
// blocks its caller until the worker has run the handler, so the tests read plain locals
// afterwards without a lock. The later tests use the same call to wait for handlers they posted.
TEST(IoServiceTest, SyncDispatchFromAnotherThreadReturnsAfterTheWorkerRanIt)
{
    hl::io_service& io = hl::sdk_io_service();
    std::thread::id ranOn;
    bool ran = false;
    io.sync_dispatch([&] {
        ranOn = std::this_thread::get_id();
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

// A nested dispatch that queued its handler would leave the worker waiting for itself. Running it
// inline puts 1 before 2.
TEST(IoServiceTest, SyncDispatchOnTheWorkerRunsInline)
{
    hl::io_service& io = hl::sdk_io_service();
    std::vector<int> order;
    io.sync_dispatch([&] {
        io.sync_dispatch([&] { order.push_back(1); });
        order.push_back(2);
    });
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(IoServiceTest, PostedHandlersRunOnceEachInPostingOrder)
{
    hl::io_service& io = hl::sdk_io_service();
    std::vector<int> order;
    // Captures n by value, since each handler runs after the loop variable has moved on, and the
    // vector by reference.
    auto handler = [&order](int n) { return [&order, n] { order.push_back(n); }; };
    for (int i = 0; i < 50; ++i) {
        io.post(handler(i));
    }
    // Posts the value 7 a second time; it must appear at index 7 and again at the end, giving 51
    // entries.
    io.post(handler(7));
    // The empty handler queues behind the posted ones, so its return means they have all run and
    // order can be read.
    io.sync_dispatch([] {});
    ASSERT_EQ(order.size(), 51u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[std::size_t(i)], i);
    }
    EXPECT_EQ(order.back(), 7);
}

TEST(IoServiceTest, AThrowingHandlerDoesNotEndTheWorker)
{
    hl::io_service& io = hl::sdk_io_service();
    io.post([] { throw std::runtime_error("handler failure"); });
    bool ran = false;
    // Returns only if the worker survived the exception from the handler before it.
    io.sync_dispatch([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(ThreadTest, RunsTheFunctionOnADetachedThread)
{
    // A detached thread can't be joined, so the event is what tells the test that id has been
    // written.
    CSyncEvent done(true, false);
    std::thread::id id;
    hl::thread([&] {
        id = std::this_thread::get_id();
        done.Set();
    },
               1048576);
    ASSERT_TRUE(done.Wait(10000));
    EXPECT_NE(id, std::this_thread::get_id());
}

TEST(ThreadTest, AnImpossibleStackSizeThrowsInsteadOfPretendingToStart)
{
    // One byte is below the smallest stack a thread can have, so the failure must reach the caller
    // as an exception.
    EXPECT_THROW(hl::thread([] {}, 1), boost::system::system_error);
}

TEST(OnvifLogTest, WritesPrefixedLinesOnlyWhileTheFileIsOpen)
{
    const std::string path = ::testing::TempDir() + "onvif_log_test.log";
    // Removes a file left by an earlier run, so the pattern anchored at the start meets this run's
    // first line.
    std::remove(path.c_str());
    onvif_log(kOnvifLogModule, kOnvifLogPreview, "dropped %d\n", 1);
    ASSERT_TRUE(onvif_log_open(path.c_str()));
    onvif_log(kOnvifLogModule, kOnvifLogPreview, "stop \n");
    onvif_log(kOnvifLogModule, kOnvifLogMsg, "no newline");
    const std::string longText(200000, 'x');
    onvif_log(kOnvifLogModule, kOnvifLogPreview, "%s", longText.c_str());
    onvif_log_close();
    onvif_log(kOnvifLogModule, kOnvifLogPreview, "dropped too\n");
    EXPECT_FALSE(onvif_log_is_open());

    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    // The writer adds a newline even after a message that ends in one, so "stop \n" is followed by
    // an empty line.
    const std::regex first("^VNNetLog\\.PreviewStatus \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}:stop \n\n");
    EXPECT_TRUE(std::regex_search(text, first)) << text.substr(0, 100);
    EXPECT_NE(text.find("VNNetLog.MsgStatus "), std::string::npos);
    EXPECT_NE(text.find(":no newline\n"), std::string::npos);
    // A message longer than the line buffer is cut but still ends its line.
    EXPECT_EQ(text.back(), '\n');
    EXPECT_LT(text.size(), 102400u * 2);
    std::remove(path.c_str());
}

} // namespace
