// The face request engine of a logged-in device against the simulated device's face
// analytics, over the device's real face session: the search chain from the search to the
// records of the first page, with their ids and pictures as the device holds them.

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DevSim.h"
#include "DeviceItemTestSupport.h"
#include "FaceMessages.h"
#include "TestMedia.h"

using namespace devitemtest;

namespace {

constexpr int kLoginWaitMs = 20000;
constexpr int kAnswerWaitMs = 30000;
// Above 32 bits, so that an id cut short on the way shows.
constexpr qint64 kUuidBase = 0x2345678900LL;
constexpr int kFaces = 40;
constexpr int kPageSize = 30;
// 2024-05-17 08:00:00 UTC.
constexpr int64_t kFirstSnap = 1715932800;

// The person seen in face i (by time): persons 1, 2 and 3 in turn, on channels 0 and 1.
int PersonOf(int i) { return 1 + i % 3; }

// Faces stored latest first, so that only the device's ordering by time makes the first
// page the earliest thirty.
devsim::SimFacePlan SnappedFaces()
{
    devsim::SimFacePlan plan;
    for (int i = kFaces - 1; i >= 0; --i) {
        devsim::SimSnapedFace face;
        face.uuid = kUuidBase + i;
        face.chn = i % 2;
        face.startTime = kFirstSnap + int64_t(i) * 60;
        face.endTime = face.startTime + 2;
        face.person = PersonOf(i);
        face.ftId = uint32_t(500 + i);
        plan.faces.push_back(face);
    }
    return plan;
}

bool NearColour(QRgb pixel, uint32_t colour)
{
    return std::abs(qRed(pixel) - int(colour >> 16 & 0xFF)) < 24 &&
           std::abs(qGreen(pixel) - int(colour >> 8 & 0xFF)) < 24 && std::abs(qBlue(pixel) - int(colour & 0xFF)) < 24;
}

std::string Joined(const std::vector<std::string>& texts)
{
    std::string out;
    for (const std::string& text : texts) out += text.substr(0, 200) + "\n";
    return out;
}

}  // namespace

// A face-capable recorder with forty snapped faces of three persons: the device's engine
// searches the whole day on both channels, lists the found ids, asks for the first page by
// id, and ends holding the earliest thirty faces in time order, each with its own picture.
TEST(DeviceItemFaceSession, TheSearchChainEndsWithTheFirstPageOfFacesFromTheDevice)
{
    devsim::DevSimConfig config;
    config.channels = 4;
    config.login.kind = devsim::SimDeviceKind::Nvr;
    config.login.ControlBitArray[0] = 0xC0;  // face alarms and face requests
    auto sim = std::make_unique<devsim::CDevSim>(config);
    sim->Faces().SetPlan(SnappedFaces());
    ASSERT_TRUE(sim->Start(0));
    Services services(0);
    auto dev = MakeDevice(71, sim->Port());
    dev->ChannelNum = 4;
    services.addDevice(dev.get());
    SignalLog log(dev.get());
    dev->login(true);
    ASSERT_TRUE(WaitUntil([&] { return log.has("connect 1 0"); }, kLoginWaitMs)) << log.joined();
    // Requests go out once the session reports itself connected.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return dev->m_faceOperate != nullptr &&
                   dev->m_faceLinkStatus.value(QStringLiteral("status")).toString() == QLatin1String("success");
        },
        kLoginWaitMs))
        << "no face session was opened";

    FaceOperateObj* engine = dev->m_faceOperate;
    QSignalSpy counted(engine, &FaceOperateObj::updatePageCountReq);
    QSignalSpy paged(engine, &FaceOperateObj::updatePicForPageReq);
    QSignalSpy failed(engine, &FaceOperateObj::SearchFail);
    QJsonObject search;
    search.insert(QStringLiteral("MsgId"), QStringLiteral("VMS"));
    search.insert(QStringLiteral("Engine"), 0);
    search.insert(QStringLiteral("StartTime"), QStringLiteral("2024-05-17 00:00:00"));
    search.insert(QStringLiteral("EndTime"), QStringLiteral("2024-05-17 23:59:59"));
    search.insert(QStringLiteral("Chn"), QJsonArray{0, 1});
    engine->OnOperateRsp(QJsonObject{{QStringLiteral("msgType"), QLatin1String(FaceMsg::kSearchSnapedFaces)},
                                     {QStringLiteral("data"), search}},
                         dev.get());
    ASSERT_TRUE(WaitUntil([&] { return !paged.isEmpty() || !failed.isEmpty(); }, kAnswerWaitMs))
        << "the chain stopped after " << counted.size() << " counts; the device received: " << Joined(sim->Faces().Received());
    ASSERT_TRUE(failed.isEmpty());
    ASSERT_EQ(counted.size(), 1);
    EXPECT_EQ(counted.at(0).at(0).toInt(), kFaces);

    // The chain as the device saw it: the search, the listing of ids only, the first page by id.
    std::vector<std::string> types;
    for (const std::string& text : sim->Faces().Received()) {
        const std::size_t at = text.find("\"AI_");
        if (at == std::string::npos) continue;
        const std::string type = text.substr(at + 1, text.find('"', at + 1) - at - 1);
        if (type.rfind("AI_getGroup", 0) == 0) continue;  // the group lookup of a face-alarm device
        types.push_back(type);
    }
    EXPECT_EQ(types, (std::vector<std::string>{"AI_searchSnapedFaces", "AI_getSnapedFaces", "AI_getSnapedFacesById"}));

    ASSERT_EQ(engine->m_snapedFaces.size(), kFaces);
    ASSERT_EQ(engine->m_pageFaces.size(), kPageSize);
    for (int i = 0; i < kPageSize; ++i) {
        SCOPED_TRACE(testing::Message() << "face " << i);
        const QJsonObject record = engine->m_pageFaces.at(i);
        EXPECT_EQ(record.value(QStringLiteral("UUId")).toVariant().toLongLong(), kUuidBase + i);
        EXPECT_EQ(record.value(QStringLiteral("Chn")).toInt(), i % 2);
        const QByteArray jpeg =
            QByteArray::fromBase64(record.value(QStringLiteral("FaceImage")).toString().toLatin1());
        const QImage picture = QImage::fromData(jpeg, "JPG");
        ASSERT_FALSE(picture.isNull()) << "the face picture does not decode (" << jpeg.size() << " bytes)";
        const QRgb pixel = picture.pixel(picture.width() / 2, picture.height() * 45 / 100);
        EXPECT_TRUE(NearColour(pixel, vn::testmedia::FaceColour(PersonOf(i))))
            << "person " << PersonOf(i) << " expected, pixel " << std::hex << pixel;
    }
    // The cached listing holds the full records of the page too.
    EXPECT_EQ(engine->getJsonObjForID(kUuidBase + 7).value(QStringLiteral("FaceImage")),
              engine->m_pageFaces.at(7).value(QStringLiteral("FaceImage")));
    dev->logout();
    Drain();
}
