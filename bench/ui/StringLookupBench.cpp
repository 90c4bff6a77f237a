// A million text lookups through the current string table, against indexing a plain
// QVector<QString> of the same texts. Goal: at most 1.2 times the baseline.
#include "XmlLanguage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVector>

#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 1379;
constexpr int kLookups = 1000000;

QString entryText(int id)
{
    return QStringLiteral("Interface text number %1").arg(id);
}

// Writes a full-size language file once and makes it the current table.
struct Table {
    // Lives as long as the static table, so the language file is removed only when the program
    // exits.
    QTemporaryDir dir;
    QVector<QString> plain;

    Table()
    {
        QFile file(dir.filePath(QStringLiteral("ENU.xml")));
        file.open(QIODevice::WriteOnly);
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<language>\n");
        for (int id = 0; id < kEntries; ++id) {
            plain.append(entryText(id));
            // The texts hold no characters that XML reserves, so they are written without
            // escaping.
            file.write(QStringLiteral("<string id=\"%1\">%2</string>\n").arg(id).arg(entryText(id)).toUtf8());
        }
        file.write("</language>\n");
        // Closing flushes the buffered text; the file has to be complete on disk before
        // InitXmlLanguage is given its name.
        file.close();
        InitXmlLanguage(file.fileName());
    }
};

Table& table()
{
    static Table t;
    return t;
}

void string_lookup_1m(benchmark::State& state)
{
    // Builds the file and loads it before the timed loop, so that neither counts as lookup time.
    table();
    // Checks the last id, 1378, because a table that loaded only in part would lack it and the
    // timing would mean nothing.
    if (LoadStringFromID(kEntries - 1) != entryText(kEntries - 1)) {
        state.SkipWithError("table not loaded");
        return;
    }
    for (auto _ : state) {
        qsizetype total = 0;
        for (int i = 0; i < kLookups; ++i) {
            // Ids run in order and wrap, so 1379 becomes 0 again; a million lookups make 725 full
            // passes and 225 more.
            const QString text = LoadStringFromID(i % kEntries);
            total += text.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
    state.SetLabel("goal: ratio <= 1.2");
}

void string_lookup_1m_baseline(benchmark::State& state)
{
    // Fetched once outside the loop, which keeps the first-use construction and its guard out of
    // the baseline.
    const QVector<QString>& plain = table().plain;
    for (auto _ : state) {
        qsizetype total = 0;
        for (int i = 0; i < kLookups; ++i) {
            // Takes a QString object rather than a reference, so that the baseline also pays for
            // sharing the text.
            const QString text = plain[i % kEntries];
            total += text.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

} // namespace

BENCHMARK(string_lookup_1m)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(string_lookup_1m_baseline)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
