// The file-management search over a year of pictures: 100,000 files in 365 day folders of
// one kind folder, every file inside the window and of a listed kind.
//
// file_management_search: FileSearch::fileManagementSearchRespone for the whole year and
// every channel. Baseline: a QDirIterator walk of the same tree that counts its files.
// Goal: at most 1.5 times the baseline.
//
// The fixture searches once before either figure is timed. The answer's 100,000 paths take
// some 25 MB that the walk never needs, and the first time a process touches that much it
// waits for the system to back it (on a loaded virtual machine, several times the walk);
// when that one run takes longer than the library's minimum time it is the only one
// reported.
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "FileSearch.h"
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VNFileSearch.h"

namespace {

constexpr int kFiles = 100000;
constexpr int kDays = 365;
const QDate kFirstDay(2023, 1, 1);

VNFileSearch wholeYear();
int walk(const QString& root);

struct Fixture {
    QTemporaryDir dir;
    bool ready = false;

    QString root() const { return dir.path() + QStringLiteral("/picture"); }

    Fixture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        *GlobalArg::settingConfigPath() = dir.path() + QStringLiteral("/vnclient.ini");
        VNAppSettings* settings = Model_ServiceLocator::getSettings();
        if (settings == nullptr) return;
        settings->filePicture.setValue(root());
        for (int i = 0; i < kFiles; ++i) {
            const QDate day = kFirstDay.addDays(i % kDays);
            const int second = i / kDays * 300;
            const QString folder = root() + QStringLiteral("/Manual Capture/") + day.toString(QStringLiteral("yyyyMMdd"));
            if (i < kDays && !QDir().mkpath(folder)) return;
            const QString name = QStringLiteral("%1_0_channel %1_%2%3.png")
                                     .arg(1000 + i % 64)
                                     .arg(day.toString(QStringLiteral("yyyyMMdd")))
                                     .arg(QTime(0, 0).addSecs(second).toString(QStringLiteral("hhmmss")));
            QFile file(folder + QLatin1Char('/') + name);
            if (!file.open(QIODevice::WriteOnly)) return;
        }
        ready = FileSearch::fileManagementSearchRespone(wholeYear()).size() == kFiles && walk(root()) == kFiles;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

DateTime fields(const QDate& day, int hour, int minute, int second)
{
    DateTime value{};
    value.year = quint16(day.year());
    value.month = quint8(day.month());
    value.day = quint8(day.day());
    value.hour = quint8(hour);
    value.minute = quint8(minute);
    value.second = quint8(second);
    return value;
}

// Every picture of the year, every channel.
VNFileSearch wholeYear()
{
    VNFileSearch request;
    request.searchIn = 1;
    request.searchType = 0;
    request.fileKind = 0;
    request.beginTime = fields(kFirstDay, 0, 0, 0);
    request.endTime = fields(kFirstDay.addDays(kDays - 1), 23, 59, 59);
    return request;
}

// The files under root.
int walk(const QString& root)
{
    int count = 0;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

void file_management_search(benchmark::State& state)
{
    if (!fixture().ready) {
        state.SkipWithError("no folder tree");
        return;
    }
    const VNFileSearch request = wholeYear();
    for (auto _ : state) {
        const QStringList found = FileSearch::fileManagementSearchRespone(request);
        if (found.size() != kFiles) {
            state.SkipWithError("wrong number of files");
            break;
        }
    }
    state.SetLabel("goal: ratio <= 1.5");
}

void file_management_search_baseline(benchmark::State& state)
{
    if (!fixture().ready) {
        state.SkipWithError("no folder tree");
        return;
    }
    for (auto _ : state) {
        if (walk(fixture().root()) != kFiles) {
            state.SkipWithError("wrong number of files");
            break;
        }
    }
}

}  // namespace

BENCHMARK(file_management_search)->Unit(benchmark::kMillisecond);
BENCHMARK(file_management_search_baseline)->Unit(benchmark::kMillisecond);
