#include "AlarmGrpWidget.h"

#include <QListWidget>
#include <QListWidgetItem>
#include <QPushButton>

#include "ButtonAccessibleNames.h"
#include "LazyIconEngine.h"
#include "ResFun.h"
#include "XmlLanguage.h"
#include "ui_AlarmGrpWidget.h"

namespace alarmGroups {

constexpr int kAllGroupsTextId = 230;
constexpr int kChooserTextId = 1563;  // "Choose face groups"
constexpr int kRefreshTextId = 781;
const char kStrangerGroup[] = "Stranger";

}  // namespace alarmGroups

AlarmGrpWidget::AlarmGrpWidget(QWidget* parent) : QFrame(parent), ui(new Ui::AlarmGrpWidget)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Popup);
    ui->m_pBtnUpdata->setObjectName(QStringLiteral("updataBtn"));
    ui->m_pBtnUpdata->setIcon(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QStringLiteral("faceID/updateGroup"), true)));
    ui->m_pBtnUpdata->hide();
    ui->m_pLabStatus->hide();
    // Read as one chooser by assistive technology, and drawn opaque over the page's tiles.
    setAccessibleName(LoadStringFromID(alarmGroups::kChooserTextId));
    ui->m_pListAlarmGrp->setAccessibleName(LoadStringFromID(alarmGroups::kChooserTextId));
    ButtonAccessibleNames::setToolTip(ui->m_pBtnUpdata, alarmGroups::kRefreshTextId);
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    ui->m_pListAlarmGrp->viewport()->setAutoFillBackground(true);
    ui->m_pListAlarmGrp->addItem(makeRow(LoadStringFromID(alarmGroups::kAllGroupsTextId), kAllGroupsId));
    connect(ui->m_pListAlarmGrp, &QListWidget::itemClicked, this, &AlarmGrpWidget::OnListItemClicked);
    connect(ui->m_pBtnUpdata, &QPushButton::clicked, this, &AlarmGrpWidget::OnUpdataBtnClick);
}

AlarmGrpWidget::~AlarmGrpWidget()
{
    delete ui;
}

QListWidgetItem* AlarmGrpWidget::makeRow(const QString& text, qint64 id)
{
    auto* item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setSizeHint(QSize(0, kRowHeight));
    item->setCheckState(Qt::Unchecked);
    item->setData(Qt::AccessibleTextRole, text);
    m_itemIds.insert(item, id);
    return item;
}

void AlarmGrpWidget::updateAlarmGrpItem(QMap<qint64, QJsonObject> groups, bool skipStranger, bool unused)
{
    Q_UNUSED(unused)
    ui->m_pListAlarmGrp->clear();
    m_itemIds.clear();
    ui->m_pListAlarmGrp->addItem(makeRow(LoadStringFromID(alarmGroups::kAllGroupsTextId), kAllGroupsId));
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QString name = it.value().value(QStringLiteral("Name")).toString();
        if (skipStranger && name == QLatin1String(alarmGroups::kStrangerGroup)) continue;
        ui->m_pListAlarmGrp->addItem(makeRow(name, it.key()));
    }
}

void AlarmGrpWidget::setItemStatus(bool shown)
{
    ui->m_pBtnUpdata->setVisible(shown);
    ui->m_pLabStatus->setVisible(shown);
}

void AlarmGrpWidget::setLabText(QString text)
{
    ui->m_pLabStatus->setText(text);
}

bool AlarmGrpWidget::LabHaveText() const
{
    return !ui->m_pLabStatus->text().isEmpty();
}

QList<QListWidgetItem*> AlarmGrpWidget::getItems() const
{
    QList<QListWidgetItem*> out;
    for (int row = 0; row < ui->m_pListAlarmGrp->count(); ++row) out.append(ui->m_pListAlarmGrp->item(row));
    return out;
}

void AlarmGrpWidget::haveItemList(QList<QListWidgetItem*> items)
{
    for (QListWidgetItem* item : qAsConst(items)) {
        // A row may belong to one list only; one still in this list keeps its place.
        if (item == nullptr || item->listWidget() != nullptr) continue;
        ui->m_pListAlarmGrp->addItem(item);
    }
}

void AlarmGrpWidget::getCheckedItems(QList<qint64>& ids) const
{
    for (int row = 1; row < ui->m_pListAlarmGrp->count(); ++row) {
        QListWidgetItem* item = ui->m_pListAlarmGrp->item(row);
        if (item->checkState() == Qt::Checked) ids.append(m_itemIds.value(item, 0));
    }
}

void AlarmGrpWidget::OnListItemClicked(QListWidgetItem* item)
{
    QListWidget* list = ui->m_pListAlarmGrp;
    if (item == nullptr || list->count() == 0) return;
    QListWidgetItem* all = list->item(0);
    if (item == all) {
        for (int row = 1; row < list->count(); ++row) list->item(row)->setCheckState(all->checkState());
    } else {
        bool every = true;
        for (int row = 1; row < list->count() && every; ++row) every = list->item(row)->checkState() == Qt::Checked;
        all->setCheckState(every ? Qt::Checked : Qt::Unchecked);
    }
    QList<QListWidgetItem*> checked;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked) checked.append(list->item(row));
    }
    emit clickedGroup(checked);
}

void AlarmGrpWidget::OnUpdataBtnClick()
{
    emit updateGroup();
}
