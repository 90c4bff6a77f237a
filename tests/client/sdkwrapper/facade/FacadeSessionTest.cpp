// Sessions through the facade: a preview's statuses arrive only while its record is
// registered, a second stop changes nothing, refused starts leave nothing registered, and
// delChannel tells which sessions still use the device.

#include <gtest/gtest.h>

#include <QImage>

#include "FacadeDeviceTest.h"
#include "FacadeTestSupport.h"
#include "PlayLibraryEnvironment.h"
#include "TestMedia.h"
#include "VNEventTypes.h"
#include "WrapperTestSupport.h"
#include "devBase.h"
#include "vnDev.h"
#include "TestParts.h"

namespace media = vn::testmedia;

namespace {

VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

using facadetest::Recorder;
using facadetest::SessionCount;
using facadetest::WaitUntil;

devsim::SimStreamSource PatternSource()
{
    media::StreamSpec spec;
    spec.frames = 50;
    devsim::SimStreamSource source;
    for (const auto& f : media::VideoFrames(spec)) source.frames.push_back(f.bytes());
    return source;
}

class FacadeSession : public facadetest::FacadeDeviceTest {
protected:
    void SetUp() override
    {
        FacadeDeviceTest::SetUp();
        if (sim) sim->SetStreamSource(PatternSource());
    }
};

TEST_F(FacadeSession, PreviewStatusesOnlyWhileRegistered)
{
    const char* const request = "{\"channel\": 0, \"stream type\": \"sub stream\", \"auto connect\": true}";
    // A status the session reports before its start has returned finds no record and is
    // dropped; on a loaded machine that can be the first one, so the start is repeated
    // until a run shows every status.
    void* handle = nullptr;
    bool everyStatus = false;
    for (int attempt = 0; attempt < 5 && !everyStatus; ++attempt) {
        if (handle != nullptr) dev->stopPreview(handle);
        recorder.seen.clear();
        handle = dev->startPreview(Stream(request));
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(SessionCount(), sessionsBefore + 1);
        for (const char* status : {"open stream success", "network frame arrieved"}) {
            EXPECT_TRUE(WaitUntil([&] { return recorder.hasStatus(VNEvent::Preview, status); }))
                << status << " " << ::testing::PrintToString(recorder.statuses(VNEvent::Preview));
        }
        everyStatus = recorder.hasStatus(VNEvent::Preview, "start open stream");
    }
    EXPECT_TRUE(everyStatus) << ::testing::PrintToString(recorder.statuses(VNEvent::Preview));
    for (const auto& e : recorder.ofType(VNEvent::Preview)) EXPECT_EQ(e.user, &marker);
    bool inUse = false;
    dev->delChannel(inUse);
    EXPECT_TRUE(inUse) << "a running preview uses the device";

    dev->stopPreview(handle);
    EXPECT_EQ(SessionCount(), sessionsBefore);
    facadetest::Drain();
    const std::size_t delivered = recorder.seen.size();
    facadetest::Spin(2000);
    EXPECT_EQ(recorder.seen.size(), delivered) << "nothing after the stop";

    dev->stopPreview(handle);  // a second stop finds no record
    EXPECT_EQ(SessionCount(), sessionsBefore);
    inUse = false;
    dev->delChannel(inUse);
    EXPECT_FALSE(inUse);
    EXPECT_TRUE(connection.ofType(VNEvent::Preview).empty());
}

TEST_F(FacadeSession, RefusedStartsLeaveNothingRegistered)
{
    // Starts the wrapper refuses (searches without their times, a playback with a broken
    // time, downloads of no reported file, and kinds this build does not offer): their
    // records are freed.
    const _Record_Params_ search{&recorder, &marker, "{\"channel\": 0}"};
    EXPECT_EQ(dev->searchRecordByDay(search), nullptr);
    EXPECT_EQ(dev->searchRecordByMonth(search), nullptr);
    EXPECT_EQ(dev->startRemotePlay(Stream(R"({"begin time": "2024-05-06 10", "end time": "2024-05-06 11:00:00"})")),
              nullptr);
    EXPECT_EQ(dev->startDownloadByFile(Stream("{}")), nullptr);
    EXPECT_EQ(dev->startDownloadByTime(Stream("{}")), nullptr);
    EXPECT_EQ(dev->startTalkToDev(Stream("{}")), nullptr);
    EXPECT_EQ(dev->startTalkToCh(Stream("{}")), nullptr);
    EXPECT_EQ(dev->startSyncPlayback(QList<void*>() << &marker, Stream("{}")), nullptr);
    EXPECT_EQ(dev->startPreview(Stream("not json")), nullptr);
    // The face sessions are offered; once stopped they leave nothing registered. They may
    // report their opening before they stop, so they report to a receiver of their own.
    Recorder faceRecorder;
    void* faceParam = dev->startHumanFaceParam(&faceRecorder, &faceRecorder);
    EXPECT_NE(faceParam, nullptr);
    EXPECT_EQ(dev->stopHumanFaceParam(faceParam), 0);
    void* faceReport = dev->startHumanFaceAlarmReport(&faceRecorder);
    EXPECT_NE(faceReport, nullptr);
    EXPECT_EQ(dev->stopHumanFaceAlarmReport(faceReport), 0);
    EXPECT_EQ(SessionCount(), sessionsBefore);
    _VNRemote_Test_ test{1, QString("{}"), &recorder};
    EXPECT_EQ(dev->remoteTestStart(test), nullptr);
    EXPECT_EQ(dev->upgradeStart(_VNUpgrade_Test_{"{}", &recorder, &marker}), nullptr);
    {
        QMutexLocker lock(&devBase::s_devMutex);
        EXPECT_TRUE(vnDev::m_remotTest.isEmpty());
    }
    dev->stopRecordSearch(nullptr);
    dev->remoteTestStop(nullptr);
    dev->upgradeStop(nullptr);
    int unknownJob = 0;
    dev->remoteTestStop(&unknownJob);  // not a job of this registry: nothing is freed
    dev->upgradeStop(&unknownJob);
    facadetest::Spin(100);
    EXPECT_TRUE(recorder.seen.empty());
}

// delChannel over records of every kind, of this device and of another.
TEST_F(FacadeSession, DelChannelOnlyForThisDevicesPreviewsAndPlaybacks)
{
    int otherDevice = 0;
    const struct {
        int kind;
        bool thisDevice;
        bool inUse;
    } cases[] = {
        {VNEvent::Preview, true, true},         {VNEvent::RemotePlay, true, true},
        {VNEvent::RecordByDay, true, false},    {VNEvent::RecordByMonth, true, false},
        {VNEvent::DownloadByFile, true, false}, {VNEvent::DownloadByTime, true, false},
        {VNEvent::TalkToDev, true, false},      {VNEvent::TalkToChannel, true, false},
        {VNEvent::FaceAlarm, true, false},      {VNEvent::FaceRequest, true, false},
        {VNEvent::Preview, false, false},       {VNEvent::RemotePlay, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << (c.thisDevice ? " this device" : " another device"));
        SessionRecord record{&recorder, nullptr, dev, c.kind, c.thisDevice ? dev->device : &otherDevice};
        {
            std::unique_lock<WriterFirstLock> lock(devBase::m_mutex);
            devBase::m_previews.insert(&record, &record);
        }
        bool inUse = false;
        dev->delChannel(inUse);
        EXPECT_EQ(inUse, c.inUse);
        {
            std::unique_lock<WriterFirstLock> lock(devBase::m_mutex);
            devBase::m_previews.remove(&record);
        }
    }
    bool already = true;
    dev->delChannel(already);
    EXPECT_TRUE(already) << "a flag already set stays set";
    devBase* bare = devBase::createDev(7);  // no back end: no device handle
    SessionRecord nullDevice{&recorder, nullptr, bare, VNEvent::Preview, nullptr};
    {
        std::unique_lock<WriterFirstLock> lock(devBase::m_mutex);
        devBase::m_previews.insert(&nullDevice, &nullDevice);
    }
    bool inUse = false;
    bare->delChannel(inUse);
    EXPECT_FALSE(inUse) << "a facade without a device handle uses nothing";
    {
        std::unique_lock<WriterFirstLock> lock(devBase::m_mutex);
        devBase::m_previews.remove(&nullDevice);
    }
    devBase::destroyDev(&bare);
}

}  // namespace
