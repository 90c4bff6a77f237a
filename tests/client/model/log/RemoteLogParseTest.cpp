// The device log search's reading of device replies: reply parts of the JSON query, entries
// of both paths turned into records, the parameter query answer, the request texts, and the
// operation names. Texts of the interface table read as "#<id>" (no table is loaded).

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <string>
#include <vector>

#include "VNLogBaseClass.h"
#include "VNRemoteLogObj.h"
#include "XmlLanguage.h"

namespace {

// Feeds hand-made device replies to the static functions of VNRemoteLogObj and checks the records,
// totals and request texts that come out, without a device. entry() builds one log entry, part()
// wraps entries in a reply, and parse() passes it to ParseLogJsonData, which adds to the list and
// total the test already holds; calls in a row thus play one reply sent in parts. ParseLogAnswer
// is the other path and takes a whole answer at once. The fixture runs initOpert before each test,
// so that the operation names can be looked up.
QString text(int id) { return LoadStringFromID(id); }

// Owns the records the parser appends. Pass it by reference, because a copy would delete the same
// records a second time.
struct ParsedRecords {
    QList<VNLogBaseClass*> list;
    ~ParsedRecords() { qDeleteAll(list); }
};

// The time sits two levels deep, under "time" and again "time", as the JSON query sends it. Only
// the second varies, which is enough to tell entries apart.
QJsonObject entry(int mainType, int operation, int second)
{
    QJsonObject time{{"year", 2024}, {"month", 5}, {"day", 6}, {"hour", 7}, {"minute", 8}, {"second", second}};
    return QJsonObject{{"MainType", mainType}, {"Operation", operation}, {"time", QJsonObject{{"time", time}}}};
}

// By default SendOver is left out altogether, which is a different case from SendOver 0. Total is
// 9 however many entries are given, so a test can see that it is read from the reply and not
// counted.
std::string part(const QJsonArray& entries, const QJsonValue& sendOver = QJsonValue(QJsonValue::Undefined))
{
    QJsonObject data{{"Total", 9}, {"logInfo", entries}};
    if (!sendOver.isUndefined()) data.insert("SendOver", sendOver);
    return QJsonDocument(QJsonObject{{"data", data}}).toJson().toStdString();
}

// Returns true when this was the last part. The full size is passed, so a NUL inside the text
// reaches the parser.
bool parse(const std::string& part, ParsedRecords& r, int& total)
{
    return VNRemoteLogObj::ParseLogJsonData(part.c_str(), int(part.size()), "NVR", r.list, total);
}

class RemoteLogParse : public ::testing::Test {
protected:
    void SetUp() override { VNRemoteLogObj::initOpert(); }
};

TEST_F(RemoteLogParse, ThreePartsMakeOneListWithTheLastEntryOfTheLastPartFirst)
{
    ParsedRecords r;
    int total = 0;
    EXPECT_FALSE(parse(part({entry(0, 1, 1), entry(1, 2, 2)}), r, total));
    EXPECT_FALSE(parse(part({entry(3, 3, 3)}, 0), r, total)) << "SendOver 0 is not the last part";
    EXPECT_TRUE(parse(part({entry(4, 4, 4), entry(5, 5, 5)}, 1), r, total));
    EXPECT_EQ(total, 9);
    QStringList details;
    for (const VNLogBaseClass* log : r.list) details << log->DetailText;
    // Operation n reads as text 357 + n here, so operations 1 to 5 come out as 362 down to 358.
    // The order is reversed across the parts too, which means each later part goes in front of the
    // earlier ones.
    EXPECT_EQ(details, (QStringList{text(362), text(361), text(360), text(359), text(358)}));
    EXPECT_EQ(r.list[0]->HappenTime, "2024-05-06 07:08:05");
    EXPECT_EQ(r.list[0]->TypeText, text(478));
    EXPECT_EQ(r.list[0]->DeviceName, "NVR");
}

TEST_F(RemoteLogParse, EntriesMapToTypeChannelTimeAndDetail)
{
    // An intelligent entry has its times without the inner "time" object and with a two-digit
    // year: 24 becomes 2024. The end gives only a time of day, because the text shows one date for
    // both.
    const QJsonObject face{{"StartTime", QJsonObject{{"year", 24}, {"month", 1}, {"day", 2}, {"hour", 3}, {"minute", 4}, {"second", 5}}},
                           {"EndTime", QJsonObject{{"hour", 6}, {"minute", 7}, {"second", 8}}},
                           {"bStranger", 0}, {"FaceName", "Ann"}, {"GroupName", "Staff"}};
    QJsonObject noGroup = face;
    noGroup.remove("GroupName");
    QJsonObject stranger = face;
    stranger["bStranger"] = 1;
    // These entries have neither Operation nor a time of their own; type, time and detail come
    // from IntelligentType and IntelligentInfo. ChnID counts from 0, so 2 reads as CH3.
    auto intelligent = [](int kind, const QJsonObject& info) {
        return QJsonObject{{"MainType", 7}, {"SubInfo", QJsonObject{{"ChnID", 2}, {"IntelligentType", kind}, {"IntelligentInfo", info}}}};
    };
    // Index 0 must give CH1 and not be taken for a missing channel, which gives an empty name.
    QJsonObject channel = entry(2, 0, 0);
    channel["SubInfo"] = QJsonObject{{"ChnID", 0}};
    // Texts are not converted to numbers: "2" and "3" read as 0, giving main type 0 and operation
    // 0, and a time that is no object gives zeros throughout.
    QJsonObject wrongTypes{{"MainType", "2"}, {"Operation", "3"}, {"time", "noon"}};

    struct Case {
        const char* name;
        QJsonObject entry;
        bool kept;
        QString type, channel, time, detail;
    };
    // An unknown main type or intelligent kind drops the entry, while an operation outside the
    // list keeps it with an empty detail. Missing intelligent times show the year 2000, since 2000
    // is added to the year 0; a plain time shows 0000.
    const Case cases[] = {
        {"record entry on channel index 0", channel, true, text(472), "CH1", "2024-05-06 07:08:00", text(357)},
        {"main type 8 is dropped", entry(8, 1, 0), false, {}, {}, {}, {}},
        {"main type -1 is dropped", entry(-1, 1, 0), false, {}, {}, {}, {}},
        {"face with group", intelligent(0, face), true, text(1008), "CH3", "[2024-01-02] 03:04:05-06:07:08", "Ann [Staff]"},
        {"face without group", intelligent(0, noGroup), true, text(1008), "CH3", "[2024-01-02] 03:04:05-06:07:08", "Ann"},
        {"stranger", intelligent(0, stranger), true, text(1008), "CH3", "[2024-01-02] 03:04:05-06:07:08", text(1009)},
        {"other kind, type 1", intelligent(1, QJsonObject{{"type", 1}}), true, text(1005), "CH3",
         "[2000-00-00] 00:00:00-00:00:00", text(1006)},
        {"other kind, type 0", intelligent(1, QJsonObject{}), true, text(1005), "CH3", "[2000-00-00] 00:00:00-00:00:00", text(1007)},
        {"unknown intelligent kind is dropped", intelligent(2, face), false, {}, {}, {}, {}},
        {"operation 113", entry(0, 113, 0), true, text(474), "", "2024-05-06 07:08:00", text(1255)},
        {"operation 115 is past the list", entry(0, 115, 0), true, text(474), "", "2024-05-06 07:08:00", ""},
        {"operation -1", entry(0, -1, 0), true, text(474), "", "2024-05-06 07:08:00", ""},
        {"keys of the wrong type read as 0", wrongTypes, true, text(474), "", "0000-00-00 00:00:00", text(357)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The caller owns the record; null means the entry was dropped.
        std::unique_ptr<VNLogBaseClass> log(VNRemoteLogObj::ParseLogJsonObj(c.entry, "NVR"));
        ASSERT_EQ(log != nullptr, c.kept);
        if (!log) continue;
        EXPECT_EQ(log->TypeText, c.type);
        EXPECT_EQ(log->ChannelName, c.channel);
        EXPECT_EQ(log->HappenTime, c.time);
        EXPECT_EQ(log->DetailText, c.detail);
        EXPECT_TRUE(log->UserName.isEmpty() && log->GroupName.isEmpty() && log->Comment.isEmpty());
    }
}

TEST_F(RemoteLogParse, BadPartsAreSkippedWithoutLosingWhatCameBefore)
{
    ParsedRecords r;
    int total = 0;
    ASSERT_FALSE(parse(part({entry(0, 1, 1)}), r, total));
    // The Total is 2^40, too large for an int. Of the five items in logInfo only the two objects
    // become records; 3, "x" and null are skipped. SendOver is the text "1", which does not mark
    // the last part.
    const std::string huge = R"({"data":{"Total":1099511627776,"Operation":1e300,"logInfo":[)" +
                             QJsonDocument(entry(1, 1, 1)).toJson(QJsonDocument::Compact).toStdString() +
                             R"(,{"MainType":0,"Operation":1e12},3,"x",null],"SendOver":"1"}})";
    const std::string bad[] = {
        "not json",
        "[1,2]",
        R"({"data":[]})",
        R"({"data":{"logInfo":{"MainType":0},"SendOver":1.5}})",
        std::string(R"({"data":{"SendOver":0,"Total":4}})") + '\0' + R"(garbage)",
        huge,
        "",
    };
    for (const std::string& p : bad) {
        SCOPED_TRACE(p.substr(0, 60));
        EXPECT_FALSE(parse(p, r, total));
    }
    // The first part had set the total to 9, so 0 shows that the oversized value replaces the
    // earlier one instead of leaving it.
    EXPECT_EQ(total, 0) << "a Total beyond int reads as 0";
    ASSERT_EQ(r.list.size(), 3) << "the first part's entry and the two entries of the part with Total 2^40";
    EXPECT_EQ(r.list[0]->DetailText, "") << "operation 10^12 is outside the list";
    EXPECT_EQ(r.list[1]->TypeText, text(475));
    EXPECT_EQ(r.list[2]->DetailText, text(358));
    EXPECT_FALSE(VNRemoteLogObj::ParseLogJsonData(nullptr, 10, "", r.list, total));

    // A text is read up to its first NUL only.
    const std::string over = R"({"data":{"SendOver":1}})";
    // The size passed counts the NUL and the x behind it, so the parser itself has to stop at the
    // NUL; otherwise the trailing x would make the JSON invalid.
    const std::string cut = std::string(R"({"data":{"SendOver":1}})") + '\0' + "x";
    EXPECT_TRUE(parse(over, r, total));
    EXPECT_TRUE(parse(cut, r, total));
}

TEST_F(RemoteLogParse, ParameterAnswersGiveRecordsLastEntryFirst)
{
    // Here the time is a ready text that is taken over unchanged. Four entries give three records,
    // as main type 8 is dropped. The last entry has no LogInfo, so its channel comes from SubInfo.
    const QByteArray answer = R"({"logArr":[
        {"time":"2024-05-06 07:08:09","Operation":2,"MainType":2,"LogInfo":{"ChnID":3},"SubInfo":{"ChnID":9}},
        {"time":42,"Operation":1,"MainType":1},
        {"time":"t","Operation":1,"MainType":8},
        {"time":"t7","Operation":4,"MainType":7,"SubInfo":{"ChnID":0,"IntelligentType":1}}]})";
    ParsedRecords r;
    r.list = VNRemoteLogObj::ParseLogAnswer(answer, "NVR");
    ASSERT_EQ(r.list.size(), 3);
    EXPECT_EQ(r.list[0]->HappenTime, "t7");
    EXPECT_EQ(r.list[0]->TypeText, text(1005));
    EXPECT_EQ(r.list[0]->ChannelName, "CH1");
    EXPECT_EQ(r.list[0]->DetailText, text(361)) << "the operation name whatever the main type";
    EXPECT_EQ(r.list[1]->HappenTime, "") << "a time that is not a text";
    EXPECT_EQ(r.list[2]->ChannelName, "CH4") << "from LogInfo, not SubInfo";
    EXPECT_EQ(r.list[2]->HappenTime, "2024-05-06 07:08:09");
    EXPECT_EQ(r.list[2]->DeviceName, "NVR");

    for (const char* empty : {"{}", R"({"logArr":[]})", "", "not json", R"({"logArr":"x"})"}) {
        EXPECT_TRUE(VNRemoteLogObj::ParseLogAnswer(empty, "NVR").isEmpty()) << empty;
    }
}

