#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QtGlobal>

// One repeat visitor as the repeat-visitor page builds it, or one visit of a visitor in the
// list handed over for a double-clicked visitor. A plain record: the face widgets only read
// it and never own or free it; its owner is the page (or the picker that wraps a person).
class VNRepeatVisitorsObj
{
public:
    // How many snapped faces the visitor's cluster holds.
    int m_count = 0;
    // "Id" of the library person the visitor was matched to; -1 for a stranger.
    qint64 m_faceId = -1;
    // When the visitor was seen first (for a visit: its "StartTime" seconds), in UTC; invalid
    // until set.
    QDateTime m_firstTime;
    // The visitor's snapped-face record: at least "FaceImage", "UUId", "StartTime", "Chn".
    QJsonObject m_snapedFace;
    // The matched person's record: at least "Name" and "Id"; empty for a stranger.
    QJsonObject m_libraryFace;
};
