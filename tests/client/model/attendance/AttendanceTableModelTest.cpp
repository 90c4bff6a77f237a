// The attendance table: its header before and after a search, the chosen persons' rows,
// batches of matched snaps (times as 64-bit UTC seconds, snaps without a person or of a
// person not searched), placeholder rows, and ratings that later batches keep equal to a
// whole re-rating of everyone.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>

#include "AttendanceReference.h"
#include "VNAttendanceTableModel.h"
#include "XmlLanguage.h"

namespace {

constexpr int kRating = VNAttendanceTableModel::kRatingRole;
const QDate kWeekStart(2024, 3, 4);

QList<QDate> Week()
{
    QList<QDate> week;
    for (int i = 0; i < 7; ++i) week.append(kWeekStart.addDays(i));
    return week;
}

qint64 Secs(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
}

QJsonObject SnapOf(qint64 person, qint64 start, qint64 uuid = 1, int chn = 0)
{
    return QJsonObject{{"UUId", uuid},       {"Chn", chn},          {"StartTime", start},
                       {"EndTime", start + 3}, {"MatchedFaceId", person}, {"Similarity", 90}};
}

QJsonObject PersonOf(qint64 id, const QString& name, qint64 group)
{
    return QJsonObject{{"Id", id}, {"Name", name}, {"GrpId", group}};
}

const QMap<qint64, QJsonObject> kGroups{{1, QJsonObject{{"Id", 1}, {"Name", "Staff"}, {"Policy", 0}}},
                                        {2, QJsonObject{{"Id", 2}, {"Name", "Stranger"}, {"Policy", 0}}}};

// Person A's week (Mon 08:00+18:00, Tue 09:00+18:00, Wed 08:00+12:00, Thu 09:00, Sat 10:00).
QJsonArray WeekOfA(qint64 person)
{
    const struct {
        int day;
        QTime time;
    } snaps[] = {{0, QTime(8, 0)}, {0, QTime(18, 0)}, {1, QTime(9, 0)}, {1, QTime(18, 0)},
                 {2, QTime(8, 0)}, {2, QTime(12, 0)}, {3, QTime(9, 0)}, {5, QTime(10, 0)}};
    QJsonArray out;
    qint64 uuid = 100;
    for (const auto& s : snaps) out.append(SnapOf(person, Secs(kWeekStart.addDays(s.day), s.time), uuid++));
    return out;
}

struct TableUnderTest {
    TableUnderTest() : tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal) {}

    // The search's order of calls, for a week with rest days 6 and 7 and duty 08:30-17:30.
    void search(const QList<QJsonObject>& persons)
    {
        model.setPersonInfo(persons, kGroups);
        model.updateHeaderData(Week());
        model.setInitTime(QTime(8, 30), QTime(17, 30), {6, 7});
        model.clearRows();
    }
    QList<int> ratings(int row) const
    {
        QList<int> out;
        for (int c = 0; c < 7; ++c) out.append(model.data(model.index(row, 4 + c), kRating).toInt());
        return out;
    }
    QList<int> counts(int row) const
    {
        return {model.data(model.index(row, 11)).toInt(), model.data(model.index(row, 12)).toInt(),
                model.data(model.index(row, 13)).toInt()};
    }

    VNAttendanceTableModel model;
    QAbstractItemModelTester tester;
};

QStringList Headers(const QAbstractItemModel& model)
{
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c) out.append(model.headerData(c, Qt::Horizontal).toString());
    return out;
}

TEST(AttendanceTable, HeaderBeforeAndAfterASearch)
{
    TableUnderTest t;
    EXPECT_EQ(t.model.rowCount(), 0);
    QStringList before{LoadStringFromID(157),  LoadStringFromID(761),  LoadStringFromID(1034), LoadStringFromID(494),
                       LoadStringFromID(1337), LoadStringFromID(1338), LoadStringFromID(1339)};
    for (int i = 0; i < 31; ++i) before.append(QString());
    EXPECT_EQ(Headers(t.model), before);

    // Day headers without leading zeros.
    t.model.updateHeaderData({QDate(2024, 3, 7), QDate(2024, 3, 8), QDate(2024, 3, 9)});
    t.model.clearRows();
    EXPECT_EQ(Headers(t.model), (QStringList{LoadStringFromID(157), LoadStringFromID(761), LoadStringFromID(1034),
                                             LoadStringFromID(494), "3.7", "3.8", "3.9", LoadStringFromID(1337),
                                             LoadStringFromID(1338), LoadStringFromID(1339)}));
    t.model.updateHeaderData({QDate(2024, 10, 1), QDate(2024, 12, 31)});
    EXPECT_EQ(Headers(t.model).mid(4, 2), (QStringList{"10.1", "12.31"}));
    EXPECT_EQ(t.model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 0x84);
    EXPECT_EQ(t.model.headerData(3, Qt::Vertical, Qt::TextAlignmentRole).toInt(), 0x84);
}

