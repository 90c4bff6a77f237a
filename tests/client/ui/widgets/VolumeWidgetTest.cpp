// Sound on/off and volume: what the speaker button and the slider report, in order.
#include "VnVolumeWidget.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QToolButton>

namespace {

// Checks what the volume widget reports when the slider or the speaker button is used. Both
// signals are written to one log, so the tests can compare their order as well as their content.
// Most tests act on a child control, compare the log, and clear it before the next step so that
// earlier signals do not count.
class VolumeWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QObject::connect(&w, &VnVolumeWidget::SoundControlReq,
                         [this](bool on) { log << QStringLiteral("sound %1").arg(on ? "on" : "off"); });
        QObject::connect(&w, &VnVolumeWidget::setVolumeReq,
                         [this](int v) { log << QStringLiteral("volume %1").arg(v); });
        slider = w.findChild<QSlider *>(QStringLiteral("m_sldVolume"));
        label = w.findChild<QLabel *>(QStringLiteral("m_LabValue"));
        button = w.findChild<QToolButton *>(QStringLiteral("m_btnSound"));
        ASSERT_TRUE(slider && label && button);
    }

    VnVolumeWidget w;
    QStringList log;
    QSlider *slider = nullptr;
    QLabel *label = nullptr;
    QToolButton *button = nullptr;
};

TEST_F(VolumeWidget, StartsOffAtTwentyFive)
{
    EXPECT_FALSE(w.isSoundOn());
    EXPECT_EQ(slider->value(), 25);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 100);
    EXPECT_EQ(label->text(), QStringLiteral("25"));
}

TEST_F(VolumeWidget, SliderSwitchesSoundAndSendsVolume)
{
    // The sound starts off, so leaving 25 for 40 first switches it on and then sends the volume.
    slider->setValue(40);
    EXPECT_EQ(log, (QStringList{"sound on", "volume 40"}));
    EXPECT_EQ(label->text(), QStringLiteral("40"));
    log.clear();

    // The sound is already on, so only the volume is sent.
    slider->setValue(60);
    EXPECT_EQ(log, (QStringList{"volume 60"}));
    log.clear();

    slider->setValue(0);
    // Zero is reported as sound off alone; no "volume 0" is sent, though volume() does become 0.
    EXPECT_EQ(log, (QStringList{"sound off"}));
    EXPECT_EQ(w.volume(), 0);
    EXPECT_FALSE(w.isSoundOn());
    log.clear();

    slider->setValue(5);
    slider->setValue(0);
    w.setBtnStatus(false);
    log.clear();
    // After being switched off again, the smallest step above zero still brings the sound back on.
    slider->setValue(1);
    slider->setValue(0);
    EXPECT_EQ(log, (QStringList{"sound on", "volume 1", "sound off"}));
}

TEST_F(VolumeWidget, SliderToZeroWhileOffSaysNothing)
{
    slider->setValue(0);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(label->text(), QStringLiteral("0"));
}

TEST_F(VolumeWidget, ButtonTogglesWithoutMovingTheSlider)
{
    button->click();
    button->click();
    EXPECT_EQ(log, (QStringList{"sound on", "sound off"}));
    EXPECT_EQ(slider->value(), 25);
}

TEST_F(VolumeWidget, ResetIsSilent)
{
    slider->setValue(70);
    log.clear();
    w.Reset();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(slider->value(), 25);
    EXPECT_EQ(label->text(), QStringLiteral("25"));
    EXPECT_FALSE(w.isSoundOn());
    // The slider is back at 25 while volume() still gives 70, so the two may differ after a reset.
    EXPECT_EQ(w.volume(), 70) << "the stored volume survives a reset";

    // setBtnStatus() changes the state without sending a request, unlike a click.
    w.setBtnStatus(true);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(w.isSoundOn());
}

} // namespace
