// The attendance table of a search written as a spreadsheet and read back with another
// program's reader (openpyxl): the header row with the days as "MM.dd", one row per person
// with the state texts (late and left early as both texts joined by "/", a day without a
// rating as "no record") and the three counts; the chosen name turned into one ".xlsx" file;
// the saved file's path as a toast, or a failure toast naming the file when it cannot be written.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "AttendanceSheetExport.h"
#include "ScratchDir.h"
#include "ToastProbe.h"
#include "VNAttendanceTableModel.h"
#include "XlsxReadBack.h"
#include "XmlLanguage.h"

namespace {

constexpr qint64 kAnna = 1;
constexpr qint64 kBert = 2;
const QDate kExportMonday(2024, 3, 4);

QString T(int id)
{
    return LoadStringFromID(id);
}

QJsonObject Snap(qint64 person, const QDate& date, int h, int m)
{
    const qint64 at = QDateTime(date, QTime(h, m), Qt::UTC).toSecsSinceEpoch();
    return QJsonObject{{"UUId", at}, {"MatchedFaceId", person}, {"Chn", 0}, {"StartTime", at}, {"EndTime", at}};
}

QList<QDate> ExportWeek()
{
    QList<QDate> days;
    for (int i = 0; i < 7; ++i) days << kExportMonday.addDays(i);
    return days;
}

// Monday 4 to Sunday 10 March 2024, rest days 6 and 7, duty 08:30-17:30: Anna snapped on
// Monday 08:00+18:00, Tuesday 09:00+18:00, Wednesday 08:00+12:00, Thursday 09:00 and
// Saturday 10:00; Bert never.
struct Week {
    Week()
    {
        table.setPersonInfo({QJsonObject{{"Id", kAnna}, {"Name", "Anna"}, {"GrpId", 1}},
                             QJsonObject{{"Id", kBert}, {"Name", "Bert"}, {"GrpId", 1}}},
                            {{1, QJsonObject{{"Id", 1}, {"Name", "Staff"}}}});
        table.updateHeaderData(ExportWeek());
        table.setInitTime(QTime(8, 30), QTime(17, 30), {6, 7});
        table.setInfo({Snap(kAnna, kExportMonday, 8, 0), Snap(kAnna, kExportMonday, 18, 0), Snap(kAnna, kExportMonday.addDays(1), 9, 0),
                       Snap(kAnna, kExportMonday.addDays(1), 18, 0), Snap(kAnna, kExportMonday.addDays(2), 8, 0),
                       Snap(kAnna, kExportMonday.addDays(2), 12, 0), Snap(kAnna, kExportMonday.addDays(3), 9, 0),
                       Snap(kAnna, kExportMonday.addDays(5), 10, 0)});
        table.setFailInfo({kBert});
    }

    QString path(const char* name) const { return QString::fromStdString(dir.path()) + QLatin1Char('/') + name; }

    vntest::ScratchDir dir{"vn-attendance-sheet"};
    VNAttendanceTableModel table;
};

}  // namespace

TEST(AttendanceExport, WritesTheTableOfTheSearchAsTheOperatorSawIt)
{
    Week w;
    ASSERT_TRUE(AttendanceSheetExport::exportTo(w.path("att"), w.table, ExportWeek()));
    const QString file = w.path("att.xlsx");
    EXPECT_EQ(vntest::LastToast(), file);
    EXPECT_EQ(vntest::LastPopupKind(), AttendanceSheetExport::kSavedToastKind);

    QString error;
    const QList<QStringList> rows = vntest::readXlsxRows(file, &error);
    ASSERT_EQ(rows.size(), 3) << error.toStdString();
    EXPECT_EQ(rows[0], (QStringList{T(157), T(761), T(1034), "03.04", "03.05", "03.06", "03.07", "03.08", "03.09",
                                    "03.10", T(1337), T(1338), T(1339)}));
    EXPECT_EQ(rows[1], (QStringList{"1", "Anna", "Staff", T(159), T(1337), T(1338), T(1337) + "/" + T(1338), T(1339),
                                    T(159), T(159), "2", "2", "1"}));
    EXPECT_EQ(rows[2], (QStringList{"2", "Bert", "Staff", T(1339), T(1339), T(1339), T(1339), T(1339), T(159),
                                    T(159), "0", "0", "5"}));
}

