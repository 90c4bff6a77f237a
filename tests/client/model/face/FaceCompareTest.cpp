// The comparison pictures a device stores for the face search page's strip: how the engine
// pairs an upload's answer with the pictures sent, and how the page's lookups, ticks and
// deletions find the stored records by the page's picture slot ("UIid"), also after the
// list was changed behind the lookups' back.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

#include "FaceEngineTestSupport.h"

using namespace facetest;

namespace {

QJsonObject Pic(int slot)
{
    return QJsonObject{{"UIid", slot}};
}

// What a device keeps of a stored comparison face, with the slot the engine adds.
QJsonObject Stored(int slot, qint64 id, bool chosen = false)
{
    return QJsonObject{{"Id", id}, {"MD5", QStringLiteral("MD5-%1").arg(id)}, {"UIid", slot}, {"bUpload", true},
                       {"bSelOnUi", chosen}};
}

QList<qint64> Ids(const QList<QJsonObject>& records)
{
    QList<qint64> out;
    for (const QJsonObject& r : records) out.append(r.value("Id").toVariant().toLongLong());
    return out;
}

QList<qint64> ChosenIds(const FaceOperateObj& engine)
{
    QList<qint64> out;
    for (const QJsonObject& r : engine.m_comparePics) {
        if (r.value("bSelOnUi").toBool()) out.append(r.value("Id").toVariant().toLongLong());
    }
    return out;
}

// Slots 0, 1, 1 (a second record of slot 1), 2 and a record without a slot.
QList<QJsonObject> Strip()
{
    return {Stored(0, 100), Stored(1, 101), Stored(1, 102), Stored(2, 103), QJsonObject{{"Id", 104}, {"bSelOnUi", false}}};
}

TEST(FaceComparePictures, ALookupChoosesTheFirstStoredRecordOfThePicturesSlot)
{
    const struct {
        const char* name;
        QJsonObject pic;
        QJsonObject expected;
        QList<qint64> chosenAfter;
    } cases[] = {
        {"first of two with the slot", Pic(1), Stored(1, 101, true), {101}},
        {"slot 0", Pic(0), Stored(0, 100, true), {100}},
        {"unknown slot", Pic(7), QJsonObject(), {}},
        {"slot as a fraction reads as 0", QJsonObject{{"UIid", 1.5}}, Stored(0, 100, true), {100}},
        {"slot as text reads as 0", QJsonObject{{"UIid", "1"}}, Stored(0, 100, true), {100}},
        // The quick compare's record has no slot: it is its own search entry, and neither the
        // run's first picture (slot 0) nor a stored record without a slot is taken for it.
        {"quick compare", QJsonObject{{"Id", 0}, {"Image1", "QUJD"}, {"Feature", "RkVB"}},
         QJsonObject{{"Id", 0}, {"Image1", "QUJD"}, {"Feature", "RkVB"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaceDevice device(1);
        device.engine->m_comparePics = Strip();
        EXPECT_EQ(device.engine->getSelComparePic(c.pic), c.expected);
        EXPECT_EQ(ChosenIds(*device.engine), c.chosenAfter);
        EXPECT_EQ(Ids(device.engine->m_comparePics), (QList<qint64>{100, 101, 102, 103, 104}));
    }
}

TEST(FaceComparePictures, MissingPicturesAreListedInTheirOrder)
{
    const struct {
        const char* name;
        QList<QJsonObject> stored;
        QList<QJsonObject> pics;
        QList<QJsonObject> missing;
    } cases[] = {
        {"nothing stored", {}, {Pic(3), Pic(0)}, {Pic(3), Pic(0)}},
        {"some stored", Strip(), {Pic(5), Pic(1), Pic(9), Pic(2)}, {Pic(5), Pic(9)}},
        {"all stored", Strip(), {Pic(2), Pic(0)}, {}},
        {"without a slot: only a stored record without one", Strip(), {QJsonObject{{"Id", 1}}}, {}},
        {"without a slot, none stored without one", {Stored(0, 100)}, {QJsonObject{{"Id", 1}}}, {QJsonObject{{"Id", 1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaceDevice device(1);
        device.engine->m_comparePics = c.stored;
        QList<QJsonObject> missing{QJsonObject{{"kept", true}}};
        device.engine->checkPiclsExist(c.pics, missing);
        const QList<QJsonObject> expected = QList<QJsonObject>{QJsonObject{{"kept", true}}} + c.missing;
        EXPECT_EQ(missing, expected) << "appended, never emptied";
    }
}

TEST(FaceComparePictures, TicksSetExactlyTheChosenSlots)
{
    const struct {
        const char* name;
        QList<QJsonObject> chosen;
        QList<qint64> expected;
    } cases[] = {
        {"two slots", {Pic(1), Pic(2)}, {101, 102, 103}},
        {"none", {}, {}},
        {"unknown slot", {Pic(8)}, {}},
        {"a record without a slot takes the one stored without one", {QJsonObject{{"Id", 0}}}, {104}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaceDevice device(1);
        device.engine->m_comparePics = Strip();
        device.engine->m_comparePics[0].insert("bSelOnUi", true);
        device.engine->m_comparePics[3].remove("bSelOnUi");
        device.engine->switchComparePicSel(c.chosen);
        EXPECT_EQ(ChosenIds(*device.engine), c.expected);
        for (const QJsonObject& r : device.engine->m_comparePics) EXPECT_TRUE(r.value("bSelOnUi").isBool());
    }
}

TEST(FaceComparePictures, DeletionRemovesOnlyTheStripsMatches)
{
    const struct {
        const char* name;
        QList<QJsonObject> stored;
        QList<QJsonObject> removed;
        QList<qint64> left;
    } cases[] = {
        {"two of them", Strip(), {Pic(2), Pic(0)}, {101, 102, 104}},
        {"unknown slots are passed over", Strip(), {Pic(6)}, {100, 101, 102, 103, 104}},
        // The record that moves into the freed place is not looked at again for the same
        // picture, so one picture takes one of two records that share its slot here.
        {"shared slot", Strip(), {Pic(1)}, {100, 102, 103, 104}},
        {"shared slot twice", Strip(), {Pic(1), Pic(1)}, {100, 103, 104}},
        // Each match takes the first record equal to it; the one moved into the freed place
        // is passed over, so one of three identical records stays.
        {"identical records", {Stored(4, 7), Stored(4, 7), Stored(4, 7), Stored(5, 8)}, {Pic(4)}, {7, 8}},
        {"nothing stored", {}, {Pic(0)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaceDevice device(1);
        device.engine->m_comparePics = c.stored;
        device.engine->m_attendLibFaces = {Stored(0, 900), Stored(2, 902)};
        device.engine->delSelComparePic(c.removed);
        EXPECT_EQ(Ids(device.engine->m_comparePics), c.left);
        // The attendance persons of the same engine are never the strip's.
        EXPECT_EQ(Ids(device.engine->m_attendLibFaces), (QList<qint64>{900, 902}));
        EXPECT_TRUE(device.requests().isEmpty()) << "the device is not asked";
    }
}

TEST(FaceComparePictures, AddingKeepsOneOfEqualRecordsAndReportsTheAdd)
{
    FaceDevice device(1);
    device.engine->m_comparePics = {Stored(0, 100)};
    SignalRecorder signalsSeen(device.engine);
    device.engine->AddComparePicInfo({Stored(0, 100), Stored(0, 100, true), Stored(1, 101), Stored(1, 101)});
    EXPECT_EQ(device.engine->m_comparePics, (QList<QJsonObject>{Stored(0, 100), Stored(0, 100, true), Stored(1, 101)}));
    EXPECT_EQ(signalsSeen.names(), QStringList{"addComparePicFinish(0)"});
    device.engine->AddComparePicInfo({});
    EXPECT_EQ(signalsSeen.names().size(), 2);

    EXPECT_TRUE(FaceOperateObj::CleanArray(QJsonArray{1, "a", QJsonObject{}}).isEmpty());
}

// The lookups index the stored list; a list changed from outside (appended to, cut, edited
// in place or replaced) is never answered from an old index.
TEST(FaceComparePictures, LookupsFollowTheListWhenItChangesFromOutside)
{
    FaceDevice device(1);
    FaceOperateObj& engine = *device.engine;
    engine.m_comparePics = Strip();
    EXPECT_EQ(engine.getSelComparePic(Pic(2)).value("Id"), 103);
    const QList<QJsonObject> held = engine.m_comparePics;  // a page's copy

    const struct {
        const char* name;
        std::function<void(QList<QJsonObject>&)> change;
        int slot;
        qint64 expectedId;  // -1: none
    } steps[] = {
        {"appended", [](QList<QJsonObject>& l) { l.append(Stored(9, 109)); }, 9, 109},
        {"first removed", [](QList<QJsonObject>& l) { l.removeFirst(); }, 2, 103},
        {"slot edited in place", [](QList<QJsonObject>& l) { l[0].insert("UIid", 12); }, 12, 101},
        {"old slot gone", [](QList<QJsonObject>&) {}, 1, 102},
        {"replaced", [](QList<QJsonObject>& l) { l = {Stored(3, 300)}; }, 3, 300},
        {"emptied", [](QList<QJsonObject>& l) { l.clear(); }, 3, -1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.change(engine.m_comparePics);
        const QJsonObject found = engine.getSelComparePic(Pic(s.slot));
        EXPECT_EQ(found.isEmpty() ? -1 : found.value("Id").toVariant().toLongLong(), s.expectedId);
        QList<QJsonObject> missing;
        engine.checkPiclsExist({Pic(s.slot)}, missing);
        EXPECT_EQ(missing.isEmpty(), s.expectedId != -1);
    }
    // The page's copy was never written through.
    EXPECT_EQ(held.at(3).value("bSelOnUi"), true);
    EXPECT_EQ(held.size(), 5);
}

// The road of one picture: sent with its slot, stored by the device, then the device's
// own record (its "Id" and "MD5") is what a compare search sends for the slot.
TEST(FaceComparePictures, AnAcknowledgedPictureIsFoundByItsSlotAsTheDeviceStoredIt)
{
    FaceDevice device(1);
    FaceOperateObj& engine = *device.engine;
    engine.m_uploadComparePics = {QJsonObject{{"Id", -1}, {"GrpId", 1}, {"Image1", "QUJD"}, {"UIid", 4}},
                                  QJsonObject{{"Id", -1}, {"GrpId", 1}, {"Image1", "REVG"}, {"UIid", 5}}};
    device.reply(Reply("AI_addCompareFaces", "Add_ComparePic_VMS",
                       {{"Count", 2},
                        {"Result", QJsonArray{0, 0}},
                        {"FaceInfo", QJsonArray{QJsonObject{{"Id", 31}, {"GrpId", 1}, {"MD5", "AA11"}},
                                                QJsonObject{{"Id", 32}, {"GrpId", 1}, {"MD5", "BB22"}}}}}));
    QList<QJsonObject> missing;
    engine.checkPiclsExist({Pic(5), Pic(6), Pic(4)}, missing);
    EXPECT_EQ(missing, QList<QJsonObject>{Pic(6)});
    const QJsonObject entry = engine.getSelComparePic(Pic(5));
    EXPECT_EQ(entry, (QJsonObject{{"Id", 32}, {"GrpId", 1}, {"MD5", "BB22"}, {"UIid", 5}, {"bUpload", true}, {"bSelOnUi", true}}));
    engine.switchComparePicSel({Pic(4)});
    EXPECT_EQ(ChosenIds(engine), QList<qint64>{31});
    engine.delSelComparePic({Pic(4)});
    EXPECT_EQ(Ids(engine.m_comparePics), QList<qint64>{32});
}

// An answer is paired with the pictures sent by position, as far as both "Result" and the
// pictures reach; "Count" plays no part. A face the device described with no record keeps
// the picture as sent, marked not uploaded, so it can be sent again.
TEST(FaceComparePictures, UploadAnswersArePairedByTheirArraysNotTheirCount)
{
    const QJsonObject a{{"Id", 41}, {"MD5", "A"}};
    const QJsonObject b{{"Id", 42}, {"MD5", "B"}};
    const struct {
        const char* name;
        QJsonObject fields;
        QList<qint64> ids;
        QList<bool> uploaded;
    } cases[] = {
        {"count above", {{"Count", 9}, {"Result", QJsonArray{0, 5}}, {"FaceInfo", QJsonArray{a, b}}}, {41, 42}, {true, false}},
        {"count below", {{"Count", 0}, {"Result", QJsonArray{0, 0}}, {"FaceInfo", QJsonArray{a, b}}}, {41, 42}, {true, true}},
        {"more results than pictures", {{"Result", QJsonArray{0, 0, 0, 0}}, {"FaceInfo", QJsonArray{a, b, a}}}, {41, 42}, {true, true}},
        {"one result", {{"Result", QJsonArray{0}}, {"FaceInfo", QJsonArray{a, b}}}, {41}, {true}},
        {"no record for the second face", {{"Result", QJsonArray{0, 0}}, {"FaceInfo", QJsonArray{a}}}, {41, -1}, {true, false}},
        {"records that are no objects", {{"Result", QJsonArray{0, 0}}, {"FaceInfo", QJsonArray{7, "x"}}}, {-1, -1}, {false, false}},
        {"no result array", {{"FaceInfo", QJsonArray{a, b}}}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaceDevice device(1);
        device.engine->m_uploadComparePics = {QJsonObject{{"Id", -1}, {"Image1", "QUJD"}, {"UIid", 7}},
                                              QJsonObject{{"Id", -1}, {"Image1", "REVG"}, {"UIid", 8}}};
        device.reply(Reply("AI_addCompareFaces", "Manual_Compare_VMS", c.fields));
        EXPECT_EQ(Ids(device.engine->m_uploadedPics), c.ids);
        EXPECT_EQ(device.engine->m_comparePics, device.engine->m_uploadedPics);
        QList<bool> uploaded;
        for (int i = 0; i < device.engine->m_uploadedPics.size(); ++i) {
            const QJsonObject& r = device.engine->m_uploadedPics.at(i);
            uploaded.append(r.value("bUpload").toBool());
            EXPECT_EQ(r.value("UIid"), 7 + i);
            if (r.value("Id") == -1) EXPECT_EQ(r.value("Image1"), i == 0 ? "QUJD" : "REVG") << "the picture is kept";
        }
        EXPECT_EQ(uploaded, c.uploaded);
        EXPECT_TRUE(device.engine->m_uploadComparePics.isEmpty());
    }
}

}  // namespace
