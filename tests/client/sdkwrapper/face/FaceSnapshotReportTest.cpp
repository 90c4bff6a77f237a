// Snapshot reports into face and object documents: which payload becomes which key for each
// version, the shared picture, the dates, and reports that are short, cut, or lie about
// their sizes, counts, versions and dates.

#include <gtest/gtest.h>

#include <json/json.h>

#include <QByteArray>

#include <string>
#include <vector>

#include "FaceReportBytes.h"
#include "face_snapshot_report.h"

using namespace facereport;

namespace {

// The heads and documents run in parallel: heads[i] belongs to documents[i]. A report can be
// accepted and still give no document, when its header is good but no record can be used.
struct Decoded {
    bool accepted = false;
    std::vector<std::string> heads;
    std::vector<Json::Value> documents;
};

// Runs the decoder and parses each text it gives. Heads and values are copied into the result, so
// a later call with the same work area cannot change what an earlier one returned.
Decoded Decode(const std::vector<uint8_t>& report, face_snapshot_report::work_area& area)
{
    // An exact copy: a read past the report is a read past this heap block.
    std::vector<char> bytes(report.begin(), report.end());
    std::vector<face_snapshot_report::document> out;
    Decoded d;
    d.accepted = face_snapshot_report::decode(bytes.empty() ? nullptr : bytes.data(), int(bytes.size()), area, out);
    for (const auto& doc : out) {
        Json::Value value;
        Json::CharReaderBuilder builder;
        std::string errors;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        EXPECT_TRUE(reader->parse(doc.text.data(), doc.text.data() + doc.text.size(), &value, &errors)) << doc.text;
        d.documents.push_back(value);
        d.heads.push_back(doc.head);
    }
    return d;
}

// For tests that do not care about reuse: the work area is new and ends with the call.
Decoded Decode(const std::vector<uint8_t>& report)
{
    face_snapshot_report::work_area area;
    return Decode(report, area);
}

// The expected text comes from Qt's encoder, with the standard alphabet and padding: "crop"
// becomes "Y3JvcA==".
std::string B64(const std::vector<uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())).toBase64().toStdString();
}

// JsonCpp returns member names in sorted order, so the expected lists are written alphabetically.
// Comparing the whole list catches an extra key as well as a missing one.
std::string Keys(const Json::Value& element)
{
    std::string out;
    for (const auto& name : element.getMemberNames()) out += (out.empty() ? "" : ",") + name;
    return out;
}

// Type 1 heads a face document and type 2 an object document. The head is compared as text, so the
// order of its members and the lack of spaces count.
std::string HeadOf(int type, int version)
{
    return "{\"report type\":" + std::to_string(type) + ",\"version\":" + std::to_string(version) + "}";
}

// The four payloads differ in content and length (11, 4, 14 and 12 bytes), so one put under
// another's key, or a record start off by one payload, shows at once.
const std::vector<uint8_t> kP1 = Bytes("picture one");
const std::vector<uint8_t> kP2 = Bytes("crop");
const std::vector<uint8_t> kP3 = Bytes("feature bytes!");
const std::vector<uint8_t> kP4 = Bytes("background..");

