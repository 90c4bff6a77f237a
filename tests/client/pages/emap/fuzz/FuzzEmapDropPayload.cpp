// Arbitrary bytes as the channel payload of a drop on a map: only exactly one big-endian 64-bit
// value is read, as the channel's ID, and the drop looks that ID up in the tree; nothing in the
// bytes is ever used as an address.
#include <QMimeData>

#include <cstdint>
#include <cstdlib>

#include "VNEditEmapWidget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray payload(reinterpret_cast<const char*>(data), int(size));
    quint64 id = 0;
    const bool read = VNEditEmapWidget::readChannelPayload(payload, &id);
    if (read != (size == 8)) std::abort();
    if (read) {
        quint64 expected = 0;
        for (size_t i = 0; i < 8; ++i) expected = (expected << 8) | data[i];
        if (id != expected) std::abort();
        if (VNEditEmapWidget::channelPayload(id) != payload) std::abort();
    }
    QMimeData mime;
    mime.setData(QStringLiteral("application/x-other"), payload);
    if (VNEditEmapWidget::readChannelPayload(&mime, &id)) std::abort();  // another format
    mime.setData(QLatin1String(VNEditEmapWidget::kDragFormat), payload);
    if (VNEditEmapWidget::readChannelPayload(&mime, &id) != read) std::abort();
    return 0;
}
