#ifndef VN_ONVIF_IO_SERVICE_ASSERT_DISPATCH_H
#define VN_ONVIF_IO_SERVICE_ASSERT_DISPATCH_H

namespace hl {
namespace io_service_detail {

// Start-up check of the SDK's worker: a dispatch made on the worker must run inline,
// which the sync dispatch relies on.
class io_service_assert_dispatch {
public:
    io_service_assert_dispatch();
    static void check_dispatch();
};

} // namespace io_service_detail
} // namespace hl

#endif