// Each row decodes two records, because the second is found only if the first was measured
// correctly. In version 2 with a 72-byte header, a record takes 72 + 11 + 4 = 87 bytes, so the
// second begins at 12 + 87 = 99. Its header also names 14 bytes for payload 3, which are not in
// the report; counting them would miss the second record.
TEST(FaceSnapshotReport, PayloadsOfEachVersionBecomeTheirKeys)
{
    Record face;
    face.headerBytes = 72;
    struct Row {
        uint16_t version;
        uint32_t headerBytes;
        bool emptyCrop;
        const char* keys;
    } rows[] = {
        // Version 2 reads no payload 3 or 4 even when its header has room for their sizes.
        {2, 57, false, "Chn,EndTime,Image2,Image3,Score,SnapId,StartTime"},
        {2, 72, false, "Chn,EndTime,Image2,Image3,Score,SnapId,StartTime"},
        {3, 68, false, "Chn,EndTime,Feature,Image2,Image3,Score,SnapId,StartTime"},
        {3, 68, true, "Chn,EndTime,Feature,Image2,Score,SnapId,StartTime"},
        {4, 72, false, "Chn,EndTime,Feature,Image2,Image3,Image4,Score,SnapId,StartTime"},
        {4, 80, true, "Chn,EndTime,Feature,Image2,Image4,Score,SnapId,StartTime"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "version " << row.version << " header " << row.headerBytes);
        Record r = face;
        r.headerBytes = row.headerBytes;
        // An empty crop has size 0, and its key must then be absent, not present with an empty
        // text.
        r = WithPayloads(r, kP1, row.emptyCrop ? std::vector<uint8_t>{} : kP2, kP3, kP4);
        Record second = r;
        second.snapId = 8;
        second.channel = 3;
        const Decoded d = Decode(Report(row.version, {r, second}));
        ASSERT_TRUE(d.accepted);
        ASSERT_EQ(d.documents.size(), 1u);
        EXPECT_EQ(d.heads[0], HeadOf(1, row.version));
        const Json::Value& list = d.documents[0]["FaceInfo"];
        ASSERT_EQ(list.size(), 2u) << "the second record begins after the payloads the version provides";
        EXPECT_EQ(Keys(list[0]), row.keys);
        EXPECT_EQ(list[0]["Image2"].asString(), B64(kP1));
        if (list[0].isMember("Image3")) EXPECT_EQ(list[0]["Image3"].asString(), B64(kP2));
        if (list[0].isMember("Feature")) EXPECT_EQ(list[0]["Feature"].asString(), B64(kP3));
        if (list[0].isMember("Image4")) EXPECT_EQ(list[0]["Image4"].asString(), B64(kP4));
        EXPECT_EQ(list[0]["Chn"].asUInt(), 1u);
        EXPECT_EQ(list[0]["SnapId"].asUInt(), 7u);
        EXPECT_EQ(list[0]["Score"].asInt(), 80);
        // The default date is 2026-12-15 01:02:03, read as UTC: 1797292800 for the midnight plus
        // 3723 seconds. Start and end are equal because the report builder writes the same date in
        // both places.
        EXPECT_EQ(list[0]["StartTime"].asUInt64(), 1797296523u);
        EXPECT_EQ(list[0]["EndTime"].asUInt64(), 1797296523u);
        EXPECT_EQ(list[1]["Chn"].asUInt(), 3u);
        EXPECT_EQ(list[1]["SnapId"].asUInt(), 8u);
        EXPECT_EQ(list[1]["Image2"].asString(), B64(kP1));
    }
}

// Covers where the background comes from. With the flag set, the last counted record is no
// snapshot but a picture for the whole report, used by records without a payload 4 of their own.
TEST(FaceSnapshotReport, ObjectsSharedPictureAndOtherTypes)
{
    const auto shared = Bytes("the whole scene");
    Record face = WithPayloads(Record{}, kP1, kP2, kP3);
    Record object = WithPayloads(Record{}, kP1, kP2, kP3);
    object.type = 2;
    object.snapId = 9;
    Record objectOwn = WithPayloads(Record{}, kP1, {}, {}, kP4);
    objectOwn.type = 1;
    Record other = WithPayloads(Record{}, kP1);
    other.type = 3;
    Record picture = WithPayloads(Record{}, shared);
    picture.headerBytes = 72;

    // Count 5 with the flag: four records and the shared picture.
    const Decoded d = Decode(Report(4, {face, object, objectOwn, other, picture}, true));
    // The face document comes first and the object document second, whatever the order of the
    // records.
    ASSERT_EQ(d.documents.size(), 2u);
    EXPECT_EQ(d.heads[0], HeadOf(1, 4));
    EXPECT_EQ(d.heads[1], HeadOf(2, 4));
    const Json::Value& faces = d.documents[0]["FaceInfo"];
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0]["Image4"].asString(), B64(shared));
    const Json::Value& objects = d.documents[1]["SnapedObjInfo"];
    ASSERT_EQ(objects.size(), 2u) << "a record of type 3 is in neither document";
    // This record also carries payloads 2 and 3 and a score, yet an object element shows none of
    // them.
    EXPECT_EQ(Keys(objects[0]), "Background,Chn,EndTime,ObjectImage,SnapId,StartTime,Type");
    EXPECT_EQ(objects[0]["Type"].asInt(), 2);
    EXPECT_EQ(objects[0]["ObjectImage"].asString(), B64(kP1));
    EXPECT_EQ(objects[0]["Background"].asString(), B64(shared));
    EXPECT_EQ(objects[1]["Background"].asString(), B64(kP4)) << "its own payload 4 wins";

    // Only objects: one call, the object document.
    const Decoded only = Decode(Report(4, {objectOwn}));
    ASSERT_EQ(only.documents.size(), 1u);
    EXPECT_EQ(only.heads[0], HeadOf(2, 4));
    EXPECT_TRUE(only.documents[0].isMember("SnapedObjInfo"));
}

