// WS-Discovery searches against simulated targets, run by InNetns.sh in a private network
// namespace whose loopback can multicast and carries two IPv4 addresses: a Probe goes out
// through each, every target hears both, and nothing leaves the machine.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "OnvifTiming.h"
#include "ProbeMatchReader.h"
#include "SearchDev.h"
#include "SimDiscoveryTarget.h"
#include "VNOnvif.h"

using onvifsim::SimDiscoveryConfig;
using onvifsim::SimDiscoveryTarget;

namespace {

// Receive time-out of 5 s shrunk to half a second.
constexpr unsigned kTimeScale = 10;
// Upper limit in real milliseconds, not shrunk by the time scale. The waits end as soon as their
// condition holds, so only a failing test takes this long.
constexpr int kWaitMs = 20000;

// Collects what a search delivers: records, then the null record.
struct Collector {
    // Guards the fields below, which the callback writes while the test waits in WaitDone.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<SearchDevRsp> records;
    int nulls = 0;
    bool recordAfterNull = false;

    static void Callback(const SearchDevRsp* device, void* user)
    {
        auto* self = static_cast<Collector*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        if (device == nullptr) {
            ++self->nulls;
        } else {
            // Once set it stays set, so a single record after the end is still seen when the test
            // looks.
            self->recordAfterNull |= self->nulls > 0;
            // Stores a copy, so later checks do not depend on the pointer outliving the call.
            self->records.push_back(*device);
        }
        self->changed.notify_all();
    }

    // Hands the search a plain pointer to this object, so the collector must stay in place until
    // the search is over.
    VNNetSearchDevParam Param()
    {
        VNNetSearchDevParam param{};
        param.callback = &Callback;
        param.userData = this;
        return param;
    }

    // Returns true at the first null record and false on time-out. The predicate also covers a
    // null that came before the wait began.
    bool WaitDone()
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(kWaitMs), [this] { return nulls > 0; });
    }

    // Groups the records by the text at offset 0, the device address. The result is a copy, so the
    // lock is not held while the test examines it.
    std::map<std::string, std::vector<SearchDevRsp>> ByAddress()
    {
        std::lock_guard<std::mutex> guard(lock);
        std::map<std::string, std::vector<SearchDevRsp>> out;
        for (const SearchDevRsp& r : records) {
            out[TextAt(r, 0)].push_back(r);
        }
        return out;
    }
};

class DiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* inNetns = std::getenv("VN_NETNS");
        if (inNetns == nullptr || std::string(inNetns) != "1") {
            // Leaves SetUp before the time scale is changed; the test body is then not run.
            GTEST_SKIP() << "needs a private network namespace (run through InNetns.sh); namespaces are refused here";
        }
        OnvifTiming::SetScale(kTimeScale);
        // The expected counts derive from this number, so the tests do not depend on the namespace
        // having exactly two addresses.
        interfaces = SearchDev::LocalAddresses().size();
        ASSERT_GE(interfaces, 1u);
    }
    void TearDown() override
    {
        for (auto& t : targets) {
            t->Stop();
        }
        // The scale is set through a static call and not per fixture, so it is put back for tests
        // that run afterwards.
        OnvifTiming::SetScale(1);
    }

    // Starts a target that answers with the given matches. It has to run before the search does,
    // or the target misses the Probes. The returned reference stays valid when more targets are
    // added, because the vector moves the owning pointers and not the targets.
    SimDiscoveryTarget& AddTarget(std::vector<onvifsim::SimProbeMatch> matches)
    {
        SimDiscoveryConfig config;
        config.matches = std::move(matches);
        targets.push_back(std::make_unique<SimDiscoveryTarget>(config));
        EXPECT_TRUE(targets.back()->Start());
        return *targets.back();
    }

    std::size_t interfaces = 0;
    std::vector<std::unique_ptr<SimDiscoveryTarget>> targets;
};

