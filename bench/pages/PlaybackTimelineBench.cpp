// The playback timeline's paint with its rows full of record files:
//  - timeline_paint_16x500: sixteen windows of 500 record files each (alternating types and
//    colours, spread over the day), the timeline in four-row mode at 1000 px painted into an
//    image: background, scale texts, row labels and bands, the segment walk and a pointer;
//  - timeline_paint_16x500_baseline: the same segment rectangles of the shown rows filled
//    into the same image with one QPainter.
// Goal: ratio at most 2, reported.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

#include "GlobalArg.h"
#include "PlaybackRecordLists.h"
#include "Widget_Playback_TimeCtrl.h"

namespace {

constexpr int kWindows = 16;
constexpr int kRecordsPerWindow = 500;
constexpr int kShownRows = 4;
const QSize kSize(1000, 130);

DateTime timeOfDay(int seconds)
{
    DateTime t{};
    t.year = 2026;
    t.month = 12;
    t.day = 13;
    t.hour = quint8(seconds / 3600);
    t.minute = quint8(seconds / 60 % 60);
    t.second = quint8(seconds % 60);
    return t;
}

struct Filled {
    Filled()
    {
        *GlobalArg::supportPlayBackWnd() = kWindows;
        line = std::make_unique<Widget_Playback_TimeCtrl>();
        line->setSearchChlNum(4);
        line->resize(kSize);
        line->show();
        const quint32 types[] = {1, 2, 4, 8};
        const QColor colours[] = {QColor(0, 255, 0), QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 129, 199)};
        const int slot = 86400 / kRecordsPerWindow;
        for (int w = 0; w < kWindows; ++w) {
            for (int i = 0; i < kRecordsPerWindow; ++i) {
                _recfile_info_t rec;
                rec.color = colours[(i + w) % 4];
                rec.fileInfo.StructSize = kRecordDetailStructSize;
                rec.fileInfo.begin = timeOfDay(i * slot);
                rec.fileInfo.end = timeOfDay(i * slot + slot * 3 / 4);
                rec.fileInfo.recordType = types[(i + w) % 4];
                line->AddWndRecTime(w, rec);
            }
        }
        line->ShowPointer(0, true, false);
        line->SetPointerPos(0, 12, 0, 0, false);
        // The rectangles the segment walk fills: the files do not overlap, so one per file.
        for (int r = 0; r < kShownRows; ++r) {
            for (const _recfile_info_t& rec : *line->getAllRecFiles(r)) {
                const DateTime& b = rec.fileInfo.begin;
                const DateTime& e = rec.fileInfo.end;
                const int x1 = line->ChangeTimeToPos(b.hour, b.minute, b.second) + 120;
                const int x2 = line->ChangeTimeToPos(e.hour, e.minute, e.second) + 120;
                rects.push_back({QRect(QPoint(x1, 30 + 25 * r), QPoint(x1 == x2 ? x2 + 1 : x2, 49 + 25 * r)), rec.color});
            }
        }
    }
    std::unique_ptr<Widget_Playback_TimeCtrl> line;
    std::vector<std::pair<QRect, QColor>> rects;
};

// Kept until the process ends: the timeline must not outlive the application object.
Filled& filled()
{
    static Filled* f = new Filled;
    return *f;
}

void timeline_paint_16x500(benchmark::State& state)
{
    Filled& f = filled();
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        f.line->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel("goal: ratio <= 2");
}

void timeline_paint_16x500_baseline(benchmark::State& state)
{
    Filled& f = filled();
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        for (const auto& rect : f.rects) {
            painter.fillRect(rect.first, rect.second);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

}  // namespace

BENCHMARK(timeline_paint_16x500)->Unit(benchmark::kMicrosecond);
BENCHMARK(timeline_paint_16x500_baseline)->Unit(benchmark::kMicrosecond);
