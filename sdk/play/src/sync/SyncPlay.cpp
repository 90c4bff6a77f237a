/*
 * Plays several members in step. A pool task runs TimeLine, which in each cycle applies pending
 * joins and removals, waits for the members' events, picks the smallest marker, sleeps until it is
 * due and lets that member draw. Control calls come from other threads: they change the lists
 * under m_mutex and, for a stop or a removal, set m_wake to cut the sleep short. StopPlay waits
 * for m_lineEnded before it stops members, and Remove waits on m_released, so neither may be
 * called from the time line itself.
 */
#include "sync/SyncPlay.h"

#include <algorithm>
#include <chrono>

#include "SysMMTimerMngr.h"
#include "TaskPool.h"
#include "live/NetStreamPlay.h"

namespace {

bool Contains(const std::vector<CNetStreamPlay*>& list, const CNetStreamPlay* member)
{
    return std::find(list.begin(), list.end(), member) != list.end();
}

void EraseAll(std::vector<CNetStreamPlay*>* list, const CNetStreamPlay* member)
{
    list->erase(std::remove(list->begin(), list->end(), member), list->end());
}

} // namespace

CSyncPlay::CSyncPlay() : CPlayInstance(VNPLAY_KIND_SYNC) {}

CSyncPlay::~CSyncPlay()
{
    StopPlay();
    std::vector<CNetStreamPlay*> linked;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        linked = m_members;
        // Pending members were linked when they were added, so they need unlinking too.
        linked.insert(linked.end(), m_pendingAdd.begin(), m_pendingAdd.end());
        m_members.clear();
        m_pendingAdd.clear();
    }
    for (CNetStreamPlay* member : linked) {
        if (member->Group() == this) {
            member->UnlinkGroup();
        }
    }
}

uint64_t CSyncPlay::NowUs()
{
    return CSysMMTimerMngr::NowMilliseconds() * 1000;
}

/* Members */

int CSyncPlay::AddSyncPlayInstance(CPlayInstance* instance)
{
    auto* member = dynamic_cast<CNetStreamPlay*>(instance);
    if (member == nullptr) {
        return -1; // only the live family can follow a time line
    }
    CSyncPlay* other = member->Group();
    if (other != nullptr && other != this) {
        return -1; // one time line at a time
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (Contains(m_members, member) || Contains(m_pendingAdd, member)) {
            return 0; // already on this time line, or about to be
        }
        if (m_playing) {
            m_pendingAdd.push_back(member); // the time line takes it in at its next cycle
        } else {
            m_members.push_back(member);
        }
    }
    member->LinkGroup(this);
    return 0;
}

std::size_t CSyncPlay::MemberCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_members.size() + m_pendingAdd.size();
}

int CSyncPlay::DelSyncPlayInstance(CPlayInstance* instance)
{
    auto* member = dynamic_cast<CNetStreamPlay*>(instance);
    if (member == nullptr) {
        return -1;
    }
    return Remove(member, true);
}

void CSyncPlay::Release(CNetStreamPlay* member)
{
    Remove(member, false);
}

// Takes a member out of the lists and unlinks it; returns 0 even if it was not in the group. While
// the time line runs, the member is first put on m_pendingDel, and ApplyPending lets it go.
int CSyncPlay::Remove(CNetStreamPlay* member, bool showBlack)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool belongs = Contains(m_members, member) || Contains(m_pendingAdd, member);
    bool letGo = false;
    if (belongs && m_lineRunning) {
        // The time line holds the member until its next cycle: wait until it has let it go,
        // so that the caller may destroy it as soon as this returns.
        if (!Contains(m_pendingDel, member)) {
            m_pendingDel.push_back(member);
        }
        m_wake.Set();
        m_released.wait(lock, [&] {
            // m_removing counts too: the time line has taken the member from m_pendingDel but may
            // still be calling it.
            return !m_lineRunning || (!Contains(m_pendingDel, member) && !Contains(m_removing, member));
        });
        // Still listed here means the time line ended without taking the removal, so drawing black
        // is left to this call.
        letGo = !Contains(m_pendingDel, member);
    }
    EraseAll(&m_members, member);
    EraseAll(&m_pendingAdd, member);
    EraseAll(&m_pendingDel, member);
    lock.unlock();

    if (member->Group() == this) {
        member->UnlinkGroup();
    }
    if (belongs && !letGo && showBlack && member->ClaimRender() != CNetStreamPlay::RenderClaim::Busy) {
        member->RenderWithBlack();
    }
    return 0;
}

