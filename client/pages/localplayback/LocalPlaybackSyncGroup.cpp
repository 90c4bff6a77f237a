/*
 * Collects play sessions with addMember, opens one group session over them in start and closes it
 * in end, and passes mode commands and seeks to that session. While the session runs, a timer
 * calls tick, which reads the group's clock text and emits it as position. m_session is the state
 * the methods go by: when it is null, commands and seeks return -1 and a tick does nothing.
 */
#include "LocalPlaybackSyncGroup.h"

#include <QTimer>
#include <QVector>

#include <cstring>

#include "PlaySpeedSteps.h"
#include "Widget_LocalPlayback_Video.h"
#include "devBase.h"
#include "vendor_dispatch.h"

namespace {

// The group's clock text: "yyyy-MM-dd hh:mm:ss" and its terminator.
constexpr int kClockTextBytes = 64;
const char kClockFormat[] = "yyyy-MM-dd hh:mm:ss";

// One pointer for all groups, so a function set by setStartFn serves whichever group starts next.
LocalPlaybackSyncGroup::StartFn g_start = &qt_start_sync_playback;

}  // namespace

LocalPlaybackSyncGroup::LocalPlaybackSyncGroup(int tickMs, QObject* parent)
    : QObject(parent), m_fastStep(PlaySpeedSteps::kFirstFaster), m_slowStep(PlaySpeedSteps::kFirstSlower)
{
    m_clock = new QTimer(this);
    m_clock->setInterval(tickMs);
    connect(m_clock, &QTimer::timeout, this, &LocalPlaybackSyncGroup::tick);
}

void LocalPlaybackSyncGroup::setStartFn(StartFn start)
{
    g_start = start != nullptr ? start : &qt_start_sync_playback;
}

void LocalPlaybackSyncGroup::addMember(void* session)
{
    if (session != nullptr) {
        m_members.append(session);
    }
}

bool LocalPlaybackSyncGroup::start(ReportFn report, void* user)
{
    if (m_session != nullptr) {
        return true;
    }
    if (m_members.isEmpty()) {
        return false;
    }
    QVector<void*> handles = m_members.toVector();
    sync_playback_param param;
    // Fields not set below reach the facade as zero.
    std::memset(&param, 0, sizeof param);
    // handles owns the array that param points into, so it has to stay alive until g_start
    // returns.
    param.sessions = handles.data();
    param.count = int32_t(handles.size());
    param.user = user;
    param.status_callback = report;
    m_session = g_start(0, &param);
    if (m_session == nullptr) {
        return false;
    }
    m_clock->start();
    return true;
}

void LocalPlaybackSyncGroup::stopClock()
{
    m_clock->stop();
}

void LocalPlaybackSyncGroup::end()
{
    m_clock->stop();
    void* session = m_session;
    // Cleared before the stop call, so that code looking at the session meanwhile finds none.
    m_session = nullptr;
    if (session != nullptr) {
        qt_stop_playback(0, session);
    }
    // The group ended its members with itself; what is left of each is the facade's note of
    // the window it drew into, which goes now.
    for (void* member : qAsConst(m_members)) {
        devBase::stopLocalPlay(0, member);
    }
    m_members.clear();
    m_fastStep = PlaySpeedSteps::kFirstFaster;
    m_slowStep = PlaySpeedSteps::kFirstSlower;
}

int LocalPlaybackSyncGroup::sendMode(const char* operation)
{
    if (m_session == nullptr) {
        return -1;
    }
    return devBase::setLocalPlayMode(0, m_session, devBase::localPlayModeRequest(QLatin1String(operation)).constData());
}

int LocalPlaybackSyncGroup::seek(const QDateTime& at)
{
    if (m_session == nullptr) {
        return -1;
    }
    return devBase::switchLocalPlayTime(0, m_session, at.toString(QLatin1String(kClockFormat)).toUtf8().constData());
}

void LocalPlaybackSyncGroup::advance(bool faster)
{
    int& current = faster ? m_fastStep : m_slowStep;
    current = PlaySpeedSteps::next(current, faster);
}

void LocalPlaybackSyncGroup::tick()
{
    if (m_session == nullptr) {
        return;
    }
    char buffer[kClockTextBytes] = {};
    if (qt_get_current_time(0, m_session, buffer, int(sizeof buffer)) < 0) {
        return;
    }
    // Forces an end inside the 64 bytes, at index 63, so fromUtf8 cannot read past the buffer.
    buffer[sizeof buffer - 1] = '\0';
    const QDateTime at = Widget_LocalPlayback_Video::playTimeOf(QString::fromUtf8(buffer));
    if (at.isValid()) {
        emit position(at);
    }
}
