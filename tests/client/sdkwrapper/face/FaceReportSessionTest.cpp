// The face report session through the device facade against the simulated device: snapshot
// reports arrive as face and object documents, a matched face as the device's own text, all
// as event 1033 to the receiver; a device has one such session, and nothing comes after its
// stop.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "FacadeDeviceTest.h"
#include "FacadeTestSupport.h"
#include "SimFaceAnalytics.h"
#include "TestMedia.h"
#include "VNEventTypes.h"
#include "vnDev.h"

namespace media = vn::testmedia;

namespace {

using facadetest::WaitUntil;

// Text that does not parse gives an empty object, so a broken document shows up as missing keys or
// a wrong array size, not as a crash.
QJsonObject ObjectOf(const facadetest::Seen& s)
{
    return QJsonDocument::fromJson(QByteArray(s.data.data(), int(s.data.size()))).object();
}

QByteArray Bytes(const std::vector<uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), int(v.size()));
}

class FaceReportSession : public facadetest::FacadeDeviceTest {
protected:
    // Counts since the start of the test, as the recorder is not cleared in between. Each push
    // below waits for the next total and then reads the event at that total minus one.
    std::size_t Alarms() const { return recorder.ofType(VNEvent::FaceAlarm).size(); }
};

TEST_F(FaceReportSession, ReportsReachTheReceiverAsFaceAlarms)
{
    devsim::SimFacePlan plan;
    // The match further down must bring back this data: person 2, "Ann", in group 1.
    plan.groups.push_back(devsim::SimFaceGroup{1, "Staff", 0, 0});
    devsim::SimLibraryPerson person;
    person.id = 2;
    person.name = "Ann";
    person.groupId = 1;
    person.person = 2;
    plan.persons.push_back(person);
    sim->Faces().SetPlan(plan);

    void* handle = dev->startHumanFaceAlarmReport(&recorder);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(dev->startHumanFaceAlarmReport(&recorder), nullptr) << "one face report session per device";
    // A push returns 1 while the stream is open and 0 after the stop, so pushing before the device
    // sees the stream would reach nobody.
    ASSERT_TRUE(WaitUntil([&] { return sim->ReportStream().StreamCount() == 1; }));

    ASSERT_EQ(sim->PushFaceSnaps(1, 3), 1);
    ASSERT_TRUE(WaitUntil([&] { return Alarms() == 1; }));
    const QJsonArray faces = ObjectOf(recorder.ofType(VNEvent::FaceAlarm)[0]).value("FaceInfo").toArray();
    ASSERT_EQ(faces.size(), 3);
    for (const auto& f : faces) {
        const QJsonObject face = f.toObject();
        EXPECT_EQ(face.value("Chn").toInt(), 1);
        // 1.6e9 seconds since 1970 falls in September 2020. A time counted from 2000 by mistake
        // would be far below it.
        EXPECT_GT(face.value("StartTime").toDouble(), 1.6e9);
        for (const char* key : {"Image2", "Image3", "Image4", "Feature"}) EXPECT_TRUE(face.contains(key)) << key;
        EXPECT_FALSE(face.contains("Id")) << "a snap is not a match";
    }
    // The picture is made from the snap id, so a snap with id 1 must carry FacePicture(101, 96,
    // 112). Comparing all the bytes shows that the picture belongs to this snap and survived the
    // Base64 step.
    const int firstSnap = faces[0].toObject().value("SnapId").toInt();
    EXPECT_EQ(QByteArray::fromBase64(faces[0].toObject().value("Image2").toString().toLatin1()),
              Bytes(media::FacePicture(100 + firstSnap, 96, 112)));

    ASSERT_EQ(sim->PushFaceObject(0, 2), 1);
    ASSERT_TRUE(WaitUntil([&] { return Alarms() == 2; }));
    const QJsonArray objects = ObjectOf(recorder.ofType(VNEvent::FaceAlarm)[1]).value("SnapedObjInfo").toArray();
    ASSERT_EQ(objects.size(), 1);
    EXPECT_EQ(objects[0].toObject().value("Type").toInt(), 2);
    EXPECT_TRUE(objects[0].toObject().contains("Background"));

    // A matched face is the device's own text, passed on unchanged.
    EXPECT_EQ(sim->PushFaceMatch(0, 99, 50), -1);
    // The plan has no person 99, so the push before this one returned -1 and sent no event; the
    // next alarm counted is therefore this match.
    ASSERT_EQ(sim->PushFaceMatch(0, 2, 87.5), 1);
    ASSERT_TRUE(WaitUntil([&] { return Alarms() == 3; }));
    const QJsonObject match = ObjectOf(recorder.ofType(VNEvent::FaceAlarm)[2]).value("FaceInfo").toArray()[0].toObject();
    EXPECT_EQ(match.value("Id").toInt(), 2);
    EXPECT_EQ(match.value("GrpId").toInt(), 1);
    EXPECT_EQ(match.value("Name").toString(), "Ann");
    EXPECT_DOUBLE_EQ(match.value("Similarity").toDouble(), 87.5);
    EXPECT_EQ(match.value("Chn").toInt(), 0);
    // The pushes come moments apart, so 60 seconds is ample room, while a mix-up of local time and
    // UTC by an hour or more would fail.
    EXPECT_NEAR(match.value("EndTime").toDouble(), faces[0].toObject().value("StartTime").toDouble(), 60)
        << "a match is dated the way the snaps are";
    EXPECT_EQ(QByteArray::fromBase64(match.value("Image2").toString().toLatin1()),
              Bytes(media::FacePicture(2, 96, 112)));

    EXPECT_EQ(dev->stopHumanFaceAlarmReport(handle), 0);
    // The device must see the stream close first; a push made earlier could still find it open and
    // return 1.
    EXPECT_TRUE(WaitUntil([&] { return sim->ReportStream().StreamCount() == 0; }));
    EXPECT_EQ(sim->PushFaceSnaps(1, 1), 0);
    facadetest::Spin(200);
    EXPECT_EQ(Alarms(), 3u) << "nothing after the stop";
    // Stopped, the device takes a new face report session.
    void* again = dev->startHumanFaceAlarmReport(&recorder);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(dev->stopHumanFaceAlarmReport(again), 0);
}

}  // namespace
