// A backup of a 20,000,000-byte face database (ten chunks) through the backup dialog, from
// the simulated device over the device's real face session:
//  - face_db_backup_20mb: the dialog's and the face engine's own time on the GUI thread
//    (wall time of every reply they take: the reply's parse, the chunk's decode and write,
//    the next request; and of the final MD5 check, which runs apart from the last reply),
//    from the path choice until the dialog reports success. The longest of those is the
//    longest stall of the GUI thread per chunk (goal: under 50 ms); it is shown as the
//    counter "longest_stall_ms", the check alone as "md5_check_ms".
//  - face_db_backup_20mb_baseline: the same ten chunks' Base64 texts decoded and written to
//    a file on one thread.
// Goal: at most 2 times the baseline. The device, the transport and the simulator's work are
// the same in every run and not counted; the wall time of the backup is shown as a counter.
// Rounds alternate the two runs; the best round of each is kept.

#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AlternateRounds.h"
#include "DevSim.h"
#include "FaceDeviceBench.h"
#include "DeviceIteminfo.h"
#include "FaceDbMessages.h"
#include "FaceOperateObj.h"
#include "VNFaceConfigBackupDataBaseDialog.h"
#include "VNFileDialog.h"

namespace {

constexpr int kDbBytes = 20000000;
constexpr uint32_t kSeed = 20;
constexpr int kRounds = 5;
constexpr int kWaitLimitMs = 120000;
using facebench::Clock;
using facebench::Ms;

bool WaitUntil(const std::function<bool()>& done)
{
    return facebench::WaitUntil(done, kWaitLimitMs);
}

// The device's engine, timed where it takes the replies (the dialog's handling runs inside).
class TimedEngine : public FaceOperateObj
{
public:
    explicit TimedEngine(DeviceIteminfo* dev) : FaceOperateObj(dev) {}
    double totalMs = 0;
    double longestMs = 0;

protected:
    void customEvent(QEvent* event) override
    {
        const auto start = Clock::now();
        FaceOperateObj::customEvent(event);
        const double took = Ms(start, Clock::now());
        totalMs += took;
        longestMs = std::max(longestMs, took);

    }
};

// The dialog, timed where it runs the final check queued from the last chunk's reply.
class TimedDialog : public VNFaceConfigBackupDataBaseDialog
{
public:
    explicit TimedDialog(DeviceIteminfo* dev) : VNFaceConfigBackupDataBaseDialog(dev) {}
    double checkMs = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::MetaCall) return VNFaceConfigBackupDataBaseDialog::event(e);
        const auto start = Clock::now();
        const bool handled = VNFaceConfigBackupDataBaseDialog::event(e);
        checkMs += Ms(start, Clock::now());
        return handled;
    }
};

struct Device {
    std::unique_ptr<devsim::CDevSim> sim;
    std::unique_ptr<DeviceIteminfo> dev;
    TimedEngine* engine = nullptr;

    bool Start()
    {
        sim = facebench::MakeFaceSim(1);
        sim->Faces().SetDatabase(kDbBytes, kSeed);
        return facebench::StartWithEngine(*sim, 1, kWaitLimitMs, dev, engine);
    }
    ~Device()
    {
        if (dev) facebench::Logout(*dev);
    }
};

struct Run {
    double ms = -1;
    double wallMs = 0;
    double longestMs = 0;
    double checkMs = 0;
};

Run DialogRun(Device& d, const QString& path)
{
    Run run;
    QFile::remove(path);
    const VNFileDialog::Runner previous = VNFileDialog::setRunner([path](QFileDialog& dialog, const VNFileDialog&) {
        dialog.setDirectory(QFileInfo(path).absolutePath());
        if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            edit->setText(QFileInfo(path).fileName());
        }
        return int(QDialog::Accepted);
    });
    d.engine->totalMs = 0;
    d.engine->longestMs = 0;
    bool finished = false;
    {
        TimedDialog dialog(d.dev.get());
        dialog.setOperateModel(VNFaceConfigBackupDataBaseDialog::kBackupModel);
        QObject::connect(&dialog, &Widget_DialogBase::doneRequest, [&finished](ResultType r, QObject*) {
            finished = r == kResultFinished;
        });
        const auto start = Clock::now();
        dialog.OnBtnSelPathClick();
        const double startMs = Ms(start, Clock::now());
        const bool ok = WaitUntil([&] { return finished; });
        run.wallMs = Ms(start, Clock::now());
        if (ok) {
            run.ms = startMs + d.engine->totalMs + dialog.checkMs;
            run.longestMs = std::max({startMs, d.engine->longestMs, dialog.checkMs});
            run.checkMs = dialog.checkMs;
        }
    }
    VNFileDialog::setRunner(previous);
    return run;
}

