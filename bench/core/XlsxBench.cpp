// A log backup through the spreadsheet document. Figure: 4,000 entries of five text cells
// plus the header row written with XlsxDocument and saved; baseline: the same 20,005 cells
// written with the spreadsheet library's own calls and the workbook closed. Goal: ratio at
// most 1.2.
#include "XlsxDocument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <xlsxwriter.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 4000;
constexpr int kColumns = 5;

// The cells of a backup: the header row and kEntries rows like a log search gives.
const QVector<QStringList>& cells()
{
    static const QVector<QStringList> rows = [] {
        QVector<QStringList> out;
        out << QStringList{"Group Name", "Channel Name", "Type", "Time", "Details"};
        for (int i = 0; i < kEntries; ++i) {
            out << QStringList{QStringLiteral("Group %1").arg(i % 16), QStringLiteral("CH%1").arg(i % 32 + 1),
                               QStringLiteral("Motion detection"),
                               QStringLiteral("2026-05-01 %1:%2:%3")
                                   .arg(i / 3600 % 24, 2, 10, QLatin1Char('0'))
                                   .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                   .arg(i % 60, 2, 10, QLatin1Char('0')),
                               QStringLiteral("Motion detection alarm on channel %1").arg(i % 32 + 1)};
        }
        return out;
    }();
    return rows;
}

void BM_LogBackup(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("backup.xlsx"));
    const QVector<QStringList>& rows = cells();
    for (auto _ : state) {
        XlsxDocument doc;
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < kColumns; ++c) doc.write(r + 1, c + 1, rows[r][c]);
        }
        if (!doc.saveAs(path)) state.SkipWithError("not saved");
    }
}
BENCHMARK(BM_LogBackup)->Name("log_backup_4000")->Unit(benchmark::kMillisecond);

void BM_LogBackupBaseline(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("backup.xlsx")).toUtf8();
    const QVector<QStringList>& rows = cells();
    for (auto _ : state) {
        lxw_workbook* book = workbook_new(path.constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < kColumns; ++c) {
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
            }
        }
        if (workbook_close(book) != LXW_NO_ERROR) state.SkipWithError("not saved");
    }
}
BENCHMARK(BM_LogBackupBaseline)->Name("log_backup_4000_baseline")->Unit(benchmark::kMillisecond);

}  // namespace
