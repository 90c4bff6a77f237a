// P2P status texts: only a later "success" asks for the P2P devices to reconnect.
#include "P2PStatusWatch.h"

#include <gtest/gtest.h>

namespace {

// Each case feeds a series of texts to one watch. A reset needs a non-empty stored status and
// "success" in the new text: "connecting" is stored and gives false, then "p2p success" gives
// true. With an empty text first, the following "success" still gives false.
TEST(P2PStatusWatch, OnlyALaterSuccessResetsTheConnections)
{
    struct Step {
        QString text;
        bool reset;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"a first success resets nothing", {{QStringLiteral("connect success"), false}}},
        {"a success after another status resets",
         {{QStringLiteral("connecting"), false}, {QStringLiteral("p2p success"), true}}},
        {"every later success resets",
         {{QStringLiteral("success"), false}, {QStringLiteral("success"), true}, {QStringLiteral("success"), true}}},
        {"the match is case-sensitive",
         {{QStringLiteral("up"), false}, {QStringLiteral("SUCCESS"), false}, {QStringLiteral("Success"), false}}},
        {"a text without success only replaces the stored one",
         {{QStringLiteral("up"), false}, {QStringLiteral("lost"), false}}},
        {"an empty first status does not count as one",
         {{QString(), false}, {QStringLiteral("success"), false}}},
        {"odd bytes are plain text",
         {{QString::fromLatin1("\xff\xfe{\"", 4), false}, {QString(QChar(0)) + QStringLiteral("success"), true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new watch for each case, since a status left from the case before would turn a first
        // success into a later one.
        P2PStatusWatch watch;
        for (const Step& step : c.steps) {
            EXPECT_EQ(watch.update(step.text), step.reset) << step.text.toStdString();
            // The text is stored whatever update() returned, even when it is empty.
            EXPECT_EQ(watch.lastStatus(), step.text);
        }
    }
}

}  // namespace
