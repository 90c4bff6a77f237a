// The channel drag payload: the 64-bit id written big-endian and read back, and payloads of
// any other size or a zero id refused.

#include <gtest/gtest.h>

#include <QMimeData>

#include "VNEmapDragPayload.h"

// The id 3 used further down is valid, so the two refusals before it come from the format name and
// the null pointer.
TEST(EmapDragPayload, CarriesTheWhole64BitIdAndRefusesAnythingElse)
{
    // The middle value sets bits in both 32-bit halves, so a writer or reader that went through a
    // 32-bit type would return 7 for it.
    for (quint64 id : {quint64(1), (quint64(1) << 32) + 7, ~quint64(0)}) {
        const QByteArray payload = VNEmapDragPayload::encode(id);
        ASSERT_EQ(payload.size(), 8);
        EXPECT_EQ(quint8(payload.at(7)), quint8(id & 0xFF));  // big-endian
        quint64 read = 0;
        ASSERT_TRUE(VNEmapDragPayload::decode(payload, &read));
        EXPECT_EQ(read, id);
    }
    // Starts at 5 so that the check after the four refusals shows a refused payload leaves the
    // output as it was.
    quint64 read = 5;
    EXPECT_FALSE(VNEmapDragPayload::decode(QByteArray(), &read));
    EXPECT_FALSE(VNEmapDragPayload::decode(QByteArray(7, '\1'), &read));
    EXPECT_FALSE(VNEmapDragPayload::decode(QByteArray(9, '\1'), &read));
    EXPECT_FALSE(VNEmapDragPayload::decode(QByteArray(8, '\0'), &read));
    EXPECT_EQ(read, 5u);

    QMimeData other;
    other.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), VNEmapDragPayload::encode(3));
    EXPECT_FALSE(VNEmapDragPayload::read(&other, &read));
    EXPECT_FALSE(VNEmapDragPayload::read(nullptr, &read));
    QMimeData ours;
    ours.setData(QStringLiteral("DragChannel_emap"), VNEmapDragPayload::encode(3));
    EXPECT_TRUE(VNEmapDragPayload::read(&ours, &read));
    EXPECT_EQ(read, 3u);
}
