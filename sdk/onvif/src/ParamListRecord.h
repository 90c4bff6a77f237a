#ifndef VN_ONVIF_PARAM_LIST_RECORD_H
#define VN_ONVIF_PARAM_LIST_RECORD_H

#include <cstddef>

#include "VNNet.h"

// The one-channel list records of the mappers that answer through the list callback and
// write from the first list record: the checks that keep a short caller record from being
// read or written past its end.

// Whether the caller's element size can take a record of `size` bytes (0 states none); an
// element size beyond any record is taken as the caller's mistake.
bool ListRecordFits(const VNNetQueryParamParam* param, std::size_t size);

// Hands the filled record to the list callback, if there is one. A caller that expects
// longer elements gets the record followed by zero bytes.
void DeliverListRecord(const VNNetQueryParamParam* param, const void* record, std::size_t size);

// Copies the filled record into the first element of the caller's list buffer (the
// query-ex form). Fails without a buffer, with no room for one element or with an element
// size below the record's.
bool CopyListRecord(const VNNetQueryParamParamEx* param, const void* record, std::size_t size);

// The first record of a write's list, or null when there is no list, the count is 0, or
// the record's own StructSize (when set) says it is shorter than the `size` bytes the
// mapper reads.
const void* FirstListRecord(const VNNetSetParamParam* param, std::size_t size);

#endif