/* Play control */

int CSyncPlay::StartPlay()
{
    std::vector<CNetStreamPlay*> members;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_playing) {
            return 0;
        }
        if (m_members.empty() && m_pendingAdd.empty()) {
            return -1;
        }
        // Set before the task exists, so that an addition from now on goes to m_pendingAdd and a
        // removal waits.
        m_playing = true;
        m_lineRunning = true;
        members = m_members;
    }
    // A signal left from the last run would let StopPlay return before this time line has ended.
    m_lineEnded.Reset();
    m_wake.Reset();
    for (CNetStreamPlay* member : members) {
        member->StartPlay();
    }
    if (sl_task_add(&CSyncPlay::TimeLineTask, this) != 0) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_playing = false;
            m_lineRunning = false;
        }
        // A Remove may have begun to wait while m_lineRunning was true; no time line will come to
        // release it.
        m_released.notify_all();
        for (CNetStreamPlay* member : members) {
            member->StopPlay();
        }
        return -1;
    }
    return 0;
}

int CSyncPlay::StopPlay()
{
    std::vector<CNetStreamPlay*> members;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_playing) {
            return 0;
        }
        m_playing = false;
        members = m_members;
    }
    // Nothing the time line waits on may keep it: member events and its sleep are all set.
    for (CNetStreamPlay* member : members) {
        member->MemberEvent().Set();
    }
    m_wake.Set();
    m_lineEnded.Wait(CSyncEvent::kInfinite);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Read again, since the time line may have taken members in or let some go before it
        // ended.
        members = m_members;
    }
    for (CNetStreamPlay* member : members) {
        member->StopPlay();
    }
    m_mode = CNetStreamPlay::kModeNormal;
    m_groupTime = 0;
    m_lastMessage = -1;
    return 0;
}

int CSyncPlay::SetPlayMode(int mode, int)
{
    if (!m_playing || mode == m_mode) {
        return 0;
    }
    m_mode = mode;
    std::vector<CNetStreamPlay*> members;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        members = m_members;
    }
    for (CNetStreamPlay* member : members) {
        member->SetPlayMode(mode, 0);
    }
    return 0;
}

int CSyncPlay::GetPlayMode()
{
    return m_mode;
}

unsigned long long CSyncPlay::GetCurPlayedTime()
{
    return m_groupTime;
}

int CSyncPlay::SetCallbackMessage(void* target, unsigned int message, void*)
{
    m_messages.SetTarget(target, message);
    return 0;
}

int CSyncPlay::SetCallbackMessageEx(VNPlayMessageCallback callback, void* user)
{
    m_messages.SetCallback(callback, user);
    return 0;
}

/* Time line */

int64_t CSyncPlay::Interval(uint64_t marker, uint64_t groupTime, bool key, bool lastWasKey, int mode)
{
    // The signed difference makes a marker behind the group time negative, and it then gets the
    // default. A gap of 5,000,000 also becomes 40,000, unless both pictures are key pictures,
    // whose limit is 20,000,000. The mode's speed is applied last, to the default as well.
    int64_t interval = int64_t(marker - groupTime);
    const int64_t limit = key && lastWasKey ? kKeyGapLimitUs : kGapLimitUs;
    if (interval > limit || interval < 0) {
        interval = kDefaultIntervalUs;
    }
    return CNetStreamPlay::ApplySpeed(interval, mode);
}

