// Arbitrary bytes as the channel payload of a drop on a map: only exactly one big-endian,
// non-zero 64-bit value is read, as the channel's ID (which the drop then looks up in the
// tree); nothing in the bytes is ever used as an address, and other formats are not read.
#include <QMimeData>

#include <cstdint>
#include <cstdlib>

#include "VNEmapDragPayload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray payload(reinterpret_cast<const char*>(data), int(size));
    quint64 expected = 0;
    for (size_t i = 0; i < size && i < 8; ++i) expected = (expected << 8) | data[i];
    quint64 id = 0;
    const bool read = VNEmapDragPayload::decode(payload, &id);
    if (read != (size == 8 && expected != 0)) std::abort();
    if (read && (id != expected || VNEmapDragPayload::encode(id) != payload)) std::abort();
    QMimeData mime;
    mime.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), payload);
    if (VNEmapDragPayload::read(&mime, &id)) std::abort();
    mime.setData(VNEmapDragPayload::kMimeFormat, payload);
    quint64 fromMime = 0;
    if (VNEmapDragPayload::read(&mime, &fromMime) != read || (read && fromMime != expected)) std::abort();
    return 0;
}
