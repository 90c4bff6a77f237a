#pragma once

#include <QModelIndex>
#include <QWidget>

#include <functional>

class QStackedWidget;
class QStandardItemModel;
class Widget_StatusBottom;
class alarm_tableview;

// The alarm panel: the live alarm list (page 0) and the event list (page 1) above the kind
// filter bar. A click on a row's picture cell opens the picture in a viewer; a click on its
// record cell hands the file to the local player.
class alarm_widget : public QWidget
{
    Q_OBJECT
public:
    // What plays a record file; the main window installs its local player.
    using OpenVideoFn = std::function<void(const QString& file)>;
    static void setOpenVideo(OpenVideoFn open);

    explicit alarm_widget(QWidget* parent = nullptr);

    void SetModelAndDeleget();
    void setColumnWidth();
    int currentIndex() const;
    alarm_tableview* alarmTable() const { return m_pAlarmTable; }
    alarm_tableview* eventTable() const { return m_pEventTable; }
    Widget_StatusBottom* filterBar() const { return m_pBottom; }

public slots:
    void setCurrentIndex(int index);
    // Hands the checked boxes' kinds to the alarm list.
    void stateChanged(int state);
    void SetHideIoAlarm();
    void SetHidePirAlarm();
    void clicked(const QModelIndex& index);

private:
    void setmainlayout();
    void openPicture(const QString& path);

    QStackedWidget* m_pStack = nullptr;
    alarm_tableview* m_pAlarmTable = nullptr;
    alarm_tableview* m_pEventTable = nullptr;
    Widget_StatusBottom* m_pBottom = nullptr;
    QStandardItemModel* m_pModel = nullptr;
};
