// Tours on the live page over the real grid and cells with a recording facade: the tour box
// following the plans, a tour's steps and dwells on a clock of the test's own, its copies of
// the views, the flag shared by several pages, and the starts that show nothing.

#include "PageTestSupport.h"

#include <QDialog>

#include <climits>
#include <memory>
#include <vector>

#include "Model_ServiceLocator.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "RecordingTourClock.h"
#include "TourClock.h"
#include "VNCruisePlan.h"
#include "VNCruisePlans.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "VNView.h"
#include "VideoControlBarManager.h"
#include "VNWindBase.h"
#include "XmlLanguage.h"
#include "ui_VNPreview.h"

using namespace pagetest;

namespace {

using RecordingClock = livetest::RecordingTourClock;

class TourPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DeviceSpec a;
        a.id = 1;
        a.channels = 4;
        dev = world.add(a);
        world.build();
        plans = std::make_unique<VNCruisePlans>();
        qDeleteAll(plans->m_plans);
        plans->m_plans.clear();
        Model_ServiceLocator::vn_cruisePlans = plans.get();
        VNPreview::m_allCruiseStrategy.clear();
        VNPreview::setTourClockFactory([this](QObject* parent) {
            auto* clock = new RecordingClock(parent);
            clocks.push_back(clock);
            return clock;
        });
    }
    void TearDown() override
    {
        pages.clear();
        VNPreview::setTourClockFactory(nullptr);
        Model_ServiceLocator::vn_cruisePlans = nullptr;
        plans.reset();
        VNPreview::m_allCruiseStrategy.clear();
        Drain();
    }

    VNPreview* newPage()
    {
        pages.push_back(std::make_unique<VNPreview>());
        pages.back()->resize(1154, 754);
        return pages.back().get();
    }
    // A plan with views of these times; each view shows channel i in window 0 on layout 0.
    VNCruisePlan* addPlan(qint64 id, const QString& name, const std::vector<int>& times)
    {
        auto* plan = new VNCruisePlan(plans.get());
        plan->ID = id;
        plan->Name = name;
        for (size_t i = 0; i < times.size(); ++i) {
            auto* view = new VNView(plan);
            view->m_nTime = times[i];
            view->m_nLayoutIndex = 0;
            view->m_chMap.insert(0, ViewChInfo{dev->ch(int(i % 4))->m_nID, 1});
            plan->m_views.append(view);
        }
        plans->m_plans.append(plan);
        return plan;
    }
    static QList<QPair<QString, qint64>> boxItems(VNPreview* page)
    {
        QList<QPair<QString, qint64>> items;
        for (int i = 0; i < page->ui->m_pComSwitch->count(); ++i) {
            items.append({page->ui->m_pComSwitch->itemText(i), page->ui->m_pComSwitch->itemData(i).toLongLong()});
        }
        return items;
    }
    static void choose(VNPreview* page, qint64 id)
    {
        page->ui->m_pComSwitch->setCurrentIndex(page->ui->m_pComSwitch->findData(QVariant(id)));
    }
    RecordingClock* clockOf(size_t page) { return clocks.at(page); }
    vnChannelData* shownChannel(VNPreview* page) { return page->m_pVideoScreen->m_videos.at(0)->m_pChannel; }

    PageWorld world{0};
    TestDevice* dev = nullptr;
    std::unique_ptr<VNCruisePlans> plans;
    std::vector<RecordingClock*> clocks;
    std::vector<std::unique_ptr<VNPreview>> pages;
};

const qint64 kBigId = (qint64(1) << 33) + 1;

