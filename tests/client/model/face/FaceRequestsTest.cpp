// The requests the face engine builds: each as the devices expect it, to the device it
// belongs to, and none where nothing is to be asked.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "FaceEngineTestSupport.h"

using namespace facetest;

namespace {

// A walk that has taken `n` distinct records of a long search.
void walkedPast(FaceRecordWalk& walk, int n)
{
    // The total of 1000 is well above the 200 and 50 records taken below, so the walk still has
    // records left when the builder under test asks for its next batch.
    walk.begin(1000);
    QVector<qint64> ids;
    // The ids run from 1 to n without repeats, because the walk is meant to have taken n distinct
    // records.
    for (int i = 1; i <= n; ++i) ids << i;
    // The batch is marked as asked for before its ids are taken, as in a real exchange of request
    // and reply. The next request then starts at n: the attendance case expects StartIndex 200 and
    // the feature id case 50.
    walk.asked(n);
    walk.take(ids);
}

// The tests compare this whole object with the request sent, so an additional or missing field
// fails them just as a wrong value does.
QJsonObject FaceMsg(const char* type, const QJsonObject& data)
{
    return QJsonObject{{"msgType", type}, {"data", data}};
}

// Sets the two static modes for one scope. They are shared by all engines, so a value left behind
// would change the requests of later tests. The destructor also runs when a failed ASSERT returns
// early. It puts back 0 rather than the earlier values, so these scopes must not be nested.
struct EngineModes
{
    EngineModes(int engine, int search)
    {
        FaceOperateObj::s_EngineType = engine;
        FaceOperateObj::s_SearchType = search;
    }
    ~EngineModes()
    {
        FaceOperateObj::s_EngineType = 0;
        FaceOperateObj::s_SearchType = 0;
    }
};

TEST(FaceRequests, TheSearchOfAPageRunsThroughIdsAndOnePageOfThirty)
{
    FaceDevice device(1);
    SignalRecorder signalsSeen(device.engine);
    device.reply(Reply("AI_searchSnapedFaces", "VMS", {{"Count", 45}}));
    ASSERT_EQ(device.requests().size(), 1);
    EXPECT_EQ(device.requests().at(0),
              FaceMsg("AI_getSnapedFaces", {{"MsgId", "VMS"}, {"Engine", 0}, {"MatchedFaces", 0}, {"StartIndex", 0},
                                        {"Count", 45}, {"SimpleInfo", 1}, {"WithFaceImage", 0},
                                        {"WithBodyImage", 0}, {"WithBackgroud", 1}, {"WithFeature", 0}}));
    // Compact, one line, no terminating zero.
    EXPECT_FALSE(device.facade->texts.at(0).contains('\n'));
    // The raw text is checked because parsing drops whitespace. No key or value of this request
    // contains a space, so one found here could only come from formatting.
    EXPECT_FALSE(device.facade->texts.at(0).contains(' '));
    EXPECT_FALSE(device.facade->texts.at(0).endsWith('\0'));

    // The 45 records have ids 100 to 144. The engine answers this reply by asking for the first
    // page, the 30 ids 100 to 129, and leaves the other 15 for a later page.
    device.reply(Reply("AI_getSnapedFaces", "VMS", {{"Count", 45}, {"TotalCount", 45}, {"SnapedFaceInfo", SimpleFaces(100, 45)}}));
    ASSERT_EQ(device.requests().size(), 2);
    QJsonArray ids;
    for (int i = 0; i < 30; ++i) ids.append(100 + i);
    EXPECT_EQ(device.requests().at(1),
              FaceMsg("AI_getSnapedFacesById", {{"MsgId", "VMS"}, {"Engine", 0}, {"UUIds", ids}, {"WithFaceImage", 1},
                                            {"WithBodyImage", 0}, {"WithBackgroud", 1}, {"WithFeature", 1}}));
    // Only the page count has been announced so far. The reply with the pictures has not come, so
    // there is no updatePicForPageReq yet.
    EXPECT_EQ(signalsSeen.names(), QStringList{"updatePageCountReq(45)"});
}

// Every builder that sends, with the request it sends.
TEST(FaceRequests, EachBuilderSendsItsRequest)
{
    const struct {
        const char* name;
        std::function<void(FaceOperateObj*)> call;
        QJsonObject expected;
    } cases[] = {
        {"attendance batch",
         [](FaceOperateObj* e) { walkedPast(e->m_attendWalk, 200); e->getAllAttendancePicBySnaped(50); },
         FaceMsg("AI_getSnapedFaces", {{"MsgId", "On_Attendanceget_VMS"}, {"Engine", 0}, {"MatchedFaces", 0},
                                   {"StartIndex", 200}, {"Count", 50}, {"SimpleInfo", 0}, {"WithFaceImage", 0},
                                   {"WithBodyImage", 0}, {"WithBackgroud", 1}})},
        {"feature ids",
         [](FaceOperateObj* e) { walkedPast(e->m_featureWalk, 50); e->getAllFeatureIdBySnap(20); },
         FaceMsg("AI_getSnapedFeaturesId",
             {{"MsgId", "On_RepeatVisitorsSearch_VMS"}, {"Engine", 0}, {"StartIndex", 50}, {"Count", 20}})},
        {"picker batch",
         [](FaceOperateObj* e) { e->getFacePicByPage(200); },
         FaceMsg("AI_getSnapedFaces", {{"MsgId", "On_RepeatVisitors_VMS"}, {"Engine", 0}, {"StartIndex", 0},
                                   {"Count", 200}, {"SimpleInfo", 0}, {"WithFaceImage", 1}, {"WithBodyImage", 0},
                                   {"WithBackgroud", 0}, {"WithFeature", 0}})},
        {"object ids",
         [](FaceOperateObj* e) { e->getAllHVPicUUID(4); },
         FaceMsg("AI_getSnapedObjects", {{"MsgId", "VMS"}, {"Engine", 0}, {"StartIndex", 0}, {"Count", 4},
                                     {"SimpleInfo", 1}, {"WithFaceImage", 1}, {"WithBackgroud", 1}})},
        {"library names with no faces still asks",
         [](FaceOperateObj* e) { e->getAllAddedFace(0); },
         FaceMsg("AI_getAddedFaces", {{"MsgId", "VMS"}, {"StartIndex", 0}, {"Count", 0}, {"SimpleInfo", 1}})},
        {"library page past the end asks for none",
         [](FaceOperateObj* e) { e->m_libFaceIds = {7, 8}; e->getGrpFacePicForPage(30); },
         FaceMsg("AI_getAddedFacesById", {{"MsgId", "selDev_VMS"}, {"FacesId", QJsonArray()}, {"SimpleInfo", 0},
                                      {"WithImage", 1}, {"WithFeature", 1}})},
        {"group faces",
         [](FaceOperateObj* e) { e->getAttendanceGrpFace(QJsonArray{5, 6}, "By_Person_VMS"); },
         FaceMsg("AI_getAddedFacesById", {{"MsgId", "By_Person_VMS"}, {"FacesId", QJsonArray{5, 6}}, {"SimpleInfo", 0},
                                      {"WithImage", 1}, {"WithFeature", 0}, {"NeedMD5", 0}})},
        {"objects page",
         [](FaceOperateObj* e) {
             // Object 4 already has its ObjectImage, so the page request names only object 9.
             e->m_snapedObjects = {QJsonObject{{"UUId", 9}}, QJsonObject{{"UUId", 4}, {"ObjectImage", "AA"}}};
             e->getHVPicForPage(0);
         },
         FaceMsg("AI_getSnapedObjectsById", {{"MsgId", "VMS"}, {"UUIds", QJsonArray{9}}, {"Engine", 0},
                                         {"WithObjectImage", 1}, {"WithBackgroud", 1}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new device and engine, so the walks and lists one case fills cannot
        // shift the start or the ids of the next.
        FaceDevice device(1);
        c.call(device.engine);
        // The request is read by index just below, so a builder that sent nothing must end the
        // test here.
        ASSERT_EQ(device.requests().size(), 1);
        EXPECT_EQ(device.requests().at(0), c.expected);
    }
}

TEST(FaceRequests, TheSnapshotPickerAsksForItsPageWithoutCacheOrOrder)
{
    // With both modes at 1 the id request carries Engine 1, MatchedFaces 1 and WithBackgroud 0,
    // where the search test above, run with both at 0, has 0, 0 and 1.
    EngineModes modes(1, 1);
    FaceDevice device(1);
    device.reply(Reply("AI_searchSnapedFaces", "VMS", {{"Count", 3}}));
    EXPECT_EQ(device.requests().at(0).value("data").toObject().value("Engine"), 1);
    EXPECT_EQ(device.requests().at(0).value("data").toObject().value("MatchedFaces"), 1);
    EXPECT_EQ(device.requests().at(0).value("data").toObject().value("WithBackgroud"), 0);
    device.reply(Reply("AI_getSnapedFaces", "VMS", {{"Count", 3}, {"SnapedFaceInfo", SimpleFaces(1, 3)}}));
    // In this mode the ids go to their own list in the order received, and the list of face
    // records stays empty.
    EXPECT_EQ(device.engine->m_snapedUUIds, (QList<qint64>{1, 2, 3}));
    EXPECT_TRUE(device.engine->m_snapedFaces.isEmpty());
    // A start past the end still asks, with no ids.
    EXPECT_TRUE(device.engine->getPicForPage(60));
    EXPECT_EQ(device.requests().last(),
              FaceMsg("AI_getSnapedFacesById", {{"MsgId", "VMS"}, {"Engine", 1}, {"UUIds", QJsonArray()},
                                            {"WithFaceImage", 1}, {"WithBodyImage", 0}, {"WithBackgroud", 0},
                                            {"WithFeature", 1}}));
    // The recorder starts only now, so the signals of the search and id steps above are not in its
    // list.
    SignalRecorder signalsSeen(device.engine);
    device.reply(Reply("AI_getSnapedFacesById", "VMS", {{"SnapedFaceInfo", QJsonArray{FullFace(2)}}}));
    EXPECT_EQ(device.engine->m_pageFacesEx.size(), 1);
    EXPECT_EQ(signalsSeen.names(), QStringList{"updatePicForPageReqEx"});
}

TEST(FaceRequests, NothingIsSentWhereNothingIsToBeAsked)
{
    FaceDevice device(1);
    SignalRecorder signalsSeen(device.engine);
    device.engine->getAllPicUUID(0);
    device.engine->getAllHVPicUUID(0);
    device.engine->getAllAttendancePicBySnaped(0);
    // A negative count is treated like zero and sends nothing.
    device.engine->getAllFeatureIdBySnap(-1);
    device.engine->getFacePicByPage(0);
    device.engine->getSnapFacePics();
    EXPECT_FALSE(device.engine->getPicForPage(0));
    EXPECT_FALSE(device.engine->getHVPicForPage(0));
    EXPECT_TRUE(device.requests().isEmpty());
    // Sending nothing is not silence: with no reply to wait for, the face and object pages still
    // get their signals. The attendance, feature id and picker calls add none of their own to the
    // list.
    EXPECT_EQ(signalsSeen.names(),
              (QStringList{"updatePicForPageReq", "updatePicForPageReq", "updateHVPicForPageReq", "updateHVPicForPageReq"}));
}

TEST(FaceRequests, ASendNeedsADeviceWithAFaceSessionAndFacade)
{
    FaceDevice device(1);
    // This engine is built without a device of its own, so its target is whatever device the last
    // send was given.
    FaceOperateObj engine(nullptr);
    engine.OnOperateRsp(QJsonObject{{"msgType", "AI_x"}}, device.dev);
    EXPECT_EQ(engine.m_pDev, device.dev);
    EXPECT_EQ(device.requests().size(), 1);
    // The one-argument send goes nowhere and leaves no target for follow-ups.
    engine.OnOperateRsp(QJsonObject{{"msgType", "AI_x"}});
    EXPECT_EQ(engine.m_pDev, nullptr);
    // Without the face session handle both the plain send and the group request are dropped,
    // though the device pointer itself is valid.
    device.dev->m_faceParamHandle = nullptr;
    engine.OnOperateRsp(QJsonObject{{"msgType", "AI_x"}}, device.dev);
    engine.getGroupInfo(device.dev);
    // Still the single request of the first send; the three later attempts added none.
    EXPECT_EQ(device.requests().size(), 1);
}

TEST(FaceRequests, GroupConfigurationGoesToTheDeviceGiven)
{
    FaceDevice one(1);
    FaceDevice two(2);
    FaceOperateObj global(nullptr);
    global.getGroupInfo(two.dev);
    EXPECT_TRUE(one.requests().isEmpty());
    ASSERT_EQ(two.requests().size(), 1);
    EXPECT_EQ(two.requests().at(0), FaceMsg("AI_getGroupConfig", {{"MsgId", "VMS"}, {"TypeFlags", 1}, {"DefaultVal", 0},
                                                              {"WithInternal", 0}, {"SimpleInfo", 0}}));
    // The engine has no device of its own, so it keeps the one given as its target for follow-ups.
    EXPECT_EQ(global.m_pDev, two.dev);
}

// A page that sent its search to another device through this device's engine does not
// move the chain: its follow-ups still ask the engine's own device.
TEST(FaceRequests, ADevicesEngineAsksItsOwnDeviceForFollowUps)
{
    FaceDevice own(1);
    FaceDevice other(2);
    own.engine->OnOperateRsp(FaceMsg("AI_searchSnapedFaces", {{"MsgId", "VMS"}}), other.dev);
    ASSERT_EQ(other.requests().size(), 1);
    // The reply arrives from the engine's own device after its last send went to the other one.
    // The id request it triggers must go to the own device, and the other stays at one request.
    own.reply(Reply("AI_searchSnapedFaces", "VMS", {{"Count", 2}}));
    EXPECT_EQ(other.requests().size(), 1);
    ASSERT_EQ(own.requests().size(), 1);
    EXPECT_EQ(own.requests().at(0).value("msgType"), "AI_getSnapedFaces");
}

// Snapped-face ids above 32 bits survive the id list, the page request and the cache.
TEST(FaceRequests, SnappedFaceIdsKeepAllSixtyFourBits)
{
    // This is 1099511627781, the id written in the replies below. Its low 32 bits are exactly 5,
    // the id of the second face, so any cut to 32 bits would make the two faces collide.
    const qint64 big = (qint64(1) << 40) + 5;
    FaceDevice device(1);
    device.reply(QByteArray(R"({"msgType":"AI_getSnapedFaces","data":{"MsgId":"VMS","Count":2,"SnapedFaceInfo":[)"
                            R"({"UUId":1099511627781,"Chn":0},{"UUId":5,"Chn":1}]}})"));
    ASSERT_EQ(device.facade->texts.size(), 1);
    // The text itself is checked, which also shows that the large id is written as a plain integer
    // and not in exponent form.
    EXPECT_TRUE(device.facade->texts.at(0).contains(R"("UUIds":[1099511627781,5])"));
    device.reply(QByteArray(R"({"msgType":"AI_getSnapedFacesById","data":{"MsgId":"VMS","SnapedFaceInfo":[)"
                            R"({"UUId":1099511627781,"Chn":0,"FaceImage":"AAAA"}]}})"));
    ASSERT_EQ(device.engine->m_pageFaces.size(), 1);
    // The id goes through a variant because toInt() gives its default for a number beyond the int
    // range.
    EXPECT_EQ(device.engine->m_pageFaces.at(0).value("UUId").toVariant().toLongLong(), big);
    EXPECT_EQ(device.engine->getJsonObjForID(big).value("Chn").toInt(), 0);
    // Face 5 was listed and asked for, but the reply carried only the large id, so the lookup
    // finds nothing for it.
    EXPECT_TRUE(device.engine->getJsonObjForID(5).isEmpty());
    // The picture is stored in the record with the matching id, the first one, and the record of
    // face 5 stays without.
    EXPECT_TRUE(device.engine->m_snapedFaces.at(0).contains("FaceImage"));
    EXPECT_FALSE(device.engine->m_snapedFaces.at(1).contains("FaceImage"));
}

}  // namespace
