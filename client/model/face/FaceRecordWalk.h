#pragma once

#include <QSet>
#include <QVector>
#include <QtGlobal>

// One walk through the records of a face search, batch by batch: a search answer says how
// many records it found, the walk asks for them from a start index that moves by what each
// answer carried, and ends when the count is used up, an answer carries nothing, an answer
// carries no record the walk has not seen, or the records it keeps reach its bound. So a
// device that claims any count, or answers every batch with the same records whatever start
// it is asked for, costs at most one batch more than the records it really has. Records are
// told apart by their UUId. Owned by one face engine; GUI thread.
class FaceRecordWalk
{
public:
    // The records one search keeps at most: each may carry a picture.
    static constexpr int kMaxRecords = 20000;

    explicit FaceRecordWalk(int bound = kMaxRecords);

    // Starts a walk over `declared` records (what the search answer says; any sign).
    void begin(qint64 declared);
    // Ends the walk now (a failed answer); nothing is forgotten.
    void stop();
    // The size of the next batch of at most `batch` records, 0 once the walk has ended, and
    // the start index to ask it from. Take the batch with asked() when it is sent.
    int nextBatch(int batch) const;
    int startIndex() const { return m_start; }
    void asked(int count);
    // Takes one answer's records by their ids: true for each record the walk keeps (one not
    // seen before and within the bound), in order.
    QVector<bool> take(const QVector<qint64>& ids);

    bool ended() const { return m_left <= 0; }
    // The bound left records out that the device claimed to hold.
    bool cut() const { return m_cut; }
    int kept() const { return m_seen.size(); }
    int bound() const { return m_bound; }

private:
    int m_bound;
    qint64 m_left = 0;
    int m_start = 0;
    bool m_cut = false;
    QSet<qint64> m_seen;
};
