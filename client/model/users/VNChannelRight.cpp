/*
 * Fills a right with its user and channel ids and sets its eight flags; both initialisers go
 * through grantAll, so a new flag must be set there to be granted by either.
 */
#include "VNChannelRight.h"

VNChannelRight::VNChannelRight(QObject* parent) : QObject(parent) {}

void VNChannelRight::initSuperRight(qint64 userId, qint64 groupChannelId)
{
    grantAll(userId, groupChannelId);
}

void VNChannelRight::initDefaultRight(qint64 userId, qint64 groupChannelId)
{
    grantAll(userId, groupChannelId);
}

void VNChannelRight::grantAll(qint64 userId, qint64 groupChannelId)
{
    m_nUserID = userId;
    m_nGroupChannelID = groupChannelId;
    m_bLiveView = true;
    m_bPTZControl = true;
    m_bCapture = true;
    m_bRecord = true;
    m_bPlayback = true;
    m_bDownloadRecord = true;
    m_bRemoteRecord = true;
    m_bLocalPlayBack = true;
}
