#ifndef VNNET_REQUEST_TABLE_H
#define VNNET_REQUEST_TABLE_H

// The command connection's table of registered requests, keyed by Seq. Answers are handed
// to a record's callback under the table lock, on the connection thread; a callback must
// not register, remove or wait for requests of the same connection.

#include <cstdint>
#include <map>
#include <mutex>

#include "RequestRecord.h"

namespace vnnet {

class CRequestTable {
public:
    // False when a record with the same type, sub type and Seq is stored already, unless
    // the type is one of those whose records are replaced (309, 331, 374).
    bool Register(const RequestRecord& record);
    void Remove(uint32_t seq);
    // Hands an answer to the record stored under `seq` and removes the record unless it
    // stays for more answers. False when there is no such record (the answer is dropped).
    bool Dispatch(uint32_t seq, uint8_t* body, uint32_t size, uint16_t ack);
    // Link closed: every record gets one last answer without data and is removed.
    void Drain();
    std::size_t Size() const;

    // The hand-over rules, without the table (exposed for tests).
    static void HandOver(const RequestRecord& record, uint8_t* body, uint32_t size, uint16_t ack);

private:
    static bool StaysAfterAnswer(const RequestRecord& record);

    // Guards m_records and is held while callbacks run. Recursive, and callbacks get a
    // copy of their record, so that a callback that removes its own record cannot break
    // the dispatch around it.
    mutable std::recursive_mutex m_lock;
    std::map<uint32_t, RequestRecord> m_records;
};

}  // namespace vnnet

#endif
