/*
 * Paces a batched fetch and filters out repeated records. After begin(), each round runs
 * nextBatch(), asked() and take(), all working on the count left in m_left; setting that to zero
 * ends the walk.
 */
#include "FaceRecordWalk.h"

#include <QVector>

#include <algorithm>
#include <climits>

FaceRecordWalk::FaceRecordWalk(int bound) : m_bound(std::max(1, bound)) {}

void FaceRecordWalk::begin(qint64 declared)
{
    m_left = std::max<qint64>(0, declared);
    m_start = 0;
    m_cut = false;
    m_seen.clear();
}

void FaceRecordWalk::stop()
{
    m_left = 0;
}

int FaceRecordWalk::nextBatch(int batch) const
{
    if (ended() || batch <= 0) return 0;
    return int(std::min<qint64>(m_left, batch));
}

void FaceRecordWalk::asked(int count)
{
    // The count drops at sending, so ended() can be true while the last answer is still on its
    // way; take() accepts that answer all the same.
    m_left -= std::max(0, count);
}

QVector<bool> FaceRecordWalk::take(const QVector<qint64>& ids)
{
    QVector<bool> kept(ids.size(), false);
    m_start = int(std::min<qint64>(qint64(m_start) + ids.size(), INT_MAX));
    bool brought = false;
    for (int i = 0; i < ids.size(); ++i) {
        // Ids 5, 5, 6 give true, false, true; repeats still moved the start index above.
        if (m_seen.contains(ids.at(i))) continue;
        if (m_seen.size() >= m_bound) {
            m_cut = true;
            break;
        }
        m_seen.insert(ids.at(i));
        kept[i] = true;
        brought = true;
    }
    // What the device claims beyond the bound is left out, and said to be.
    if (m_seen.size() >= m_bound && !ended()) m_cut = true;
    if (!brought || m_seen.size() >= m_bound) m_left = 0;
    return kept;
}
