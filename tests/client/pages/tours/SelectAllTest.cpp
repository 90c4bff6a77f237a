// The select-all box of the tour settings page follows the plan rows' check boxes: checked
// when every row but the default plan's is checked, partly checked when some are.
#include "CruiseSetting.h"

#include <gtest/gtest.h>

#include <QCheckBox>

#include "VNCruisePlanList.h"
#include "VNCruisePlanListItem.h"

namespace {

TEST(TourSettingsSelectAll, FollowsTheRowsButTheDefaultOne)
{
    CruiseSetting page;
    VNCruisePlanList* list = page.m_pCruiseSettingList;
    list->addCruisePlanItemSub(QStringLiteral("Plan0"), true);
    VNCruisePlanListItem* a = list->addCruisePlanItemSub(QStringLiteral("A"), false);
    VNCruisePlanListItem* b = list->addCruisePlanItemSub(QStringLiteral("B"), false);
    const struct {
        VNCruisePlanListItem* row;
        bool checked;
        Qt::CheckState all;
    } steps[] = {
        {a, true, Qt::PartiallyChecked},
        {b, true, Qt::Checked},
        {a, false, Qt::PartiallyChecked},
        {b, false, Qt::Unchecked},
    };
    for (const auto& s : steps) {
        s.row->setCheckBoxState(s.checked);
        EXPECT_EQ(page.m_pChkAll->checkState(), s.all) << s.row->planName().toStdString() << " " << s.checked;
    }
    VNCruisePlanListItem* plan0 = list->rowAt(0);
    plan0->setCheckBoxState(true);
    EXPECT_FALSE(plan0->getCheckBoxState()) << "the default plan's row has no box";
    EXPECT_EQ(page.m_pChkAll->checkState(), Qt::Unchecked);
}

}  // namespace
