// The detail table of one person and one day, filled from the attendance table model as a
// device's face request engine feeds it: rows in the order the snaps came, only that day,
// no rows for the placeholders of a person without any match (absent work days and rest days
// alike), the channel named from the device's tree, check marks by row position with the
// header state that follows them.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include "ChannelNameSource.h"
#include "FaceDbModelTestSupport.h"
#include "FaceEngineTestSupport.h"
#include "Model_ServiceLocator.h"
#include "TreeTestSupport.h"
#include "VNAttendanceDetailTableModel.h"
#include "VNAttendanceTableModel.h"
#include "vnChannelData.h"

namespace {

constexpr quint64 kDeviceId = 7;
constexpr qint64 kPersonA = 101;
constexpr qint64 kPersonB = 102;
constexpr int kCheckRole = VNAttendanceDetailTableModel::kCheckRole;

const QDate kDetailMonday(2024, 3, 4);

VNAttendanceTableModel* g_table = nullptr;
VNAttendanceTableModel* tableSource()
{
    return g_table;
}

// Channel names as "CH<n>" with n counted from 1.
class Names : public ChannelNameSource
{
public:
    bool channelNumbers(vnChannelData* channel, int& number, int& analogCount) const override
    {
        number = int(channel->m_nChannelNo);
        analogCount = 64;
        return true;
    }
    QString text(int) const override { return QStringLiteral("CH"); }
};

qint64 Seconds(const QDate& date, int h, int m, int s = 0)
{
    return QDateTime(date, QTime(h, m, s), Qt::UTC).toSecsSinceEpoch();
}

QJsonObject Snap(qint64 uuid, qint64 person, int chn, qint64 start, qint64 end)
{
    return QJsonObject{{"UUId", uuid}, {"MatchedFaceId", person}, {"Chn", chn}, {"StartTime", start},
                       {"EndTime", end}, {"Similarity", 90}};
}

QJsonObject Person(qint64 id, const char* name)
{
    return QJsonObject{{"Id", id}, {"Name", QString::fromLatin1(name)}, {"GrpId", 1}};
}

// A search of Monday 4 to Sunday 10 March 2024 (rest days 6 and 7) for persons A and B, the
// table and detail models installed as the run's, a device with channels 0 and 1 in the tree.
struct Search {
    Search()
    {
        g_table = &table;
        FaceOperateObj::setAttendModelSource(&tableSource);
        VNAttendanceDetailTableModel::setAttendModelSource(&tableSource);
        Model_ServiceLocator::setChannelNameSource(&names);
        tree.load({{1, 0, "Site"}}, {{11, 1, kDeviceId, 0}, {12, 1, kDeviceId, 1}});
        QList<QDate> days;
        for (int i = 0; i < 7; ++i) days << kDetailMonday.addDays(i);
        table.setPersonInfo({Person(kPersonA, "Anna"), Person(kPersonB, "Bert")},
                            {{1, QJsonObject{{"Id", 1}, {"Name", "Staff"}}}});
        table.updateHeaderData(days);
        table.setInitTime(QTime(8, 30), QTime(17, 30), {6, 7});
    }
    ~Search()
    {
        Model_ServiceLocator::setChannelNameSource(nullptr);
        VNAttendanceDetailTableModel::setAttendModelSource(nullptr);
        FaceOperateObj::setAttendModelSource(nullptr);
        g_table = nullptr;
    }

    // One batch of the attendance fetch, as the device answers it.
    void batch(const QJsonArray& snaps)
    {
        device.reply(facetest::Reply("AI_getSnapedFaces", "On_Attendanceget_VMS",
                                     {{"Count", snaps.size()}, {"SnapedFaceInfo", snaps}}));
    }

    QStringList row(int r) const
    {
        QStringList out;
        for (int c = 1; c <= 3; ++c) out << detail.index(r, c).data().toString();
        return out;
    }

