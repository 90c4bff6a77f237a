#ifndef VN_ONVIF_PARAM_DELIVERY_H
#define VN_ONVIF_PARAM_DELIVERY_H

#include <cstddef>

#include "VNNet.h"

// How the imaging and motion mappers hand records to their callers and take them back.
// Caller buffers and sizes are checked here, so a short record or a missing list fails the
// request instead of being read or written past its end.

// Hands the filled record to the list callback, if one is set. A caller element size
// larger than the record gets a zero-padded copy of that size; a smaller one (not 0) fails.
bool DeliverElement(const VNNetQueryParamParam* param, const void* record, std::size_t size);

// Copies the filled record into the caller's element buffer. Fails without a buffer, with
// no room for one element or with an element size below the record's.
bool CopyElement(const VNNetQueryParamParamEx* param, const void* record, std::size_t size);

// The first list record of a write, when there is one and its StructSize covers at least
// `needed` bytes; otherwise null.
const void* FirstElement(const VNNetSetParamParam* param, std::size_t needed);

#endif