// Person A's week rated through the model; person B without any match gets the placeholder
// row when the search completes.
TEST(AttendanceTable, WeekOfTwoPersonsWithAPlaceholderRow)
{
    TableUnderTest t;
    t.search({PersonOf(11, "A", 1), PersonOf(12, "B", 1)});
    t.model.setInfo(WeekOfA(11));
    t.model.setFailInfo({12});
    ASSERT_EQ(t.model.rowCount(), 2);
    EXPECT_EQ(t.model.columnCount(), 14);
    EXPECT_EQ(t.model.data(t.model.index(0, 0)).toInt(), 1);
    EXPECT_EQ(t.model.data(t.model.index(0, 1)).toString(), "A");
    EXPECT_EQ(t.model.data(t.model.index(0, 2)).toString(), "Staff");
    EXPECT_EQ(t.ratings(0), (QList<int>{1, 2, 4, 6, 8, 1, 1}));
    EXPECT_EQ(t.counts(0), (QList<int>{2, 2, 1}));
    EXPECT_EQ(t.model.data(t.model.index(1, 1)).toString(), "B");
    EXPECT_EQ(t.ratings(1), (QList<int>{8, 8, 8, 8, 8, 1, 1}));
    EXPECT_EQ(t.counts(1), (QList<int>{0, 0, 5}));
    // The placeholders stand for no snap: absent work days, normal rest days.
    const VNAttendanceObj* b = t.model.getAttendanceForIndex(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_records.size(), 7);
    EXPECT_EQ(b->m_records.value(kWeekStart).status, VNAttendanceObj::kAbsent);
    EXPECT_EQ(b->m_records.value(kWeekStart.addDays(6)).status, VNAttendanceObj::kNormal);

    // Display of the detail and day columns and role 257 elsewhere answer nothing.
    EXPECT_FALSE(t.model.data(t.model.index(0, 3)).isValid());
    EXPECT_FALSE(t.model.data(t.model.index(0, 4)).isValid());
    EXPECT_FALSE(t.model.data(t.model.index(0, 1), kRating).isValid());
    EXPECT_EQ(t.model.data(t.model.index(1, 5), Qt::TextAlignmentRole).toInt(), 0x84);
    EXPECT_FALSE(t.model.index(2, 0).isValid());
}

// The same snaps in two batches (the second re-rates with the first's snaps) and in one
// batch give the same rows; the counters are not doubled.
TEST(AttendanceTable, SecondBatchReratesWithoutDoublingTheCounters)
{
    const QJsonArray week = WeekOfA(11);
    TableUnderTest once;
    once.search({PersonOf(11, "A", 1)});
    once.model.setInfo(week);
    for (int split = 1; split < week.size(); ++split) {
        SCOPED_TRACE(split);
        TableUnderTest twice;
        twice.search({PersonOf(11, "A", 1)});
        QJsonArray first;
        QJsonArray second;
        for (int i = 0; i < week.size(); ++i) (i < split ? first : second).append(week.at(i));
        twice.model.setInfo(first);
        twice.model.setInfo(second);
        EXPECT_EQ(twice.ratings(0), once.ratings(0));
        EXPECT_EQ(twice.counts(0), (QList<int>{2, 2, 1}));
    }
}

// New duty times or rest days take effect at the next batch for every rated person, also
// those the batch does not touch, as a whole re-rating would.
TEST(AttendanceTable, NewDutyTimesReachEveryRowAtTheNextBatch)
{
    TableUnderTest t;
    t.search({PersonOf(11, "A", 1), PersonOf(12, "B", 1)});
    t.model.setInfo(WeekOfA(11));
    t.model.setInitTime(QTime(7, 30), QTime(11, 0), {5, 6, 7});
    EXPECT_EQ(t.ratings(0), (QList<int>{1, 2, 4, 6, 8, 1, 1})) << "the rows shown are not re-rated at once";
    t.model.setInfo(QJsonArray{SnapOf(12, Secs(kWeekStart, QTime(7, 0)))});
    attref::Person a;
    for (const QJsonValue& v : WeekOfA(11)) {
        a.snaps.push_back({11, QDateTime::fromSecsSinceEpoch(v["StartTime"].toVariant().toLongLong(), Qt::UTC),
                           QDateTime::fromSecsSinceEpoch(v["EndTime"].toVariant().toLongLong(), Qt::UTC)});
    }
    attref::Rate(a, QTime(7, 30), QTime(11, 0), Week(), {5, 6, 7});
    QList<int> expected;
    for (const QDate& d : Week()) expected.append(a.results[d]);
    EXPECT_EQ(t.ratings(0), expected);
    EXPECT_EQ(t.counts(0), (QList<int>{a.late, a.early, a.absent}));
}

