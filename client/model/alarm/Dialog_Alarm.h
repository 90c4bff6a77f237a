#pragma once

#include <QDialog>

class QListWidget;

// The alarm notification window with the list of urgent alarms. The main window owns it and
// places it above the alarm dock; the alarm handling fills it.
class Dialog_Alarm : public QDialog
{
    Q_OBJECT
public:
    Dialog_Alarm(const QString& title, QWidget* parent = nullptr);

private:
    QListWidget* m_pList = nullptr;
};
