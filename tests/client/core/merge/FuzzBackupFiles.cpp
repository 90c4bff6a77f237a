// Feeds arbitrary bytes to the merge as a backup settings file and as a backup database
// (raw, or written over the pages of a real database so that SQLite reads deeper). Whatever
// the bytes, the merge must not crash, and a refused backup leaves the current files as they
// were.
#include "CMergerCfgAndDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(bytes);
    }
}

struct Setup {
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QTemporaryDir dir;
    QByteArray currentIni = "[gen]\ncapturepath=/mine\n";
    QByteArray currentDb;
    QByteArray sampleDb;

    Setup()
    {
        currentDb = makeDb("cur.db", {"CREATE TABLE T (ID INTEGER PRIMARY KEY, V TEXT)", "INSERT INTO T VALUES(1, 'a')"});
        sampleDb = makeDb("sample.db", {"CREATE TABLE T (ID INTEGER PRIMARY KEY, V TEXT)",
                                        "INSERT INTO T VALUES(2, 'b')", "INSERT INTO T VALUES(3, NULL)"});
    }

    QByteArray makeDb(const QString& file, const QStringList& statements)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz_setup"));
            db.setDatabaseName(dir.filePath(file));
            db.open();
            for (const QString& s : statements) {
                QSqlQuery(db).exec(s);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fuzz_setup"));
        return bytesOf(dir.filePath(file));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup* setup = new Setup;
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    const QString curIni = setup->dir.filePath("cur.ini");
    const QString extraIni = setup->dir.filePath("extra.ini");
    const QString curDb = setup->dir.filePath("cur.db");
    const QString extraDb = setup->dir.filePath("extra.db");
    CMergerCfgAndDatabase merger;

    writeBytes(curIni, setup->currentIni);
    writeBytes(extraIni, input);
    if (!merger.MergerConfig(curIni, extraIni, true) && bytesOf(curIni) != setup->currentIni) {
        std::abort();
    }

    QByteArray db = input;
    if (size > 0 && (data[0] & 1) != 0) {
        // Overwrite a stretch of the sample database past its header.
        db = setup->sampleDb;
        const int at = 100 + int(data[0]) * 16 % (db.size() - 100);
        db.replace(at, qMin(input.size(), db.size() - at), input.left(db.size() - at));
    }
    writeBytes(curDb, setup->currentDb);
    writeBytes(extraDb, db);
    if (!merger.MergerDatabase(curDb, extraDb, true) && bytesOf(curDb) != setup->currentDb) {
        std::abort();
    }
    return 0;
}