TEST(AttendanceTable, ChosenPersonsAndTheirGroups)
{
    TableUnderTest t;
    // The same person twice gets one row; a group the device's map lacks leaves the name
    // empty but still gives a row, and so does an empty map.
    t.model.setPersonInfo({PersonOf(11, "A", 1), PersonOf(11, "A", 1), PersonOf(13, "C", 9)}, kGroups);
    EXPECT_EQ(t.model.rowIds(), (QList<qint64>{11, 13}));
    QMap<qint64, PersonInfos> info;
    t.model.getPersonInfo(info);
    EXPECT_EQ(info.value(11).grpName, "Staff");
    EXPECT_EQ(info.value(13).grpName, QString());
    EXPECT_EQ(info.value(13).grpId, 9);

    t.model.setPersonInfo({PersonOf(14, "D", 1)}, {});
    EXPECT_EQ(t.model.rowIds(), QList<qint64>{14});
    t.model.updateHeaderData(Week());
    t.model.setInfo(QJsonArray{SnapOf(14, Secs(kWeekStart, QTime(8, 0)))});
    ASSERT_EQ(t.model.rowCount(), 1);
    EXPECT_EQ(t.model.data(t.model.index(0, 1)).toString(), "D");
    EXPECT_EQ(t.model.data(t.model.index(0, 2)).toString(), QString());
    info.clear();
    t.model.getPersonInfo(info);
    EXPECT_EQ(info.keys(), (QList<qint64>{11, 13, 14})) << "the person table keeps earlier searches";

    // No persons: nobody registered.
    t.model.setPersonInfo({}, kGroups);
    EXPECT_TRUE(t.model.rowIds().isEmpty());
    EXPECT_FALSE(t.model.isHave(14));
    EXPECT_TRUE(t.model.isWorkDay(kWeekStart));
}

// Snaps the table cannot file are dropped; times are 64-bit seconds taken as UTC.
TEST(AttendanceTable, SnapsThatCannotBeFiled)
{
    TableUnderTest t;
    t.search({PersonOf(11, "A", 1)});
    QJsonObject noPerson = SnapOf(11, Secs(kWeekStart, QTime(8, 0)));
    noPerson.remove("MatchedFaceId");
    t.model.setInfo(QJsonArray{noPerson, SnapOf(99, Secs(kWeekStart, QTime(8, 0))), QJsonValue(7), QJsonValue("x")});
    EXPECT_EQ(t.model.rowCount(), 0) << "no row of nobody";
    EXPECT_EQ(t.model.itemCount(), 0);

    // Missing and string times read as the epoch (or the number they spell); times beyond
    // 32 bits keep their date.
    const qint64 in2107 = Secs(QDate(2107, 3, 5), QTime(9, 0));
    ASSERT_GT(in2107, qint64(UINT_MAX));
    QJsonObject stringTime = SnapOf(11, 0, 2);
    stringTime["StartTime"] = "soon";
    stringTime.remove("EndTime");
    QJsonObject numericText = SnapOf(11, 0, 3);
    numericText["StartTime"] = QString::number(Secs(kWeekStart, QTime(9, 0)));
    QJsonObject huge = SnapOf(11, 0, 4);
    huge["StartTime"] = 1e300;
    t.model.setInfo(QJsonArray{SnapOf(11, in2107, 1), stringTime, numericText, huge});
    const VNAttendanceObj* a = t.model.getAttendanceForIndex(0);
    ASSERT_NE(a, nullptr);
    const QList<VNAttendanceObj::HumanType> far = a->m_records.values(QDate(2107, 3, 5));
    ASSERT_EQ(far.size(), 1);
    EXPECT_EQ(far.at(0).start.timeSpec(), Qt::UTC);
    EXPECT_EQ(far.at(0).startTime, QTime(9, 0));
    EXPECT_EQ(far.at(0).picId, 1);
    EXPECT_EQ(a->m_records.values(QDate(1970, 1, 1)).size(), 2);
    EXPECT_EQ(a->m_records.value(kWeekStart).startTime, QTime(9, 0));
}

// A late snap of a person who already got a placeholder row replaces the placeholders.
TEST(AttendanceTable, SnapAfterThePlaceholderRow)
{
    TableUnderTest t;
    t.search({PersonOf(11, "A", 1)});
    t.model.setFailInfo({11});
    EXPECT_EQ(t.counts(0), (QList<int>{0, 0, 5}));
    t.model.setInfo(QJsonArray{SnapOf(11, Secs(kWeekStart, QTime(8, 0))), SnapOf(11, Secs(kWeekStart, QTime(18, 0)))});
    EXPECT_EQ(t.ratings(0), (QList<int>{1, 8, 8, 8, 8, 1, 1}));
    EXPECT_EQ(t.counts(0), (QList<int>{0, 0, 4}));
    EXPECT_EQ(t.model.getAttendanceForIndex(0)->m_records.size(), 2);
}

}  // namespace