long CSyncPlay::TimeLineTask(void* self)
{
    static_cast<CSyncPlay*>(self)->TimeLine();
    return 0;
}

bool CSyncPlay::HasPending()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_pendingAdd.empty() || !m_pendingDel.empty();
}

// Works in three steps: take the lists under the lock, call the members without it, then commit
// under the lock and wake the waiting removals. The time line calls it at the start of each cycle
// and is the only thread that changes m_removing.
bool CSyncPlay::ApplyPending(std::vector<Record>* records)
{
    std::vector<CNetStreamPlay*> added;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_playing) {
            return false;
        }
        if (m_pendingAdd.empty() && m_pendingDel.empty()) {
            return true;
        }
        // Both stay listed until they are done, so that a removal waits for them.
        m_removing.swap(m_pendingDel);
        added = m_pendingAdd;
    }
    // Counted before removed members drop out of added. With 3 pending and 1 of them removed, 2
    // are started but 3 entries leave the front of m_pendingAdd; later arrivals stand behind them
    // and stay for the next cycle.
    const std::size_t addedCount = added.size();
    for (CNetStreamPlay* member : m_removing) {
        records->erase(std::remove_if(records->begin(), records->end(),
                                      [member](const Record& r) { return r.member == member; }),
                       records->end());
        EraseAll(&added, member);
        member->SendMessage(VNPLAY_MSG_SYNC_REMOVED);
    }
    for (CNetStreamPlay* member : added) {
        // AddSyncPlayInstance links only after it has released the lock, so the time line can get
        // here first.
        member->LinkGroup(this);
        member->SetPlayMode(m_mode, 0);
        member->StartPlay();
        Record record;
        record.member = member;
        records->push_back(record);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (CNetStreamPlay* member : m_removing) {
            EraseAll(&m_members, member);
        }
        m_members.insert(m_members.end(), added.begin(), added.end());
        m_pendingAdd.erase(m_pendingAdd.begin(), m_pendingAdd.begin() + long(addedCount));
        for (CNetStreamPlay* member : m_removing) {
            EraseAll(&m_pendingAdd, member);
        }
        m_removing.clear();
    }
    m_released.notify_all();
    return true;
}

bool CSyncPlay::WaitForMembers(const std::vector<Record>& records)
{
    for (const Record& r : records) {
        // Waiting in slices of 40 ms lets a stop or a pending change be seen even while this
        // member's event stays unset.
        while (!r.member->MemberEvent().Wait(kEventPollMs)) {
            if (!m_playing || HasPending()) {
                return false;
            }
        }
    }
    // StopPlay sets the events as well, so a set event alone does not prove that a picture is
    // ready.
    return m_playing;
}

bool CSyncPlay::HoldPause(const std::vector<Record>& records)
{
    while (m_mode == CNetStreamPlay::kModePause) {
        if (!m_playing || HasPending()) {
            return false;
        }
        // A paused member's render step draws its current picture again.
        for (const Record& r : records) {
            if (r.member->ClaimRender() == CNetStreamPlay::RenderClaim::Claimed) {
                r.member->RenderNext();
            }
        }
        m_wake.Wait(kIdleMs);
    }
    return true;
}

bool CSyncPlay::Claim(CNetStreamPlay* member)
{
    for (;;) {
        switch (member->ClaimRender()) {
        case CNetStreamPlay::RenderClaim::Claimed:
            return true;
        case CNetStreamPlay::RenderClaim::Stopped:
            return false;
        case CNetStreamPlay::RenderClaim::Busy:
            break;
        }
        if (!m_playing) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kRenderPollMs));
    }
}

bool CSyncPlay::SleepUntil(uint64_t clockUs)
{
    const uint64_t now = NowUs();
    // Also covers a due time already past, so the unsigned subtraction below cannot wrap. Due in
    // 2,900 µs returns at once; due in 41,500 µs waits 41 ms.
    if (clockUs <= now + uint64_t(kSleepLeadUs)) {
        return true;
    }
    return !m_wake.Wait(unsigned((clockUs - now) / 1000));
}

