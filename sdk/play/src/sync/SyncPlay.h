#ifndef VN_SYNC_PLAY_H
#define VN_SYNC_PLAY_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "PlayInstance.h"
#include "PlayMessages.h"
#include "SyncEvent.h"

class CNetStreamPlay;

// A group of live-family instances played on one time line (kind 4). Each member decodes on
// its own and publishes the TimeStamp of its next picture (its marker); one time-line task of
// the pool shows the member with the smallest marker next, at the pace of the stamps, and
// redraws members far ahead of the others every 200 ms of group time.
//
// Members are linked to the group while they belong to it. A member removed while the group
// plays is let go by the time line at its next cycle; removal returns only then, and unlinks
// it, so the caller may destroy it at once. A member being destroyed leaves its group first.
//
// Locks: m_mutex guards the member list, the pending additions and removals and whether the
// time line runs. It is never held while a member is called or a
// callback runs; the time line keeps its own copy of the members.
class CSyncPlay : public CPlayInstance {
public:
    static constexpr unsigned kIdleMs = 40;              // all members ended, or paused
    static constexpr unsigned kEventPollMs = 40;         // a member's event is waited in slices
    static constexpr unsigned kRenderPollMs = 3;         // waiting for a member to end rendering
    static constexpr int64_t kDefaultIntervalUs = 40000;
    static constexpr int64_t kGapLimitUs = 1200000;
    static constexpr int64_t kKeyGapLimitUs = 20000000;
    static constexpr int64_t kMaxDriftUs = 1999999;      // beyond it the clock starts again from now
    static constexpr int64_t kSleepLeadUs = 3000;
    static constexpr uint64_t kFarAheadUs = 10000000;    // members this far ahead are only redrawn
    static constexpr uint64_t kRedrawEveryUs = 200000;

    CSyncPlay();
    // Stops the time line and unlinks the members; they stay playing as they are.
    ~CSyncPlay() override;

    int AddSyncPlayInstance(CPlayInstance* member) override;
    int DelSyncPlayInstance(CPlayInstance* member) override;
    int StartPlay() override;
    int StopPlay() override;
    int SetPlayMode(int mode, int argument) override;
    int GetPlayMode() override;
    unsigned long long GetCurPlayedTime() override;
    int SetCallbackMessage(void* target, unsigned int message, void* user) override;
    int SetCallbackMessageEx(VNPlayMessageCallback callback, void* user) override;

    // Takes a member out without showing black in its view, waiting for the time line to let
    // it go: for a member about to be destroyed.
    void Release(CNetStreamPlay* member);
    // Members on the time line and those waiting to join it (tests).
    std::size_t MemberCount() const;

    // The interval between the picture released last and the next one, in the mode's speed.
    static int64_t Interval(uint64_t marker, uint64_t groupTime, bool key, bool lastWasKey, int mode);

private:
    // What the time line knows of one member.
    struct Record {
        CNetStreamPlay* member = nullptr;
        bool lastWasKey = false;
        uint64_t drawnAtClock = 0;
        uint64_t marker = 0;
        bool markerKey = false;
    };

    static long TimeLineTask(void* self);
    void TimeLine();
    // Takes in the pending additions and lets the pending removals go; false once stopped.
    bool ApplyPending(std::vector<Record>* records);
    bool HasPending();
    // Waits for every member's event; false when stopped or a change is pending.
    bool WaitForMembers(const std::vector<Record>& records);
    // Redraws the members' current pictures until the mode leaves pause; false when the
    // cycle must start again (stopped, or a change pending).
    bool HoldPause(const std::vector<Record>& records);
    // Waits until the member is not rendering and marks it; false when it or the group stopped.
    bool Claim(CNetStreamPlay* member);
    // Sleeps until the wall clock reaches `clockUs`; false when woken early.
    bool SleepUntil(uint64_t clockUs);
    int Remove(CNetStreamPlay* member, bool showBlack);
    static uint64_t NowUs();

    std::atomic<bool> m_playing{false};
    std::atomic<int> m_mode{1};
    std::atomic<uint64_t> m_groupTime{0};
    int m_lastMessage = -1; // time line only, and stop once it has ended

    CSyncEvent m_lineEnded{false, false};
    CSyncEvent m_wake{false, false}; // cuts the time line's sleeps short

    mutable std::mutex m_mutex;
    std::condition_variable m_released; // a removal was let go, or the time line ended
    bool m_lineRunning = false;
    std::vector<CNetStreamPlay*> m_members;
    std::vector<CNetStreamPlay*> m_pendingAdd;
    std::vector<CNetStreamPlay*> m_pendingDel;
    std::vector<CNetStreamPlay*> m_removing; // taken by the time line, not yet let go

    CPlayMessages m_messages;
};

#endif