// The year counts from 2000, so 19 is 2019, and the result is in seconds since 1970 in UTC. An
// impossible date gives -1: 2023 and 2100 have no 29 February (2100 divides by 100 but not by
// 400), and 24 hours, 60 minutes or 60 seconds are out of range.
TEST(FaceSnapshotReport, DatesCountFromTheYear2000In64Bits)
{
    EXPECT_EQ(face_snapshot_report::seconds_of(19, 1, 1, 0, 0, 0), 1546300800);
    EXPECT_EQ(face_snapshot_report::seconds_of(24, 2, 29, 12, 0, 0), 1709208000);
    EXPECT_EQ(face_snapshot_report::seconds_of(300, 2, 28, 23, 59, 59), 10418889599LL) << "past 32 bits";
    const uint32_t impossible[][6] = {{23, 2, 29, 0, 0, 0}, {100, 2, 29, 0, 0, 0}, {26, 13, 1, 0, 0, 0},
                                      {26, 0, 1, 0, 0, 0},  {26, 4, 31, 0, 0, 0},  {26, 1, 0, 0, 0, 0},
                                      {26, 1, 1, 24, 0, 0}, {26, 1, 1, 0, 60, 0},  {26, 1, 1, 0, 0, 60}};
    for (const auto& d : impossible) {
        EXPECT_EQ(face_snapshot_report::seconds_of(d[0], d[1], d[2], d[3], d[4], d[5]), -1)
            << d[0] << "-" << d[1] << "-" << d[2] << " " << d[3] << ":" << d[4] << ":" << d[5];
    }

    // A record with an impossible date is left out; the next one still comes.
    Record bad = WithPayloads(Record{}, kP1);
    // 30 February makes the date impossible while the sizes stay right, so the decoder can still
    // step over this record to the next.
    bad.month = 2;
    bad.day = 30;
    Record good = WithPayloads(Record{}, kP1);
    good.year = 19;
    good.month = 1;
    good.day = 1;
    good.hour = good.minute = good.second = 0;
    const Decoded d = Decode(Report(4, {bad, good}));
    ASSERT_EQ(d.documents.size(), 1u);
    ASSERT_EQ(d.documents[0]["FaceInfo"].size(), 1u);
    EXPECT_EQ(d.documents[0]["FaceInfo"][0]["StartTime"].asUInt64(), 1546300800u);
}