void CSyncPlay::TimeLine()
{
    std::vector<Record> records;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (CNetStreamPlay* member : m_members) {
            Record record;
            record.member = member;
            records.push_back(record);
        }
    }
    uint64_t clock = 0; // group clock: the wall-clock time the last picture was due, in µs
    while (m_playing) {
        if (!ApplyPending(&records)) {
            break;
        }
        if (records.empty()) {
            m_wake.Wait(kIdleMs); // every member was removed: idle until one comes or stop
            continue;
        }
        if (!WaitForMembers(records)) {
            continue;
        }
        if (m_mode == CNetStreamPlay::kModePause) {
            if (!HoldPause(records)) {
                continue;
            }
            // The pause must not count as lateness: the next interval runs from now.
            clock = NowUs();
        }

        int chosen = -1;
        for (std::size_t i = 0; i < records.size(); ++i) {
            Record& r = records[i];
            r.member->ReadMarker(&r.marker, &r.markerKey);
            // Strictly smaller, so on a tie the earlier record wins: markers 900, 700, 700 choose
            // the second record.
            if (r.marker != CNetStreamPlay::kNoMarker && (chosen < 0 || r.marker < records[std::size_t(chosen)].marker)) {
                chosen = int(i);
            }
        }
        if (chosen < 0) {
            // The end is reported once per run; StopPlay clears the memory of it.
            if (m_lastMessage != VNPLAY_MSG_PLAY_END) {
                m_lastMessage = VNPLAY_MSG_PLAY_END;
                m_messages.Send(VNPLAY_MSG_PLAY_END);
            }
            m_wake.Wait(kIdleMs);
            continue;
        }

        Record& c = records[std::size_t(chosen)];
        // The chosen member has to set its event again for its next marker; the others keep
        // theirs, as their markers are still to be shown.
        c.member->MemberEvent().Reset();
        const uint64_t now = NowUs();
        const int64_t drift = int64_t(clock - now);
        if (clock != 0 && drift <= kMaxDriftUs && drift >= -kMaxDriftUs) {
            const int64_t interval = Interval(c.marker, m_groupTime, c.markerKey, c.lastWasKey, m_mode);
            if (!SleepUntil(clock + uint64_t(interval))) {
                // Woken by a stop or a change of members: the picture waits for the next cycle,
                // which sleeps the rest of the interval.
                c.member->MemberEvent().Set();
                continue;
            }
            // Advances by the interval, not to the present, so late wake-ups do not add up: from
            // 1,000,000 with steps of 40,000, waking at 1,043,000 leaves the next picture due at
            // 1,080,000.
            clock += uint64_t(interval);
        } else {
            clock = now; // the first picture, or the clock drifted too far: start again from now
        }
        m_groupTime = c.marker;
        if (!Claim(c.member)) {
            continue;
        }
        c.lastWasKey = c.markerKey;
        c.drawnAtClock = clock;
        c.member->RenderNext();

        // Members far ahead of this picture, or at their end, keep their picture on screen.
        const uint64_t chosenMarker = c.marker;
        for (std::size_t i = 0; i < records.size(); ++i) {
            Record& r = records[i];
            // With the chosen marker at 5,000,000, a member at 15,000,000 is skipped, since its
            // turn will come; one at 15,000,001 is redrawn.
            if (int(i) == chosen || (r.marker != CNetStreamPlay::kNoMarker && r.marker <= chosenMarker + kFarAheadUs)) {
                continue;
            }
            if (clock - r.drawnAtClock > kRedrawEveryUs && Claim(r.member)) {
                r.drawnAtClock = clock;
                r.member->RenderWithCurrentPicture();
            }
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lineRunning = false;
    }
    m_released.notify_all();
    // Must be the last step: StopPlay returns after it, and the object may then be destroyed.
    m_lineEnded.Set();
}