// The box lists the plans by name with their 64-bit IDs and no placeholder; a flag another
// page set stays. Added, renamed and deleted plans follow; the last one gone brings the
// placeholder back and the next one added removes it.
TEST_F(TourPage, TheBoxFollowsThePlans)
{
    addPlan(3, QStringLiteral("Day"), {5});
    addPlan(kBigId, QStringLiteral("Night"), {5});
    VNPreview::m_allCruiseStrategy.insert(kBigId, true);
    VNPreview* page = newPage();
    using Items = QList<QPair<QString, qint64>>;
    EXPECT_EQ(boxItems(page), (Items{{"Day", 3}, {"Night", kBigId}}));
    EXPECT_EQ(VNPreview::m_allCruiseStrategy, (QMap<qint64, bool>{{3, false}, {kBigId, true}}));

    const QString none = LoadStringFromID(158);
    struct Step {
        qint64 id;
        const char* name;
        int op;
        Items after;
    };
    const Step steps[] = {
        {kBigId + 1, "Eve", 0, {{"Day", 3}, {"Night", kBigId}, {"Eve", kBigId + 1}}},
        {kBigId, "Dark", 1, {{"Day", 3}, {"Dark", kBigId}, {"Eve", kBigId + 1}}},
        {77, "Ghost", 1, {{"Day", 3}, {"Dark", kBigId}, {"Eve", kBigId + 1}}},
        {3, "", 2, {{"Dark", kBigId}, {"Eve", kBigId + 1}}},
        {77, "", 2, {{"Dark", kBigId}, {"Eve", kBigId + 1}}},
        {kBigId, "", 2, {{"Eve", kBigId + 1}}},
        {kBigId + 1, "", 2, {{none, -1}}},
        {9, "Late", 0, {{"Late", 9}}},
    };
    for (const Step& step : steps) {
        emit plans->planOPReq(step.id, QString::fromLatin1(step.name), step.op);
        EXPECT_EQ(boxItems(page), step.after) << step.name << " op " << step.op;
    }
    // Adding to the placeholder alone forgets the flags of the plans gone.
    EXPECT_EQ(VNPreview::m_allCruiseStrategy, (QMap<qint64, bool>{{9, false}}));

    // Without plans the box holds the placeholder only.
    qDeleteAll(plans->m_plans);
    plans->m_plans.clear();
    EXPECT_EQ(boxItems(newPage()), (Items{{none, -1}}));
}

// A plan of 5, 10 and 5 s whose ID needs 64 bits: each view shows for its time, then the
// first again; the box is disabled and the flag set while it runs. The tour reads its own
// copies: the plan's views deleted meanwhile change nothing. The button ends it and leaves
// the last view in its cells.
TEST_F(TourPage, ATourStepsThroughItsCopies)
{
    VNCruisePlan* plan = addPlan(kBigId, QStringLiteral("Night"), {5, 10, 5});
    VNPreview* page = newPage();
    RecordingClock* clock = clockOf(0);
    choose(page, kBigId);
    page->ui->m_pBtnAutoSwitchScreen->click();
    ASSERT_TRUE(page->m_bCruising);
    EXPECT_FALSE(page->ui->m_pComSwitch->isEnabled());
    EXPECT_TRUE(VNPreview::m_allCruiseStrategy.value(kBigId));
    EXPECT_TRUE(page->m_pVideoScreen->m_pControlBarMng->m_bCruise);
    EXPECT_EQ(shownChannel(page), dev->ch(0));

    qDeleteAll(plan->m_views);
    plan->m_views.clear();
    const vnChannelData* expected[] = {dev->ch(1), dev->ch(2), dev->ch(0), dev->ch(1)};
    for (const vnChannelData* ch : expected) {
        clock->fire();
        EXPECT_EQ(shownChannel(page), ch);
    }
    EXPECT_EQ(clock->dwells, (std::vector<int>{5000, 10000, 5000, 5000, 10000}));

    const int stops = world.log.stopCount();
    page->ui->m_pBtnAutoSwitchScreen->click();
    EXPECT_FALSE(page->m_bCruising);
    EXPECT_FALSE(clock->active);
    EXPECT_TRUE(page->ui->m_pComSwitch->isEnabled());
    EXPECT_FALSE(VNPreview::m_allCruiseStrategy.value(kBigId));
    EXPECT_FALSE(page->m_pVideoScreen->m_pControlBarMng->m_bCruise);
    EXPECT_EQ(world.log.stopCount(), stops);
    EXPECT_EQ(shownChannel(page), dev->ch(1));
}

