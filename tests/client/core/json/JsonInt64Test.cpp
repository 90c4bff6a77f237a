// Ids in device JSON: read digit for digit from the text around 2^53 and 2^63, refused when no
// 64-bit integer holds them exactly, and written back with the same digits however a request
// is put together.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "JsonInt64.h"

namespace {

struct IdText {
    const char* text;
    qint64 value;
};

// Ids on either side of the 53 bits a double holds and at the ends of 64 bits.
const IdText kIds[] = {
    {"9007199254740991", 9007199254740991LL},      {"9007199254740992", 9007199254740992LL},
    {"9007199254740993", 9007199254740993LL},      {"9007199254740995", 9007199254740995LL},
    {"-9007199254740993", -9007199254740993LL},    {"4611686018427387905", 4611686018427387905LL},
    {"9223372036854775806", 9223372036854775806LL}, {"9223372036854775807", 9223372036854775807LL},
    {"-9223372036854775807", -9223372036854775807LL}, {"-9223372036854775808", qint64(-9223372036854775807LL - 1)},
    {"0", 0},                                      {"7", 7},
};

QJsonObject parsed(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument document = vnjson::parse(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return document.object();
}

TEST(JsonInt64, IdsAreReadFromNumbersAndDecimalTextDigitForDigit)
{
    for (const IdText& id : kIds) {
        SCOPED_TRACE(id.text);
        const QJsonObject record = parsed(QByteArray("{\"Id\":") + id.text + ",\"Text\":\"" + id.text + "\",\"Ids\":[" +
                                          id.text + "]}");
        qint64 read = 1;
        ASSERT_TRUE(vnjson::readInt64(record.value("Id"), read));
        EXPECT_EQ(read, id.value);
        EXPECT_EQ(vnjson::int64Of(record.value("Text")), id.value);
        EXPECT_EQ(vnjson::int64Of(record.value("Ids").toArray().at(0)), id.value);
        // Copies of a record and of its arrays keep the id.
        const QJsonObject copy = record;
        EXPECT_EQ(vnjson::int64Of(QJsonArray(copy.value("Ids").toArray()).at(0)), id.value);
    }
}

TEST(JsonInt64, WhatNoSixtyFourBitIntegerHoldsExactlyIsRefused)
{
    const struct {
        const char* json;  // the value of "v"
        bool read;
        qint64 value;  // what int64Of gives
    } cases[] = {
        {"9223372036854775808", false, 0},
        {"18446744073709551615", false, 0},
        {"1.5", false, 1},
        {"-2.5", false, -2},
        {"1e3", true, 1000},
        {"3.0", true, 3},
        {"\"12x\"", false, 0},
        {"\"0x10\"", false, 0},
        {"\" 5\"", false, 0},
        {"\"\"", false, 0},
        {"\"9223372036854775808\"", false, 0},
        {"\"-9223372036854775808\"", true, qint64(-9223372036854775807LL - 1)},
        {"\"+12\"", true, 12},
        {"null", false, 0},
        {"[1]", false, 0},
        {"{}", false, 0},
        {"true", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // As the parser holds them, whether or not a device's text with them is taken whole.
        const QJsonValue value = QJsonDocument::fromJson(QByteArray("{\"v\":") + c.json + "}").object().value("v");
        qint64 read = 42;
        EXPECT_EQ(vnjson::readInt64(value, read), c.read);
        if (!c.read) {
            EXPECT_EQ(read, 42) << "a refused value leaves the output alone";
        }
        EXPECT_EQ(vnjson::int64Of(value), c.value);
    }
    EXPECT_EQ(vnjson::int64Of(QJsonValue()), 0);
}

// A text whose number the parser could only take through a double is refused whole, at that
// number: 9007199254740993.0 would read as ...992, -9223372036854775809 as the 64-bit minimum.
TEST(JsonInt64, TextsWithNumbersThatWouldComeBackAsNeighboursAreRefused)
{
    const struct {
        QByteArray text;
        int offset;  // -1: taken
    } cases[] = {
        {"{\"Id\":9007199254740993.0}", 6},
        {"{\"Id\":9.007199254740993e15}", 6},
        {"{\"a\":[1,2,{\"Id\":1e16}]}", 16},
        {"{\"Id\":-9223372036854775809}", 6},
        {"{\"Id\":99999999999999999999}", 6},
        {"{\"Id\":9007199254740991.0,\"Similarity\":87.5}", -1},
        {"{\"Id\":-9223372036854775808}", -1},
        {"{\"Name\":\"9007199254740993.0 \\\" 1e99\",\"Id\":1}", -1},
        {"{\"Name\":\"C:\\\\\",\"Id\":1e16}", 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QJsonParseError error{};
        const QJsonDocument document = vnjson::parse(c.text, &error);
        if (c.offset < 0) {
            EXPECT_EQ(error.error, QJsonParseError::NoError);
            EXPECT_TRUE(document.isObject());
        } else {
            EXPECT_EQ(error.error, QJsonParseError::IllegalNumber);
            EXPECT_EQ(error.offset, c.offset);
            EXPECT_TRUE(document.isNull());
        }
    }
    QJsonParseError error{};
    EXPECT_TRUE(vnjson::parse("{\"Id\":", &error).isNull());
    EXPECT_NE(error.error, QJsonParseError::NoError);
}

// The writer gives back every id with its own digits: ids taken from an answer, ids the
// client holds as integers, copied into other objects and arrays and nested in a request.
TEST(JsonInt64, RequestsCarryTheIdsWithTheirOwnDigits)
{
    QList<qint64> values;
    QList<QJsonValue> received;
    QByteArray list;
    const QJsonObject answer = parsed([&] {
        QByteArray text = "{\"SnapedFaceInfo\":[";
        for (int i = 0; i < int(std::size(kIds)); ++i) {
            text += QByteArray(i > 0 ? "," : "") + "{\"UUId\":" + kIds[i].text + "}";
            list += QByteArray(i > 0 ? "," : "") + kIds[i].text;
        }
        return text + "]}";
    }());
    for (const QJsonValue& record : answer.value("SnapedFaceInfo").toArray()) {
        received.append(record.toObject().value("UUId"));
        values.append(vnjson::int64Of(record.toObject().value("UUId")));
    }
    const QByteArray wanted = "{\"data\":{\"MsgId\":\"VMS\",\"UUIds\":[" + list + "]},\"msgType\":\"AI_getSnapedFacesById\"}";
    for (const QJsonArray& ids : {vnjson::int64Array(values), vnjson::arrayOf(received)}) {
        QJsonObject data;
        data.insert("MsgId", "VMS");
        data.insert("UUIds", ids);
        QJsonObject message;
        message.insert("msgType", "AI_getSnapedFacesById");
        message.insert("data", data);
        EXPECT_EQ(vnjson::compact(message), wanted);
        // What a device makes of it: the same ids.
        const QJsonArray back = parsed(vnjson::compact(message)).value("data").toObject().value("UUIds").toArray();
        ASSERT_EQ(back.size(), values.size());
        for (int i = 0; i < back.size(); ++i) EXPECT_EQ(vnjson::int64Of(back.at(i)), values.at(i)) << kIds[i].text;
    }

    // Single ids set on a record, from the client's integers and from an answer's values;
    // the record's other integers and text stay as they were, and text stays text.
    const QJsonObject record = parsed("{\"GrpId\":9223372036854775807,\"Name\":\"A \\\"B\\\"\",\"Score\":87.5}");
    QJsonObject person = vnjson::withInt64(record, "Id", 9007199254740993LL);
    person = vnjson::withValue(person, "FaceId", answer.value("SnapedFaceInfo").toArray().at(2).toObject().value("UUId"));
    person = vnjson::withValue(person, "Code", QJsonValue(QStringLiteral("9007199254740993")));
    person = vnjson::withValue(person, "Score", QJsonValue(QJsonValue::Undefined));
    EXPECT_EQ(vnjson::compact(person).toStdString(), std::string("{\"Code\":\"9007199254740993\",\"FaceId\":9007199254740993,\"GrpId\":9223372036854775807,"
                                       "\"Id\":9007199254740993,\"Name\":\"A \\\"B\\\"\"}"));
    EXPECT_EQ(vnjson::compact(vnjson::withInt64(QJsonObject(), "Id", -1)), QByteArray("{\"Id\":-1}"));

    // Everything else as Qt writes it.
    const QJsonObject mixed{{"a", 1.5}, {"b", QJsonValue()}, {"c", true}, {"d", QStringLiteral("\u00e9\t\u0001")},
                            {"e", QJsonArray{}}, {"f", QJsonObject{}}, {"g", -3}};
    EXPECT_EQ(vnjson::compact(mixed), QJsonDocument(mixed).toJson(QJsonDocument::Compact));
}

}  // namespace
