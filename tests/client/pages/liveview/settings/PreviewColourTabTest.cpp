// The colour tab on the dialog's form: slider ranges by device, loading without sending,
// one set per changed value, the restore of the default colours and bad answers.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include "PreviewColourTab.h"
#include "SettingTestSupport.h"

namespace settingtest {
namespace {

// Moves values through the tab in both directions and checks what reaches the screen and what
// reaches the device. An answer enters through applyAnswer, which fills the sliders and spin
// boxes; a slider move reaches change through the connections made in SetUp and waits as a pending
// key. The tests call sendPending by hand, and it adds one entry to log.paramSets per pending key,
// after which setAnswered takes the results in the order of sending. Tests that edit values load
// an answer first, so the other three values in a set are known.
class ColourTabTest : public SettingFixture
{
protected:
    void SetUp() override
    {
        SettingFixture::SetUp();
        device = AddCamera(7, false);
        tab = new PreviewColourTab(&form.ui, &form.widget);
        tab->initWidgets();
        tab->bind(device->facade, device->ch(1), &form.widget);
        // As the dialog connects them.
        for (int key : {PreviewColourValues::kKeyChroma, PreviewColourValues::kKeyBrightness,
                        PreviewColourValues::kKeyContrast, PreviewColourValues::kKeySaturation}) {
            // Connected last, so nothing initWidgets or bind does to a slider can be queued as an
            // operator's change. Only the sliders are connected; a spin box edit gets here through
            // the slider it moves.
            QObject::connect(tab->sliderOf(key), &QSlider::valueChanged, tab, [this, key] { tab->change(key); });
        }
    }

    // Same order as the parameters of answer() and as boxes(), so index i is the same value in all
    // three; the loading test relies on this.
    QList<QSlider*> sliders() const
    {
        return {form.ui.mColorSlider, form.ui.mBrightnessSlider, form.ui.mContrastSlider, form.ui.mSaturationSlider};
    }
    QList<QSpinBox*> boxes() const
    {
        return {form.ui.mColorSpinBox, form.ui.mBrightnessSpinBox, form.ui.mContrastSpinBox, form.ui.mSaturationSpinbox};
    }
    // Carries two keys the tab does not edit, Sharpness and ColorMode, so a test can see that they
    // stay out of the five-key set.
    static QByteArray answer(int chroma, int brightness, int contrast, int saturation)
    {
        return Json(QJsonObject{{"Chroma", chroma},
                                {"Brightness", brightness},
                                {"contrast", contrast},
                                {"saturation", saturation},
                                {"Sharpness", 9},
                                {"ColorMode", 1}});
    }
    // The data of set i, as sent.
    QJsonObject set(size_t i) const { return ObjectOf(log.paramSets.at(i).data); }

