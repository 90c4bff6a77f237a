// The face group check list, filled from the groups a device reported to its face request
// object: which groups get a row, the select-all row's logic under clicks on boxes and on
// text, the ids of the ticked rows, handing rows back, and reloading the groups through the
// update button.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include "AlarmGrpWidget.h"
#include "AttendancePickerFixture.h"
#include "FaceOperateObj.h"
#include "PageTestSupport.h"

namespace attpickertest {
namespace {

using pagetest::Text;

class AlarmGroups : public PickerFixture
{
protected:
    void fill(bool skipStranger)
    {
        popup = std::make_unique<AlarmGrpWidget>();
        popup->updateAlarmGrpItem(device.dev()->m_faceGroups, skipStranger, false);
        popup->show();
        QObject::connect(popup.get(), &AlarmGrpWidget::clickedGroup, popup.get(),
                         [this](QList<QListWidgetItem*> items) {
                             QStringList names;
                             for (QListWidgetItem* item : items) names << item->text();
                             clicks << names.join(QLatin1Char(','));
                         });
    }
    QListWidget* list() const { return popup->findChild<QListWidget*>(QStringLiteral("m_pListAlarmGrp")); }
    QListWidgetItem* row(const QString& text) const
    {
        const QList<QListWidgetItem*> found = list()->findItems(text, Qt::MatchExactly);
        return found.size() == 1 ? found.front() : nullptr;
    }
    // A click on the row's check box, or on its text.
    void clickRow(const QString& text, bool onBox)
    {
        QListWidgetItem* item = row(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        QStyleOptionViewItem option;
        option.initFrom(list()->viewport());
        option.rect = list()->visualItemRect(item);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.checkState = item->checkState();
        option.text = item->text();
        const QRect box = list()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list());
        const QPoint at = onBox ? box.center() : QPoint(option.rect.right() - 10, option.rect.center().y());
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // "name:state" of every row.
    QStringList rows() const
    {
        QStringList out;
        for (QListWidgetItem* item : popup->getItems()) {
            out << QStringLiteral("%1:%2").arg(item->text()).arg(int(item->checkState()));
        }
        return out;
    }
    QList<qint64> checkedIds() const
    {
        QList<qint64> ids;
        popup->getCheckedItems(ids);
        return ids;
    }
    QString all() const { return Text(230); }

    std::unique_ptr<AlarmGrpWidget> popup;
    QStringList clicks;
};

TEST_F(AlarmGroups, RowsFollowTheDevicesGroupsWithStrangerLeftOutOnRequest)
{
    build(LibraryPlan(2));
    fill(true);
    EXPECT_EQ(rows(), QStringList({all() + ":0", "Staff:0", "stranger:0", "Hidden:0", "Empty:0"}));
    for (QListWidgetItem* item : popup->getItems()) {
        EXPECT_EQ(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        EXPECT_EQ(item->sizeHint().height(), 30);
    }
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(popup->findChild<QPushButton*>(QStringLiteral("updataBtn"))->isHidden());
    EXPECT_TRUE(popup->findChild<QLabel*>(QStringLiteral("m_pLabStatus"))->isHidden());

    fill(false);
    EXPECT_EQ(rows(), QStringList({all() + ":0", "Staff:0", "Stranger:0", "stranger:0", "Hidden:0", "Empty:0"}));
}

TEST_F(AlarmGroups, SelectAllRowFollowsTheGroupsAndSetsThem)
{
    build(LibraryPlan(2));
    fill(true);
    const QString a = all();
    const struct {
        const char* row;  // null: the select-all row
        bool onBox;
        QString emitted;
        QList<qint64> ids;
    } steps[] = {
        {"Staff", true, "Staff", {1}},
        {"stranger", true, "Staff,stranger", {1, 3}},
        {"Hidden", true, "Staff,stranger,Hidden", {1, 3, 4}},
        {"Empty", true, a + ",Staff,stranger,Hidden,Empty", {1, 3, 4, 5}},
        {"Staff", true, "stranger,Hidden,Empty", {3, 4, 5}},
        // The text of the select-all row copies its (unticked) state to every row again.
        {nullptr, false, "", {}},
        {nullptr, true, a + ",Staff,stranger,Hidden,Empty", {1, 3, 4, 5}},
        {"Hidden", false, a + ",Staff,stranger,Hidden,Empty", {1, 3, 4, 5}},
        {nullptr, true, "", {}},
    };
    for (const auto& step : steps) {
        const QString name = step.row != nullptr ? QLatin1String(step.row) : a;
        SCOPED_TRACE(name.toStdString() + (step.onBox ? " box" : " text"));
        clicks.clear();
        clickRow(name, step.onBox);
        EXPECT_EQ(clicks, QStringList({step.emitted}));
        EXPECT_EQ(checkedIds(), step.ids);
    }
}

TEST_F(AlarmGroups, DeviceWithoutGroupsLeavesTheSelectAllRowAlone)
{
    devsim::SimFacePlan plan;
    build(plan);
    fill(true);
    EXPECT_EQ(rows(), QStringList({all() + ":0"}));
    clickRow(all(), true);
    clickRow(all(), true);
    EXPECT_EQ(clicks, QStringList({all(), ""}));
    EXPECT_TRUE(checkedIds().isEmpty());
}

// Rows a page took from the list come back in place; a row of no list is appended.
TEST_F(AlarmGroups, HandedBackRowsKeepTheirPlaceAndState)
{
    build(LibraryPlan(2));
    fill(true);
    clickRow(QStringLiteral("Hidden"), true);
    const QList<QListWidgetItem*> kept = popup->getItems();
    auto* extra = new QListWidgetItem(QStringLiteral("Extra"));
    popup->haveItemList(kept + QList<QListWidgetItem*>{extra});
    EXPECT_EQ(rows(), QStringList({all() + ":0", "Staff:0", "stranger:0", "Hidden:2", "Empty:0", "Extra:0"}));
    // A row the popup did not make has no group id.
    extra->setCheckState(Qt::Checked);
    EXPECT_EQ(checkedIds(), QList<qint64>({4, 0}));
}

// The update button asks the owner to reload; with the owner's reload through the device's
// face request object the rows become the device's new groups, all unticked.
TEST_F(AlarmGroups, UpdateButtonReloadsTheDevicesGroups)
{
    build(LibraryPlan(2));
    fill(true);
    popup->setItemStatus(true);
    auto* button = popup->findChild<QPushButton*>(QStringLiteral("updataBtn"));
    auto* label = popup->findChild<QLabel*>(QStringLiteral("m_pLabStatus"));
    EXPECT_FALSE(button->isHidden());
    EXPECT_FALSE(label->isHidden());
    EXPECT_FALSE(popup->LabHaveText());
    popup->setLabText(QStringLiteral("loading"));
    EXPECT_TRUE(popup->LabHaveText());

    DeviceIteminfo* dev = device.dev();
    QObject::connect(popup.get(), &AlarmGrpWidget::updateGroup, popup.get(),
                     [this, dev] { device.engine()->getGroupInfo(dev); });
    QObject::connect(device.engine(), &FaceOperateObj::updateAlarmGrpReq, popup.get(),
                     [this, dev](qulonglong) { popup->updateAlarmGrpItem(dev->m_faceGroups, true, false); });
    clickRow(QStringLiteral("Staff"), true);
    devsim::SimFacePlan plan = LibraryPlan(2);
    plan.groups = {{1, "Staff"}, {2, "Stranger"}, {7, "Night"}};
    device.facade->sim.SetPlan(plan);
    QTest::mouseClick(button, Qt::LeftButton);
    drain();
    EXPECT_EQ(sent.summary(), QStringList({"100:AI_getGroupConfig"}));
    EXPECT_EQ(rows(), QStringList({all() + ":0", "Staff:0", "Night:0"}));
}

}  // namespace
}  // namespace attpickertest
