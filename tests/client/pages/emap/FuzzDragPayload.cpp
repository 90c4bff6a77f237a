// The channel drag payload reader under arbitrary bytes: it accepts exactly the payloads the
// writer makes, and what it reads writes back to the same bytes.

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

#include "VNEmapDragPayload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray payload(reinterpret_cast<const char*>(data), int(size));
    quint64 id = 0;
    if (VNEmapDragPayload::decode(payload, &id)) {
        if (id == 0 || VNEmapDragPayload::encode(id) != payload) std::abort();
    } else if (size == 8 && payload != QByteArray(8, '\0')) {
        std::abort();
    }
    return 0;
}
