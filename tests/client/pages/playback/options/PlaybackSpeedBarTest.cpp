// The speed step bar: one checked button at a time, a click reports its step, and the page's
// SetCurPlaySpeed moves the check without a report (unknown steps mean normal speed).
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "SSToolButton.h"
#include "Widget_Playback_PlayControl.h"

namespace {

const char* const kButtons[] = {"m_pBtnSlower_16", "m_pBtnSlower_8", "m_pBtnSlower_4", "m_pBtnSlower_2", "m_pBtnNormal",
                                "m_pBtnFaster_2",  "m_pBtnFaster_4", "m_pBtnFaster_8", "m_pBtnFaster_16"};

struct Bar {
    Bar()
    {
        bar.show();
        for (const char* name : kButtons) {
            buttons.append(bar.findChild<SSToolButton*>(QLatin1String(name)));
        }
    }
    // The step whose button is checked, 0 when none, -1 when more than one.
    int checkedStep() const
    {
        int step = 0;
        for (int i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->isChecked()) {
                step = step == 0 ? i + 1 : -1;
            }
        }
        return step;
    }
    Widget_Playback_PlayControl bar;
    QList<SSToolButton*> buttons;
    QSignalSpy spy{&bar, &Widget_Playback_PlayControl::updatePlaySpeed};
};

TEST(PlaybackSpeedBar, ClickReportsItsStepAndChecksOnlyItsButton)
{
    Bar b;
    ASSERT_EQ(b.buttons.size(), 9);
    ASSERT_FALSE(b.buttons.contains(nullptr));
    EXPECT_EQ(b.bar.windowFlags() & Qt::Popup, Qt::Popup);
    EXPECT_EQ(b.checkedStep(), 5) << "a new bar plays at normal speed";
    for (int step : {1, 2, 3, 4, 6, 7, 8, 9, 5, 5}) {
        QTest::mouseClick(b.buttons[step - 1], Qt::LeftButton);
        ASSERT_FALSE(b.spy.isEmpty()) << step;
        EXPECT_EQ(b.spy.takeLast().at(0).value<uchar>(), uchar(step));
        EXPECT_EQ(b.checkedStep(), step) << "the already checked button stays checked";
    }
}

TEST(PlaybackSpeedBar, SetCurPlaySpeedChecksWithoutReporting)
{
    Bar b;
    struct Case {
        unsigned char step;
        int checked;
    };
    const Case cases[] = {{1, 1}, {9, 9}, {0, 5}, {4, 4}, {10, 5}, {7, 7}, {255, 5}, {6, 6}, {5, 5}};
    for (const Case& c : cases) {
        b.bar.SetCurPlaySpeed(c.step);
        EXPECT_EQ(b.checkedStep(), c.checked) << int(c.step);
    }
    EXPECT_EQ(b.spy.count(), 0);
}

}  // namespace
