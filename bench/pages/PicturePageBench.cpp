// A page of picture playback against decoding its pictures alone:
//  - picture_page_30x200k: a page of 30 pictures, JPEG files of about 200 KiB each as the
//    device's answer carries them (Base64 in picture objects), handed to the page's picture
//    grid, which decodes each into a thumbnail and lays the thumbnails out in a 1000 px wide
//    grid (the previous page's thumbnails are destroyed first, as on every page turn);
//  - picture_page_30x200k_baseline: the same 30 files decoded with QImage::loadFromData.
// Goal: ratio at most 1.5, reported.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLayout>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "VNPicPlayBackWidget.h"

namespace {

constexpr int kPictures = 30;
constexpr int kTargetBytes = 200 * 1024;

// A picture with detail all over (gradients and a fine noise), so that it compresses like a
// camera's picture; n varies it.
QImage scene(int n)
{
    QImage image(1280, 720, QImage::Format_RGB32);
    unsigned seed = 12345u + unsigned(n) * 7919u;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) & 31) - 16;
            line[x] = qRgb(qBound(0, (x * 255 / 1279 + n * 9) % 256 + noise, 255),
                           qBound(0, y * 255 / 719 + noise, 255),
                           qBound(0, 128 + int(60 * std::sin((x + y + n * 13) / 40.0)) + noise, 255));
        }
    }
    return image;
}

// The JPEG of the picture whose size comes nearest 200 KiB.
QByteArray jpegNear200k(const QImage& image)
{
    QByteArray best;
    for (int quality = 20; quality <= 95; quality += 5) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", quality);
        if (best.isEmpty() || std::abs(bytes.size() - kTargetBytes) < std::abs(best.size() - kTargetBytes)) best = bytes;
    }
    return best;
}

struct Page {
    std::vector<QByteArray> files;
    QList<QJsonObject> objects;

    Page()
    {
        for (int i = 0; i < kPictures; ++i) {
            files.push_back(jpegNear200k(scene(i)));
            objects.append(QJsonObject{{"Image", QString::fromLatin1(files.back().toBase64())},
                                       {"Channel", i % 4},
                                       {"Time", QJsonArray{24, 5, 17, 8, 30, i}}});
        }
    }
    static const Page& get()
    {
        static const Page page;
        return page;
    }
};

void picture_page_30x200k(benchmark::State& state)
{
    const Page& page = Page::get();
    VNPicPlayBackWidget grid;
    grid.resize(1000, 800);
    grid.show();
    for (auto _ : state) {
        grid.AddPlayBackPicWidget(page.objects);
        grid.layout()->activate();
        benchmark::DoNotOptimize(grid.thumbnails().size());
    }
    long bytes = 0;
    for (const QByteArray& file : page.files) bytes += file.size();
    state.counters["KiB_per_picture"] = double(bytes) / kPictures / 1024;
    state.SetLabel("goal: ratio <= 1.5");
}

void picture_page_30x200k_baseline(benchmark::State& state)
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

BENCHMARK(picture_page_30x200k)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(picture_page_30x200k_baseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
