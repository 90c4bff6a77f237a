// The log table's model: pages of 30 rows counted from 1, the three column layouts, and
// ownership of the records (a new set frees the one it replaces, and only that).

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QStringList>

#include <memory>

#include "VNLocalLogsModel.h"
#include "VNLogBaseClass.h"
#include "XmlLanguage.h"

namespace {

// n records whose detail text is their position in the set.
QList<VNLogBaseClass*> records(int n)
{
    // The list holds bare pointers and frees nothing, so whoever receives it must see to the
    // records; in these tests they go to a model, which takes them over.
    QList<VNLogBaseClass*> list;
    for (int i = 0; i < n; ++i) {
        auto* log = new VNLogBaseClass;
        log->GroupName = QStringLiteral("group%1").arg(i);
        log->DeviceName = QStringLiteral("device%1").arg(i);
        log->ChannelName = QStringLiteral("ch%1").arg(i);
        log->TypeText = QStringLiteral("type%1").arg(i);
        // Seconds wrap at 60 and are padded to two digits: record 5 gets 00:00:05, and record 61
        // gets 00:00:01 again. In sets over 60 the time is therefore no key; the detail text is.
        log->HappenTime = QStringLiteral("2026-01-01 00:00:%1").arg(i % 60, 2, 10, QLatin1Char('0'));
        log->DetailText = QString::number(i);
        list << log;
    }
    return list;
}

// The tester is declared after the model, so it attaches to a finished model and is destroyed
// before it. In Fatal mode a breach of Qt's model rules, such as a wrong row count around a reset,
// aborts the run instead of logging a warning.
struct Fixture {
    VNLocalLogsModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

// One column of the shown page, as the view would read it.
QStringList column(const VNLocalLogsModel& model, int c)
{
    // rowCount() covers the current page and not the whole set, so a page past the end gives an
    // empty list.
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) out << model.index(r, c).data().toString();
    return out;
}

QStringList headers(const VNLocalLogsModel& model)
{
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c) out << model.headerData(c, Qt::Horizontal).toString();
    return out;
}

TEST(LocalLogsModel, PagesAreSlicesOfThirtyWithRowNumbersFromOne)
{
    // firstPosition is (page - 1) * 30: page 3 of 65 records starts at 60 and has the 5 left over.
    // 60 records fill exactly two pages, so page 3 is empty, and so is page 0, which lies before
    // the first.
    const struct {
        int records;
        int page;
        int rows;
        int firstPosition;
    } cases[] = {{65, 1, 30, 0}, {65, 2, 30, 30}, {65, 3, 5, 60}, {65, 4, 0, 0}, {60, 2, 30, 30},
                 {60, 3, 0, 0},  {10, 1, 10, 0},  {10, 2, 0, 0},  {0, 1, 0, 0},   {31, 0, 0, 0}};
    for (const auto& c : cases) {
        Fixture f;
        f.model.setLogs(records(c.records));
        f.model.onePageLogs(c.page);
        SCOPED_TRACE(testing::Message() << c.records << " records, page " << c.page);
        EXPECT_EQ(f.model.itemCount(), c.records);
        // A wrong row count has to stop the test here, as the loop below would read cells that do
        // not exist.
        ASSERT_EQ(f.model.rowCount(), c.rows);
        for (int r = 0; r < c.rows; ++r) {
            EXPECT_EQ(f.model.index(r, 0).data(), QVariant(r + 1));
            // Column 0 restarts at 1 on each page, while the details column shows the place in the
            // whole set: row 0 of page 2 reads 1 and "30".
            EXPECT_EQ(f.model.index(r, 5).data().toString(), QString::number(c.firstPosition + r));
        }
        // c.rows is the first row past the page; for an empty page this asks for row 0.
        EXPECT_FALSE(f.model.index(c.rows, 0).isValid());
        EXPECT_FALSE(f.model.data(f.model.index(0, 1), Qt::EditRole).isValid());
    }
}

