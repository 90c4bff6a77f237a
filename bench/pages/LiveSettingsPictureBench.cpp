// The channel image settings dialog's picture path, on one simulated device streaming the
// test pattern at 25 pictures a second:
//  - settings_picture_cpu: the dialog open on a channel (its own sub-stream preview whose
//    player hands every picture to the dialog's picture callback, the callback's 200 ms
//    gate, the picture events, the decode and the drawing of the picture with its captions,
//    and the redraw timer) against
//  - settings_picture_cpu_baseline: a bare sub-stream preview through the device facade with
//    the same picture callback, whose events go to an object that drops them.
// The figure is the process CPU time per second of measuring, in milliseconds; the counter
// "drawn_per_s" is the pictures the dialog's picture drew per second (paints of the whole
// picture; "partial_paints_per_s" counts those of a part, under a caption whose clock
// moved), "gui_ms_per_s" the GUI thread's share of the CPU time. Goals (reported, not
// asserted): ratio at most 1.2, at most 5 pictures drawn a second.
//
// Measures for 60 s; VN_BENCH_SETTINGS_SECONDS shortens (or lengthens) that, for CI runs.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QPaintEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "LiveBenchSupport.h"
#include "PreviewPicStream.h"
#include "PreviewVideoSetting.h"
#include "ProcessCpu.h"
#include "devBase.h"

namespace {

using namespace livebench;

constexpr int kDefaultMeasureSeconds = 60;
constexpr int kSettleMs = 2000;
constexpr int kFirstPictureWaitMs = 15000;

int measureMs()
{
    const char* text = std::getenv("VN_BENCH_SETTINGS_SECONDS");
    const int seconds = text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : kDefaultMeasureSeconds;
    return seconds * 1000;
}

// Counts the events of one type that reach an object (as its filter or its own events); for
// paints, those of the whole widget apart from those of a part of it (under a caption).
class EventCounter : public QObject
{
public:
    explicit EventCounter(QEvent::Type type) : m_type(type) {}
    int count = 0;
    int partial = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_type) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (m_type == QEvent::Paint && widget != nullptr &&
                static_cast<QPaintEvent*>(event)->rect() != widget->rect()) {
                ++partial;
            } else {
                ++count;
            }
        }
        return QObject::eventFilter(watched, event);
    }
    void customEvent(QEvent* event) override
    {
        if (event->type() == m_type) ++count;
    }

private:
    QEvent::Type m_type;
};

const QEvent::Type kPictureEvent = QEvent::Type(PreviewVideoSetting::kPictureEvent);

void stopped()
{
    liveclient::WaitUntil([] { return CurrentRun()->sim().ActiveStreamCount() == 0; }, 10000);
    liveclient::Spin(300);
}

void settings_picture_cpu(benchmark::State& state)
{
    DeviceIteminfo* device = Device();
    const QList<vnChannelData*> channels = Channels();
    for (auto _ : state) {
        auto dialog = std::make_unique<PreviewVideoSetting>();
        auto* picture = dialog->findChild<PreviewPicStream*>(QStringLiteral("PictureStream"));
        EventCounter arrived(kPictureEvent);
        EventCounter paints(QEvent::Paint);
        dialog->installEventFilter(&arrived);
        picture->installEventFilter(&paints);
        dialog->setChannel(device->m_dev, channels.value(0));
        dialog->show();
        if (dialog->previewHandle() == nullptr ||
            !liveclient::WaitUntil([&] { return arrived.count > 0; }, kFirstPictureWaitMs)) {
            state.SkipWithError("the dialog got no picture");
            return;
        }
        const int ms = measureMs();
        liveclient::Spin(kSettleMs);
        const int paints0 = paints.count;
        const int partial0 = paints.partial;
        const int arrived0 = arrived.count;
        const double cpu0 = ProcessCpuSeconds();
        const double gui0 = ThreadCpuSeconds();
        liveclient::Spin(ms);
        const double cpu = ProcessCpuSeconds() - cpu0;
        state.counters["figure"] = cpu * 1e3 / (ms / 1000.0);
        state.counters["gui_ms_per_s"] = (ThreadCpuSeconds() - gui0) * 1e3 / (ms / 1000.0);
        state.counters["drawn_per_s"] = (paints.count - paints0) / (ms / 1000.0);
        state.counters["partial_paints_per_s"] = (paints.partial - partial0) / (ms / 1000.0);
        state.counters["posted_per_s"] = (arrived.count - arrived0) / (ms / 1000.0);
        dialog.reset();
        stopped();
    }
    state.SetLabel("CPU ms per second; goal: ratio <= 1.2, drawn_per_s <= 5");
}

void settings_picture_cpu_baseline(benchmark::State& state)
{
    DeviceIteminfo* device = Device();
    const QList<vnChannelData*> channels = Channels();
    for (auto _ : state) {
        EventCounter sink(kPictureEvent);
        QJsonObject request;
        request.insert(QStringLiteral("channel"), int(channels.value(0)->m_nChannelNo));
        request.insert(QStringLiteral("stream type"), QStringLiteral("sub stream"));
        request.insert(QStringLiteral("auto connect"), true);
        const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
        _Stream_Params_ params = makeStreamParams(&sink, &sink, json.constData());
        params.pictureCallback = &PreviewVideoSetting::pictureCb;
        void* handle = device->m_dev->startPreview(params);
        if (handle == nullptr || !liveclient::WaitUntil([&] { return sink.count > 0; }, kFirstPictureWaitMs)) {
            if (handle != nullptr) device->m_dev->stopPreview(handle);
            state.SkipWithError("the bare preview got no picture");
            return;
        }
        const int ms = measureMs();
        liveclient::Spin(kSettleMs);
        const int arrived0 = sink.count;
        const double cpu0 = ProcessCpuSeconds();
        const double gui0 = ThreadCpuSeconds();
        liveclient::Spin(ms);
        const double cpu = ProcessCpuSeconds() - cpu0;
        state.counters["figure"] = cpu * 1e3 / (ms / 1000.0);
        state.counters["gui_ms_per_s"] = (ThreadCpuSeconds() - gui0) * 1e3 / (ms / 1000.0);
        state.counters["posted_per_s"] = (sink.count - arrived0) / (ms / 1000.0);
        device->m_dev->stopPreview(handle);
        stopped();
    }
    state.SetLabel("CPU ms per second");
}

BENCHMARK(settings_picture_cpu)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(settings_picture_cpu_baseline)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    liveclient::Options options;
    options.channels = 1;
    options.analog = 0;
    options.width = 704;
    options.height = 576;
    return livebench::RunInClient(argc, argv, options, 30000);
}
