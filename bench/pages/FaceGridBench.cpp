// The face result grid against decoding its pictures alone:
//  - face_grid_30: a page of 30 snapped faces as the device's answer carries them (records
//    with the picture as Base64 JPEG), handed to the grid, which replaces the previous page's
//    tiles, decodes each picture for its tile and lays the tiles out in a 1000 px wide grid;
//  - face_grid_30_baseline: the same 30 JPEGs decoded with QImage::loadFromData.
// Goal: ratio at most 1.5, reported.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QLayout>

#include <vector>

#include "TestMedia.h"
#include "VNSearchPicWidget.h"

namespace {

constexpr int kFaces = 30;
constexpr int kFaceWidth = 96;
constexpr int kFaceHeight = 112;
constexpr qint64 kMorning = 1709625600;  // 2024-03-05 08:00:00 UTC

struct Page {
    std::vector<QByteArray> files;
    QList<QJsonObject> records;

    Page()
    {
        for (int i = 0; i < kFaces; ++i) {
            const std::vector<uint8_t> jpeg = vn::testmedia::FacePicture(i % 16, kFaceWidth, kFaceHeight);
            files.emplace_back(reinterpret_cast<const char*>(jpeg.data()), int(jpeg.size()));
            records.append(QJsonObject{{"FaceImage", QString::fromLatin1(files.back().toBase64())},
                                       {"UUId", double(5000000000LL + i)},
                                       {"StartTime", double(kMorning + i * 60)},
                                       {"EndTime", double(kMorning + i * 60 + 2)},
                                       {"Chn", i % 2},
                                       {"FtId", i}});
        }
    }
    static const Page& get()
    {
        static const Page page;
        return page;
    }
};

void face_grid_30(benchmark::State& state)
{
    const Page& page = Page::get();
    VNSearchPicWidget grid;
    grid.resize(1000, 800);
    grid.show();
    for (auto _ : state) {
        grid.AddPicWidget(page.records);
        grid.layout()->activate();
        benchmark::DoNotOptimize(grid.picCount());
    }
    long bytes = 0;
    for (const QByteArray& file : page.files) bytes += file.size();
    state.counters["bytes_per_picture"] = double(bytes) / kFaces;
    state.SetLabel("goal: ratio <= 1.5");
}

void face_grid_30_baseline(benchmark::State& state)
{
    const Page& page = Page::get();
    for (auto _ : state) {
        for (const QByteArray& file : page.files) {
            QImage image;
            image.loadFromData(file);
            benchmark::DoNotOptimize(image.bits());
        }
    }
}

}  // namespace

BENCHMARK(face_grid_30)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(face_grid_30_baseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
