// The play time texts of the player as the window reads them: the wall-clock fields, kept as
// they are (as UTC) also in the hours that summer time skips or repeats in this zone, and
// nothing for a text of any other shape.

#include <gtest/gtest.h>

#include "LocalVideoTestSupport.h"
#include "Widget_LocalPlayback_Video.h"

namespace {

TEST(LocalVideoTimeText, TheFieldsOfATextAreTheTimeAsUtc)
{
    ASSERT_TRUE(lpvtest::kZoneSet);
    const char* const kept[] = {
        "2024-07-15 08:15:00",
        "2026-03-29 02:30:00",  // skipped by the zone's clocks
        "2026-10-25 02:30:00",  // repeated by the zone's clocks
        "2024-02-29 23:59:59",
    };
    for (const char* text : kept) {
        const QDateTime t = Widget_LocalPlayback_Video::playTimeOf(QString::fromLatin1(text));
        EXPECT_EQ(t.timeSpec(), Qt::UTC) << text;
        EXPECT_EQ(t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), QLatin1String(text));
    }
    const char* const refused[] = {
        "",
        "0000-00-00 00:00:00",
        "2024-07-15 08:15",
        "2024-07-15T08:15:00",
        "2024-07-15 08:15:00 ",
        "2024-13-01 00:00:00",
        "2023-02-29 00:00:00",
        "2024-07-15 24:00:00",
        "2024-07-15 08:60:00",
        "abcd-ef-gh ij:kl:mn",
        "2024-07-15\n08:15:00",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(Widget_LocalPlayback_Video::playTimeOf(QString::fromLatin1(text)).isValid()) << text;
    }
}

}  // namespace
