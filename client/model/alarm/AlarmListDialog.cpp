/*
 * Builds the urgent alarm table and fills it from a list of alarms. One column table supplies both
 * header texts and widths, and the constructor creates the view and the model before Init joins
 * them. Rows are added later through toRowItems.
 */
#include "AlarmListDialog.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include "XmlLanguage.h"

namespace {
constexpr int kMinWidthPx = 700;
constexpr int kMinHeightPx = 300;

struct ColumnSpec {
    int headerTextId;
    int widthPx;
};
// Indexed by Column, so the entries must keep the order of that enum: the second, {12, 130}, gives
// kAlarmName header text 12 and 130 pixels.
constexpr ColumnSpec kColumns[AlarmListDialog::kColumnCount] = {
    {157, 60}, {12, 130}, {10, 130}, {11, 130}, {108, 200},
};
}  // namespace

AlarmListDialog::AlarmListDialog(QWidget* parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("AlarmListDialog"));
    setWindowTitle(QStringLiteral("Form"));
    resize(kMinWidthPx, kMinHeightPx);
    setMinimumSize(kMinWidthPx, kMinHeightPx);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    m_pAlarm = new QTableView(this);
    m_pAlarm->setObjectName(QStringLiteral("m_pAlarm"));
    m_pAlarm->setMinimumSize(kMinWidthPx, kMinHeightPx);
    grid->addWidget(m_pAlarm, 0, 0);
    m_pModel = new QStandardItemModel(0, kColumnCount, this);
    // Init attaches the model to the view; the widths come after it, since the view has no columns
    // to size before that.
    Init();
    setColumnWidth();
}

void AlarmListDialog::Init()
{
    for (int column = 0; column < kColumnCount; ++column) {
        auto* header = new QStandardItem(LoadStringFromID(kColumns[column].headerTextId));
        header->setTextAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        m_pModel->setHorizontalHeaderItem(column, header);
    }
    // Replaces the name set in the constructor, so style rules and look-ups by object name must
    // use this one.
    m_pAlarm->setObjectName(QStringLiteral("urgentAlarmTable"));
    m_pAlarm->setModel(m_pModel);
    m_pAlarm->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pAlarm->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pAlarm->setFocusPolicy(Qt::NoFocus);
    m_pAlarm->setShowGrid(false);
    m_pAlarm->setSortingEnabled(true);
    m_pAlarm->horizontalHeader()->setSortIndicatorShown(true);
    m_pAlarm->verticalHeader()->hide();
    // The first four columns take 450 pixels (60 + 3 * 130); the last fills what is left of the
    // view instead of keeping its 200.
    m_pAlarm->horizontalHeader()->setStretchLastSection(true);
    m_pAlarm->horizontalHeader()->setHighlightSections(false);
    m_pAlarm->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pAlarm->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void AlarmListDialog::setColumnWidth()
{
    for (int column = 0; column < kColumnCount; ++column) {
        m_pAlarm->setColumnWidth(column, kColumns[column].widthPx);
    }
}

void AlarmListDialog::toRowItems(const QList<EagerAlarm>& alarms)
{
    for (int i = 0; i < alarms.size(); ++i) {
        const EagerAlarm& alarm = alarms.at(i);
        auto* number = new QStandardItem();
        // Stored as a number, not as text, so that sorting by this column puts 10 after 9 rather
        // than before 2.
        number->setData(i + 1, Qt::DisplayRole);
        // The model takes ownership of the items. Rows go in from the top, so rows already present
        // move down and keep their old numbers.
        m_pModel->insertRow(i, {number, new QStandardItem(alarm.alarmName), new QStandardItem(alarm.devName),
                                new QStandardItem(alarm.timeText), new QStandardItem(alarm.alarmInfo)});
    }
}
