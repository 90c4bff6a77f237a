// Ids beyond the 53 bits of a double, up to the largest 64-bit one, go back to the device with
// the digits it sent, through every request of the face engine that names snaps or persons by
// id: the page of a face search (both engines), the page of a human and vehicle search, the
// library page, the attendance picker's persons by id and the detail of one snap. A "Count"
// beside the records is believed only as far as the records go.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "FaceEngineTestSupport.h"
#include "JsonInt64.h"

using namespace facetest;

namespace {

// Around 2^53 and 2^63, as a device writes them.
const QList<QByteArray> kIds = {"9007199254740991", "9007199254740993", "9007199254740995",
                                "4611686018427387905", "9223372036854775806", "9223372036854775807"};

QByteArray joined(const QList<QByteArray>& ids)
{
    QByteArray out;
    for (const QByteArray& id : ids) out += (out.isEmpty() ? "" : ",") + id;
    return out;
}

// Records of `key` with the table's ids and one channel each, as JSON text.
QByteArray records(const char* key, const char* extra = "")
{
    QByteArray out;
    for (const QByteArray& id : kIds) {
        out += QByteArray(out.isEmpty() ? "" : ",") + "{\"" + key + "\":" + id + ",\"Chn\":0" + extra + "}";
    }
    return out;
}

QByteArray answer(const char* type, const QByteArray& data)
{
    return QByteArray("{\"msgType\":\"") + type + "\",\"data\":{\"MsgId\":\"VMS\"," + data + "}}";
}

struct EngineCase {
    const char* name;
    int engine;               // FaceOperateObj::s_EngineType
    QByteArray listing;       // the answer that lists the ids
    const char* askedType;    // the request that asks for them by id
    QByteArray askedIds;      // how that request names them
};

class FaceIdsExact : public ::testing::Test
{
protected:
    void TearDown() override { FaceOperateObj::s_EngineType = 0; }
};

TEST_F(FaceIdsExact, EveryRequestByIdCarriesTheDevicesDigits)
{
    const QByteArray list = joined(kIds);
    const EngineCase cases[] = {
        {"face search", 0, answer("AI_getSnapedFaces", "\"Count\":6,\"SnapedFaceInfo\":[" + records("UUId") + "]"),
         "AI_getSnapedFacesById", "\"UUIds\":[" + list + "]"},
        {"face search of the picking engine", 1,
         answer("AI_getSnapedFaces", "\"Count\":6,\"SnapedFaceInfo\":[" + records("UUId") + "]"), "AI_getSnapedFacesById",
         "\"UUIds\":[" + list + "]"},
        {"human and vehicle search", 0, answer("AI_getSnapedObjects", "\"Count\":6,\"SnapedObjInfo\":[" + records("UUId") + "]"),
         "AI_getSnapedObjectsById", "\"UUIds\":[" + list + "]"},
        {"library", 0, answer("AI_getAddedFaces", "\"Count\":6,\"FaceInfo\":[" + records("Id", ",\"Name\":\"A\"") + "]"),
         "AI_getAddedFacesById", "\"FacesId\":[" + list + "]"},
    };
    for (const EngineCase& c : cases) {
        SCOPED_TRACE(c.name);
        FaceOperateObj::s_EngineType = c.engine;
        FaceDevice device(1);
        device.reply(c.listing);
        ASSERT_EQ(device.facade->texts.size(), 1);
        const QByteArray sent = device.facade->texts.at(0);
        EXPECT_TRUE(sent.contains(QByteArray("\"msgType\":\"") + c.askedType + "\"")) << sent.toStdString();
        EXPECT_TRUE(sent.contains(c.askedIds)) << sent.toStdString();
    }
}

// The attendance picker pages the ids a group listing gave; the detail of a matched snap names
// the person the comparison matched.
TEST_F(FaceIdsExact, AttendanceAndMatchedPersonsKeepTheirDigits)
{
    FaceDevice device(1);
    device.reply(answer("AI_getAddedFacesId", "\"FaceIds\":[" + joined(kIds) + "]"));
    const QJsonArray ids = device.engine->m_groupFaceIds;
    ASSERT_EQ(ids.size(), kIds.size());
    QList<QJsonValue> page;
    for (int i = 1; i < ids.size(); ++i) page.append(ids.at(i));
    device.facade->texts.clear();
    device.engine->getAttendanceGrpFace(vnjson::arrayOf(page), QStringLiteral("ByPerson"));
    ASSERT_EQ(device.facade->texts.size(), 1);
    EXPECT_TRUE(device.facade->texts.at(0).contains("\"FacesId\":[" + joined(kIds.mid(1)) + "]"))
        << device.facade->texts.at(0).toStdString();

    // A compared search lists a snap with the person it matched; the page fetched by id keeps
    // that person's id.
    device.facade->texts.clear();
    device.reply(answer("AI_getSnapedFaces", "\"Count\":1,\"SnapedFaceInfo\":[{\"UUId\":" + kIds.at(5) +
                                                 ",\"Chn\":0,\"Similarity\":91,\"MatchedId\":" + kIds.at(1) + "}]"));
    ASSERT_EQ(device.facade->texts.size(), 1);
    EXPECT_TRUE(device.facade->texts.at(0).contains("\"UUIds\":[" + kIds.at(5) + "]"));
    device.reply(answer("AI_getSnapedFacesById", "\"SnapedFaceInfo\":[{\"UUId\":" + kIds.at(5) + ",\"Chn\":0,\"FaceImage\":\"AAAA\"}]"));
    ASSERT_EQ(device.engine->m_pageFaces.size(), 1);
    const QJsonObject shown = device.engine->m_pageFaces.at(0);
    EXPECT_EQ(vnjson::int64Of(shown.value("UUId")), 9223372036854775807LL);
    EXPECT_EQ(vnjson::int64Of(shown.value("MatchedId")), 9007199254740993LL);
    EXPECT_EQ(vnjson::int64Of(device.engine->getJsonObjForID(9223372036854775807LL).value("UUId")), 9223372036854775807LL);
    EXPECT_TRUE(device.engine->getJsonObjForID(9223372036854775806LL).isEmpty());
}

// An answer holding a number the parser could only take through a double is refused whole:
// the engine sends nothing for it rather than ask for a neighbouring snap.
TEST_F(FaceIdsExact, AnAnswerWithAnIdWrittenAsAFractionIsRefused)
{
    FaceDevice device(1);
    SignalRecorder seen(device.engine);
    device.reply(answer("AI_getSnapedFaces", "\"Count\":1,\"SnapedFaceInfo\":[{\"UUId\":9007199254740993.0,\"Chn\":0}]"));
    EXPECT_TRUE(device.facade->texts.isEmpty()) << device.facade->texts.value(0).toStdString();
    EXPECT_TRUE(seen.names().isEmpty()) << seen.names().join(' ').toStdString();
}

// Totals come from the records: a search that claims the most an int holds and a listing of
// three records give three, and so do listings whose "Count" is above, below or beside them.
TEST_F(FaceIdsExact, TotalsAreTheRecordsReceivedWhateverTheCountSays)
{
    const struct {
        const char* name;
        QByteArray count;  // the listing's "Count" entry, or nothing
    } cases[] = {{"above", "\"Count\":2147483647,"}, {"below", "\"Count\":1,"}, {"text", "\"Count\":\"x\","},
                 {"none", ""}, {"as sent", "\"Count\":3,"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaceDevice device(1);
        SignalRecorder seen(device.engine);
        device.reply(answer("AI_searchSnapedFaces", "\"Count\":2147483647"));
        ASSERT_EQ(device.facade->texts.size(), 1);
        EXPECT_TRUE(seen.names().isEmpty()) << "no total before the records: " << seen.names().join(' ').toStdString();
        device.reply(answer("AI_getSnapedFaces", c.count + "\"SnapedFaceInfo\":[{\"UUId\":1},{\"UUId\":2},{\"UUId\":3}]"));
        EXPECT_EQ(seen.names(), QStringList{"updatePageCountReq(3)"});
        EXPECT_EQ(device.engine->m_snapedFaces.size(), 3);

        FaceDevice objects(2);
        SignalRecorder objectSignals(objects.engine);
        objects.reply(answer("AI_searchSnapedObjects", "\"Count\":2147483647"));
        objects.reply(answer("AI_getSnapedObjects", c.count + "\"SnapedObjInfo\":[{\"UUId\":1},{\"UUId\":2},{\"UUId\":3}]"));
        EXPECT_EQ(objectSignals.names(), QStringList{"updateHVPageCountReq(3)"});
    }
    // A search that found nothing says so at once.
    FaceDevice none(3);
    SignalRecorder seen(none.engine);
    none.reply(answer("AI_searchSnapedFaces", "\"Count\":0"));
    EXPECT_TRUE(seen.names().contains("updatePageCountReq(0)")) << seen.names().join(' ').toStdString();
}

}  // namespace
