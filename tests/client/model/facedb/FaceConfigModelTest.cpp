// The face list of the face database page: columns and roles, check marks and the header
// check state they drive, check marks across pages, and the faces taken from a device reply.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include "FaceDbModelTestSupport.h"
#include "VNFaceConfigModel.h"

using namespace facedbtest;

namespace {

// A null idCode or phone leaves its key out, while an empty but non-null string is still inserted;
// Face(8, "Bob", "ID-2") thus has no Phone at all.
QJsonObject Face(int id, const QString& name, const QString& idCode = QString(), const QString& phone = QString())
{
    QJsonObject face{{"Id", id}, {"Name", name}};
    if (!idCode.isNull()) {
        face.insert("IdCode", idCode);
    }
    if (!phone.isNull()) {
        face.insert("Phone", phone);
    }
    return face;
}

// Ids and names count from 1 while rows count from 0, so row 0 holds P1 and Faces(20) ends with
// P20 in row 19.
QList<QJsonObject> Faces(int count)
{
    QList<QJsonObject> out;
    for (int i = 0; i < count; ++i) {
        out.append(Face(i + 1, QStringLiteral("P%1").arg(i + 1)));
    }
    return out;
}

// The model under a fatal tester from before its first row, with its header signal recorded.
struct FaceListUnderTest {
    FaceListUnderTest() : tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal), header(&model, &VNFaceConfigModel::checkStateToHeaderView) {}

    // The expectation holds for refused writes too: setData returns true even for a row outside
    // the list, where index() is invalid. Whether a mark was stored has to be read from getChkLs()
    // or the recorded signals.
    void check(int row, int value) { EXPECT_TRUE(model.setData(model.index(row, 0), value, VNFaceConfigModel::kCheckRole)); }

    // Declared first because the tester and the spy are built on its address; it is also destroyed
    // last, after both.
    VNFaceConfigModel model;
    QAbstractItemModelTester tester;
    QSignalSpy header;
};

}  // namespace

TEST(FaceConfigModel, ShowsNameIdCodeAndPhonePerRowAndNothingInTheDrawnColumns)
{
    FaceListUnderTest c;
    EXPECT_EQ(c.model.columnCount(), 5);
    EXPECT_EQ(Column(c.model, 0), QStringList());
    // The third entry has a numeric Name and no other field: the number shows as the text 42 and
    // the missing fields as empty text, not as invalid values.
    c.model.setInfo({Face(7, "Ann", "ID-1", "555"), Face(8, "Bob", "ID-2"), QJsonObject{{"Name", 42}}});

    ASSERT_EQ(c.model.rowCount(), 3);
    EXPECT_EQ(Column(c.model, 0), QStringList({"-", "-", "-"}));
    EXPECT_EQ(Column(c.model, 1), QStringList({"Ann", "Bob", "42"}));
    EXPECT_EQ(Column(c.model, 2), QStringList({"ID-1", "ID-2", ""}));
    EXPECT_EQ(Column(c.model, 3), QStringList({"555", "", ""}));
    EXPECT_EQ(Column(c.model, 4), QStringList({"-", "-", "-"}));
    EXPECT_EQ(Column(c.model, 4, Qt::TextAlignmentRole), QStringList({"132", "132", "132"}));
    EXPECT_EQ(Column(c.model, 1, Qt::EditRole), QStringList({"-", "-", "-"}));
    // The check mark lives in column 0 only.
    EXPECT_EQ(Column(c.model, 0, VNFaceConfigModel::kCheckRole), QStringList({"false", "false", "false"}));
    EXPECT_EQ(Column(c.model, 1, VNFaceConfigModel::kCheckRole), QStringList({"-", "-", "-"}));

    QStringList headers;
    for (int section = 0; section < 5; ++section) {
        headers.append(c.model.headerData(section, Qt::Horizontal).toString());
    }
    EXPECT_EQ(headers, QStringList({"No", "Name", "ID Code", "Phone Number", "Operation"}));
    EXPECT_FALSE(c.model.headerData(5, Qt::Horizontal).isValid());
    // The vertical header has no text, yet it answers the alignment role even for section 9, past
    // the three rows.
    EXPECT_FALSE(c.model.headerData(0, Qt::Vertical).isValid());
    EXPECT_EQ(c.model.headerData(9, Qt::Vertical, Qt::TextAlignmentRole).toInt(), 132);

    // 49 is 32 + 16 + 1: enabled, user-checkable and selectable in Qt's item flags. Column 4 lacks
    // the 16, so it is not checkable.
    EXPECT_EQ(int(c.model.flags(c.model.index(0, 0))), 49);
    EXPECT_EQ(int(c.model.flags(c.model.index(0, 4))), 33);
    EXPECT_EQ(int(c.model.flags(QModelIndex())), 0);
    EXPECT_FALSE(c.model.index(3, 0).isValid());
    EXPECT_FALSE(c.model.index(0, 5).isValid());
    EXPECT_FALSE(c.model.index(0, 0, c.model.index(0, 0)).isValid());
    EXPECT_EQ(c.model.getInfo(1).value("Id").toInt(), 8);
    EXPECT_TRUE(c.model.getInfo(3).isEmpty());
    EXPECT_TRUE(c.model.getInfo(-1).isEmpty());
}