TEST(FaceSnapshotReport, BadReportsGiveWhatTheyHoldAndNeverReadPastTheData)
{
    const Record good = WithPayloads(Record{}, kP1, kP2, kP3, kP4);
    // Changes only the size field, so the header no longer agrees with the payload. A positive
    // size still writes the real bytes; zero or less writes none.
    auto withSize = [&](int k, int32_t size) {
        Record r = good;
        r.sizes[k] = size;
        return r;
    };
    // The record is really written with this header length, and fields that do not fit are left
    // out, so the length is honest but too short for the version.
    auto headerOf = [&](uint32_t bytes) {
        Record r = good;
        r.headerBytes = bytes;
        return r;
    };
    // Takes bytes off the end while the sizes and count in the headers stay as they were. It must
    // not take more than the report holds, or the subtraction wraps round.
    auto cut = [](std::vector<uint8_t> bytes, std::size_t less) {
        bytes.resize(bytes.size() - less);
        return bytes;
    };
    Record picture = WithPayloads(Record{}, Bytes("scene"));
    // With 8 header bytes, just the length field is written; there is no room for the size of the
    // picture.
    Record pictureShortHeader = picture;
    pictureShortHeader.headerBytes = 8;

    struct Row {
        const char* name;
        std::vector<uint8_t> report;
        bool accepted;
        int faces;          // elements of the face document (-1: no document)
        bool sharedImage4;  // the first face has an "Image4" from the shared picture
    };
    // A full record takes 72 + 11 + 4 + 14 + 12 = 113 bytes, so two make a report of 238 with the
    // second at 125. Cutting 3 leaves the last payload short and the whole record is dropped.
    // Cutting 30 + 48 = 78 leaves 160, so the second header has 35 of its 72 bytes. After a record
    // header that is too short, the good record behind it is not reached either.
    const std::vector<Row> rows = {
        {"empty", {}, false, -1, false},
        {"shorter than a report header", cut(Report(4, {}), 1), false, -1, false},
        {"header length below 12", Report(4, {good}, false, -1, 11), false, -1, false},
        {"header length past the data", cut(Report(4, {}, false, 1, 4000), 1), false, -1, false},
        {"version 0", Report(0, {good}), false, -1, false},
        {"version 255", Report(255, {good}), false, -1, false},
        {"version 2 record header of 56 bytes", Report(2, {headerOf(56)}), true, -1, false},
        {"version 3 record header of 67 bytes", Report(3, {headerOf(67)}), true, -1, false},
        {"version 4 record header of 71 bytes", Report(4, {headerOf(71)}), true, -1, false},
        {"a short record header after a good one", Report(4, {good, headerOf(20), good}), true, 1, false},
        {"count beyond the data", Report(4, {good, good}, false, 100000), true, 2, false},
        {"count at the top of its range", Report(4, {good}, false, 0xFFFFFFFF), true, 1, false},
        {"negative payload sizes are absent", Report(4, {withSize(1, -5), withSize(3, INT32_MIN)}), true, 2, false},
        {"a payload larger than the data", Report(4, {good, withSize(2, 0x7FFFFFFF)}), true, 1, false},
        {"cut inside the last payload", cut(Report(4, {good, good}), 3), true, 1, false},
        {"cut inside a record header", cut(Report(4, {good, good}), 30 + 4 * 12), true, 1, false},
        {"shared flag with count 0", Report(4, {good}, true, 0), true, -1, false},
        {"shared flag without the picture", Report(4, {good}, true, 2), true, 1, false},
        {"shared picture past the data", cut(Report(4, {withSize(3, 0), picture}, true), 2), true, 1, false},
        {"shared picture header below 12", Report(4, {withSize(3, 0), pictureShortHeader}, true), true, 1, false},
        {"shared picture given", Report(4, {withSize(3, 0), picture}, true), true, 1, true},
    };
    // One area serves all the rows, so text left by an earlier report would show up in a later
    // one.
    face_snapshot_report::work_area area;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Decoded d = Decode(row.report, area);
        EXPECT_EQ(d.accepted, row.accepted);
        if (row.faces < 0) {
            EXPECT_TRUE(d.documents.empty());
            // Without a document there is no element 0 to look into below.
            continue;
        }
        ASSERT_EQ(d.documents.size(), 1u);
        const Json::Value& list = d.documents[0]["FaceInfo"];
        EXPECT_EQ(int(list.size()), row.faces);
        // Having an "Image4" is not enough, since a good record brings its own from payload 4; the
        // content must be the shared "scene".
        EXPECT_EQ(list[0].isMember("Image4") && list[0]["Image4"].asString() == B64(Bytes("scene")), row.sharedImage4);
    }
}

TEST(FaceSnapshotReport, WorkAreaGrowsOnlyForLargerReportsAndIsReused)
{
    face_snapshot_report::work_area area;
    const std::vector<uint8_t> big(3000, 0xAB);
    const auto large = Report(4, {WithPayloads(Record{}, big, big, big, big)});
    ASSERT_EQ(Decode(large, area).documents.size(), 1u);
    const char* first = area.data.get();
    // The area is twice the report: 12 + 72 + 4 · 3000 = 12084 bytes give 24168. Base64 turns the
    // 12000 payload bytes into 16000 characters, which leaves room for the keys and numbers.
    EXPECT_EQ(area.size, 2 * large.size());
    const Decoded small = Decode(Report(4, {WithPayloads(Record{}, kP1)}), area);
    ASSERT_EQ(small.documents.size(), 1u);
    // The same address shows that the smaller report did not get a new buffer; the check after it
    // shows that nothing of the larger report shines through.
    EXPECT_EQ(area.data.get(), first) << "a smaller report reuses the area";
    EXPECT_EQ(small.documents[0]["FaceInfo"][0]["Image2"].asString(), B64(kP1));
    // Every Base64 length and padding: sizes 1 to 7.
    const std::vector<uint8_t> all = Bytes("\xff\xfe\x01\x80xyz");
    // The sizes run through two, one and no padding signs. The first bytes are 0xff and 0xfe,
    // which would spoil the result if they were taken as negative numbers: ff fe 01 must give
    // "//4B".
    for (std::size_t n = 1; n <= 7; ++n) {
        const std::vector<uint8_t> p(all.begin(), all.begin() + long(n));
        const Decoded d = Decode(Report(4, {WithPayloads(Record{}, p)}), area);
        ASSERT_EQ(d.documents.size(), 1u);
        EXPECT_EQ(d.documents[0]["FaceInfo"][0]["Image2"].asString(), B64(p)) << n;
    }
}

}  // namespace