TEST_F(RemoteLogParse, RequestTextsNameTheSpanAndMainType)
{
    // Start and end differ in day, hour, minute and second, so a field taken from the wrong one
    // shows up.
    const QDateTime start(QDate(2024, 5, 6), QTime(7, 8, 9));
    const QDateTime end(QDate(2024, 5, 7), QTime(23, 59, 58));
    const QJsonObject json = QJsonDocument::fromJson(VNRemoteLogObj::jsonQueryRequest(start, end, 3)).object();
    EXPECT_EQ(json["msgType"].toString(), "LOG_getlogInfo");
    const QJsonObject data = json["data"].toObject();
    EXPECT_EQ(data["StartTime"].toObject()["time"].toObject(),
              (QJsonObject{{"year", 2024}, {"month", 5}, {"day", 6}, {"hour", 7}, {"minute", 8}, {"second", 9}}));
    EXPECT_EQ(data["EndTime"].toObject()["time"].toObject()["second"].toInt(), 58);
    EXPECT_EQ(data["MainType"].toInt(), 3);
    EXPECT_EQ(data["SubType"].toInt(), 0);

    const QJsonObject param = QJsonDocument::fromJson(VNRemoteLogObj::paramQueryRequest(start, end, 2).toUtf8()).object();
    EXPECT_EQ(param["message"].toInt(), 160608);
    EXPECT_EQ(param["type"].toInt(), 900);
    // The value of "data" is a JSON text inside a string and has to be parsed a second time. Its
    // keys are flat, with 1 for the start and 2 for the end.
    const QJsonObject inner = QJsonDocument::fromJson(param["data"].toString().toUtf8()).object();
    EXPECT_EQ(inner["year1"].toInt(), 2024);
    EXPECT_EQ(inner["second1"].toInt(), 9);
    EXPECT_EQ(inner["day2"].toInt(), 7);
    EXPECT_EQ(inner["hour2"].toInt(), 23);
    EXPECT_EQ(inner["MainType"].toInt(), 2);
    EXPECT_TRUE(inner.contains("SubType"));
}

TEST_F(RemoteLogParse, OperationNamesAreLookedUpWithinTheList)
{
    ASSERT_EQ(VNRemoteLogObj::operationNames().size(), 115);
    // Index 112 still fits 357 + index, which is 469, but 113 and 114 have IDs of their own. With
    // 115 names the last valid index is 114; 115, -1 and INT_MIN lie outside and give an empty
    // text.
    const std::pair<int, QString> cases[] = {{0, text(357)}, {112, text(469)}, {113, text(1255)},
                                             {114, text(1256)}, {115, ""}, {-1, ""}, {INT_MIN, ""}};
    for (const auto& c : cases) EXPECT_EQ(VNRemoteLogObj::getOpert(c.first), c.second) << c.first;
}

}  // namespace