    Names names;
    treetest::CheckedTree tree;
    facetest::FaceDevice device{kDeviceId};
    VNAttendanceTableModel table;
    VNAttendanceDetailTableModel detail;
    QAbstractItemModelTester tester{&detail, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

}  // namespace

TEST(AttendanceDetailModel, ShowsTheDaysSnapsInTheOrderTheyCameWithChannelAndTimes)
{
    Search s;
    s.batch({Snap(5001, kPersonA, 1, Seconds(kDetailMonday, 8, 0), Seconds(kDetailMonday, 8, 0, 4)),
             Snap(5002, kPersonA, 0, Seconds(kDetailMonday.addDays(1), 9, 0), Seconds(kDetailMonday.addDays(1), 9, 0, 2))});
    s.batch({Snap(5003, kPersonA, 0, Seconds(kDetailMonday, 18, 0), Seconds(kDetailMonday, 18, 0, 3)),
             Snap(5004, kPersonA, 5, Seconds(kDetailMonday, 12, 29, 55), Seconds(kDetailMonday, 12, 30, 1))});

    s.detail.setInfo(kPersonA, kDetailMonday, s.device.dev);
    ASSERT_EQ(s.detail.rowCount(), 3);
    EXPECT_EQ(s.row(0), (QStringList{"CH2", "2024-03-04 08:00:00", "2024-03-04 08:00:04"}));
    EXPECT_EQ(s.row(1), (QStringList{"CH1", "2024-03-04 18:00:00", "2024-03-04 18:00:03"}));
    // A channel the device's tree lacks has no name.
    EXPECT_EQ(s.row(2), (QStringList{"", "2024-03-04 12:29:55", "2024-03-04 12:30:01"}));
    EXPECT_EQ(s.detail.recordOfRow(0)->m_nPicId, 5001);
    EXPECT_EQ(s.detail.recordOfRow(0)->m_nId, kPersonA);

    // The next day shows that day's snap alone; a day or person without snaps is empty.
    s.detail.setInfo(kPersonA, kDetailMonday.addDays(1), s.device.dev);
    ASSERT_EQ(s.detail.rowCount(), 1);
    EXPECT_EQ(s.row(0), (QStringList{"CH1", "2024-03-05 09:00:00", "2024-03-05 09:00:02"}));
    s.detail.setInfo(kPersonA, kDetailMonday.addDays(4), s.device.dev);
    EXPECT_EQ(s.detail.rowCount(), 0);
    s.detail.setInfo(9999, kDetailMonday, s.device.dev);
    EXPECT_EQ(s.detail.rowCount(), 0);
}

// A person without any match gets placeholder records on every day of the search; none of
// them is a snap, so no day of theirs lists a row (neither an absent work day nor a rest day).
TEST(AttendanceDetailModel, APersonWithoutMatchesListsNoRowOnAnyDay)
{
    Search s;
    s.batch({Snap(5001, kPersonA, 0, Seconds(kDetailMonday, 8, 0), Seconds(kDetailMonday, 8, 0, 4))});
    s.table.setFailInfo({kPersonB});
    for (int i = 0; i < 7; ++i) {
        s.detail.setInfo(kPersonB, kDetailMonday.addDays(i), s.device.dev);
        EXPECT_EQ(s.detail.rowCount(), 0) << kDetailMonday.addDays(i).toString(Qt::ISODate).toStdString();
    }
    // Without a device the rows still come, without channel names.
    s.detail.setInfo(kPersonA, kDetailMonday, nullptr);
    ASSERT_EQ(s.detail.rowCount(), 1);
    EXPECT_EQ(s.row(0), (QStringList{"", "2024-03-04 08:00:00", "2024-03-04 08:00:04"}));
}

TEST(AttendanceDetailModel, CheckMarksFollowRowsAndTellTheHeader)
{
    Search s;
    s.batch({Snap(1, kPersonA, 0, Seconds(kDetailMonday, 8, 0), Seconds(kDetailMonday, 8, 1)),
             Snap(2, kPersonA, 0, Seconds(kDetailMonday, 12, 0), Seconds(kDetailMonday, 12, 1)),
             Snap(3, kPersonA, 0, Seconds(kDetailMonday, 18, 0), Seconds(kDetailMonday, 18, 1))});
    s.detail.setInfo(kPersonA, kDetailMonday, s.device.dev);
    ASSERT_EQ(s.detail.rowCount(), 3);
    QSignalSpy header(&s.detail, &VNAttendanceDetailTableModel::checkStateToHeaderView);

    const struct {
        int row;
        int value;
        std::vector<int> checks;
        int header;
    } steps[] = {{2, 2, {2}, 1}, {0, 2, {2, 0}, 1}, {2, 0, {0}, 1}, {1, 2, {0, 1}, 1}, {2, 2, {0, 1, 2}, 2},
                 {0, 0, {1, 2}, 1}};
    for (const auto& step : steps) {
        EXPECT_TRUE(s.detail.setData(s.detail.index(step.row, 0), step.value, kCheckRole));
        EXPECT_EQ(facedbtest::Std(s.detail.getChkLs()), step.checks) << "row " << step.row;
        EXPECT_EQ(header.takeLast().at(0).toInt(), step.header) << "row " << step.row;
        EXPECT_EQ(s.detail.recordOfRow(step.row)->m_nChk, step.value == 2 ? 1 : 0);
    }
    EXPECT_EQ(facedbtest::Column(s.detail, 0, kCheckRole), (QStringList{"false", "true", "true"}));

    // Other roles and rows past the records change nothing and still answer true.
    EXPECT_TRUE(s.detail.setData(s.detail.index(0, 0), 2, Qt::EditRole));
    EXPECT_TRUE(s.detail.setData(QModelIndex(), 2, kCheckRole));
    EXPECT_EQ(facedbtest::Std(s.detail.getChkLs()), std::vector<int>({1, 2}));
    EXPECT_EQ(header.size(), 0);

    // The header's box checks and unchecks every row without telling the header back.
    s.detail.headerViewStateToTable(2);
    EXPECT_EQ(facedbtest::Std(s.detail.getChkLs()), std::vector<int>({0, 1, 2}));
    s.detail.headerViewStateToTable(0);
    EXPECT_TRUE(s.detail.getChkLs().isEmpty());
    EXPECT_EQ(header.size(), 0);
    s.detail.updateHeaderView();
    ASSERT_EQ(header.size(), 1);
    EXPECT_EQ(header.takeFirst().at(0).toInt(), 0);
}

TEST(AttendanceDetailModel, HeadersFlagsAndAlignment)
{
    VNAttendanceDetailTableModel detail;
    EXPECT_EQ(detail.columnCount(), 5);
    EXPECT_EQ(detail.rowCount(), 0);
    QStringList headers;
    for (int c = 0; c < 5; ++c) headers << detail.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Index", "Channel", "Start Time", "End Time", "Playback"}));
    EXPECT_EQ(detail.headerData(3, Qt::Vertical, Qt::TextAlignmentRole).toInt(), 0x84);
    EXPECT_FALSE(detail.headerData(5, Qt::Horizontal).isValid());

    Search s;
    s.batch({Snap(1, kPersonA, 0, Seconds(kDetailMonday, 8, 0), Seconds(kDetailMonday, 8, 1))});
    s.detail.setInfo(kPersonA, kDetailMonday, s.device.dev);
    ASSERT_EQ(s.detail.rowCount(), 1);
    EXPECT_EQ(int(s.detail.flags(s.detail.index(0, 0))), 0x31);
    for (int c = 1; c < 5; ++c) {
        EXPECT_EQ(int(s.detail.flags(s.detail.index(0, c))), 0x21) << c;
        EXPECT_EQ(s.detail.index(0, c).data(Qt::TextAlignmentRole).toInt(), 0x84) << c;
        EXPECT_FALSE(s.detail.index(0, c).data(kCheckRole).isValid()) << c;
    }
    EXPECT_FALSE(s.detail.index(0, 0).data().isValid());
    EXPECT_FALSE(s.detail.index(0, 4).data().isValid());
    EXPECT_FALSE(s.detail.index(0, 0).data(kCheckRole).toBool());
}
