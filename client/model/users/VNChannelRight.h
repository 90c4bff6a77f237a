#pragma once

#include <QMap>
#include <QObject>

// One user's rights on one group channel: a row of TChannelRight held in memory. The rights
// of the logged-in user and the account editor own theirs; a right starts with no right set
// and both initialisers grant everything, the default for a channel.
class VNChannelRight : public QObject
{
    Q_OBJECT
public:
    explicit VNChannelRight(QObject* parent = nullptr);

    void initSuperRight(qint64 userId, qint64 groupChannelId);
    void initDefaultRight(qint64 userId, qint64 groupChannelId);

    qint64 m_nUserID = -1;
    qint64 m_nGroupChannelID = -1;
    bool m_bLiveView = false;
    bool m_bPTZControl = false;
    bool m_bCapture = false;
    bool m_bRecord = false;
    bool m_bPlayback = false;
    bool m_bDownloadRecord = false;
    // The local-record-schedule right, stored in the column RemoteRecord.
    bool m_bRemoteRecord = false;
    bool m_bLocalPlayBack = false;

private:
    void grantAll(qint64 userId, qint64 groupChannelId);
};

// Group-channel id to right, in id order.
using VNChannelRightMap = QMap<quint64, VNChannelRight*>;
