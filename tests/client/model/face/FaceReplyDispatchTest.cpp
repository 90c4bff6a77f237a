// How the face engine reads the devices' replies: by type, then by tag, into its lists and
// signals, and into the device's group and name maps; and how it treats replies whose
// counts do not match what they carry.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <climits>
#include <cstring>
#include <memory>

#include "FaceEngineTestSupport.h"

using namespace facetest;

namespace {

QJsonObject DataOf(const QJsonObject& request)
{
    return request.value("data").toObject();
}

TEST(FaceReplyDispatch, ASearchThatFoundNothingShowsAnEmptyPageAtOnce)
{
    FaceDevice device(1);
    device.engine->m_snapedFaces = {FullFace(1)};
    SignalRecorder signalsSeen(device.engine);
    device.reply(Reply("AI_searchSnapedFaces", "VMS", {{"Count", 0}}));
    EXPECT_TRUE(device.requests().isEmpty());
    EXPECT_TRUE(device.engine->m_snapedFaces.isEmpty());
    EXPECT_EQ(signalsSeen.names(), (QStringList{"updatePageCountReq(0)", "updatePicForPageReq"}));
}

TEST(FaceReplyDispatch, AttendanceFetchesItsMatchesInBatchesOfTwoHundred)
{
    FaceDevice device(1);
    SignalRecorder signalsSeen(device.engine);
    device.reply(Reply("AI_searchSnapedFaces", "On_AttendanceSearch_VMS", {{"Count", 250}}));
    ASSERT_EQ(device.requests().size(), 1);
    EXPECT_EQ(DataOf(device.requests().at(0)).value("StartIndex"), 0);
    EXPECT_EQ(DataOf(device.requests().at(0)).value("Count"), 200);
    device.reply(Reply("AI_getSnapedFaces", "On_Attendanceget_VMS", {{"Count", 200}, {"SnapedFaceInfo", SimpleFaces(1, 200)}}));
    ASSERT_EQ(device.requests().size(), 2);
    EXPECT_EQ(DataOf(device.requests().at(1)).value("StartIndex"), 200);
    EXPECT_EQ(DataOf(device.requests().at(1)).value("Count"), 50);
    EXPECT_TRUE(signalsSeen.names().isEmpty());
    device.reply(Reply("AI_getSnapedFaces", "On_Attendanceget_VMS", {{"Count", 50}, {"SnapedFaceInfo", SimpleFaces(201, 50)}}));
    EXPECT_EQ(device.requests().size(), 2);
    EXPECT_EQ(device.engine->m_attendSnapedFaces.size(), 250);
    EXPECT_EQ(signalsSeen.names(), QStringList{"AttendanceSearchPicFinish"});
}

TEST(FaceReplyDispatch, RepeatVisitorSearchCollectsFeatureIdsInBatchesOfFifty)
{
    FaceDevice device(1);
    SignalRecorder signalsSeen(device.engine);
    device.reply(Reply("AI_searchSnapedFaces", "On_RepeatVisitorsSearch_VMS", {{"Count", 120}, {"Result", QJsonArray{0}}}));
    // The first batch, then the face-search count and id fetch on the same engine.
    ASSERT_EQ(device.requests().size(), 2);
    EXPECT_EQ(device.requests().at(0).value("msgType"), "AI_getSnapedFeaturesId");
    EXPECT_EQ(DataOf(device.requests().at(0)).value("Count"), 50);
    EXPECT_EQ(device.requests().at(1).value("msgType"), "AI_getSnapedFaces");
    for (int batch = 0; batch < 3; ++batch) {
        const int n = batch < 2 ? 50 : 20;
        QJsonArray uuids, ftIds;
        for (int i = 0; i < n; ++i) {
            uuids.append(batch * 50 + i);
            ftIds.append(qint64(4294967295LL) - i);
        }
        device.reply(Reply("AI_getSnapedFeaturesId", "On_RepeatVisitorsSearch_VMS",
                           {{"Result", QJsonArray{0}}, {"UUIds", uuids}, {"FtIds", ftIds}}));
        if (batch < 2) {
            EXPECT_EQ(DataOf(device.requests().last()).value("StartIndex"), (batch + 1) * 50);
            EXPECT_EQ(DataOf(device.requests().last()).value("Count"), batch == 0 ? 50 : 20);
        }
    }
    EXPECT_EQ(device.requests().size(), 4);
    EXPECT_EQ(device.engine->m_repeatUUIds.size(), 120);
    EXPECT_EQ(device.engine->m_repeatFtIds.first(), 4294967295LL);
    // The page count of the engine's own listing comes with that listing's records.
    EXPECT_EQ(signalsSeen.names(), (QStringList{"TotalSearchFinish"}));
}

// A search answer's count of any size, sign or type: the first batch asks for at most a batch,
// a count that is no positive number asks for none, and an answer whose count no 64-bit
// integer holds is refused whole.
TEST(FaceReplyDispatch, ASearchCountOfAnySizeAndSignAsksForAtMostOneBatch)
{
    const struct {
        const char* name;
        QJsonValue count;
        int asked;  // 0: no batch; -1: the answer is refused
    } cases[] = {
        {"one", 1, 1},
        {"the largest int", INT_MAX, 200},
        {"beyond 32 bits", qint64(1) << 40, 200},
        {"the largest integer as text", "9223372036854775807", 200},
        {"zero", 0, 0},
        {"negative", -5, 0},
        {"the most negative integer as text", "-9223372036854775808", 0},
        {"a huge double", 1e300, -1},
        {"not a number", "many", 0},
        {"missing", QJsonValue(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaceDevice device(1);
        SignalRecorder signalsSeen(device.engine);
        QJsonObject fields;
        if (!c.count.isNull()) fields.insert("Count", c.count);
        device.reply(Reply("AI_searchSnapedFaces", "On_AttendanceSearch_VMS", fields));
        if (c.asked <= 0) {
            EXPECT_TRUE(device.requests().isEmpty());
            EXPECT_EQ(signalsSeen.names(), c.asked == 0 ? QStringList{"AttendanceSearchPicFinish"} : QStringList());
            continue;
        }
        ASSERT_EQ(device.requests().size(), 1);
        EXPECT_EQ(DataOf(device.requests().at(0)).value("Count").toInt(), c.asked);
    }
}

// A device that claims the largest count and always has more: the walk keeps its bound, asks
// no more, and says it cut the result.
TEST(FaceReplyDispatch, ASearchKeepsAtMostItsBoundOfRecordsAndSaysItCut)
{
    FaceDevice device(1);
    device.reply(Reply("AI_searchSnapedFaces", "On_AttendanceSearch_VMS", {{"Count", INT_MAX}}));
    qint64 next = 1;
    for (int batch = 0; batch < 1000 && device.requests().size() > batch; ++batch) {
        device.reply(Reply("AI_getSnapedFaces", "On_Attendanceget_VMS", {{"SnapedFaceInfo", SimpleFaces(next, 200)}}));
        next += 200;
    }
    EXPECT_EQ(device.requests().size(), FaceRecordWalk::kMaxRecords / 200);
    EXPECT_EQ(device.engine->m_attendSnapedFaces.size(), FaceRecordWalk::kMaxRecords);
    EXPECT_TRUE(device.engine->m_attendWalk.cut());
}

TEST(FaceReplyDispatch, RepeatVisitorFailuresAndEmptySearchesEndTheChain)
{
    const struct {
        const char* name;
        QJsonObject reply;
        QStringList expected;
    } cases[] = {
        {"failed search", Reply("AI_searchSnapedFaces", "On_RepeatVisitorsSearch_VMS", {{"Count", 10}, {"Result", QJsonArray{3}}}),
         {"SearchFail"}},
        {"failure as a bare number", Reply("AI_searchSnapedFaces", "On_RepeatVisitorsSearch_VMS", {{"Count", 10}, {"Result", 3}}),
         {"SearchFail"}},
        {"nothing found", Reply("AI_searchSnapedFaces", "On_RepeatVisitorsSearch_VMS", {{"Count", 0}}), {"SearchNothing"}},
        {"failed filter", Reply("AI_filterSnapedFaces", "On_RepeatVisitorsSearch_VMS", {{"Result", QJsonArray{1}}}),
         {"SearchFail"}},
        {"filter", Reply("AI_filterSnapedFaces", "On_RepeatVisitorsSearch_VMS", {{"Count", 4}, {"MatchedIds", QJsonArray{1}}}),
         {"FilterFinish(4)"}},
        {"filter of another page", Reply("AI_filterSnapedFaces", "VMS", {{"Count", 4}}), {}},
        {"filter refused without its tag",
         QJsonObject{{"msgType", "AI_filterSnapedFaces"}, {"data", QJsonObject{{"Result", QJsonArray{-1}}}}}, {"SearchFail"}},
        {"feature ids refused without their tag",
         QJsonObject{{"msgType", "AI_getSnapedFeaturesId"}, {"data", QJsonObject{{"Result", 2}}}}, {"SearchFail"}},
        {"a failed visitor step",
         Reply("AI_getSnapedFacesById", "On_RepeatVisitorsSearch_VMS", {{"Result", QJsonArray{1}}}), {"SearchFail"}},
        {"match", Reply("AI_matchAddedFaces", "On_RepeatVisitorsSearch_VMS", {{"FaceIds", QJsonArray{3}}}), {"MatchedFinish"}},
        {"visitor faces", Reply("AI_getSnapedFacesById", "On_RepeatVisitorsSearch_VMS", {{"Count", 2}}), {"GetSnapedFaceFinish(2)"}},
        {"one visitor", Reply("AI_getSnapedFacesById", "On_RepeatVisitorsGetInfo_VMS", {}), {"GetPersonSnapedFace"}},
        {"download", Reply("AI_getSnapedFacesById", "On_ReadyDownLoad_VMS", {}), {"GetReadyDownLoad"}},
        {"picker search of none", Reply("AI_searchSnapedFaces", "On_RepeatVisitors_VMS", {{"Count", 0}}), {"RepeatSearchFinish"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaceDevice device(1);
        SignalRecorder signalsSeen(device.engine);
        device.reply(c.reply);
        EXPECT_EQ(signalsSeen.names(), c.expected);
        if (c.expected == QStringList{"SearchFail"} || c.expected == QStringList{"SearchNothing"}) {
            EXPECT_TRUE(device.requests().isEmpty());
        }
    }
}

// The library, group, extra-picture and face replies: each tag's signals in order.
TEST(FaceReplyDispatch, LibraryRepliesReachTheirPagesByTag)
{
    const QJsonArray faces{QJsonObject{{"Id", 11}, {"Name", "Ann"}}, QJsonObject{{"Id", 12}, {"Name", "Bo"}}};
    const struct {
        const char* name;
        QJsonObject reply;
        QStringList expected;
    } cases[] = {
        {"person faces", Reply("AI_getAddedFacesById", "By_Person_VMS", {{"Count", 2}, {"FaceInfo", faces}}),
         {"sendAttendancePageReq"}},
        {"group faces", Reply("AI_getAddedFacesById", "Add_GroupPic_VMS", {{"Count", 2}, {"FaceInfo", faces}}),
         {"sendAttendanceReq", "FaceConfigFaceReq"}},
        {"picker page", Reply("AI_getAddedFacesById", "selDev_VMS", {{"Count", 2}, {"FaceInfo", faces}}), {"sendCompareByNameReq"}},
        {"visitor groups", Reply("AI_getAddedFacesById", "Add_RepeatVisitorGroupPic_VMS", {{"Count", 2}, {"FaceInfo", faces}}),
         {"RepeatVisitorsFaceInfo"}},
        {"extra of detail", Reply("AI_getExtraFaces", "VMS", {{"Count", 1}, {"ExtFaceInfo", faces}}), {"FillExtraFace", "FaceConfigFaceReq"}},
        {"extra of visitor", Reply("AI_getExtraFaces", "On_RepeatSearch_VMS", {{"Count", 1}, {"ExtFaceInfo", faces}}), {"getExtraFinish"}},
        {"ids of config", Reply("AI_getAddedFacesId", "Face_Config_VMS", {}), {"FaceConfigFaceReq"}},
        {"ids by person", Reply("AI_getAddedFacesId", "By_Person_VMS", {}), {"getIdsOKByPerson"}},
        {"ids of attendance", Reply("AI_getAddedFacesId", "Add_GroupPic_VMS", {}), {"getAttendanceOk"}},
        {"attendance count", Reply("AI_searchAddedFaces", "On_Attendance_VMS", {{"Count", 7}}), {"updatePageCountAttend(7)"}},
        {"add face", Reply("AI_addFaces", "VMS", {{"Result", QJsonArray{0}}, {"Id", QJsonArray{77}}}),
         {"addFaceResult(0)", "FaceConfigFaceReq"}},
        {"modify of visitor", Reply("AI_modifyFaces", "Repeat_modifyFaces_VMS", {{"Result", QJsonArray{2}}}), {"modifyFaceFinish(2)"}},
        {"modify", Reply("AI_modifyFaces", "VMS", {{"Result", QJsonArray{0}}}), {"modFaceResult(0)"}},
        {"add group", Reply("AI_addGroup", "Face_Config_VMS", {{"Result", QJsonArray{0}}}), {"AddGroupFinish(0)"}},
        {"add extra of visitor", Reply("AI_addExtraFaces", "On_RepeatAddExtr_VMS", {}), {"OnRepeatAddExtraFaceFinish"}},
        {"add extra", Reply("AI_addExtraFaces", "VMS", {}), {"AddExtraFaceFinish"}},
        {"delete extra of visitor", Reply("AI_deleteExtraFaces", "On_RepeatDelAddFace_VMS", {}),
         {"DelExtraFaceFinish", "DelFaceFinish"}},
        {"database", Reply("AI_maintainDB", "DataBase_Get_VMS", {}), {"DBOperatRespondProcess"}},
        {"delete faces", Reply("AI_deleteFaces", "Face_Config_VMS", {}), {"FaceConfigFaceReq"}},
        {"unknown type", Reply("AI_whatever", "VMS", {{"Count", 3}}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaceDevice device(1);
        SignalRecorder signalsSeen(device.engine);
        device.reply(c.reply);
        EXPECT_EQ(signalsSeen.names(), c.expected);
    }
}

TEST(FaceReplyDispatch, GroupsAndNamesGoToTheReplyingDevice)
{
    FaceDevice device(9);
    device.dev->m_faceGroups.insert(99, QJsonObject{{"Id", 99}});
    SignalRecorder signalsSeen(device.engine);
    device.reply(Reply("AI_getGroupConfig", "VMS",
                       {{"Count", 2}, {"Group", QJsonArray{QJsonObject{{"Id", 3}, {"Name", "Staff"}},
                                                           QJsonObject{{"Id", 3}, {"Name", "Staff2"}}}}}));
    EXPECT_TRUE(device.dev->m_faceGroupsReceived);
    EXPECT_EQ(device.dev->m_faceGroups.keys(), QList<qint64>{3});
    EXPECT_EQ(device.dev->m_faceGroups.value(3).value("Name"), "Staff2");
    EXPECT_EQ(signalsSeen.names(), QStringList{"updateAlarmGrpReq(9)"});

    device.reply(Reply("AI_getAddedFaces", "VMS",
                       {{"Count", 2}, {"FaceInfo", QJsonArray{QJsonObject{{"Id", QJsonValue(qint64(1) << 35)}, {"Name", "Ann"}},
                                                              QJsonObject{{"Id", 4}, {"Name", "Bo"}}}}}));
    EXPECT_EQ(device.dev->m_faceGroupNames.value("Ann"), qint64(1) << 35);
    EXPECT_EQ(device.engine->m_libFaceIds, (QList<qint64>{qint64(1) << 35, 4}));
    // The first page of these faces is asked for at once.
    EXPECT_EQ(DataOf(device.requests().last()).value("FacesId").toArray().size(), 2);
}

TEST(FaceReplyDispatch, ComparisonUploadsAreMatchedToTheirPicturesPerFace)
{
    FaceDevice device(1);
    for (int i = 0; i < 4; ++i) device.engine->m_uploadComparePics.append(QJsonObject{{"UIid", 10 + i}});
    SignalRecorder signalsSeen(device.engine);
    device.reply(Reply("AI_addCompareFaces", "Add_ComparePic_VMS",
                       {{"Result", QJsonArray{0, 5, 0}},
                        {"FaceInfo", QJsonArray{QJsonObject{{"Id", 1}}, QJsonObject{{"Id", 2}}, QJsonObject{{"Id", 3}}}}}));
    ASSERT_EQ(device.engine->m_uploadedPics.size(), 3);
    EXPECT_EQ(device.engine->m_uploadedPics.at(1).value("UIid"), 11);
    EXPECT_EQ(device.engine->m_uploadedPics.at(1).value("bUpload"), false);
    EXPECT_EQ(device.engine->m_uploadedPics.at(2).value("bUpload"), true);
    EXPECT_EQ(device.engine->m_uploadedPics.at(0).value("bSelOnUi"), false);
    EXPECT_EQ(device.engine->m_comparePics.size(), 3);
    EXPECT_TRUE(device.engine->m_uploadComparePics.isEmpty());
    EXPECT_EQ(signalsSeen.names(), QStringList{"addComparePicFinish(0)"});
}

// A device's "Count" is no licence to read past the array it sent, and no reason to leave
// records of it unread: a huge count allocates nothing, a count above the array gives no
// empty records, and one below it or below zero hides none.
TEST(FaceReplyDispatch, ReplyLoopsReadTheArraySentWhateverItsCountSays)
{
    const QJsonArray two{QJsonObject{{"Id", 1}, {"Name", "A"}}, QJsonObject{{"Id", 2}, {"Name", "B"}}};
    for (const qint64 count : {qint64(3), qint64(2147483647), qint64(2147483648LL), qint64(-5)}) {
        SCOPED_TRACE(count);
        FaceDevice device(1);
        device.reply(Reply("AI_getAddedFaces", "VMS", {{"Count", QJsonValue(count)}, {"FaceInfo", two}}));
        EXPECT_EQ(device.engine->m_libFaceIds.size(), 2);
        EXPECT_FALSE(device.dev->m_faceGroupNames.contains(QString()));
        device.reply(Reply("AI_getAddedFacesById", "selDev_VMS", {{"Count", QJsonValue(count)}, {"FaceInfo", two}}));
        EXPECT_EQ(device.engine->m_libFacesById.size(), 2);
        device.reply(Reply("AI_getExtraFaces", "Face_Config_VMS", {{"Count", QJsonValue(count)}, {"ExtFaceInfo", two}}));
        EXPECT_EQ(device.engine->m_extraFaces.size(), 2) << "extra pictures are read to the end of their array";
        for (const QJsonObject& face : device.engine->m_libFacesById) EXPECT_FALSE(face.isEmpty());
    }
    // The attendance chain moves its start by the records carried, not by the count claimed.
    FaceDevice device(1);
    device.reply(Reply("AI_searchSnapedFaces", "On_AttendanceSearch_VMS", {{"Count", 400}}));
    device.reply(Reply("AI_getSnapedFaces", "On_Attendanceget_VMS",
                       {{"Count", QJsonValue(qint64(2147483647))}, {"SnapedFaceInfo", SimpleFaces(1, 3)}}));
    EXPECT_EQ(DataOf(device.requests().last()).value("StartIndex"), 3);
}

TEST(FaceReplyDispatch, MalformedRepliesChangeNothing)
{
    FaceDevice device(1);
    device.engine->m_snapedFaces = {FullFace(1)};
    SignalRecorder signalsSeen(device.engine);
    const QByteArray texts[] = {
        "", "not json", "[1,2,3]", R"({"data":{"MsgId":"VMS","Count":3}})", R"({"msgType":5})",
        R"({"msgType":"AI_getSnapedFacesById","data":[1,2]})",
        R"({"msgType":"AI_getSnapedFacesById","data":{"MsgId":"VMS","SnapedFaceInfo":{"UUId":1}}})",
        R"({"msgType":"AI_getSnapedFacesById","data":{"MsgId":"VMS","SnapedFaceInfo":[7,"x",null]}})",
        R"({"msgType":"AI_getGroupConfig","data":{"MsgId":"VMS","Group":[{"Id":"12"}]}})",
    };
    for (const QByteArray& text : texts) device.reply(text);
    // Replies without a device touch no device.
    const QByteArray noDevice = R"({"msgType":"AI_getGroupConfig","data":{"Group":[{"Id":4}]}})";
    device.engine->ParseJsonData(noDevice.constData(), noDevice.size(), nullptr);
    device.engine->ParseJsonData(nullptr, 10, device.dev);
    EXPECT_EQ(device.engine->m_snapedFaces, QList<QJsonObject>{FullFace(1)});
    EXPECT_EQ(device.dev->m_faceGroups.keys(), QList<qint64>{12});
    EXPECT_TRUE(device.requests().isEmpty());
    // Only the well-formed page replies and the group reply were answered.
    EXPECT_EQ(signalsSeen.names().count("updatePicForPageReq"), 3);
}

// The text is read up to its NUL and never past the length given.
TEST(FaceReplyDispatch, TheTextEndsAtItsNulOrItsLength)
{
    FaceDevice device(1);
    SignalRecorder signalsSeen(device.engine);
    const QByteArray text = QByteArray(R"({"msgType":"AI_searchAddedFaces","data":{"MsgId":"On_Attendance_VMS","Count":4}})");
    QByteArray withNul = text + QByteArray("\0garbage", 8);
    device.engine->ParseJsonData(withNul.constData(), withNul.size(), device.dev);
    device.engine->ParseJsonData(text.constData(), text.size() - 1, device.dev);
    EXPECT_EQ(signalsSeen.names(), QStringList{"updatePageCountAttend(4)"});
    // Every cut of the text in a buffer of exactly its length, with no NUL after it: the
    // sanitizer build fails on any read past the end; only the whole text is a reply.
    for (int length = 1; length <= text.size(); ++length) {
        const std::unique_ptr<char[]> exact(new char[std::size_t(length)]);
        std::memcpy(exact.get(), text.constData(), std::size_t(length));
        device.engine->ParseJsonData(exact.get(), length, device.dev);
    }
    EXPECT_EQ(signalsSeen.names(), (QStringList{"updatePageCountAttend(4)", "updatePageCountAttend(4)"}));
}

// Replies no device should send: without a tag the face search's own branch takes them, ids
// written as text are read as numbers, and pictures are carried as the text they came as
// (they are decoded only where shown, which refuses what is no picture).
TEST(FaceReplyDispatch, UntaggedRepliesAndIdsAsTextAreReadAsTheSearchsOwn)
{
    FaceDevice device(1);
    SignalRecorder signalsSeen(device.engine);
    device.reply(QByteArray(R"({"msgType":"AI_searchSnapedFaces","data":{"Count":2}})"));
    device.reply(QByteArray(R"({"msgType":"AI_getSnapedFaces","data":{"MsgId":"VMS","Count":2,)"
                            R"("SnapedFaceInfo":[{"UUId":"105"},{"UUId":106}]}})"));
    EXPECT_EQ(signalsSeen.names(), QStringList{"updatePageCountReq(2)"});
    ASSERT_EQ(device.requests().size(), 2);
    EXPECT_EQ(DataOf(device.requests().last()).value("UUIds"), (QJsonArray{105, 106}));
    device.reply(QByteArray(R"({"msgType":"AI_getSnapedFacesById","data":{"MsgId":"VMS","SnapedFaceInfo":[)"
                            R"({"UUId":"106","FaceImage":"bm8gcGljdHVyZQ=="},{"UUId":105,"FaceImage":"!!"}]}})"));
    ASSERT_EQ(device.engine->m_pageFaces.size(), 2);
    EXPECT_EQ(device.engine->getJsonObjForID(106).value("FaceImage"), "bm8gcGljdHVyZQ==");
    // Both are cached: the page is shown again without asking.
    EXPECT_FALSE(device.engine->getPicForPage(0));
    EXPECT_EQ(device.requests().size(), 2);
}

// Texts of 20 MB: what does not parse or has no known type is dropped; a huge picture is
// carried whole like any other (the picture reader refuses what is too large to decode).
TEST(FaceReplyDispatch, TwentyMegabyteRepliesAreDroppedOrCarried)
{
    FaceDevice device(1);
    SignalRecorder signalsSeen(device.engine);
    const QByteArray huge(20 * 1024 * 1024, 'A');
    device.reply(huge);
    device.reply(QByteArray(R"({"msgType":")") + huge + R"(","data":{"MsgId":"VMS","Count":1}})");
    // A count of twenty million digits is no number the parser takes.
    device.reply(QByteArray(R"({"msgType":"AI_searchAddedFaces","data":{"MsgId":"On_Attendance_VMS","Count":)") +
                 QByteArray(huge.size(), '9') + "}}");
    EXPECT_TRUE(signalsSeen.names().isEmpty());
    device.reply(QByteArray(R"({"msgType":"AI_getSnapedFaces","data":{"MsgId":"VMS","SnapedFaceInfo":[{"UUId":7}]}})"));
    device.reply(QByteArray(R"({"msgType":"AI_getSnapedFacesById","data":{"MsgId":"VMS","SnapedFaceInfo":[)"
                            R"({"UUId":7,"FaceImage":")") +
                 huge + R"("}]}})");
    ASSERT_EQ(device.engine->m_pageFaces.size(), 1);
    EXPECT_EQ(device.engine->m_pageFaces.at(0).value("FaceImage").toString().size(), huge.size());
}

}  // namespace