TEST(FaceConfigModel, CheckWritesKeepTheirOrderAndDriveTheHeaderState)
{
    // checked lists the rows getChkLs() must return, in order; header lists the states emitted: 0
    // for no row checked, 1 for some, 2 for all. In the second case three checks give 1, 1, 2 and
    // the three unchecks 1, 1, 0.
    struct Case {
        const char* name;
        int rows;
        std::vector<std::pair<int, int>> writes;  // row, value
        std::vector<int> checked;
        std::vector<int> header;
    };
    // A repeated check is stored twice, so after 2, 2, 0 on row 1 one mark remains and the state
    // stays 1. Unchecking an unmarked row still reports 0, whereas a row outside the list reports
    // nothing.
    const std::vector<Case> cases = {
        {"rows come back in check order", 5, {{3, 2}, {1, 2}}, {3, 1}, {1, 1}},
        {"every row checked, then one off, then all off", 3,
         {{0, 2}, {1, 2}, {2, 2}, {1, 0}, {0, 0}, {2, 0}}, {}, {1, 1, 2, 1, 1, 0}},
        {"a double check needs two unchecks", 3, {{1, 2}, {1, 2}, {1, 0}}, {1}, {1, 1, 1}},
        {"any value but 2 unchecks", 3, {{0, 2}, {0, 1}}, {}, {1, 0}},
        {"unchecking a row not checked changes nothing", 3, {{2, 0}}, {}, {0}},
        {"a row outside the list is refused quietly", 2, {{5, 2}, {-1, 2}}, {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FaceListUnderTest c;
        c.model.setInfo(Faces(k.rows));
        QSignalSpy changed(&c.model, &QAbstractItemModel::dataChanged);
        for (const auto& [row, value] : k.writes) {
            c.check(row, value);
        }
        EXPECT_EQ(Std(c.model.getChkLs()), k.checked);
        EXPECT_EQ(Ints(c.header), k.header);
        EXPECT_EQ(changed.size(), int(k.header.size()));
    }
}

TEST(FaceConfigModel, OtherRolesAndInvalidIndexesChangeNothing)
{
    FaceListUnderTest c;
    c.model.setInfo(Faces(2));
    QSignalSpy changed(&c.model, &QAbstractItemModel::dataChanged);
    // All three calls return true although nothing is stored. The model's check role is separate
    // from Qt::CheckStateRole, so even value 2 on a valid cell of column 0 leaves no mark.
    EXPECT_TRUE(c.model.setData(c.model.index(0, 1), "Eve", Qt::EditRole));
    EXPECT_TRUE(c.model.setData(c.model.index(0, 0), 2, Qt::CheckStateRole));
    EXPECT_TRUE(c.model.setData(QModelIndex(), 2, VNFaceConfigModel::kCheckRole));
    EXPECT_EQ(Column(c.model, 1), QStringList({"P1", "P2"}));
    EXPECT_TRUE(c.model.getChkLs().isEmpty());
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(c.header.size(), 0);
}

TEST(FaceConfigModel, HeaderBoxChecksEveryRowOrNoneWithoutEchoingItsState)
{
    for (int state : {2, 1, 0}) {
        SCOPED_TRACE(state);
        FaceListUnderTest c;
        c.model.setInfo(Faces(20));
        // Row 4 is marked twice so that the full check has a duplicate to replace: state 2 must
        // yield rows 0 to 19 once each, while 1 and 0 leave no mark.
        c.check(4, 2);
        c.check(4, 2);
        c.header.clear();
        QSignalSpy reset(&c.model, &QAbstractItemModel::modelReset);
        c.model.headerViewStateToTable(state);
        std::vector<int> expected;
        if (state == 2) {
            for (int row = 0; row < 20; ++row) {
                expected.push_back(row);
            }
        }
        EXPECT_EQ(Std(c.model.getChkLs()), expected);
        EXPECT_EQ(reset.size(), 1);
        EXPECT_EQ(c.header.size(), 0);
    }
}

// Check marks are row numbers that outlive a page: a shorter page must not hand out, show or
// count the marks past its last row.
TEST(FaceConfigModel, ChecksPastAShorterPageAreNeverReadOrCounted)
{
    FaceListUnderTest c;
    c.model.setInfo(Faces(20));
    c.check(18, 2);
    c.check(2, 2);
    c.check(19, 2);

    // setInfo() keeps the marks 18, 2 and 19, but with three rows getChkLs() returns only 2.
    c.model.setInfo(Faces(3));
    EXPECT_EQ(Std(c.model.getChkLs()), std::vector<int>({2}));
    EXPECT_EQ(Column(c.model, 0, VNFaceConfigModel::kCheckRole), QStringList({"false", "false", "true"}));

    c.header.clear();
    // These two checks bring the stored marks to five, of which 2, 0 and 1 are in range. Comparing
    // all five with the three rows would miss the full state 2.
    c.check(0, 2);
    c.check(1, 2);
    // Three of three rows shown are checked, whatever the earlier page left behind.
    EXPECT_EQ(Ints(c.header), std::vector<int>({1, 2}));
    EXPECT_EQ(Std(c.model.getChkLs()), std::vector<int>({2, 0, 1}));

    // Back on a full page the marks made there are still in place.
    c.model.setInfo(Faces(20));
    EXPECT_EQ(Std(c.model.getChkLs()), std::vector<int>({18, 2, 19, 0, 1}));
}

TEST(FaceConfigModel, EmptyingRowsAndChecks)
{
    FaceListUnderTest c;
    c.model.setInfo(Faces(4));
    c.check(1, 2);
    c.model.clearChk();
    EXPECT_TRUE(c.model.getChkLs().isEmpty());
    EXPECT_EQ(c.model.rowCount(), 4);

    c.check(3, 2);
    QSignalSpy reset(&c.model, &QAbstractItemModel::modelReset);
    c.model.clearAll();
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(c.model.rowCount(), 0);
    // Rows are refilled because marks past the last row are hidden: with no rows getChkLs() would
    // be empty even if clearAll() had kept mark 3.
    c.model.setInfo(Faces(4));
    EXPECT_TRUE(c.model.getChkLs().isEmpty());
}

TEST(FaceConfigModel, RepliesGiveTheFacesTheySentWhateverTheirCountSays)
{
    const QJsonArray two{Face(1, "A"), Face(2, "B")};
    struct Case {
        const char* name;
        QJsonObject data;
        QStringList names;
    };
    // FaceInfo alone decides the rows, so both faces come out under every Count tried. Entries
    // that are not objects are dropped, which leaves one row of 7, "B" and face C; a FaceInfo that
    // is no array gives none.
    const std::vector<Case> cases = {
        {"count as sent", {{"Count", 2}, {"FaceInfo", two}}, {"A", "B"}},
        {"count above the array", {{"Count", 3}, {"FaceInfo", two}}, {"A", "B"}},
        {"count below the array", {{"Count", 1}, {"FaceInfo", two}}, {"A", "B"}},
        {"negative count", {{"Count", -4}, {"FaceInfo", two}}, {"A", "B"}},
        {"count missing", {{"FaceInfo", two}}, {"A", "B"}},
        {"count as a string", {{"Count", "2"}, {"FaceInfo", two}}, {"A", "B"}},
        {"no array", {{"Count", 2}, {"FaceInfo", "x"}}, {}},
        {"entries that are not faces", {{"Count", 3}, {"FaceInfo", QJsonArray{7, "B", Face(3, "C")}}}, {"C"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FaceListUnderTest c;
        c.model.setInfo(VNFaceConfigModel::facesOfReply(k.data));
        EXPECT_EQ(Column(c.model, 1), k.names);
    }
}
