// 100 resizes of a title bar holding 30 tabs, against placing 30 plain widgets of the same
// size 100 times at the same pitch. Each resize recomputes how many tabs fit, hides the rest
// and lists them in the overflow menu. Goal: at most 3 times the baseline.
#include "TitleBar.h"

#include <QApplication>
#include <QLayout>
#include <QVariant>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kTabs = 30;
constexpr int kResizes = 100;

int widthOf(int step)
{
    // Between about 8 and 25 visible tabs, so the overflow menu changes on most steps.
    return 900 + (step * 37) % 1000;
}

void tab_strip_resizes(benchmark::State& state)
{
    TitleBar bar(nullptr);
    bar.fixFirstTab(false);
    bar.show();
    for (int i = 0; i < kTabs; ++i) {
        QVariant data(i);
        bar.insertTab(bar.count(), QString(), QString(), QStringLiteral("page %1").arg(i), data,
                      false, QString());
    }
    for (auto _ : state) {
        for (int step = 0; step < kResizes; ++step) {
            bar.resize(widthOf(step), bar.height());
        }
        benchmark::DoNotOptimize(bar.visibleTabCount());
    }
}

void tab_strip_resizes_baseline(benchmark::State& state)
{
    QWidget strip;
    strip.resize(widthOf(0), TitleBar::kHeight);
    strip.show();
    std::vector<QWidget*> tabs;
    for (int i = 0; i < kTabs; ++i) {
        auto* tab = new QWidget(&strip);
        tab->show();
        tabs.push_back(tab);
    }
    const int pitch = TitleBar::kTabWidth + TitleBar::kTabSpacing;
    for (auto _ : state) {
        for (int step = 0; step < kResizes; ++step) {
            const int shift = step % 2;
            for (int i = 0; i < kTabs; ++i) {
                tabs[i]->setGeometry(190 + shift + i * pitch, 0, TitleBar::kTabWidth,
                                     TitleBar::kHeight);
            }
        }
        benchmark::DoNotOptimize(tabs.front()->x());
    }
}

BENCHMARK(tab_strip_resizes)->Unit(benchmark::kMillisecond);
BENCHMARK(tab_strip_resizes_baseline)->Unit(benchmark::kMillisecond);

} // namespace
