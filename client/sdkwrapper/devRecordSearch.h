#pragma once

// The record searches of the device facade: a month's recording days and a day's record
// files, started through the vendor dispatch with the session record that vnDev registered
// for them, and the batch callback through which a day search's texts arrive. vnDev keeps
// the registration and removal of the records and forwards its search operations here.
//
// Locks: the batch callback reads the session registry and posts under a shared hold of
// devBase::m_mutex, like every session callback; the starts and the stop take no lock.

#include <cstdint>

#include "SessionRecord.h"

class devRecordSearch
{
public:
    // Starts the search on `device` of `vendor`; the SDK's handle, or null. `record` is the
    // user data of the search's callbacks and must be registered before the call.
    static void* startByMonth(unsigned vendor, void* device, const char* json, SessionRecord* record);
    static void* startByDay(unsigned vendor, void* device, const char* json, SessionRecord* record);
    // Ends the search's job; the caller frees its record afterwards.
    static void stop(unsigned vendor, void* handle);

    // A day search's texts several at a time (a device reply's records and the null that
    // ends it): posted to the receiver as one QDevDataBatchEvent of the search's kind, the
    // texts in the order given.
    static void batchCallback(const char* const* texts, uint32_t count, void* user);
};
