#include "GridLastStatus.h"

#include <QDebug>
#include <QMap>
#include <QTimer>

#include <algorithm>

#include "Model_ServiceLocator.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNAppSettings.h"
#include "VNVideoScreen.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

GridLastStatus::GridLastStatus(VNVideoScreen& grid) : QObject(&grid), m_grid(grid)
{
    m_pRestoreTimer = new QTimer(this);
    connect(m_pRestoreTimer, &QTimer::timeout, this, &GridLastStatus::doRestorePreview);
}

void GridLastStatus::getLastStatus(MainViewStatus& status)
{
    // Until the restore has laid out its page the grid still shows the default one: the saved
    // page and maximised cell stand.
    const bool savedPage = m_bRestorePageDue;
    if (savedPage) {
        status.isScreenEnlarge = m_lastStatus.isScreenEnlarge;
        status.screenBeginIndex = m_lastStatus.screenBeginIndex;
    } else {
        status.isScreenEnlarge = m_grid.m_pCurLayout != nullptr && m_grid.m_pCurLayout == m_grid.m_pOneLayout &&
                                         m_grid.m_pLayout != m_grid.m_pOneLayout
                                     ? 1
                                     : 0;
        status.screenBeginIndex = m_grid.m_nFirstIndex;
    }
    QMap<int, StreamStatus> cells;
    for (int i = 0; i < m_grid.m_videos.size(); ++i) {
        PreviewVideoFrame* cell = m_grid.m_videos[i];
        if (cell->m_pChannel == nullptr) {
            continue;
        }
        StreamStatus stream;
        stream.groupChannelID = qint64(cell->m_pChannel->m_nID);
        stream.videoIndex = i;
        stream.isCurSelected = cell == m_grid.m_pCurVideo ? 1 : 0;
        stream.isSoundOn = cell->m_pVideo->m_bSound ? 1 : 0;
        cells.insert(i, stream);
    }
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    for (const StreamStatus& saved : qAsConst(m_unopened)) {
        vnChannelData* ch = model != nullptr ? model->getChForID(quint64(saved.groupChannelID)) : nullptr;
        // A deleted channel drops its cell; a channel the operator opened in another cell is
        // saved there.
        if (cells.contains(saved.videoIndex) || ch == nullptr || m_grid.isShownHere(ch)) {
            continue;
        }
        StreamStatus stream = saved;
        if (!savedPage) {
            stream.isCurSelected =
                saved.videoIndex < m_grid.m_videos.size() && m_grid.m_videos[saved.videoIndex] == m_grid.m_pCurVideo;
        }
        cells.insert(saved.videoIndex, stream);
    }
    status.streams = cells.values();
}

void GridLastStatus::restoreLayoutStatus(MainViewStatus& status)
{
    if (!Model_ServiceLocator::getSettings()->genLiveviewstatus.value()) {
        return;
    }
    m_lastStatus = status;
    m_lastStatus.streams.clear();
    m_streamStatus = status.streams;
    m_unopened = status.streams;
    m_bRestorePageDue = true;
    // The first round runs at once: cells whose devices are online already open now, not one
    // interval later; the timer repeats the round for the others.
    m_pRestoreTimer->start(m_nRestoreInterval);
    doRestorePreview();
}

void GridLastStatus::endRestore()
{
    if (!m_bRestoreBinding) {
        m_pRestoreTimer->stop();
        m_bRestorePageDue = false;
    }
}

void GridLastStatus::forget(const StreamStatus& status)
{
    for (int i = m_unopened.size() - 1; i >= 0; --i) {
        const StreamStatus& saved = m_unopened.at(i);
        if (saved.videoIndex == status.videoIndex && saved.groupChannelID == status.groupChannelID) {
            m_unopened.removeAt(i);
        }
    }
}

void GridLastStatus::forgetCell(PreviewVideoFrame* cell)
{
    const int index = m_grid.m_videos.indexOf(cell);
    if (index < 0) {
        return;
    }
    for (int i = m_unopened.size() - 1; i >= 0; --i) {
        if (m_unopened.at(i).videoIndex == index) {
            m_unopened.removeAt(i);
        }
    }
}

void GridLastStatus::forgetAll()
{
    m_unopened.clear();
}

int GridLastStatus::restoreChannelStatus(StreamStatus& status)
{
    // The status file allows more cells than this login may fill.
    if (status.videoIndex < 0 || status.videoIndex >= m_grid.windowLimit()) {
        forget(status);
        return -1;
    }
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    vnChannelData* ch = model != nullptr ? model->getChForID(quint64(status.groupChannelID)) : nullptr;
    if (ch == nullptr) {
        qDebug() << "VNVideoScreen:openChannelInVideo: ch == NULL";
        forget(status);
        return -1;
    }
    if (ch->getDevice() == nullptr) {
        forget(status);
        return -1;
    }
    while (m_grid.m_videos.size() <= status.videoIndex) {
        m_grid.createCell(false);
    }
    if (ch->m_nPreviewStatus == vnChannelData::kPreviewOffline || ch->m_nPreviewStatus == vnChannelData::kPreviewAsleep) {
        return 0;
    }
    // Not opened in this run, but kept: another user may have the right at the next start.
    if (!m_grid.hasLiveRight(ch)) {
        return -1;
    }
    PreviewVideoFrame* cell = m_grid.m_videos[status.videoIndex];
    m_grid.startQueuedNow();
    m_bRestoreBinding = true;
    cell->setChannel(ch, true);
    if (status.isSoundOn == 1) {
        cell->openOrCloseSound(true);
    }
    if (status.isCurSelected == 1) {
        m_grid.setSelectedVideo(cell);
    }
    m_bRestoreBinding = false;
    return 1;
}

void GridLastStatus::doRestorePreview()
{
    if (!m_grid.isVisible()) {
        return;
    }
    // Each saved cell is tried until it opened or never can; only those still waiting are
    // tried again on the next tick.
    QList<StreamStatus> waiting;
    bool opened = false;
    for (StreamStatus& status : m_streamStatus) {
        const int result = restoreChannelStatus(status);
        if (result == 0) {
            waiting.append(status);
        }
        opened = opened || result == 1;
    }
    m_streamStatus = waiting;
    // The page is laid out again only when something changed, so that an operator turning
    // pages while devices are still offline is not turned back every tick.
    if (m_bRestorePageDue || opened) {
        m_bRestorePageDue = false;
        m_bRestoreBinding = true;
        restoreSavedPage();
        m_bRestoreBinding = false;
    }
    if (m_streamStatus.isEmpty()) {
        m_pRestoreTimer->stop();
    }
}

void GridLastStatus::restoreSavedPage()
{
    const int first = std::clamp(m_lastStatus.screenBeginIndex, 0, m_grid.windowLimit() - 1);
    m_grid.m_nFirstIndex = first;
    m_grid.restoreLayout(first);
    if (m_lastStatus.isScreenEnlarge != 0 && m_grid.m_pCurLayout != m_grid.m_pOneLayout && first < m_grid.m_videos.size()) {
        m_grid.setSelectedVideo(m_grid.m_videos[first]);
        m_grid.maxmizeOrRestoreVideo(false);
    }
    if (!m_grid.m_videos.isEmpty() && m_grid.m_pCurVideo != nullptr && m_grid.m_pCurVideo->isHidden()) {
        m_grid.setSelectedVideo(m_grid.m_videos[0]);
    }
}
