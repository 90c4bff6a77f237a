#pragma once

#include <QList>
#include <QWidget>

#include "EagerAlarm.h"

class Dialog_AlarmBar;

// The urgent alarm notice: a red bar the main window keeps at its bottom right, holding the
// pending urgent alarms. A click on the bar opens their table; its close button discards them.
// One for the whole run, under a local-account login only. GUI thread only.
class Dialog_Alarm : public QWidget
{
    Q_OBJECT
public:
    Dialog_Alarm(const QString& title, QWidget* parent = nullptr);

    // Keeps one pending alarm per device name and alarm name: an older one of the pair is
    // dropped and the new one goes to the end. Does not show the notice.
    void inSertAlarmList(const EagerAlarm& alarm);

    QList<EagerAlarm> pendingAlarms() const;
    Dialog_AlarmBar* titleBar() const { return m_pTitleBar; }

public slots:
    void closeDialog();
    // Hides the notice and shows the pending alarms in a modal table. Closing the table with
    // its close button takes the alarms it showed off the list; alarms that came in while it
    // was open stay pending, and any other ending (Escape) keeps the list as it was.
    void openAlarmlist();

private:
    struct Pending {
        quint64 serial;
        EagerAlarm alarm;
    };

    Dialog_AlarmBar* m_pTitleBar = nullptr;
    QList<Pending> m_alarmList;
    quint64 m_nextSerial = 1;
};