// The days are those asked for at the export: a day the persons were not rated on reads "no
// record"; without days the counts follow the three leading columns; without persons only
// the header is written.
TEST(AttendanceExport, DaysAndPersonsOfTheMomentShapeTheSheet)
{
    Week w;
    const QDate later(2024, 3, 11);
    ASSERT_TRUE(AttendanceSheetExport::exportTo(w.path("later"), w.table, {kExportMonday.addDays(6), later}));
    QList<QStringList> rows = vntest::readXlsxRows(w.path("later.xlsx"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].mid(3), (QStringList{"03.10", "03.11", T(1337), T(1338), T(1339)}));
    EXPECT_EQ(rows[1].mid(3), (QStringList{T(159), T(1350), "2", "2", "1"}));

    ASSERT_TRUE(AttendanceSheetExport::exportTo(w.path("nodays"), w.table, {}));
    rows = vntest::readXlsxRows(w.path("nodays.xlsx"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QStringList{T(157), T(761), T(1034), T(1337), T(1338), T(1339)}));
    EXPECT_EQ(rows[2], (QStringList{"2", "Bert", "Staff", "0", "0", "5"}));

    VNAttendanceTableModel empty;
    ASSERT_TRUE(AttendanceSheetExport::exportTo(w.path("empty"), empty, ExportWeek()));
    rows = vntest::readXlsxRows(w.path("empty.xlsx"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].size(), 13);
}

TEST(AttendanceExport, StateTexts)
{
    const struct {
        int state;
        QString text;
    } cases[] = {{0, T(1350)}, {1, T(159)}, {2, T(1337)}, {4, T(1338)}, {6, T(1337) + "/" + T(1338)},
                 {8, T(1339)}, {3, T(1350)}, {-1, T(1350)}, {16, T(1350)}};
    for (const auto& c : cases) {
        EXPECT_EQ(AttendanceSheetExport::stateText(c.state), c.text) << c.state;
    }
}

TEST(AttendanceExport, TheChosenNameEndsInXlsxOnce)
{
    const struct {
        const char* chosen;
        const char* file;
    } cases[] = {{"/tmp/att", "/tmp/att.xlsx"},
                 {"/tmp/att.xlsx", "/tmp/att.xlsx"},
                 {"/tmp/att.csv", "/tmp/att.xlsx"},
                 {"/tmp/a.b.c", "/tmp/a.xlsx"},
                 {"/home/me/v1.2/att", "/home/me/v1.2/att.xlsx"},
                 {"/home/me/v1.2/att.txt", "/home/me/v1.2/att.xlsx"},
                 {"att", "att.xlsx"}};
    for (const auto& c : cases) {
        EXPECT_EQ(AttendanceSheetExport::xlsxPath(QString::fromLatin1(c.chosen)), QString::fromLatin1(c.file))
            << c.chosen;
    }
}

// Under a regular file no folder can be made, even for root; the file is not written and the
// failure toast says so. An existing file of the same name is replaced.
TEST(AttendanceExport, AFileThatCannotBeWrittenGivesAToastNamingIt)
{
    Week w;
    QFile blocker(w.path("plain"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(AttendanceSheetExport::exportTo(w.path("plain/att"), w.table, ExportWeek()));
    EXPECT_EQ(vntest::LastToast(), T(1558).arg(w.path("plain/att.xlsx")));
    EXPECT_FALSE(QFile::exists(w.path("plain/att.xlsx")));

    QFile old(w.path("again.xlsx"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a workbook");
    old.close();
    ASSERT_TRUE(AttendanceSheetExport::exportTo(w.path("again"), w.table, ExportWeek()));
    EXPECT_EQ(vntest::readXlsxRows(w.path("again.xlsx")).size(), 3);
}