    Form form;
    TestDevice* device = nullptr;
    PreviewColourTab* tab = nullptr;
};

// Vendor 1 gets 63 here whatever its type of 3 would give under vendor 0. Under vendor 0, type 0
// gets 63 and types 3, 4 and 6 get 255, while type 1 is decided by the received chroma: 0 gives
// 63, 1 gives 255 and 40 gives 100.
TEST_F(ColourTabTest, TheRangeFollowsTheKindOfDevice)
{
    struct Case {
        int vendor, devType, chroma, maximum;
    } cases[] = {
        {1, 3, 0, 63},  {0, 0, 0, 63},   {0, 1, 0, 63}, {0, 1, 1, 255}, {0, 1, 40, 100}, {0, 3, 0, 255},
        {0, 4, 0, 255}, {0, 6, 200, 255}, {0, 2, 1, 99}, {0, 5, 1, 99},  {0, 7, 1, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vendor " << c.vendor << " type " << c.devType << " chroma " << c.chroma);
        // 99 is a marker that no rule sets, so the rows expecting 99 (types 2, 5 and 7) prove that
        // the range was left alone, and the other rows cannot pass on the previous case's maximum.
        for (QSlider* s : sliders()) s->setMaximum(99);
        for (QSpinBox* b : boxes()) b->setMaximum(99);
        // Changed after bind on purpose: the range has to come from the device's fields as they
        // are when the answer is applied.
        device->dev->FactoryType = c.vendor;
        device->dev->m_devType = c.devType;
        ASSERT_TRUE(tab->applyAnswer(answer(c.chroma, 2, 3, 4)));
        for (QSlider* s : sliders()) {
            EXPECT_EQ(s->maximum(), c.maximum);
            EXPECT_EQ(s->minimum(), 0);
        }
        for (QSpinBox* b : boxes()) EXPECT_EQ(b->maximum(), c.maximum);
    }
}

TEST_F(ColourTabTest, LoadingShowsTheValuesAndSendsNothing)
{
    QSignalSpy closing(tab, &PreviewColourTab::closeEnabled);
    // Disabled first, so the check below shows that applying the answer enables the group.
    form.ui.groupBox_rgb->setEnabled(false);
    ASSERT_TRUE(tab->applyAnswer(answer(10, 20, 30, 40)));
    EXPECT_TRUE(form.ui.groupBox_rgb->isEnabled());
    const int expected[] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sliders()[i]->value(), expected[i]);
        EXPECT_EQ(boxes()[i]->value(), expected[i]);
    }
    EXPECT_TRUE(tab->pendingKeys().isEmpty());
    EXPECT_EQ(closing.count(), 0);
    EXPECT_EQ(tab->sendPending(), 0);
    EXPECT_TRUE(log.paramSets.empty());
}

TEST_F(ColourTabTest, EveryValueChangedWithinOneTickGoesOutUnderItsOwnKey)
{
    ASSERT_TRUE(tab->applyAnswer(answer(10, 20, 30, 40)));
    QSignalSpy closing(tab, &PreviewColourTab::closeEnabled);
    form.ui.mBrightnessSlider->setValue(120);
    form.ui.mContrastSpinBox->setValue(130);  // the spin box moves its slider
    for (int v = 41; v <= 50; ++v) form.ui.mSaturationSlider->setValue(v);
    form.ui.mBrightnessSlider->setValue(121);
    // One signal per slider change, not per key: brightness 120, contrast 130, ten saturation
    // steps from 41 to 50, then brightness 121, which makes 13.
    EXPECT_EQ(closing.count(), 13);
    EXPECT_FALSE(closing.first().first().toBool());

    ASSERT_EQ(tab->sendPending(), 3);
    ASSERT_EQ(log.paramSets.size(), 3u);
    // In the order of each value's last change, each with all four current values.
    const int keys[] = {2, 3, 1};
    // Brightness was changed first but again at the end, so its key 1 moves behind contrast (2)
    // and saturation (3). Because a set is built at sending time, even the first one carries the
    // final 121 and 50.
    for (size_t i = 0; i < 3; ++i) {
        const QJsonObject data = set(i);
        EXPECT_EQ(data.value("key").toInt(), keys[i]);
        EXPECT_EQ(data.value("Chroma").toInt(), 10);
        EXPECT_EQ(data.value("Brightness").toInt(), 121);
        EXPECT_EQ(data.value("contrast").toInt(), 130);
        EXPECT_EQ(data.value("saturation").toInt(), 50);
        EXPECT_EQ(data.size(), 5);
        EXPECT_EQ(log.paramSets[i].type, 508);
        EXPECT_EQ(ObjectOf(log.paramSets[i].message), (QJsonObject{{"message", 508}, {"type", 1}, {"data", ""}}));
    }
    EXPECT_EQ(tab->sendPending(), 0);
    EXPECT_EQ(log.paramSets.size(), 3u);
}

TEST_F(ColourTabTest, RestoringDefaultsReadsTheValuesAgainOnlyAfterTheRestoreSucceeded)
{
    ASSERT_TRUE(tab->applyAnswer(answer(10, 20, 30, 40)));
    form.ui.mColorSlider->setValue(11);
    tab->SetDefault();
    EXPECT_FALSE(form.ui.m_pBtnDefault->isEnabled());
    ASSERT_EQ(tab->sendPending(), 2);
    EXPECT_EQ(set(1).value("key").toInt(), 6);
    // Forgets earlier queries, so the count below covers only the read that follows the restore.
    log.paramQueries.clear();
    // The chroma set's answer comes first: no read yet.
    EXPECT_TRUE(tab->setAnswered(0));
    EXPECT_TRUE(log.paramQueries.empty());
    // The second answer belongs to the restore, key 6, which was sent after the chroma change;
    // answers carry no key here and are matched by order alone.
    EXPECT_TRUE(tab->setAnswered(0));
    ASSERT_EQ(log.paramQueries.size(), 1u);
    EXPECT_EQ(log.paramQueries[0].type, 508);
    ASSERT_TRUE(tab->applyAnswer(answer(50, 51, 52, 53)));
    EXPECT_EQ(form.ui.mColorSlider->value(), 50);
    EXPECT_EQ(form.ui.mSaturationSpinbox->value(), 53);
    EXPECT_TRUE(form.ui.m_pBtnDefault->isEnabled());
    EXPECT_TRUE(tab->pendingKeys().isEmpty());
    // Nothing outstanding: a further answer is none of this tab's.
    EXPECT_FALSE(tab->setAnswered(0));
}

TEST_F(ColourTabTest, AFailedRestoreLeavesTheButtonOffAndReadsNothing)
{
    ASSERT_TRUE(tab->applyAnswer(answer(10, 20, 30, 40)));
    tab->SetDefault();
    ASSERT_EQ(tab->sendPending(), 1);
    log.paramQueries.clear();
    // A negative result still counts as this tab's answer, hence true, but it triggers no read,
    // and without a new answer the button stays off.
    EXPECT_TRUE(tab->setAnswered(-1));
    EXPECT_TRUE(log.paramQueries.empty());
    EXPECT_FALSE(form.ui.m_pBtnDefault->isEnabled());
    EXPECT_EQ(form.ui.mBrightnessSlider->value(), 20);
}

TEST_F(ColourTabTest, AnswersWithoutValuesLeaveTheTabAsItWas)
{
    form.ui.groupBox_rgb->setEnabled(false);
    // Covers plain error words, an object without keys, JSON that is no object, empty text and
    // JSON cut off in the middle.
    for (const QByteArray& bad : {QByteArray("err"), QByteArray("no_right"), QByteArray("{}"), QByteArray("[1,2]"),
                                  QByteArray(""), QByteArray("{\"Chroma\":")}) {
        EXPECT_FALSE(tab->applyAnswer(bad)) << bad.constData();
        EXPECT_FALSE(form.ui.groupBox_rgb->isEnabled());
        EXPECT_FALSE(tab->received());
    }
    // Values of the wrong type or range read 0 or keep their low byte.
    ASSERT_TRUE(tab->applyAnswer(R"({"Chroma":"12","Brightness":1e30,"contrast":-1,"saturation":300})"));
    // The text "12" is not converted and 1e30 does not fit an int, so both read 0. The other two
    // are cut to eight bits: -1 becomes 255 and 300 becomes 300 - 256 = 44.
    EXPECT_EQ(tab->values().Chroma, 0);
    EXPECT_EQ(tab->values().Brightness, 0);
    EXPECT_EQ(tab->values().contrast, 255);
    EXPECT_EQ(tab->values().saturation, 44);
}

TEST(ColourValues, AClickSetsTheValueUnderThePointerTruncated)
{
    // The pointer's share of the width is applied to the span and added to the minimum: 255 * 100
    // / 200 = 127.5 gives 127, and 1 + 9 * 199 / 200 = 9.955 gives 9. A width of 0 must not be
    // divided by and gives 0 here.
    EXPECT_EQ(PreviewColourValues::clickValue(0, 255, 100, 200), 127);
    EXPECT_EQ(PreviewColourValues::clickValue(1, 100, 0, 200), 1);
    EXPECT_EQ(PreviewColourValues::clickValue(1, 10, 199, 200), 9);
    EXPECT_EQ(PreviewColourValues::clickValue(0, 99, 10, 0), 0);
}

}  // namespace
}  // namespace settingtest