TEST_F(DiscoveryTest, TwoTargetsAreReportedOnEveryInterfaceThenTheEnd)
{
    SimDiscoveryTarget& hik =
        AddTarget({SimDiscoveryTarget::CameraMatch("127.0.0.1", 8080, "0011aabbccdd", "Hikvision-Camera", "DS-2CD")});
    SimDiscoveryTarget& acme = AddTarget({SimDiscoveryTarget::CameraMatch(
        "127.0.0.2", 8899, "001122334455", "Office-Cam", "X1", "onvif://www.onvif.org/vender/ACME")});

    Collector found;
    const VNNetSearchDevParam param = found.Param();
    void* handle = RORirurUearchDevStart(&param);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(found.WaitDone());
    EXPECT_EQ(found.nulls, 1);
    EXPECT_FALSE(found.recordAfterNull);
    // One Probe per local address reaches each target: with two addresses, two Probes.
    EXPECT_EQ(hik.Probes(), int(interfaces));
    EXPECT_EQ(acme.Probes(), int(interfaces));

    auto byAddress = found.ByAddress();
    ASSERT_EQ(byAddress.size(), 2u);
    // Answers are not merged: a target that hears two Probes yields two records with the same
    // address.
    ASSERT_EQ(byAddress["127.0.0.1"].size(), interfaces);
    ASSERT_EQ(byAddress["127.0.0.2"].size(), interfaces);

    const SearchDevRsp& h = byAddress["127.0.0.1"][0];
    // Both ports come from the one port of the service address.
    EXPECT_EQ(h.webPort, 8080);
    EXPECT_EQ(h.mediaPort, 8080);
    // Twelve bare hex digits become six pairs joined by dashes; name and hardware text are
    // expected in lower case.
    EXPECT_EQ(TextAt(h, 240), "00-11-aa-bb-cc-dd");
    EXPECT_EQ(TextAt(h, 320), "hikvision-camera");
    EXPECT_EQ(TextAt(h, 352), "ds-2cd");
    // This target was given no vendor scope, and its name starts with "Hikvision"; the other
    // target's vendor text is checked below.
    EXPECT_EQ(TextAt(h, 204), "HIK-IPC");
    EXPECT_EQ(ByteAt(h, 444), 1);
    EXPECT_EQ(ByteAt(h, 445), 1);
    EXPECT_EQ(h.channelCount, 1);

    const SearchDevRsp& a = byAddress["127.0.0.2"][0];
    EXPECT_EQ(a.webPort, 8899);
    EXPECT_EQ(TextAt(a, 240), "00-11-22-33-44-55");
    EXPECT_EQ(TextAt(a, 320), "office-cam");
    // The last part of the vendor scope ".../vender/ACME", in lower case.
    EXPECT_EQ(TextAt(a, 204), "acme");
    EXPECT_EQ(ByteAt(a, 444), 0);
    EXPECT_EQ(ByteAt(a, 445), 0);

    RORirurUearchDevStop(&handle);
    // Stopping takes the handle's address and clears it, so the caller is left with no stale
    // handle.
    EXPECT_EQ(handle, nullptr);
}

TEST_F(DiscoveryTest, WithoutTargetsOnlyTheEndIsReported)
{
    AddTarget({}); // hears the Probes and stays silent
    Collector found;
    const VNNetSearchDevParam param = found.Param();
    void* handle = RORirurUearchDevStart(&param);
    ASSERT_TRUE(found.WaitDone());
    EXPECT_EQ(found.nulls, 1);
    EXPECT_TRUE(found.records.empty());
    // Shows that the Probes did go out and were heard, so the empty result is not due to a search
    // that sent nothing.
    EXPECT_EQ(targets[0]->Probes(), int(interfaces));
    RORirurUearchDevStop(&handle);
}

TEST_F(DiscoveryTest, AStoppedSearchDeliversNothing)
{
    AddTarget({SimDiscoveryTarget::CameraMatch("127.0.0.1", 80, "0011aabbccdd", "cam", "hw")});
    Collector stopped;
    VNNetSearchDevParam param = stopped.Param();
    void* handle = RORirurUearchDevStart(&param);
    // Stops straight after the start, before the receive time-out has passed, so the end of the
    // search is still outstanding.
    RORirurUearchDevStop(&handle);
    EXPECT_EQ(handle, nullptr);

    // A search started afterwards ends after the stopped one would have delivered.
    Collector later;
    param = later.Param();
    void* second = RORirurUearchDevStart(&param);
    ASSERT_TRUE(later.WaitDone());
    // The same target answers this search, so the silence of the stopped one is not down to a dead
    // target.
    EXPECT_EQ(later.records.size(), interfaces);
    RORirurUearchDevStop(&second);
    {
        // The lock is still taken, because a wrong late delivery would write these fields from the
        // callback.
        std::lock_guard<std::mutex> guard(stopped.lock);
        EXPECT_TRUE(stopped.records.empty());
        EXPECT_EQ(stopped.nulls, 0);
    }
}

// Stops its search from inside the first call it gets. The handle is written under the lock
// by the start and by the stop in the callback.
struct StoppingCollector {
    std::mutex lock;
    std::condition_variable changed;
    int records = 0;
    int nulls = 0;
    void* handle = nullptr;
    bool stopped = false;

    static void Callback(const SearchDevRsp* device, void* user)
    {
        auto* self = static_cast<StoppingCollector*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        ++(device != nullptr ? self->records : self->nulls);
        // Called inside the callback with the lock held, so stopping must return without waiting
        // for this very callback to finish, or both would hang. It also clears the handle.
        RORirurUearchDevStop(&self->handle);
        self->stopped = true;
        self->changed.notify_all();
    }
};