// The chunks the dialog receives, as the device sends them.
std::vector<QByteArray> Chunks()
{
    const std::vector<uint8_t> db = devsim::SimDatabaseBytes(kDbBytes, kSeed);
    std::vector<QByteArray> out;
    for (int pos = 0; pos < kDbBytes; pos += facedb::kChunkBytes) {
        const int size = std::min(facedb::kChunkBytes, kDbBytes - pos);
        out.push_back(QByteArray(reinterpret_cast<const char*>(db.data()) + pos, size).toBase64());
    }
    return out;
}

Run BaselineRun(const std::vector<QByteArray>& chunks, const QString& path)
{
    Run run;
    QFile::remove(path);
    const auto start = Clock::now();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return run;
    bool ok = true;
    for (const QByteArray& text : chunks) {
        const auto chunkStart = Clock::now();
        const QByteArray bytes = QByteArray::fromBase64(text);
        ok = ok && file.write(bytes) == bytes.size();
        run.longestMs = std::max(run.longestMs, Ms(chunkStart, Clock::now()));
    }
    file.close();
    run.wallMs = Ms(start, Clock::now());
    if (ok && file.size() == kDbBytes) run.ms = run.wallMs;
    return run;
}

using Figures = facebench::Figures<Run>;

const Figures& Results()
{
    static const Figures figures = [] {
        Figures out;
        QTemporaryDir dir;
        Device d;
        if (!dir.isValid() || !d.Start()) return out;
        const QString dialogPath = dir.filePath(QStringLiteral("dialog.db"));
        const QString basePath = dir.filePath(QStringLiteral("baseline.db"));
        const std::vector<QByteArray> chunks = Chunks();
        std::vector<Run> dialog;
        std::vector<Run> baseline;
        AlternateRounds(
            kRounds, [&] { dialog.push_back(DialogRun(d, dialogPath)); },
            [&] { baseline.push_back(BaselineRun(chunks, basePath)); });
        const auto failed = [](const Run& r) { return r.ms < 0; };
        out.measured = facebench::BestRun(dialog, failed);
        out.baseline = facebench::BestRun(baseline, failed);
        return out;
    }();
    return figures;
}

void face_db_backup_20mb(benchmark::State& state)
{
    const Figures& f = Results();
    facebench::ReportFigure(state, f.measured.ms, f.measured.ms < 0 ? "the backup did not end with success" : "");
    state.counters["wall_ms"] = f.measured.wallMs;
    state.counters["longest_stall_ms"] = f.measured.longestMs;
    state.counters["md5_check_ms"] = f.measured.checkMs;
    if (f.baseline.ms > 0) state.counters["ratio"] = f.measured.ms / f.baseline.ms;
    state.SetLabel("GUI-thread ms of a 20 MB backup through the dialog; goal: at most 2 times the baseline, "
                   "longest stall per chunk under 50 ms");
}

void face_db_backup_20mb_baseline(benchmark::State& state)
{
    const Figures& f = Results();
    facebench::ReportFigure(state, f.baseline.ms, f.baseline.ms < 0 ? "the chunks were not written" : "");
    state.counters["longest_chunk_ms"] = f.baseline.longestMs;
}

BENCHMARK(face_db_backup_20mb)->Iterations(1)->UseRealTime();
BENCHMARK(face_db_backup_20mb_baseline)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return facebench::RunBenchmarks(argc, argv);
}
