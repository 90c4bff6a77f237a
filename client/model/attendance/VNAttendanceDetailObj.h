#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// One row of the attendance detail table: a snap of the shown person on the shown day, with
// the display name of its channel. A plain record owned by the detail table model.
class VNAttendanceDetailObj
{
public:
    qint64 m_nId = -1;     // person id
    qint64 m_nPicId = -1;  // the snap's picture id ("UUId")
    // 1 after the row was checked, 0 after it was unchecked.
    int m_nChk = 0;
    int m_nStatus = 0;
    QString m_strChName;
    QDateTime m_startTime;
    QDateTime m_endTime;
};
