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

constexpr int kFaceLoginWaitMs = 20000;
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

// Logs the device in and waits until its face session reports itself connected, which is
// when requests go out.
testing::AssertionResult OpenFaceSession(DeviceIteminfo* dev, SignalLog& log)
{
    dev->login(true);
    if (!WaitUntil([&] { return log.has("connect 1 0"); }, kFaceLoginWaitMs)) {
        return testing::AssertionFailure() << "no login: " << log.joined();
    }
    if (!WaitUntil(
            [&] {
                return dev->m_faceOperate != nullptr &&
                       dev->m_faceLinkStatus.value(QStringLiteral("status")).toString() == QLatin1String("success");
            },
            kFaceLoginWaitMs)) {
        return testing::AssertionFailure() << "no face session was opened";
    }
    return testing::AssertionSuccess();
}

std::unique_ptr<devsim::CDevSim> FaceRecorder()
{
    devsim::DevSimConfig config;
    config.channels = 4;
    config.login.kind = devsim::SimDeviceKind::Nvr;
    config.login.ControlBitArray[0] = 0xC0;  // face alarms and face requests
    return std::make_unique<devsim::CDevSim>(config);
}

QJsonObject Message(const char* type, const QJsonObject& data)
{
    return QJsonObject{{QStringLiteral("msgType"), QLatin1String(type)}, {QStringLiteral("data"), data}};
}

// The request types the device received, but the group lookup of a face-alarm device.
std::vector<std::string> TypesReceived(const devsim::CSimFaceAnalytics& faces)
{
    std::vector<std::string> types;
    for (const std::string& text : faces.Received()) {
        const std::size_t at = text.find("\"AI_");
        if (at == std::string::npos) continue;
        const std::string type = text.substr(at + 1, text.find('"', at + 1) - at - 1);
        if (type.rfind("AI_getGroup", 0) == 0) continue;
        types.push_back(type);
    }
    return types;
}

}  // namespace

