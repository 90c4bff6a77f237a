// Re-showing 1,000 repeat visitors after the sort changes, on the page as the search left it
// (the device of the page tests' world, 1,000 visitors each seen once, 30 s apart):
//  - repeat_visitors_show_1000: the sort box flipped between "Time+" and "Time-": the page
//    filters the visitors by the threshold, sorts them and fills the grid with page 1.
//  - repeat_visitors_show_1000_baseline: std::stable_sort of the same visitor records by the
//    same order, and the grid filled with the first 30 of them.
// Goal: at most 1.5 times the baseline.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "RepeatVisitorsPageFixture.h"
#include "PartEnvironments.h"

namespace {

constexpr int kVisitors = 1000;

devsim::SimFacePlan ThousandVisitors()
{
    devsim::SimFacePlan plan;
    plan.groups = {{5, "Staff", 0, 0}, {9, "Stranger", 0, 0}};
    for (int v = 0; v < kVisitors; ++v) {
        devsim::SimSnapedFace face = rvpagetest::Snap(v + 1, -1, rvpagetest::At(8, 0) + 30 * v);
        face.faceImage = {0xFF, 0xD8, 0xFF, 0xD9};
        face.background = face.faceImage;
        plan.faces.push_back(face);
    }
    devsim::SimLibraryPerson nobody;
    nobody.id = 1;
    nobody.groupId = 5;
    nobody.person = 999;
    plan.persons = {nobody};
    return plan;
}

// The page with the 1,000 visitors of one search.
class World : public rvpagetest::RepeatVisitorsPageTest
{
public:
    World()
    {
        vnbench::SetUpPartEnvironmentsOnce();
        build(ThousandVisitors());
        tick(0);
        QTest::mouseClick(child<QAbstractButton>("m_pBtnSearch"), Qt::LeftButton);
        for (int i = 0; i < 200000 && !child<QAbstractButton>("m_pBtnSearch")->isEnabled(); ++i) drain();
    }
    ~World() override { TearDown(); }
    void TestBody() override {}
    bool ready() const { return page->visitors().size() == kVisitors; }

    using RepeatVisitorsPageTest::child;
    using RepeatVisitorsPageTest::drain;
    using RepeatVisitorsPageTest::grid;
    using RepeatVisitorsPageTest::page;
};

void repeat_visitors_show_1000(benchmark::State& state)
{
    World w;
    if (!w.ready()) {
        state.SkipWithError("the search did not show 1000 visitors");
        return;
    }
    auto* sort = w.child<QComboBox>("m_pComboBox");
    int rule = 0;
    for (auto _ : state) {
        rule = 1 - rule;
        sort->setCurrentIndex(rule);
        if (w.grid()->picCount() != VNRepeatVisitors::kPageSize) {
            state.SkipWithError("the grid did not show a page");
            break;
        }
    }
    state.SetLabel("ratio at most 1.5");
}

void repeat_visitors_show_1000_baseline(benchmark::State& state)
{
    World w;
    if (!w.ready()) {
        state.SkipWithError("the search did not show 1000 visitors");
        return;
    }
    QList<VNRepeatVisitorsObj*> visitors = w.page->visitors();
    VNSearchPicWidget* grid = w.grid();
    bool ascending = false;
    for (auto _ : state) {
        ascending = !ascending;
        std::stable_sort(visitors.begin(), visitors.end(), [ascending](auto* a, auto* b) {
            return ascending ? a->m_firstTime.toSecsSinceEpoch() < b->m_firstTime.toSecsSinceEpoch()
                             : a->m_firstTime.toSecsSinceEpoch() > b->m_firstTime.toSecsSinceEpoch();
        });
        QList<VNRepeatVisitorsObj*> page = visitors.mid(0, VNRepeatVisitors::kPageSize);
        grid->AddRepeatVisitorsPic(page, false, ascending ? 0 : 1, 1);
    }
}

}  // namespace

BENCHMARK(repeat_visitors_show_1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(repeat_visitors_show_1000_baseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
