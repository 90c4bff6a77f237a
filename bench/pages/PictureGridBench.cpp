// The first paint of a page of the file-management picture grid against loading its files:
//  - picture_grid_4k_page: a 6 x 5 page of 4K captures, 15 JPEG and 15 PNG files, handed to
//    the grid, until every cell has been painted with its thumbnail;
//  - picture_grid_4k_page_baseline: the same 30 files loaded at full size with QImage, one
//    after the other.
// The files are written at run time. Goal: ratio at most 0.5, reported.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QVariant>

#include <cmath>

#include "VNPictureView.h"

namespace {

constexpr int kColumns = 6;
constexpr int kRows = 5;
constexpr int kPictures = kColumns * kRows;
constexpr int kJpegQuality = 90;

// A camera-like 3840 x 2160 scene: fine noise all over (which is what makes captures costly
// to decode) under a gradient and shapes that differ from picture to picture.
QImage scene(const QImage& noise, int n)
{
    QImage image = noise;
    QPainter painter(&image);
    painter.setOpacity(0.6);
    QLinearGradient gradient(0, 0, image.width(), image.height());
    gradient.setColorAt(0, QColor::fromHsv((n * 37) % 360, 180, 220));
    gradient.setColorAt(1, QColor::fromHsv((n * 37 + 150) % 360, 120, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setOpacity(1.0);
    for (int i = 0; i < 12; ++i) {
        painter.setBrush(QColor::fromHsv((n * 53 + i * 29) % 360, 200, 200));
        painter.drawEllipse(QPoint((n * 311 + i * 577) % 3840, (n * 173 + i * 251) % 2160), 150 + i * 20, 90 + i * 10);
    }
    return image;
}

struct Captures {
    QTemporaryDir dir;
    QStringList files;

    Captures()
    {
        QImage noise(3840, 2160, QImage::Format_RGB32);
        unsigned seed = 12345u;
        for (int y = 0; y < noise.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x) {
                seed = seed * 1103515245u + 12345u;
                const int v = 96 + int((seed >> 16) & 31);
                line[x] = qRgb(v, v + int((seed >> 8) & 7), v + int(24 * std::sin((x + y) / 40.0)));
            }
        }
        for (int i = 0; i < kPictures; ++i) {
            const bool jpeg = i % 2 == 0;
            const QString path = dir.filePath(QStringLiteral("1_0_cam_20240517083%1.%2")
                                                  .arg(i, 3, 10, QLatin1Char('0'))
                                                  .arg(jpeg ? QStringLiteral("jpg") : QStringLiteral("png")));
            scene(noise, i).save(path, jpeg ? "JPEG" : "PNG", jpeg ? kJpegQuality : -1);
            files << path;
        }
    }
    static const Captures& get()
    {
        static const Captures captures;
        return captures;
    }
};

void picture_grid_4k_page(benchmark::State& state)
{
    const Captures& captures = Captures::get();
    VNPictureView grid(nullptr);
    // Exactly six columns and five rows of 186 x 137 cells with their 9 px gaps.
    grid.resize(9 + kColumns * (186 + 9), 9 + kRows * (137 + 9));
    grid.show();
    for (auto _ : state) {
        grid.clear();
        grid.addFiles(captures.files);
        while (grid.property("thumbnailsShown").toInt() < kPictures) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    state.SetLabel("goal: ratio <= 0.5");
}

void picture_grid_4k_page_baseline(benchmark::State& state)
{
    const Captures& captures = Captures::get();
    for (auto _ : state) {
        for (const QString& file : captures.files) {
            const QImage image(file);
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}

}  // namespace

BENCHMARK(picture_grid_4k_page)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(picture_grid_4k_page_baseline)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