TEST_F(DiscoveryTest, ASearchStoppedFromItsOwnCallbackDeliversNothingMore)
{
    AddTarget({SimDiscoveryTarget::CameraMatch("127.0.0.1", 80, "0011aabbccdd", "cam", "hw")});
    // A second target means more records are due after the first one, so a search that carried on
    // would be noticed.
    AddTarget({SimDiscoveryTarget::CameraMatch("127.0.0.2", 80, "0011aabbccee", "cam", "hw")});
    StoppingCollector stopping;
    VNNetSearchDevParam param{};
    param.callback = &StoppingCollector::Callback;
    param.userData = &stopping;
    // Taken before the start: the callback needs the same lock and so cannot run its body before
    // the handle has been stored. The wait below releases it.
    std::unique_lock<std::mutex> guard(stopping.lock);
    stopping.handle = RORirurUearchDevStart(&param);
    const bool stopped =
        stopping.changed.wait_for(guard, std::chrono::milliseconds(kWaitMs), [&] { return stopping.stopped; });
    // On time-out the search still points to the collector on this stack, so it is stopped before
    // the ASSERT below can leave the test.
    if (!stopped) {
        RORirurUearchDevStop(&stopping.handle);
    }
    // Released while the second search runs; otherwise a surplus callback of the first would block
    // on the lock and not be counted.
    guard.unlock();
    ASSERT_TRUE(stopped);

    // A search started now delivers after the stopped one's delivery has ended.
    Collector later;
    const VNNetSearchDevParam laterParam = later.Param();
    void* second = RORirurUearchDevStart(&laterParam);
    ASSERT_TRUE(later.WaitDone());
    RORirurUearchDevStop(&second);
    guard.lock();
    // The single call was a record and not the end, and neither the other records nor the null
    // followed it.
    EXPECT_EQ(stopping.records, 1);
    EXPECT_EQ(stopping.nulls, 0);
    EXPECT_EQ(stopping.handle, nullptr);
}

TEST_F(DiscoveryTest, MalformedAnswersAreDroppedOrCutAndTheOthersReported)
{
    onvifsim::SimProbeMatch noHttp = SimDiscoveryTarget::CameraMatch("127.0.0.3", 80, "0011aabbcc01", "a", "b");
    noHttp.xaddrs = "127.0.0.3/onvif/device_service";
    onvifsim::SimProbeMatch longHost = SimDiscoveryTarget::CameraMatch("127.0.0.4", 80, "0011aabbcc02", "a", "b");
    // A host of 300 characters is dropped, not cut: a shortened address would name another device.
    longHost.xaddrs = "http://" + std::string(300, '9') + ":80/onvif/device_service";
    onvifsim::SimProbeMatch longScopes =
        SimDiscoveryTarget::CameraMatch("127.0.0.5", 80, "0011aabbcc03", std::string(4000, 'N'), std::string(500, 'H'),
                                        "onvif://x/vender/" + std::string(1000, 'V'));
    // Four hex digits instead of twelve: the device is still reported, only with an empty MAC
    // address.
    onvifsim::SimProbeMatch shortMac = SimDiscoveryTarget::CameraMatch("127.0.0.6", 80, "0011", "a", "b");
    // One target per match, so each malformed answer arrives in a message of its own.
    for (const auto& m : {noHttp, longHost, longScopes, shortMac}) {
        AddTarget({m});
    }

    Collector found;
    const VNNetSearchDevParam param = found.Param();
    void* handle = RORirurUearchDevStart(&param);
    ASSERT_TRUE(found.WaitDone());
    auto byAddress = found.ByAddress();
    // Only the long scopes and the short MAC address are left. This has to be counted before the
    // lookups below, since operator[] on a map adds a missing key.
    EXPECT_EQ(byAddress.size(), 2u);
    ASSERT_EQ(byAddress["127.0.0.5"].size(), interfaces);
    const SearchDevRsp& cut = byAddress["127.0.0.5"][0];
    // Cut to leave room for the terminator: offsets 320 to 352 hold 31 characters and a zero,
    // offsets 204 to 240 hold 35 and a zero.
    EXPECT_EQ(TextAt(cut, 320), std::string(31, 'n'));
    EXPECT_EQ(TextAt(cut, 352), std::string(35, 'h'));
    EXPECT_EQ(TextAt(cut, 204), std::string(35, 'v'));
    ASSERT_EQ(byAddress["127.0.0.6"].size(), interfaces);
    EXPECT_EQ(TextAt(byAddress["127.0.0.6"][0], 240), "");
    RORirurUearchDevStop(&handle);
}

} // namespace
