// Month flips of the calendar: a day cell asks the style-sheet provider for a sheet only
// when its look changes. The baseline restyles all 42 cells on every flip, as a calendar
// without that check would. Goal: at most 0.5 times the baseline.
#include "Model_ServiceLocator.h"
#include "VNStyleSheet.h"
#include "VnCalendar.h"
#include "VnCalendarButton.h"

#include <QApplication>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kFlips = 100;

// Fifty months forward and fifty back from June 2015.
void flip(VnCalendar& calendar, bool restyleEveryCell, VNStyleSheet& sheets)
{
    auto* next = calendar.findChild<QToolButton*>(QStringLiteral("toolButton_monT_3"));
    auto* previous = calendar.findChild<QToolButton*>(QStringLiteral("toolButton_monB_2"));
    for (int i = 0; i < kFlips; ++i) {
        (i < kFlips / 2 ? next : previous)->click();
        if (restyleEveryCell) {
            for (VnCalendarButton* cell : calendar.cells()) {
                sheets.VnCalendarButton_(QStringLiteral("select_true"), cell, cell->status());
            }
        }
    }
}

void run(benchmark::State& state, bool restyleEveryCell)
{
    VNStyleSheet sheets;
    Model_ServiceLocator::setWidgetStyleSheet(&sheets);
    {
        VnCalendar calendar(QDate(2015, 6, 10), false, true);
        calendar.show();
        for (auto _ : state) {
            flip(calendar, restyleEveryCell, sheets);
            benchmark::DoNotOptimize(calendar.GetCurrentDate());
        }
    }
    Model_ServiceLocator::setWidgetStyleSheet(nullptr);
}

void calendar_month_flips(benchmark::State& state)
{
    run(state, false);
}

void calendar_month_flips_baseline(benchmark::State& state)
{
    run(state, true);
}

BENCHMARK(calendar_month_flips)->Unit(benchmark::kMillisecond);
BENCHMARK(calendar_month_flips_baseline)->Unit(benchmark::kMillisecond);

} // namespace
