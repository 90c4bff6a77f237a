// The facade's answers over back ends that refuse everything, the events each callback
// posts for a registered record, and the P2P status receiver.

#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "EventPayload.h"
#include "FacadeTestSupport.h"
#include "VNEventTypes.h"
#include "devBase.h"
#include "vnDev.h"
#include "vnDevFaceJobs.h"

namespace {

using facadetest::Recorder;
using facadetest::SessionCount;

// Registers a record in a registry for the length of a scope, as a start would.
struct RegisteredSession {
    // The record is the key and the handle its value, so a test can register a record under a null
    // handle, the state before a start has returned.
    explicit RegisteredSession(SessionRecord* record, void* handle) : record(record)
    {
        std::unique_lock<WriterFirstLock> lock(devBase::m_mutex);
        devBase::m_previews.insert(record, handle);
    }
    ~RegisteredSession()
    {
        // Takes the entry out by its key and frees nothing: the records here are locals of the
        // test and must outlive this object.
        std::unique_lock<WriterFirstLock> lock(devBase::m_mutex);
        devBase::m_previews.remove(record);
    }
    SessionRecord* record;
};

// Does the same for remote test and upgrade jobs, which share one map keyed by the record's
// address. That map has its own mutex, s_devMutex, not the session registry's lock.
struct RegisteredJob {
    explicit RegisteredJob(void* job) : job(job)
    {
        QMutexLocker lock(&devBase::s_devMutex);
        vnDev::m_remotTest.insert(job, 1);
    }
    ~RegisteredJob()
    {
        QMutexLocker lock(&devBase::s_devMutex);
        vnDev::m_remotTest.remove(job);
    }
    void* job;
};

// Runs every facade call against vendors whose device handle stays null and checks the refusal
// value of each, which differs by call: a null pointer, a nonzero code, false, 0 or -1.
TEST(FacadeTables, BackEndsWithoutFunctionAnswerTheirRefusals)
{
    for (unsigned vendor : {1u, 2u, 4u, 7u}) {
        SCOPED_TRACE(vendor);
        Recorder recorder;
        int marker = 0;
        void* h = &marker;  // a handle the back ends never see as theirs
        const vn_rect rect{0, 0, 1, 1};
        const vn_color color{1, 0, 0};
        // The session registry is static and shared by all facades, so the check below compares
        // with this count instead of with zero.
        const int sessions = SessionCount();
        devBase* dev = devBase::createDev(vendor);
        EXPECT_EQ(dev->device, nullptr);
        EXPECT_NE(dev->startConnect(_Connect_Params_{&recorder, &marker, "{}"}), 0);
        EXPECT_NE(dev->stopConnect(), 0);
        // The braces zero the fields not set here, so no start reads an indeterminate value.
        _Stream_Params_ stream{};
        stream.receiver = &recorder;
        stream.json = "{}";
        const _Record_Params_ search{&recorder, &marker, "{}"};
        EXPECT_EQ(dev->startPreview(stream), nullptr);
        EXPECT_EQ(dev->searchRecordByMonth(search), nullptr);
        EXPECT_EQ(dev->searchRecordByDay(search), nullptr);
        EXPECT_EQ(dev->startRemotePlay(stream), nullptr);
        EXPECT_EQ(dev->startDownloadByFile(stream), nullptr);
        EXPECT_EQ(dev->startDownloadByTime(stream), nullptr);
        EXPECT_EQ(dev->startTalkToDev(stream), nullptr);
        EXPECT_EQ(dev->startTalkToCh(stream), nullptr);
        EXPECT_EQ(dev->startSyncPlayback(QList<void*>() << h, stream), nullptr);
        EXPECT_EQ(dev->startHumanFaceAlarmReport(&recorder), nullptr);
        EXPECT_EQ(dev->startHumanFaceParam(&recorder, &recorder), nullptr);
        EXPECT_EQ(dev->startConvertFile("{}", nullptr, nullptr), nullptr);
        EXPECT_EQ(SessionCount(), sessions) << "refused starts leave nothing registered";
        EXPECT_NE(dev->ptzOperator("{}"), 0);
        EXPECT_NE(dev->capturePictureByRemote("{}"), 0);
        EXPECT_NE(dev->startRecord(h, "{}"), 0);
        EXPECT_NE(dev->stopRecord(h), 0);
        // Filled with 7 and 8 beforehand so that a refused stop which wrote to the times would
        // show.
        VNRecordParam record{7, 8};
        EXPECT_EQ(dev->stopRecordEx(h, record), -1);
        EXPECT_EQ(record.startTime, 7u);
        EXPECT_EQ(record.endTime, 8u);
        EXPECT_NE(dev->capturePictureByLocal(h, "{}"), 0);
        EXPECT_NE(dev->switchStreamType(h, "{}"), 0);
        EXPECT_NE(dev->soundControl(h, 1), 0);
        EXPECT_NE(dev->soundControl(h, 2), 0);
        EXPECT_NE(dev->setVolume(h, 50), 0);
        EXPECT_NE(dev->getVolume(h), 0);
        // Starts both counts at 5, so finding -1 afterwards proves that the failed call wrote them
        // and did not just leave them alone.
        int channels = 5;
        int analog = 5;
        EXPECT_FALSE(dev->getchNums(channels, analog));
        EXPECT_EQ(channels, -1);
        EXPECT_EQ(analog, -1);
        EXPECT_EQ(dev->getDevType(), -1);
        char buffer[64];
        EXPECT_FALSE(dev->getDevRspchar(buffer, int(sizeof buffer)));
        // Zero is the refusal here, so a caller cannot tell it from a playback position of zero.
        EXPECT_EQ(dev->getRemotePlayTimeMillisecond(h), 0u);
        EXPECT_NE(dev->getRemotePlayTime(h, buffer, int(sizeof buffer)), 0);
        EXPECT_NE(dev->drawRect(h, color, &rect, 1), 0);
        EXPECT_NE(dev->drawText(h, color, "text", &rect), 0);
        EXPECT_NE(dev->setViewArea(h, &rect), 0);
        // The null image in the middle checks that it keeps its place: three images in, three null
        // entries out.
        const QList<QImage> images{QImage(4, 4, QImage::Format_RGB32), QImage(), QImage(2, 2, QImage::Format_ARGB32)};
        EXPECT_EQ(dev->uploadPictureFromMemory(h, images), (QList<void*>{nullptr, nullptr, nullptr}))
            << "one entry per image, in order";
        // The query starts zeroed, so 429 in msg_type afterwards was filled in by the call even
        // though the request itself failed.
        async_query_json_param query{};
        EXPECT_EQ(dev->startAsyncQueryJson(&query), 0) << "request id 0: failed";
        EXPECT_EQ(query.msg_type, 429u);
        EXPECT_EQ(dev->startAsyncQueryJson(nullptr), 0);
        // Gives events posted late a chance to arrive before the recorder is checked to be empty.
        facadetest::Spin(50);
        EXPECT_TRUE(recorder.seen.empty());
        devBase::destroyDev(&dev);
    }
}

// What each callback posts for a registered record: type, receiver, user and payload.
TEST(FacadeTables, CallbacksPostTheirEventsForRegisteredRecords)
{
    // Two receivers, so that the test can tell which one an event was posted to, apart from the
    // user pointer it carries.
    Recorder data;
    Recorder status;
    int marker = 0;
    devBase* dev = devBase::createDev(VENDOR_HIK);

    SessionRecord preview{&data, &marker, dev, VNEvent::Preview, nullptr};
    {
        RegisteredSession registered(&preview, &preview);
        vnDev::sessionCallback("{\"status\": \"open stream success\"}", &preview);
        // Ten characters over the cap: the event must arrive with exactly kMaxPayload of them.
        std::string text(std::size_t(EventPayload::kMaxPayload) + 10, 'y');
        vnDev::sessionCallback(text.c_str(), &preview);
    }
    // The scope above has removed the record, so this text is dropped. The record itself is still
    // alive, and only the registry decides; a third event below would show a failure.
    vnDev::sessionCallback("{\"status\": \"late\"}", &preview);
    facadetest::Drain();
    ASSERT_EQ(data.seen.size(), 2u);
    EXPECT_EQ(data.seen[0].type, int(VNEvent::Preview));
    EXPECT_EQ(data.seen[0].status(), "open stream success");
    EXPECT_EQ(data.seen[0].user, &marker);
    EXPECT_EQ(data.seen[1].len, EventPayload::kMaxPayload) << "a text over the cap is cut";
    EXPECT_TRUE(data.seen[1].twoNuls);
    data.seen.clear();

    // Face jobs post while registered, from before their start has returned (no handle
    // yet) on, and nothing once they are gone.
    const char bytes[] = {1, 2, 0, 3};
    SessionRecord faceAlarm{&data, &data, dev, VNEvent::FaceAlarm, nullptr};
    // For a face request the user field doubles as the receiver of statuses: its data goes to the
    // first recorder and its statuses to the second.
    SessionRecord faceRequest{&data, &status, dev, VNEvent::FaceRequest, nullptr};
    {
        RegisteredSession starting(&faceAlarm, nullptr);
        RegisteredSession startingToo(&faceRequest, nullptr);
        vnDevFaceJobs::FaceAlarmDataCallBack(bytes, 4, "head", &faceAlarm);
        // This status adds no event to either recorder: the two data events counted below are the
        // alarm's bytes and the request's bytes.
        vnDevFaceJobs::FaceAlarmStatusCallBack("{\"status\": 2}", &faceAlarm);
        vnDevFaceJobs::FaceOPStatusCallBack("{\"status\": 1}", &faceRequest);
    }
    {
        // The same record again, now with a handle, as after its start has returned.
        RegisteredSession running(&faceRequest, &faceRequest);
        vnDevFaceJobs::FaceOPDataCallBack(bytes, 4, &faceRequest);
        vnDevFaceJobs::FaceOPStatusCallBack("{\"status\": 2}", &faceRequest);
    }
    vnDevFaceJobs::FaceAlarmDataCallBack(bytes, 4, "late", &faceAlarm);
    vnDevFaceJobs::FaceOPDataCallBack(bytes, 4, &faceRequest);
    vnDevFaceJobs::FaceOPStatusCallBack("{\"status\": 3}", &faceRequest);
    facadetest::Drain();
    ASSERT_EQ(data.seen.size(), 2u);
    EXPECT_EQ(data.seen[0].type, int(VNEvent::FaceAlarm));
    // The length is given because the third byte is zero; built as a C string, the expected text
    // would end after two bytes.
    EXPECT_EQ(data.seen[0].data, std::string(bytes, 4));
    EXPECT_EQ(data.seen[0].user, &data) << "face alarms carry their receiver";
    EXPECT_EQ(data.seen[1].type, int(VNEvent::FaceRequest));
    EXPECT_EQ(data.seen[1].data, std::string(bytes, 4));
    EXPECT_EQ(data.seen[1].user, &status);
    ASSERT_EQ(status.seen.size(), 2u);
    EXPECT_EQ(status.seen[0].type, int(VNEvent::FaceRequest));
    EXPECT_EQ(status.seen[0].data, "{\"status\": 1}");
    EXPECT_EQ(status.seen[0].user, &status);
    EXPECT_EQ(status.seen[1].data, "{\"status\": 2}");
    data.seen.clear();
    status.seen.clear();

    // Remote test and upgrade jobs.
    RemoteTestRecord test{5, QString("{}"), &data};
    UpgradeRecord upgrade{&status, &marker, nullptr};
    {
        RegisteredJob a(&test);
        RegisteredJob b(&upgrade);
        vnDev::remotTestCallback(9, "{\"result\": 1}", &test);
        vnDev::upgradeCallBack("{\"progress\": 50}", nullptr, &upgrade);
    }
    vnDev::remotTestCallback(9, "{}", &test);
    vnDev::upgradeCallBack("{}", nullptr, &upgrade);
    facadetest::Drain();
    ASSERT_EQ(data.seen.size(), 1u);
    EXPECT_EQ(data.seen[0].type, int(VNEvent::RemoteTest));
    // The value is the 9 passed to the callback, not the 5 stored in the record.
    EXPECT_EQ(data.seen[0].value1, 9);
    EXPECT_EQ(data.seen[0].value2, 0);
    EXPECT_EQ(data.seen[0].user, nullptr);
    EXPECT_EQ(data.seen[0].data, "{\"result\": 1}");
    ASSERT_EQ(status.seen.size(), 1u);
    EXPECT_EQ(status.seen[0].type, int(VNEvent::Upgrade));
    EXPECT_EQ(status.seen[0].user, &marker);
    devBase::destroyDev(&dev);
}

TEST(FacadeTables, P2PStatusGoesToTheRegisteredReceiverOnly)
{
    Recorder recorder;
    devBase::registP2PNetStatus(&recorder);
    devBase::P2PNetStatusCallback("{\"p2p\": \"online\"}", nullptr);
    facadetest::Drain();
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].type, int(VNEvent::P2PStatus));
    // The P2P text travels in the event's name and not as payload, hence no data below.
    EXPECT_EQ(recorder.seen[0].name, QString("{\"p2p\": \"online\"}"));
    EXPECT_FALSE(recorder.seen[0].hasData);
    EXPECT_EQ(recorder.seen[0].user, nullptr);
    // The registration is static and would otherwise keep pointing at this local recorder after
    // the test ends.
    devBase::registP2PNetStatus(nullptr);
    // Passing the recorder as the second argument changes nothing: the receiver is taken from the
    // registration alone.
    devBase::P2PNetStatusCallback("{\"p2p\": \"offline\"}", &recorder);
    facadetest::Drain();
    EXPECT_EQ(recorder.seen.size(), 1u) << "nothing once the receiver is cleared";
}

}  // namespace
