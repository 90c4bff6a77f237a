// The visit table of the repeat-visitor page: rows numbered in the order of the records, the
// channel each record names (from the device's tree), times shown in UTC as every face page
// shows them, UUIds kept whole, and the model's shape under a fatal model tester.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QJsonObject>

#include "ChannelNameSource.h"
#include "FaceEngineTestSupport.h"
#include "Model_ServiceLocator.h"
#include "TreeTestSupport.h"
#include "RepeatVisitorsTestPrint.h"
#include "VNRepeatVisitorsTableModel.h"
#include "vnChannelData.h"

namespace {

constexpr quint64 kDeviceId = 7;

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


qint64 Utc(const char* time)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(time), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    t.setTimeSpec(Qt::UTC);
    return t.toSecsSinceEpoch();
}

struct Table {
    Table()
    {
        Model_ServiceLocator::setChannelNameSource(&names);
        tree.load({{1, 0, "Site"}}, {{11, 1, kDeviceId, 0}, {12, 1, kDeviceId, 1}});
    }
    ~Table() { Model_ServiceLocator::setChannelNameSource(nullptr); }

    QStringList row(int r) const
    {
        QStringList out;
        for (int c = 0; c < 5; ++c) out << model.index(r, c).data().toString();
        return out;
    }

    Names names;
    treetest::CheckedTree tree;
    facetest::FaceDevice device{kDeviceId};
    VNRepeatVisitorsTableModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

}  // namespace

TEST(RepeatVisitorsTableModel, ListsTheVisitsInRecordOrderWithTheirChannelAndUtcTimes)
{
    Table t;
    EXPECT_EQ(t.model.rowCount(), 0);
    EXPECT_EQ(t.model.columnCount(), 5) << "the five headers stand without rows";
    for (int c = 0; c < 5; ++c) EXPECT_EQ(t.model.headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 132);

    const qint64 wide = 0x123456789ALL;  // beyond 32 bits
    t.model.setInfo({QJsonObject{{"UUId", wide}, {"Chn", 1}, {"StartTime", Utc("2024-05-17 11:00:00")},
                                 {"EndTime", Utc("2024-05-17 11:00:03")}},
                     QJsonObject{{"UUId", 5}, {"Chn", 0}, {"StartTime", Utc("2024-05-17 08:00:00")},
                                 {"EndTime", Utc("2024-05-17 08:00:02")}},
                     QJsonObject{{"UUId", "6"}, {"Chn", 9}, {"StartTime", 28800}},
                     QJsonObject{{"UUId", 7}}},
                    t.device.dev);
    ASSERT_EQ(t.model.rowCount(), 4);
    EXPECT_EQ(t.row(0), (QStringList{"1", "CH2", "2024-05-17 11:00:00", "2024-05-17 11:00:03", ""}));
    EXPECT_EQ(t.row(1), (QStringList{"2", "CH1", "2024-05-17 08:00:00", "2024-05-17 08:00:02", ""}));
    // 28800 is 08:00 of the first day in UTC, whatever the computer's zone; a channel the
    // device lacks has no name; a missing time reads as 0, never as a wrapped 32-bit count.
    EXPECT_EQ(t.row(2), (QStringList{"3", "", "1970-01-01 08:00:00", "1970-01-01 00:00:00", ""}));
    EXPECT_EQ(t.row(3).at(2), "1970-01-01 00:00:00");
    EXPECT_EQ(t.model.visitAt(0)->m_nPicId, wide) << "UUIds are kept whole";
    EXPECT_EQ(t.model.visitAt(0)->m_nChn, 1);
    EXPECT_EQ(t.model.visitAt(2)->m_nPicId, 6);
    EXPECT_EQ(t.model.visitAt(3)->m_nChn, -1) << "no channel named";
    EXPECT_EQ(t.model.index(1, 2).data(Qt::TextAlignmentRole).toInt(), 132);
    EXPECT_FALSE(t.model.index(4, 0).isValid());
    EXPECT_EQ(t.model.rowCount(t.model.index(0, 0)), 0);

    t.model.ClearModel();
    EXPECT_EQ(t.model.rowCount(), 0);
    EXPECT_EQ(t.model.visitAt(0), nullptr);
}
