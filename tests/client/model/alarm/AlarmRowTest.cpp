// Alarm rows: the texts, state and log statement of each kind, channels that are unknown,
// JSON alarm messages, and the cells of a row in both kinds of session.

#include <gtest/gtest.h>

#include <QBrush>
#include <QStandardItem>

#include <memory>

#include "AlarmTestSupport.h"
#include "Model_ServiceLocator.h"
#include "XmlLanguage.h"
#include "alarm_modelitem.h"
#include "vnChannelData.h"

using namespace alarmtest;

namespace {

// Builds alarm rows directly, without the live list, and checks their fields and the cells that
// toRowItems makes from them. What a row holds depends on the alarm entry, on the device's type
// and on whether the session is a local account or a device login, which the bench sets up. The
// tables pair each input with the expected text numbers, states and colours. The cells belong to
// the caller, so each test deletes them after reading.
struct TextCase {
    ALARM_TYPE type;
    int state;
    bool ipCamera;
    int kindText;
    int text;         // -1: no text
    int rowState;
};

// The same state can mean different things by device type. PID with state 0 is an end on an
// ordinary device (text 187, row state 0) but a start on an IP camera (text 186, row state 1). PIR
// with state 0 stays an end on a camera too. A disk alarm has no text and row state 0 even when it
// reports 1.
const TextCase kTexts[] = {
    {ALARM_MOTION, 1, false, 148, 147, 1},
    {ALARM_MOTION, 0, false, 148, 149, 0},
    {ALARM_MOTION, 1, true, 148, 147, 1},
    {ALARM_IO, 1, false, 105, 115, 1},
    {ALARM_IO, 0, false, 105, 116, 0},
    {ALARM_VIDEO_LOSS, 1, false, 308, 308, 1},
    {ALARM_VIDEO_LOSS, 0, false, 308, 310, 0},
    {ALARM_PID, 1, false, 111, 188, 1},
    {ALARM_PID, 0, false, 111, 187, 0},
    {ALARM_PID, 0, true, 111, 186, 1},
    {ALARM_LCD, 0, true, 111, 120, 1},
    {ALARM_SOD, 1, false, 111, 252, 1},
    {ALARM_PIR, 0, true, 190, 191, 0},
    {ALARM_COVER, 1, false, 309, 1241, 1},
    {ALARM_PD, 0, true, 111, 179, 1},
    {ALARM_FD, 0, false, 111, 84, 0},
    {ALARM_CC, 1, true, 111, 33, 1},
    {ALARM_REPORT_259, 1, false, 296, 298, 1},
    {ALARM_REPORT_272, 0, false, 257, 258, 0},
    {ALARM_HDD, 1, false, 102, -1, 0},
    // A state the devices never send: no text and not started.
    {ALARM_MOTION, 2, false, 148, -1, 0},
    {ALARM_MOTION, -1, false, 148, -1, 0},
};

constexpr int kIpCameraType = 4;

}  // namespace

TEST(AlarmRow, KindsGiveTheirTextsAndStates)
{
    AlarmBench bench;
    for (const TextCase& c : kTexts) {
        bench.device->m_devType = c.ipCamera ? kIpCameraType : 0;
        // Confirms that the type number really switches the device to a camera and back. Otherwise
        // the camera cases could run against an ordinary device.
        ASSERT_EQ(bench.device->isIPCDevice(), c.ipCamera);
        alarm_modelitem row(bench.device, Entry(c.type, 1, c.state));
        const QString what = QStringLiteral("kind %1 state %2 ipc %3").arg(c.type).arg(c.state).arg(c.ipCamera);
        EXPECT_TRUE(row.valid) << qPrintable(what);
        EXPECT_EQ(row.text, c.text < 0 ? QString() : LoadStringFromID(c.text)) << qPrintable(what);
        EXPECT_EQ(row.state, c.rowState) << qPrintable(what);
        const QList<QStandardItem*> cells = row.toRowItems();
        ASSERT_EQ(cells.size(), 6);
        EXPECT_EQ(cells[2]->text(), LoadStringFromID(c.kindText)) << qPrintable(what);
        EXPECT_EQ(cells[0]->text(), QStringLiteral("2026-03-04 10:00:05"));
        // The cell holds the address of the row and not a copy, so a row has to outlive the use of
        // its cells.
        EXPECT_EQ(cells[0]->data(Qt::UserRole + 1).value<alarm_modelitem*>(), &row);
        // A disk alarm concerns the whole device, so its cell names only the device. The other
        // kinds add the channel's name.
        EXPECT_EQ(cells[1]->text(), c.type == ALARM_HDD ? QStringLiteral("Door") : QStringLiteral("Door Cam1"));
        qDeleteAll(cells);
    }
}

TEST(AlarmRow, UnknownChannelInvalidatesAllButDiskAlarms)
{
    AlarmBench bench(2);
    EXPECT_FALSE(alarm_modelitem(bench.device, Entry(ALARM_MOTION, 5, 1)).valid);
    // The largest 64-bit number would become -1 if it were narrowed to a signed type. It has to
    // count as unknown and not match a channel by accident.
    EXPECT_FALSE(alarm_modelitem(bench.device, Entry(ALARM_MOTION, ~0ULL, 1)).valid);
    EXPECT_FALSE(alarm_modelitem(nullptr, Entry(ALARM_MOTION, 0, 1)).valid);
    // Channel 9 does not exist either, but a disk alarm does not need one. The row is valid, with
    // an empty channel name and no log statement.
    alarm_modelitem disk(bench.device, Entry(ALARM_HDD, 9, 3));
    EXPECT_TRUE(disk.valid);
    EXPECT_TRUE(disk.chName.isEmpty());
    EXPECT_TRUE(disk.logSql.sql.isEmpty());
}

