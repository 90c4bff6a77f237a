#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

// One repeat visitor as the repeat-visitor search builds it (or one picture of a visitor's
// detail view, or a library person wrapped for the face pickers). A plain record: the face
// widgets only read it and never own or free it; its owner is the page (or the picker).
class VNRepeatVisitorsObj
{
public:
    // Appearances: how many entries the match answer named for the visitor's cluster.
    int m_count = 0;
    // Never set by the search; the detail dialog shows it as the alarm policy.
    int m_reserved = -1;
    // The visitor's identity: the first UUId of its cluster, as the device wrote it.
    qint64 m_UUId = 0;
    // "Id" of the library person the visitor was matched to; -1 for a stranger.
    qint64 m_faceId = -1;
    QString m_text;
    // "StartTime" and "EndTime" of the visitor's first snapped face, in UTC; invalid until set.
    QDateTime m_firstTime;
    QDateTime m_endTime;
    // The UUIds of all the visitor's snapped faces (its cluster).
    QJsonArray m_UUIds;
    // The visitor's first snapped-face record: "FaceImage", "UUId", "StartTime", "Chn", ...
    QJsonObject m_snapedFace;
    // The matched person's record: at least "Name" and "Id"; empty for a stranger.
    QJsonObject m_libraryFace;
};
