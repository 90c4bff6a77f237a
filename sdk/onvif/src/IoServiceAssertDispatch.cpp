/*
 * Posts a check to the SDK's worker without waiting for it; there, dispatch must set the local
 * flag before it returns.
 */
#include "IoServiceAssertDispatch.h"

#include <cassert>

#include "IoService.h"

namespace hl {
namespace io_service_detail {

io_service_assert_dispatch::io_service_assert_dispatch()
{
    sdk_io_service().post([] { check_dispatch(); });
}

void io_service_assert_dispatch::check_dispatch()
{
    bool dispatched = false;
    sdk_io_service().dispatch([&dispatched] { dispatched = true; });
    assert(dispatched && "dispatched");
    (void)dispatched;
}

} // namespace io_service_detail
} // namespace hl
