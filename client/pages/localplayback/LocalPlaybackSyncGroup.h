#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>

class QTimer;
struct sync_playback_param;

// The synchronised playback of the local playback page: the windows' play sessions joined in
// one group session of the device facade, the group's once-a-second clock, its play-mode
// commands and seeks, and the faster and slower step cycles of its speed. The page starts and
// ends it and keeps the windows; the group keeps the sessions. GUI thread only; the group's
// reports come on a player thread to the callback given at start.
class LocalPlaybackSyncGroup : public QObject
{
    Q_OBJECT

public:
    using StartFn = void* (*)(unsigned vendor, const sync_playback_param* param);
    using ReportFn = void (*)(const char* text, void* user);

    explicit LocalPlaybackSyncGroup(int tickMs, QObject* parent);

    // The start of a group session; the SDK wrapper's unless a test sets its own (null
    // restores it).
    static void setStartFn(StartFn start);

    // A window's play session that the next start joins.
    void addMember(void* session);
    const QList<void*>& members() const { return m_members; }
    // Starts the group of the members with the callback for its reports; on success the
    // clock runs. With no member, or when the facade refuses, no session and the members stay.
    bool start(ReportFn report, void* user);
    // Forgets the members of a start that failed; their windows stop them.
    void dropMembers() { m_members.clear(); }
    void* session() const { return m_session; }
    // Stops the clock: the first step of the end, before the windows let go of their sessions.
    void stopClock();
    // Ends the group session and what the facade kept of its members; the step cycles start
    // again. Nothing without a session.
    void end();

    // {"operation type": operation} to the group; the facade's result, -1 without a session.
    int sendMode(const char* operation);
    // The group's play position to a wall-clock time; the facade's result, -1 without a session.
    int seek(const QDateTime& at);

    // The next step of the faster (2x to 16x) or slower (1/2 to 1/16) cycle.
    int step(bool faster) const { return faster ? m_fastStep : m_slowStep; }
    void setStep(bool faster, int code) { (faster ? m_fastStep : m_slowStep) = code; }
    // The cycle moves past its current step (after 16x comes 2x, after 1/16 comes 1/2).
    void advance(bool faster);

signals:
    // The group's clock read on a tick, as the players' wall-clock fields.
    void position(QDateTime at);

private:
    void tick();

    QList<void*> m_members;
    void* m_session = nullptr;
    QTimer* m_clock = nullptr;
    int m_fastStep;
    int m_slowStep;
};
