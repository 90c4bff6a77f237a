#ifndef VN_ONVIF_PARAM_HELPERS_H
#define VN_ONVIF_PARAM_HELPERS_H

#include <cstdint>

#include <boost/date_time/local_time/local_time.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

// Local time of a UTC time point in a POSIX zone; special values (and a missing zone) come
// back unchanged.
boost::posix_time::ptime get_utc_to_local(const boost::posix_time::ptime& utc,
                                          const boost::local_time::time_zone_ptr& zone);
// UTC of a local time in a zone; not-a-date-time when the local time does not exist or is
// ambiguous there because of a daylight-saving change.
boost::posix_time::ptime get_local_to_utc(const boost::posix_time::ptime& local,
                                          const boost::local_time::time_zone_ptr& zone);
// The byte with its bit order reversed: bit 0 becomes bit 7. Cameras send cell masks with
// the first cell in the high bit.
uint8_t Byte_Change(uint8_t byte);

#endif