TEST(LocalLogsModel, TheLayoutFollowsKindAndTab)
{
    Fixture f;
    f.model.setLogs(records(3));
    f.model.onePageLogs(1);
    // The expected headers come from the string table by the model's own ids, so the comparison
    // does not depend on the language loaded.
    const QString n = LoadStringFromID(VNLocalLogsModel::kTextRowNumber);
    const QString group = LoadStringFromID(VNLocalLogsModel::kTextGroup);
    const QString device = LoadStringFromID(VNLocalLogsModel::kTextDevice);
    const QString channel = LoadStringFromID(VNLocalLogsModel::kTextChannel);
    const QString type = LoadStringFromID(VNLocalLogsModel::kTextType);
    const QString time = LoadStringFromID(VNLocalLogsModel::kTextTime);
    const QString details = LoadStringFromID(VNLocalLogsModel::kTextDetails);

    EXPECT_EQ(headers(f.model), (QStringList{n, group, channel, type, time, details}));
    EXPECT_EQ(column(f.model, 1), (QStringList{"group0", "group1", "group2"}));

    f.model.updateHeaderData(VNLocalLogsModel::kKindSystem, true);
    f.model.onePageLogs(1);
    // The system layout drops the group and channel columns, which moves the details from column 5
    // to column 3.
    EXPECT_EQ(headers(f.model), (QStringList{n, type, time, details}));
    EXPECT_EQ(column(f.model, 1), (QStringList{"type0", "type1", "type2"}));
    EXPECT_EQ(column(f.model, 3), (QStringList{"0", "1", "2"}));

    // The device layout keeps the stored kind: back to local, the system layout returns.
    f.model.updateHeaderData(VNLocalLogsModel::kKindAlarm, false);
    f.model.onePageLogs(1);
    EXPECT_EQ(headers(f.model), (QStringList{n, device, channel, type, time, details}));
    EXPECT_EQ(column(f.model, 1), (QStringList{"device0", "device1", "device2"}));
    // The call above passed the alarm kind together with false; the kind set before it must
    // survive.
    EXPECT_EQ(f.model.kind(), VNLocalLogsModel::kKindSystem);

    f.model.updateHeaderData(VNLocalLogsModel::kKindOperation, true);
    f.model.onePageLogs(1);
    EXPECT_EQ(headers(f.model), (QStringList{n, group, channel, type, time, details}));
    EXPECT_FALSE(f.model.headerData(6, Qt::Horizontal).isValid());
    EXPECT_FALSE(f.model.headerData(0, Qt::Vertical).isValid());
}

TEST(LocalLogsModel, ANewSetFreesTheRecordsItReplacesAndNoOthers)
{
    auto f = std::make_unique<Fixture>();
    QList<VNLogBaseClass*> first = records(40);
    // A QPointer turns null when its object is deleted. They are made before the hand-over,
    // because afterwards the raw pointers in the first list may dangle and must not be read.
    QList<QPointer<VNLogBaseClass>> firstAlive(first.begin(), first.end());
    f->model.setLogs(first);
    f->model.onePageLogs(2);

    QList<VNLogBaseClass*> second = records(5);
    // One record of the first set is handed over again: it stays, the rest go.
    second << first.at(39);
    f->model.resetLogModel(second);
    EXPECT_EQ(f->model.rowCount(), 0) << "the page empties with the set";
    int alive = 0;
    for (const auto& log : firstAlive) alive += log.isNull() ? 0 : 1;
    // 39 of the 40 records are gone; the next line checks that the survivor is the one handed over
    // again.
    EXPECT_EQ(alive, 1);
    EXPECT_FALSE(firstAlive.at(39).isNull());

    QList<QPointer<VNLogBaseClass>> secondAlive(second.begin(), second.end());
    // Destroying the model must free all six records, the five new ones and the reused one.
    f.reset();
    for (const auto& log : secondAlive) EXPECT_TRUE(log.isNull()) << "the model frees its set when it goes";
}

}  // namespace
