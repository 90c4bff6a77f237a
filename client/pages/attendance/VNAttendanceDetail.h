#pragma once

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QtGlobal>

#include "VNAttendanceDetailObj.h"
#include "Widget_DialogBase.h"

class DeviceIteminfo;
class QCheckBox;
class Ui_VNAttendanceDetail;
class VNAttendanceDetailDelegate;
class VNAttendanceDetailTableModel;

// One person's day of an attendance search: a profile page (registered face picture and
// library fields) and a duty page (on-duty and off-duty panels, the day's snaps in the shared
// detail table, a date edit with previous-day and next-day buttons). The attendance page
// creates it for one table row, assigns the public inputs, calls updateData() once and runs
// it inside a Dialog_Base frame; playing a record is handed back to the page through
// playRecord. Reads the shared attendance table model, refills the shared detail model.
// GUI thread only.
class VNAttendanceDetail : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kWidth = 700;
    static constexpr int kHeight = 570;

    // parent: the attendance page.
    explicit VNAttendanceDetail(QWidget* parent = nullptr);
    ~VNAttendanceDetail() override;

    // Shows the day m_lsDate[m_nIndex]; does nothing while there is no such day.
    void updateData();
    // Empties both duty panels: times and snapshots cleared, states normal on a rest day,
    // absent on a work day.
    void cleanWid();
    // The first object whose "Id" (resp. "UUId") is id; empty when none is.
    static QJsonObject getObject(QList<QJsonObject> list, qint64 id);
    static QJsonObject getPicObj(QList<QJsonObject> list, qint64 id);

    // Position of the shown day in m_lsDate.
    int currentIndex() const { return m_nIndex; }

    // Inputs, assigned by the page before updateData().
    QList<QDate> m_lsDate;              // the searched days, in order
    qint64 m_nPersonId = -1;            // face-library id of the person
    DeviceIteminfo* m_pDevice = nullptr;  // the searched device; not owned
    QList<QJsonObject> m_lsPersonInfo;  // profiles of the searched persons
    QList<QJsonObject> m_lsPersonPic;   // face records of the chosen tiles
    QList<QJsonObject> m_lsSnapInfo;    // snapped-face records of the device's last search

signals:
    // 2: check every record row; 0: uncheck every row.
    void headerViewStateChange(int state);
    // The play button of a record row was clicked; the page plays the record's channel from
    // its start. The dialog stays open.
    void playRecord(const VNAttendanceDetailObj& record);

private slots:
    void openInfo();
    void openDuty();
    void DownLoadVideo();
    void headerCheckBoxRsp();
    void OnPlayVideo(int row);
    void tableItemChangedRsp(int state);
    void on_m_pBtnPrevDay_clicked();
    void on_m_pBtnNextDay_clicked();
    void on_m_pDateTime_dateChanged(QDate date);

private:
    void init();
    void CreateConnect();
    // The two duty states a panel can show besides normal.
    enum class DutyState { Normal, Late, LeaveEarly, Absence };
    void setOnState(DutyState state);
    void setOffState(DutyState state);
    void clearOnPanel();
    void clearOffPanel();

    Ui_VNAttendanceDetail* ui = nullptr;
    int m_nIndex = 0;
    QCheckBox* m_pHeaderChk = nullptr;
    VNAttendanceDetailTableModel* m_pModel = nullptr;
    VNAttendanceDetailDelegate* m_pDelegate = nullptr;
    QWidget* m_pAttendance = nullptr;  // the attendance page
};
