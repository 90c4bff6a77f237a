/*
 * Holds the pending urgent alarms behind a small fixed-size bar and turns the bar's signals into
 * actions on that list. Each inserted alarm gets a rising serial, and a modal table is filled from
 * a copy of the list. The serials tie the two together: once the table closes, they tell the
 * alarms it showed from those that came in meanwhile.
 */
#include "Dialog_Alarm.h"

#include <QGridLayout>
#include <QPointer>
#include <QSet>

#include "AlarmListDialog.h"
#include "Dialog_AlarmBar.h"
#include "Dialog_Base.h"
#include "Widget_DialogBase.h"
#include "XmlLanguage.h"

namespace {
constexpr int kTableTitleTextId = 1;
constexpr int kTableTitleBarStyle = 1;
}  // namespace

Dialog_Alarm::Dialog_Alarm(const QString& title, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Dialog_Alarm"));
    setWindowTitle(QStringLiteral("Form"));
    setFixedSize(Dialog_AlarmBar::kWidthPx, Dialog_AlarmBar::kHeightPx);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_pTitleBar = new Dialog_AlarmBar(this);
    m_pTitleBar->setObjectName(QStringLiteral("m_pTitleBar"));
    m_pTitleBar->setFrameShape(QFrame::StyledPanel);
    m_pTitleBar->setFrameShadow(QFrame::Raised);
    grid->addWidget(m_pTitleBar, 0, 0);
    connect(m_pTitleBar, &Dialog_AlarmBar::closeRequest, this, &Dialog_Alarm::closeDialog);
    connect(m_pTitleBar, &Dialog_AlarmBar::ViewAlarm, this, &Dialog_Alarm::openAlarmlist);
    m_pTitleBar->setTitle(title);
}

void Dialog_Alarm::inSertAlarmList(const EagerAlarm& alarm)
{
    // Each insert removes an older match first, so at most one entry can match. The loop may
    // therefore stop at once, before the shifted index matters.
    for (int i = 0; i < m_alarmList.size(); ++i) {
        const EagerAlarm& old = m_alarmList.at(i).alarm;
        if (old.devName == alarm.devName && old.alarmName == alarm.alarmName) {
            m_alarmList.removeAt(i);
            break;
        }
    }
    // A repeat takes a new serial too: if serial 3 is on show and its pair comes again as serial
    // 5, the new entry is not among the shown ones and stays pending.
    m_alarmList.append({m_nextSerial++, alarm});
}

QList<EagerAlarm> Dialog_Alarm::pendingAlarms() const
{
    QList<EagerAlarm> alarms;
    for (const Pending& pending : m_alarmList) alarms.append(pending.alarm);
    return alarms;
}

void Dialog_Alarm::closeDialog()
{
    m_alarmList.clear();
    hide();
}

void Dialog_Alarm::openAlarmlist()
{
    hide();
    QSet<quint64> shown;
    for (const Pending& pending : m_alarmList) shown.insert(pending.serial);
    auto* table = new AlarmListDialog(nullptr);
    table->toRowItems(pendingAlarms());
    // The nested event loop can end with this notice deleted, so the guard is tested before any
    // member is touched again.
    QPointer<Dialog_Alarm> self(this);
    int result = 0;
    {
        // The frame owns the table; counted, so alarm popup videos wait while it is open.
        Dialog_Base frame(table, LoadStringFromID(kTableTitleTextId), Dialog_Base::openerWindow(), true, kTableTitleBarStyle);
        frame.activateWindow();
        frame.raise();
        result = frame.exec();
    }
    if (self == nullptr || result != kResultCancelled) return;
    // Alarms inserted during the nested loop carry newer serials and stay.
    for (int i = m_alarmList.size() - 1; i >= 0; --i) {
        // Going from the back keeps the indexes still to be visited valid after a removal. With 1
        // and 2 shown and 1, 2, 3 in the list, only 3 is left.
        if (shown.contains(m_alarmList.at(i).serial)) m_alarmList.removeAt(i);
    }
}
