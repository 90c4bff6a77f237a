// Pages of 30 found records: which window a start gives in either order, what is served
// from the cache, and what is asked of the device.

#include <gtest/gtest.h>

#include <QJsonArray>

#include "FaceEngineTestSupport.h"

using namespace facetest;

namespace {

QList<qint64> IdsOf(const QList<QJsonObject>& records)
{
    QList<qint64> out;
    // Reading through QVariant keeps 64-bit ids whole; a record without a UUId gives 0.
    for (const QJsonObject& r : records) out.append(r.value("UUId").toVariant().toLongLong());
    return out;
}

// Both ends are included, unlike a page window, whose last index is excluded: the window 40 to 70
// matches Range(40, 69).
QList<qint64> Range(qint64 first, qint64 last)
{
    QList<qint64> out;
    for (qint64 i = first; i <= last; ++i) out.append(i);
    return out;
}

// Order 0 counts the start from the front, order 1 from the end. With 70 records and start 30,
// order 1 ends the window at 70 - 30 = 40 and begins it at 10. With start 60 it ends at 10, and
// the beginning is clipped to 0 instead of -20.
TEST(FacePaging, WindowsOfEitherOrder)
{
    const struct {
        int total, start, order, first, last;
    } cases[] = {
        {70, 0, 1, 40, 70},  {70, 30, 1, 10, 40}, {70, 60, 1, 0, 10}, {70, 60, 0, 60, 70}, {70, 90, 0, 70, 70},
        {70, 0, 0, 0, 30},   {45, 30, 0, 30, 45}, {45, 30, 1, 0, 15},
        // Starts outside the list, as typed page numbers give them: empty or clipped, never a
        // window that ends before it begins.
        {70, 90, 1, 0, 0},   {70, 2147483640, 1, 0, 0}, {70, -30, 0, 0, 30}, {70, -30, 1, 40, 70},
        {70, 2147483640, 0, 70, 70}, {0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " from " << c.start << " order " << c.order);
        // For the start 2147483640, adding the page size of 30 would exceed an int, so those rows
        // hold only if the start is limited before the sum is made.
        const FaceRecordCount::Window w = FaceRecordCount::pageWindow(c.total, c.start, c.order, 30);
        EXPECT_EQ(w.first, c.first);
        EXPECT_EQ(w.last, c.last);
    }
}

class FacePageOf70 : public testing::Test
{
protected:
    void SetUp() override
    {
        // Record i gets UUId i, so ids and list positions are interchangeable in these tests.
        device.reply(Reply("AI_getSnapedFaces", "VMS", {{"Count", 70}, {"SnapedFaceInfo", SimpleFaces(0, 70)}}));
        // The listing alone makes the engine ask for a page; dropping that request lets each test
        // count its own from zero.
        device.facade->texts.clear();
    }
    QList<qint64> askedIds() const
    {
        QList<qint64> out;
        // Looks at the latest request only, and needs at least one to have been sent, since last()
        // on an empty list is invalid.
        for (const QJsonValue& id : device.requests().last().value("data").toObject().value("UUIds").toArray())
            out.append(id.toVariant().toLongLong());
        return out;
    }
    // The records go out in the order of the given ids, which lets a test answer in another order
    // than was asked.
    void answer(const QList<qint64>& ids)
    {
        QJsonArray faces;
        for (qint64 id : ids) faces.append(FullFace(id));
        device.reply(Reply("AI_getSnapedFacesById", "VMS", {{"Count", faces.size()}, {"SnapedFaceInfo", faces}}));
    }
    FaceDevice device{1};
};

TEST_F(FacePageOf70, PagesCountedFromTheEndAskForTheirWindow)
{
    device.engine->m_faceSortOrder = 1;
    // True means a request went out and the page waits for its reply; false means the page was
    // settled without asking the device.
    EXPECT_TRUE(device.engine->getPicForPage(0));
    EXPECT_EQ(askedIds(), Range(40, 69));
    EXPECT_TRUE(device.engine->getPicForPage(60));
    EXPECT_EQ(askedIds(), Range(0, 9));
    // Past the total: an empty page, nothing asked.
    SignalRecorder signalsSeen(device.engine);
    EXPECT_FALSE(device.engine->getPicForPage(90));
    // The two requests are those for starts 0 and 60; the start past the total adds none.
    EXPECT_EQ(device.requests().size(), 2);
    EXPECT_TRUE(device.engine->m_pageFaces.isEmpty());
    EXPECT_EQ(signalsSeen.names(), QStringList{"updatePicForPageReq"});
}

TEST_F(FacePageOf70, APageTurnedBackIsServedFromTheCache)
{
    ASSERT_TRUE(device.engine->getPicForPage(0));
    // Answering exactly what was asked puts records 0 to 29 in the cache, and the next answer adds
    // 30 to 59.
    answer(askedIds());
    EXPECT_EQ(IdsOf(device.engine->m_pageFaces), Range(0, 29));
    ASSERT_TRUE(device.engine->getPicForPage(30));
    answer(askedIds());
    SignalRecorder signalsSeen(device.engine);
    // All 30 records are cached, so the page is filled and its signal emitted within this call,
    // with no reply needed.
    EXPECT_FALSE(device.engine->getPicForPage(0));
    EXPECT_EQ(IdsOf(device.engine->m_pageFaces), Range(0, 29));
    EXPECT_EQ(device.requests().size(), 2);
    EXPECT_EQ(signalsSeen.names(), QStringList{"updatePicForPageReq"});

    // The other order overlaps both fetched pages and the unfetched end: only that is asked,
    // and the page holds the cached records first, then the fetched ones.
    device.engine->m_faceSortOrder = 1;
    // The window is now 40 to 69. Records 40 to 59 came with the second page, so only 60 to 69 are
    // missing.
    ASSERT_TRUE(device.engine->getPicForPage(0));
    EXPECT_EQ(askedIds(), Range(60, 69));
    // Answered backwards on purpose: the expected page ends with 69 down to 60, which shows that
    // fetched records keep the reply's order and are not sorted.
    answer({69, 68, 67, 66, 65, 64, 63, 62, 61, 60});
    QList<qint64> expected = Range(40, 59);
    for (qint64 id = 69; id >= 60; --id) expected.append(id);
    EXPECT_EQ(IdsOf(device.engine->m_pageFaces), expected);
}

TEST_F(FacePageOf70, FetchedRecordsKeepTheComparisonValuesOfTheSearch)
{
    // The values are set on the listed record only. FullFace carries neither of them, so finding
    // them after the reply proves the two records were merged.
    device.engine->m_snapedFaces[3].insert("Similarity", 87.5);
    device.engine->m_snapedFaces[3].insert("MatchedId", 12);
    ASSERT_TRUE(device.engine->getPicForPage(0));
    // Thirty records were asked for but one is answered, so the page holds just that one.
    answer({3});
    ASSERT_EQ(device.engine->m_pageFaces.size(), 1);
    EXPECT_EQ(device.engine->m_pageFaces.at(0).value("Similarity").toDouble(), 87.5);
    EXPECT_EQ(device.engine->m_snapedFaces.at(3).value("MatchedId").toInt(), 12);
    // The merge goes into the search list as well, which is what lets a later page be served
    // without asking.
    EXPECT_TRUE(device.engine->m_snapedFaces.at(3).contains("FaceImage"));
}

// Objects: a window partly served from the cache keeps its cached records when the rest
// arrives.
TEST(FaceObjectPaging, APartlyCachedWindowKeepsItsCachedObjects)
{
    FaceDevice device(1);
    QJsonArray objects;
    for (int i = 0; i < 45; ++i) objects.append(QJsonObject{{"UUId", i}, {"Type", 1 + i % 2}});
    device.reply(Reply("AI_searchSnapedObjects", "VMS", {{"Count", 45}}));
    device.reply(Reply("AI_getSnapedObjects", "VMS", {{"SnapedObjInfo", objects}}));
    // One request follows the search reply and one follows the listing, so the replies have to
    // come in this order.
    ASSERT_EQ(device.requests().size(), 2);
    QJsonArray first;
    for (int i = 0; i < 30; ++i) first.append(QJsonObject{{"UUId", i}, {"ObjectImage", "AA"}});
    device.reply(Reply("AI_getSnapedObjectsById", "VMS", {{"SnapedObjInfo", first}}));
    EXPECT_EQ(device.engine->m_pageObjects.size(), 30);

    device.engine->m_objectSortOrder = 1;
    // Of 45 objects, order 1 shows 15 to 44. The first page cached 0 to 29, which leaves the 15
    // objects from 30 to 44 to ask for.
    ASSERT_TRUE(device.engine->getHVPicForPage(0));
    EXPECT_EQ(device.requests().last().value("data").toObject().value("UUIds").toArray().size(), 15);
    QJsonArray rest;
    for (int i = 30; i < 45; ++i) rest.append(QJsonObject{{"UUId", i}, {"ObjectImage", "BB"}});
    device.reply(Reply("AI_getSnapedObjectsById", "VMS", {{"SnapedObjInfo", rest}}));
    EXPECT_EQ(IdsOf(device.engine->m_pageObjects), Range(15, 44));
    EXPECT_EQ(device.engine->getHVJsonObjForID(44).value("ObjectImage"), "BB");
    // Object 0 was fetched earlier but is not on the shown page, so the lookup does not find it.
    EXPECT_TRUE(device.engine->getHVJsonObjForID(0).isEmpty());

    // A start past the total, in either order: an empty page, nothing asked.
    const int asked = device.requests().size();
    // Start 60 lies past the 45 objects from either end, so both orders must clear the page left
    // by the previous step.
    for (const int order : {0, 1}) {
        device.engine->m_objectSortOrder = order;
        EXPECT_FALSE(device.engine->getHVPicForPage(60));
        EXPECT_TRUE(device.engine->m_pageObjects.isEmpty());
    }
    EXPECT_EQ(device.requests().size(), asked);
}

TEST(FaceLookups, RecordsByIdComeFromTheShownPageOrAttendance)
{
    FaceDevice device(1);
    device.engine->m_attendSnapedFaces = {FullFace(5, 3)};
    // No page is shown yet, so the lookup falls back to the attendance records; the differing
    // channels tell which list answered.
    EXPECT_EQ(device.engine->getJsonObjForID(5).value("Chn"), 3);
    device.engine->m_pageFaces = {FullFace(6, 1)};
    // Once a page is shown it alone is searched, and the attendance record with id 5 is no longer
    // found.
    EXPECT_TRUE(device.engine->getJsonObjForID(5).isEmpty());
    EXPECT_EQ(device.engine->getJsonObjForID(6).value("Chn"), 1);
}

}  // namespace
