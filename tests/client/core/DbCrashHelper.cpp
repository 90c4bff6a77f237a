// Test helper: writes numbered log rows through the batched log writer without end, so a
// test can kill it in the middle of a batch. vn_core_dbcrash_helper FOLDER
// Uses FOLDER/vnclient.db (which must exist) and prints "committed N" after checking how
// many rows are stored.
#include "DataBaseWrap.h"
#include "GlobalArg.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>

namespace {

constexpr int kTickMs = 5;
constexpr int kPaddingBytes = 16384; // large rows keep the writer inside its transactions
constexpr int kRowsPerRound = 64;
constexpr int kLifetimeRounds = 3000;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    *GlobalArg::settingConfigPath() = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/vnclient.ini");
    DataBaseWrap wrap(kTickMs);
    if (!wrap.openError().isEmpty()) {
        std::printf("error %s\n", qPrintable(wrap.openError()));
        return 1;
    }
    const QString padding(kPaddingBytes, QLatin1Char('p'));
    int next = 0;
    for (int round = 0; round < kLifetimeRounds; ++round) {
        QVector<SqlStatement> batch;
        for (int i = 0; i < kRowsPerRound; ++i, ++next) {
            batch.push_back({QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment) "
                                            "VALUES(?, '2026-01-01 00:00:00', 1, '1', ?)"),
                             {next, padding}});
        }
        wrap.postlogSqlexec(batch);
        QThread::msleep(kTickMs / 2);
        long long stored = -1;
        wrap.sendSqlexec(QStringLiteral("SELECT count(*) FROM TSystemLog"), {}, [&](QSqlQuery* q, bool ok) {
            if (ok && q->next()) {
                stored = q->value(0).toLongLong();
            }
        });
        std::printf("committed %lld\n", stored);
        std::fflush(stdout);
    }
    wrap.stopSqlnoWait();
    return 0;
}
