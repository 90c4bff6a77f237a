// Makes the template database from the schema files: vn_make_schema_db OUT.db FILE.sql...
// Each file holds statements ended by ";" at the end of a line; a trigger body runs from
// its CREATE TRIGGER line to a line "END;". Lines starting with "--" are comments.
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

// Works line by line: lines are gathered in current until one ends the statement. Blank lines and
// comment lines are dropped, also inside a statement.
QStringList splitStatements(const QString& text)
{
    QStringList statements;
    QString current;
    bool inTrigger = false;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--"))) {
            continue;
        }
        // Tested on the first line of a statement. From here a ";" at a line's end no longer ends
        // it, since each statement of a trigger body has one.
        if (current.isEmpty() && line.startsWith(QLatin1String("CREATE TRIGGER"), Qt::CaseInsensitive)) {
            inTrigger = true;
        }
        current += rawLine + QLatin1Char('\n');
        const bool ends = inTrigger ? line.compare(QLatin1String("END;"), Qt::CaseInsensitive) == 0
                                    : line.endsWith(QLatin1Char(';'));
        if (ends) {
            statements << current.trimmed();
            current.clear();
            inTrigger = false;
        }
    }
    // A last statement without its ";" is still returned, so SQLite decides whether it is
    // complete.
    if (!current.trimmed().isEmpty()) {
        statements << current.trimmed();
    }
    return statements;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: vn_make_schema_db OUT.db FILE.sql...\n");
        return 2;
    }
    const QString out = args.at(1);
    // The database is built beside the target, so an existing OUT.db stays as it is until the new
    // one is complete.
    const QString temp = out + QStringLiteral(".tmp");
    QFile::remove(temp);
    int status = 0;
    {
        // The connection and its query live in this block because removeDatabase() below expects
        // that no copy of either is left.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("schema"));
        db.setDatabaseName(temp);
        if (!db.open()) {
            std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(temp), qPrintable(db.lastError().text()));
            return 1;
        }
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        q.exec(QStringLiteral("BEGIN"));
        for (int i = 2; i < args.size() && status == 0; ++i) {
            QFile file(args.at(i));
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(i)));
                status = 1;
                break;
            }
            for (const QString& statement : splitStatements(QString::fromUtf8(file.readAll()))) {
                if (!q.exec(statement)) {
                    std::fprintf(stderr, "%s: %s\n%s\n", qPrintable(args.at(i)),
                                 qPrintable(q.lastError().text()), qPrintable(statement));
                    status = 1;
                    break;
                }
            }
        }
        q.exec(status == 0 ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        // Releases the last statement, which would otherwise keep the connection in use while it
        // closes.
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("schema"));
    if (status != 0) {
        QFile::remove(temp);
        return status;
    }
    // QFile::rename() does not overwrite, so the old file has to go first.
    QFile::remove(out);
    if (!QFile::rename(temp, out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
