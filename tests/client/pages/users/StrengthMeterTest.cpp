// The strength meter's judgement of a password and the bars it lights.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QWidget>

#include "Widget_CipherStrength.h"

namespace {

struct LevelCase {
    const char* text;
    int level;
};

TEST(StrengthMeter, JudgesLengthThenKindsOfCharacters)
{
    const LevelCase cases[] = {
        {"", 0},
        {"aB1", 1},         // three kinds, too short
        {"aB1#xY2", 1},     // all four kinds in seven characters
        {"abcdefgh", 1},    // one kind
        {"ABCDEFGH", 1},
        {"abcdefg1", 2},    // lower and digit
        {"abcdefg.", 2},    // lower and other
        {"Abcdefg1", 3},    // upper, lower, digit
        {"aB1#xY2z", 3},    // the seven above and one more
        {"ABC123!!", 3},    // upper, digit, other
        {"12345678", 1},
    };
    for (const LevelCase& c : cases) {
        EXPECT_EQ(Widget_CipherStrength::levelOf(QString::fromUtf8(c.text)), c.level) << c.text;
    }
    // A non-Latin script counts as one kind, the "other" one.
    EXPECT_EQ(Widget_CipherStrength::levelOf(QStringLiteral("ääääääää")), 1);
    EXPECT_EQ(Widget_CipherStrength::levelOf(QStringLiteral("äääääää1")), 2);
}

// The bars' colours, left to right, as the operator sees them.
QStringList barColours(const Widget_CipherStrength& meter)
{
    QStringList colours;
    for (const QWidget* bar : meter.findChildren<QWidget*>(QStringLiteral("Widget_Password_Level"))) {
        static const QRegularExpression rgb(QStringLiteral("rgb\\([0-9,]+\\)"));
        colours << rgb.match(bar->styleSheet()).captured(0);
    }
    return colours;
}

TEST(StrengthMeter, LightsTheBarsOfEachLevel)
{
    Widget_CipherStrength meter;
    ASSERT_EQ(meter.findChildren<QWidget*>(QStringLiteral("Widget_Password_Level")).size(), 3);
    const QString grey = "rgb(231,233,234)";
    const QString red = "rgb(228,51,51)";
    const QString yellow = "rgb(255,210,55)";
    const QString green = "rgb(80,198,100)";
    EXPECT_EQ(barColours(meter), QStringList({grey, grey, grey}));

    const struct {
        const char* text;
        QStringList bars;
    } cases[] = {
        {"abc", {red, grey, grey}},
        {"abcdefg1", {yellow, yellow, grey}},
        {"Abcdefg1", {green, green, green}},
        {"", {grey, grey, grey}},
    };
    for (const auto& c : cases) {
        meter.onPasswordEditTextChange(QString::fromLatin1(c.text));
        EXPECT_EQ(barColours(meter), c.bars) << c.text;
    }
    meter.SetPasswordLevel(7);
    EXPECT_EQ(barColours(meter), QStringList({grey, grey, grey}));
}

}  // namespace
