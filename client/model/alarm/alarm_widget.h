#pragma once

#include <QWidget>

class QStackedWidget;
class QTableView;
class QListWidget;

// The alarm panel of the alarm dock: the alarm list (index 0) and the event list (index 1).
// The alarm handling fills them; until then both are empty.
class alarm_widget : public QWidget
{
    Q_OBJECT
public:
    explicit alarm_widget(QWidget* parent = nullptr);

    void setCurrentIndex(int index);
    int currentIndex() const;
    void setColumnWidth();

    bool isIoAlarmHidden() const { return m_bIoHidden; }
    bool isPirAlarmHidden() const { return m_bPirHidden; }

public slots:
    void SetHideIoAlarm();
    void SetHidePirAlarm();

private:
    QStackedWidget* m_pStack = nullptr;
    QTableView* m_pAlarmTable = nullptr;
    QListWidget* m_pEventList = nullptr;
    bool m_bIoHidden = false;
    bool m_bPirHidden = false;
};