// A face-capable recorder with forty snapped faces of three persons: the device's engine
// searches the whole day on both channels, lists the found ids, asks for the first page by
// id, and ends holding the earliest thirty faces in time order, each with its own picture.
TEST(DeviceItemFaceSession, TheSearchChainEndsWithTheFirstPageOfFacesFromTheDevice)
{
    auto sim = FaceRecorder();
    sim->Faces().SetPlan(SnappedFaces());
    ASSERT_TRUE(sim->Start(0));
    Services services(0);
    auto dev = MakeDevice(71, sim->Port());
    dev->ChannelNum = 4;
    services.addDevice(dev.get());
    SignalLog log(dev.get());
    ASSERT_TRUE(OpenFaceSession(dev.get(), log));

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
    EXPECT_EQ(TypesReceived(sim->Faces()),
              (std::vector<std::string>{"AI_searchSnapedFaces", "AI_getSnapedFaces", "AI_getSnapedFacesById"}));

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

// A compare picture of person 2 goes up as the face search page sends it; the device stores
// it and answers with its record, which the engine keeps under the picture's slot; a search
// for that slot sends the stored record, and the matched faces come back with their
// similarity and the stored face's id, down to the first page's pictures.
TEST(DeviceItemFaceSession, AComparePictureFindsItsPersonsSnapsAtTheChosenSimilarity)
{
    auto sim = FaceRecorder();
    devsim::SimFacePlan plan = SnappedFaces();
    // Person 2's snaps at even positions are alike enough for 70, the others are not.
    for (devsim::SimSnapedFace& face : plan.faces) face.similarity = (face.uuid - kUuidBase) % 2 == 0 ? 85 : 65;
    sim->Faces().SetPlan(plan);
    ASSERT_TRUE(sim->Start(0));
    Services services(0);
    auto dev = MakeDevice(72, sim->Port());
    dev->ChannelNum = 4;
    services.addDevice(dev.get());
    SignalLog log(dev.get());
    ASSERT_TRUE(OpenFaceSession(dev.get(), log));
    FaceOperateObj* engine = dev->m_faceOperate;

    // The upload.
    const std::vector<uint8_t> picture = vn::testmedia::FacePicture(2);
    const QString image = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(picture.data()), int(picture.size())).toBase64());
    const QJsonObject record{{"Id", -1}, {"GrpId", 1}, {"Image1", image}, {"UIid", 0}};
    engine->m_uploadComparePics = {record};
    QSignalSpy added(engine, &FaceOperateObj::addComparePicFinish);
    engine->OnOperateRsp(Message(FaceMsg::kAddCompareFaces, {{"MsgId", "Add_ComparePic_VMS"},
                                                             {"Count", 1},
                                                             {"WithImage", 1},
                                                             {"WithFeature", 1},
                                                             {"FaceInfo", QJsonArray{record}}}),
                         dev.get());
    ASSERT_TRUE(WaitUntil([&] { return !added.isEmpty(); }, kAnswerWaitMs)) << Joined(sim->Faces().Received());
    ASSERT_EQ(engine->m_uploadedPics.size(), 1);
    const QJsonObject stored = engine->m_uploadedPics.at(0);
    EXPECT_EQ(stored.value("UIid"), 0);
    EXPECT_EQ(stored.value("bUpload"), true);
    const std::vector<devsim::SimCompareFace> kept = sim->Faces().CompareFaces();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(stored.value("Id").toVariant().toLongLong(), kept[0].id);
    EXPECT_EQ(stored.value("MD5").toString().toStdString(), kept[0].md5);
    EXPECT_EQ(kept[0].person, 2);

    // The compare search for the picture's slot, then the matched paging.
    FaceOperateObj::s_SearchType = 1;
    const QJsonObject entry = engine->getSelComparePic(QJsonObject{{"UIid", 0}});
    EXPECT_EQ(entry.value("Id"), stored.value("Id"));
    QSignalSpy counted(engine, &FaceOperateObj::updatePageCountReq);
    QSignalSpy paged(engine, &FaceOperateObj::updatePicForPageReq);
    engine->OnOperateRsp(Message(FaceMsg::kSearchSnapedFaces, {{"MsgId", "VMS"},
                                                               {"StartTime", "2024-05-17 00:00:00"},
                                                               {"EndTime", "2024-05-17 23:59:59"},
                                                               {"Chn", QJsonArray{0, 1}},
                                                               {"Similarity", 70},
                                                               {"WithRecord", 1},
                                                               {"Engine", 0},
                                                               {"count", 1},
                                                               {"FaceInfo", QJsonArray{entry}}}),
                         dev.get());
    const bool done = WaitUntil([&] { return !paged.isEmpty(); }, kAnswerWaitMs);
    FaceOperateObj::s_SearchType = 0;
    ASSERT_TRUE(done) << Joined(sim->Faces().Received());
    EXPECT_EQ(TypesReceived(sim->Faces()),
              (std::vector<std::string>{"AI_addCompareFaces", "AI_searchSnapedFaces", "AI_getSnapedFaces",
                                        "AI_getSnapedFacesById"}));
    for (const std::string& text : sim->Faces().Received()) {
        if (text.find("\"AI_getSnapedFaces\"") == std::string::npos) continue;
        EXPECT_NE(text.find("\"MatchedFaces\":1"), std::string::npos) << "the listing asks for the matched faces";
    }

    // Person 2 is seen at positions 1, 4, 7, ...; the even ones are 4, 10, ..., 34.
    std::vector<qint64> expected;
    for (int i = 0; i < kFaces; ++i) {
        if (PersonOf(i) == 2 && i % 2 == 0) expected.push_back(kUuidBase + i);
    }
    ASSERT_EQ(counted.size(), 1);
    EXPECT_EQ(counted.at(0).at(0).toInt(), int(expected.size()));
    ASSERT_EQ(engine->m_pageFaces.size(), int(expected.size()));
    for (int i = 0; i < engine->m_pageFaces.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "face " << i);
        const QJsonObject face = engine->m_pageFaces.at(i);
        EXPECT_EQ(face.value("UUId").toVariant().toLongLong(), expected[size_t(i)]);
        EXPECT_EQ(face.value("Similarity").toInt(), 85);
        EXPECT_EQ(face.value("MatchedId"), stored.value("Id"));
        const QImage shown = QImage::fromData(QByteArray::fromBase64(face.value("FaceImage").toString().toLatin1()), "JPG");
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(NearColour(shown.pixel(shown.width() / 2, shown.height() * 45 / 100), vn::testmedia::FaceColour(2)));
    }
    dev->logout();
    Drain();
}
