#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// One visit of a repeat visitor: a row of the visit table, owned by its model.
class VNRepeatVisitorsBaseObj
{
public:
    // The snapped face's "UUId", all 64 bits.
    qint64 m_nPicId = -1;
    QString m_strChName;
    // Start and end of the snap, in UTC like every face time.
    QDateTime m_startTime;
    QDateTime m_endTime;
    // The snapped face's "Chn": the channel the visit is played from; -1 when the record
    // named none.
    int m_nChn = -1;
};