TEST(AlarmRow, LogStatementOnlyForChannelKindsOfALocalAccount)
{
    {
        // The inner block ends this local session before the device login below sets up its own.
        AlarmBench bench;
        EXPECT_FALSE(alarm_modelitem(bench.device, Entry(ALARM_MOTION, 0, 1)).logSql.sql.isEmpty());
        EXPECT_FALSE(alarm_modelitem(bench.device, Entry(ALARM_REPORT_272, 0, 0)).logSql.sql.isEmpty());
        EXPECT_TRUE(alarm_modelitem(bench.device, Entry(ALARM_INTELLIGENT, 0, 1)).logSql.sql.isEmpty());
    }
    AlarmBench deviceLogin(4, 1);
    alarm_modelitem row(deviceLogin.device, Entry(ALARM_MOTION, 2, 1));
    EXPECT_TRUE(row.valid);
    EXPECT_EQ(row.chName, QStringLiteral("Cam2"));
    EXPECT_TRUE(row.logSql.sql.isEmpty());
    const QList<QStandardItem*> cells = row.toRowItems();
    // A device login's row has 4 cells where a local account's has 6, so code that reads the
    // picture or record cell must not assume that cells 4 and 5 exist.
    EXPECT_EQ(cells.size(), 4);
    qDeleteAll(cells);
}

TEST(AlarmRow, PictureAndRecordCellsFollowTheLinkageResults)
{
    AlarmBench bench;
    alarm_modelitem row(bench.device, Entry(ALARM_MOTION, 0, 1));
    struct Step {
        std::function<void()> change;
        QString picture;
        QString record;
        bool pictureBlue;
        bool recordBlue;
    };
    // The steps build on one another, since all change the same row. A record path wins over the
    // failure flag set before it, and a picture path wins over picDone, which without a path means
    // that no picture came. The last step shows that a path with backslashes is cut to its file
    // name as well.
    const Step steps[] = {
        {[] {}, LoadStringFromID(1229), LoadStringFromID(153), false, false},  // no picture asked for
        {[&row] { row.picRequested = true; }, LoadStringFromID(152), LoadStringFromID(153), false, false},
        {[&row] { row.recFailed = true; }, LoadStringFromID(152), LoadStringFromID(1267), false, false},
        {[&row] { row.recPath = QStringLiteral("/v/a/7_3_Cam0_1.mp4"); }, LoadStringFromID(152),
         QStringLiteral("7_3_Cam0_1.mp4"), false, true},
        {[&row] { row.picDone = true; }, LoadStringFromID(1229), QStringLiteral("7_3_Cam0_1.mp4"), false, true},
        {[&row] { row.picPath = QStringLiteral("/p/b/7_1_Cam0.jpg"); }, QStringLiteral("7_1_Cam0.jpg"),
         QStringLiteral("7_3_Cam0_1.mp4"), true, true},
        {[&row] { row.picPath = QStringLiteral("D:\\p\\b\\7_1_Cam0.jpg"); }, QStringLiteral("7_1_Cam0.jpg"),
         QStringLiteral("7_3_Cam0_1.mp4"), true, true},
    };
    int index = 0;
    for (const Step& step : steps) {
        step.change();
        const QList<QStandardItem*> cells = row.toRowItems();
        EXPECT_EQ(cells[4]->text(), step.picture) << "step " << index;
        EXPECT_EQ(cells[5]->text(), step.record) << "step " << index;
        // Blue marks a cell that has a file to open; the waiting and failure texts keep the normal
        // colour.
        EXPECT_EQ(cells[4]->foreground() == QBrush(Qt::blue), step.pictureBlue) << "step " << index;
        EXPECT_EQ(cells[5]->foreground() == QBrush(Qt::blue), step.recordBlue) << "step " << index;
        qDeleteAll(cells);
        ++index;
    }
}

TEST(AlarmRow, JsonMessagesNeedAnObjectLogInfo)
{
    AlarmBench bench;
    struct JsonCase {
        const char* text;
        bool described;
    };
    // The main type may come as a number or as a string. A logInfo that is null, absent or an
    // array counts as no description, as does text that is not JSON or is empty.
    const JsonCase cases[] = {
        {R"({"logInfo":{"MainType":0,"SubType":8,"Operation":2}})", true},
        {R"({"logInfo":{"MainType":"0","SubType":8,"Operation":19}})", true},
        {R"({"logInfo":null})", false},
        {R"({"other":1})", false},
        {R"({"logInfo":[1,2]})", false},
        {"not json", false},
        {"", false},
    };
    for (const JsonCase& c : cases) {
        AlarmCache entry;
        entry.type = ALARM_JSON;
        entry.jsonData = QByteArray(c.text);
        alarm_modelitem row(bench.device, entry);
        // A message that cannot be read still makes a valid row, so the alarm is listed with its
        // device and kind.
        EXPECT_TRUE(row.valid) << c.text;
        // Neither of the described messages carries a time, yet their rows must have a valid one.
        // The undescribed ones leave it invalid.
        EXPECT_EQ(row.alarmTime.isValid(), c.described) << c.text;
        const QList<QStandardItem*> cells = row.toRowItems();
        EXPECT_EQ(cells[1]->text(), QStringLiteral("Door")) << c.text;
        EXPECT_EQ(cells[2]->text(), LoadStringFromID(60)) << c.text;
        qDeleteAll(cells);
    }
}
