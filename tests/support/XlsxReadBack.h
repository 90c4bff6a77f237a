#ifndef VN_TEST_XLSX_READ_BACK_H
#define VN_TEST_XLSX_READ_BACK_H

// Reads an .xlsx file back with an independent reader (openpyxl, from Debian's python3):
// the active sheet's rows, each cell as text ("" for an empty one, numbers as Python prints
// them). An empty list with *error set when the file could not be read.

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vntest {

inline QList<QStringList> readXlsxRows(const QString& path, QString* error = nullptr)
{
    static const char kScript[] =
        "import json, sys, openpyxl\n"
        "book = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
        "rows = [['' if c is None else str(c) for c in row] for row in book.active.iter_rows(values_only=True)]\n"
        "print(json.dumps(rows))\n";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kScript), path});
    QList<QStringList> rows;
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        if (error != nullptr) *error = QString::fromUtf8(python.readAllStandardError());
        return rows;
    }
    const QJsonArray all = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    for (const QJsonValue& row : all) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray()) cells << cell.toString();
        rows << cells;
    }
    return rows;
}

}  // namespace vntest

#endif