// A view's dwell: seconds x 1000 without overflow, at least 1 s, at most the longest timer.
TEST(TourClockDwell, KeptBetweenOneSecondAndTheLongestTimer)
{
    const struct {
        qint64 seconds;
        int ms;
    } cases[] = {{5, 5000},
                 {0, 1000},
                 {-3, 1000},
                 {INT_MIN, 1000},
                 {LLONG_MIN, 1000},
                 {2, 2000},
                 {2147483, 2147483000},
                 {2147484, INT_MAX},
                 {666666666, INT_MAX},
                 {INT_MAX, INT_MAX},
                 {LLONG_MAX, INT_MAX}};
    for (const auto& c : cases) {
        EXPECT_EQ(TourClock::dwellMs(c.seconds), c.ms) << c.seconds;
    }
}

// Two pages tour one plan: the first to end leaves the flag set, the second clears it; a
// page built meanwhile keeps it, and a page closed while touring lets go of it.
TEST_F(TourPage, PagesShareTheFlag)
{
    addPlan(kBigId, QStringLiteral("Night"), {0});
    VNPreview* first = newPage();
    VNPreview* second = newPage();
    for (VNPreview* page : {first, second}) {
        choose(page, kBigId);
        page->ui->m_pBtnAutoSwitchScreen->click();
        ASSERT_TRUE(page->m_bCruising);
    }
    // A stored time of 0 still waits a second.
    EXPECT_EQ(clockOf(0)->dwells, (std::vector<int>{1000}));
    newPage();
    EXPECT_TRUE(VNPreview::m_allCruiseStrategy.value(kBigId));
    first->ui->m_pBtnStopAll->click();
    EXPECT_FALSE(first->m_bCruising);
    EXPECT_TRUE(VNPreview::m_allCruiseStrategy.value(kBigId));
    EXPECT_TRUE(second->m_bCruising);
    clockOf(1)->fire();
    EXPECT_EQ(shownChannel(second), dev->ch(0));
    second->ui->m_pBtnAutoSwitchScreen->click();
    EXPECT_FALSE(VNPreview::m_allCruiseStrategy.value(kBigId));

    for (VNPreview* page : {first, second}) page->ui->m_pBtnAutoSwitchScreen->click();
    pages.erase(pages.begin());
    EXPECT_TRUE(VNPreview::m_allCruiseStrategy.value(kBigId));
    pages.erase(pages.begin());
    EXPECT_FALSE(VNPreview::m_allCruiseStrategy.value(kBigId));
}

// Starts that show nothing: the placeholder asks to create a plan and starts no tour; a
// plan without views starts none either, silently.
TEST_F(TourPage, StartsWithoutViews)
{
    int dialogs = 0;
    VNWindBase::setDialogRunner([&dialogs](QDialog&) {
        ++dialogs;
        return 0;
    });
    VNPreview* empty = newPage();
    empty->ui->m_pBtnAutoSwitchScreen->click();
    EXPECT_EQ(dialogs, 1);
    VNWindBase::setDialogRunner(nullptr);

    addPlan(4, QStringLiteral("Bare"), {});
    VNPreview* bare = newPage();
    const int starts = world.log.startCount();
    bare->ui->m_pBtnAutoSwitchScreen->click();
    for (VNPreview* page : {empty, bare}) {
        EXPECT_FALSE(page->m_bCruising);
        EXPECT_TRUE(page->ui->m_pComSwitch->isEnabled());
    }
    EXPECT_TRUE(clockOf(0)->dwells.empty());
    EXPECT_TRUE(clockOf(1)->dwells.empty());
    EXPECT_FALSE(VNPreview::m_allCruiseStrategy.value(4));
    EXPECT_EQ(world.log.startCount(), starts);
    EXPECT_EQ(dialogs, 1);
}

}  // namespace
