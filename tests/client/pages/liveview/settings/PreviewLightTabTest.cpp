// The light tab on the dialog's form: which rows a camera and a recorder get, the light level
// table, the record the operator's changes send back, the strobe frequency's key and bad answers.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>

#include "PreviewLightTab.h"
#include "SettingTestSupport.h"

namespace settingtest {
namespace {

// Checks that the tab keeps one record of the device's light and siren state and sends it back
// whole after an edit. applyAnswer fills the record and the widgets; the slots connected in make
// change the record, and pendingData shows what would be sent next, empty while nothing was
// edited. Several edits before sendPending merge into a single set, unlike the colour tab's one
// set per key. A test calls make first, since the device and tab are null until then, and the flag
// it passes decides which rows and which way of setting the light value apply.
class LightTabTest : public SettingFixture
{
protected:
    // Not a SetUp override, because the tests need different devices. setUp runs before the
    // connections, so filling the boxes and setting slider ranges cannot be taken for an edit.
    void make(bool ipc)
    {
        device = ipc ? AddCamera(7, true) : AddRecorder(8, 3, 0);
        tab = new PreviewLightTab(&form.ui, &form.widget);
        tab->initWidgets();
        tab->bind(device->facade, device->ch(1), &form.widget);
        tab->setUp(ipc);
        Ui_PreviewVideoSetting& ui = form.ui;
        QObject::connect(ui.m_pLightControl, &QComboBox::currentTextChanged, tab, &PreviewLightTab::lightSwitchChanged);
        QObject::connect(ui.m_pSetLightValue, &QSlider::valueChanged, tab, &PreviewLightTab::lightValueMoved);
        QObject::connect(ui.m_pSirenControl, &QComboBox::currentTextChanged, tab, &PreviewLightTab::sirenSwitchChanged);
        QObject::connect(ui.m_pSetSirenValue, &QSlider::valueChanged, tab, &PreviewLightTab::sirenVolumeMoved);
        // The casts give the braced list one element type, which the loop needs if the form
        // declares these boxes with different classes. All three share one slot, so a change of
        // any of them goes through the same code.
        for (QComboBox* box : {static_cast<QComboBox*>(ui.combox_lightMode), static_cast<QComboBox*>(ui.combox_Lightlevel),
                               static_cast<QComboBox*>(ui.combox_StrobeFrequency)}) {
            QObject::connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), tab,
                             &PreviewLightTab::SetLightComboxParams);
        }
    }
    // SirenTime is left out on purpose; the recorder test uses the gap to see how a missing key is
    // sent back.
    static QByteArray answer(int floodValue, int flashFrequency = 0)
    {
        return Json(QJsonObject{{"chn", 1},
                                {"IntCrossSwitch", 3},
                                {"PreviewAudioEnable", 1},
                                {"FloodLightMode", 0},
                                {"FloodLightValue", floodValue},
                                {"AudioAlarmSwitch", 0},
                                {"FlashLight", 1},
                                {"FlashFrequency", flashFrequency},
                                {"LineOutVolume", 4},
                                {"OnvifVersion", 2},
                                {"SirenSwitch", 0},
                                {"SirenValue", 6}});
    }
    QJsonObject pending() const { return ObjectOf(tab->pendingData()); }
    // Lists the rows in the order of the table below, not of the layout, so expected lists must
    // follow the table.
    QStringList shownRows() const
    {
        QStringList out;
        const Ui_PreviewVideoSetting& ui = form.ui;
        const std::pair<QWidget*, const char*> rows[] = {
            {ui.m_pLightControl, "switch"},     {ui.m_pSirenLevelFrame, "value"}, {ui.combox_Lightlevel, "level"},
            {ui.combox_lightMode, "mode"},      {ui.combox_StrobeFrequency, "strobe"},
            {ui.m_pSirenControl, "siren"},      {ui.m_pLightLevelFrame, "volume"}, {ui.spinBox_SirenDuration, "duration"},
        };
        for (const auto& row : rows) {
            // isVisibleTo asks whether the row would show if the group did, which works although
            // the form is never shown here; isVisible would be false for a row in a hidden window.
            if (row.first->isVisibleTo(ui.groupBox_light)) out << QLatin1String(row.second);
        }
        return out;
    }

    Form form;
    TestDevice* device = nullptr;
    PreviewLightTab* tab = nullptr;
};

TEST_F(LightTabTest, ACameraShowsValueSlidersARecorderLevelsModeAndStrobe)
{
    make(true);
    EXPECT_EQ(shownRows(), (QStringList{"switch", "value", "siren", "volume"}));
    // The same tab is switched from camera to recorder, so setUp has to hide the slider rows as
    // well as show the new ones. The duration row appears in neither list.
    tab->setUp(false);
    EXPECT_EQ(shownRows(), (QStringList{"switch", "level", "mode", "strobe", "siren"}));
    EXPECT_EQ(form.ui.m_pSetLightValue->minimum(), 1);
    EXPECT_EQ(form.ui.m_pSetLightValue->maximum(), 100);
    EXPECT_EQ(form.ui.m_pSetSirenValue->maximum(), 10);
    EXPECT_EQ(form.ui.combox_Lightlevel->itemText(2), Text(104));
    EXPECT_EQ(form.ui.combox_lightMode->itemText(1), Text(124));
}

TEST(LightRecord, LevelsAndTheirValues)
{
    // Pairs sit on both sides of each limit: up to 33 is level 0, up to 66 level 1, up to 100
    // level 2. Anything above 100 falls back to level 0.
    const std::pair<int, int> levels[] = {{0, 0}, {33, 0}, {34, 1}, {66, 1}, {67, 2}, {100, 2}, {101, 0}, {255, 0}};
    for (const auto& l : levels) EXPECT_EQ(PreviewLightRecord::levelOfValue(l.first), l.second) << l.first;
    // A level is sent as a fixed value, and an index outside the list, such as the -1 of a combo
    // box without a selection, gives 10. This table is not the inverse of the one above: level 0
    // sends 40, which reads as level 1.
    const std::pair<int, int> values[] = {{0, 40}, {1, 70}, {2, 90}, {3, 10}, {-1, 10}};
    for (const auto& v : values) EXPECT_EQ(PreviewLightRecord::valueOfLevel(v.first), v.second) << v.first;
}

TEST_F(LightTabTest, ARecorderShowsTheLevelOfItsValueAndSendsTheLevelsValue)
{
    make(false);
    form.ui.groupBox_light->setEnabled(false);
    QSignalSpy closing(tab, &PreviewLightTab::closeEnabled);
    ASSERT_TRUE(tab->applyAnswer(answer(50, 2)));
    EXPECT_TRUE(form.ui.groupBox_light->isEnabled());
    // 50 lies between 34 and 66, so the second level is shown. Selecting it must not rewrite the
    // received value as 70, which is why nothing may be pending below.
    EXPECT_EQ(form.ui.combox_Lightlevel->currentIndex(), 1);
    EXPECT_EQ(form.ui.combox_StrobeFrequency->currentIndex(), 2);
    EXPECT_EQ(form.ui.combox_lightMode->currentIndex(), 1);
    EXPECT_EQ(closing.count(), 0);
    EXPECT_TRUE(tab->pendingData().isEmpty());

    form.ui.combox_Lightlevel->setCurrentIndex(0);
    EXPECT_EQ(pending().value("FloodLightValue").toInt(), 40);
    form.ui.combox_Lightlevel->setCurrentIndex(2);
    EXPECT_EQ(pending().value("FloodLightValue").toInt(), 90);
    // Only the strobe frequency changes: the mode and the level's value go along.
    form.ui.combox_StrobeFrequency->setCurrentIndex(1);
    const QJsonObject data = pending();
    EXPECT_EQ(data.value("FlashFrequency").toInt(), 1);
    EXPECT_FALSE(data.contains("StrobeFrequency"));
    EXPECT_EQ(data.value("FlashLight").toInt(), 1);
    EXPECT_EQ(data.value("FloodLightValue").toInt(), 90);
    // OperBtn names the control used last: 0 for these combo boxes, 1 for the siren and 2 for the
    // light in the camera test.
    EXPECT_EQ(data.value("OperBtn").toInt(), 0);
    EXPECT_EQ(data.value("SirenValue").toInt(), 6);
    EXPECT_EQ(data.value("IntCrossSwitch").toInt(), 3);
    // Keys the answer lacked go back as 0.
    EXPECT_EQ(data.value("SirenTime").toInt(-1), 0);
    EXPECT_EQ(data.size(), 13);
    // Two level changes and one strobe change; loading the answer added none.
    EXPECT_EQ(closing.count(), 3);

    // Three changes within one tick go out as one set of the latest record, without "data".
    ASSERT_EQ(tab->sendPending(), 1);
    ASSERT_EQ(log.paramSets.size(), 1u);
    EXPECT_EQ(ObjectOf(log.paramSets[0].message), (QJsonObject{{"message", 715}, {"type", 1}}));
    EXPECT_EQ(log.paramSets[0].type, 715);
    EXPECT_EQ(ObjectOf(log.paramSets[0].data), data);
    EXPECT_EQ(tab->sendPending(), 0);
    // One set was sent, so one answer is taken; the second call finds nothing outstanding and
    // returns false.
    EXPECT_TRUE(tab->setAnswered());
    EXPECT_FALSE(tab->setAnswered());
}

TEST_F(LightTabTest, TheLightSliderSwitchesTheLightOnAndTheSirenFieldsStayAsTheyWere)
{
    make(true);
    ASSERT_TRUE(tab->applyAnswer(answer(0)));
    // A value of 0 puts the slider at its minimum; the label shows what the device said.
    EXPECT_EQ(form.ui.m_pSetLightValue->value(), 1);
    EXPECT_EQ(form.ui.m_pLabLightValue->text(), QStringLiteral("0"));
    EXPECT_EQ(form.ui.m_pLabSirenValue->text(), QStringLiteral("4"));
    EXPECT_TRUE(tab->pendingData().isEmpty());

    // Moving the volume also switches the siren on: both switch fields become 1 and the combo box
    // follows. OperBtn must still be 1 after that nested change.
    form.ui.m_pSetSirenValue->setValue(7);
    QJsonObject data = pending();
    EXPECT_EQ(data.value("OperBtn").toInt(), 1);
    EXPECT_EQ(data.value("SirenSwitch").toInt(), 1);
    EXPECT_EQ(data.value("AudioAlarmSwitch").toInt(), 1);
    EXPECT_EQ(data.value("LineOutVolume").toInt(), 7);
    EXPECT_EQ(form.ui.m_pSirenControl->currentIndex(), 1);
    EXPECT_EQ(form.ui.m_pLabSirenValue->text(), QStringLiteral("7"));

    // Same pattern for the light: the move sets the mode and its combo box to 1. Only OperBtn
    // passes from 1 to 2; the siren's switch and volume of 7 stay in the record.
    form.ui.m_pSetLightValue->setValue(30);
    data = pending();
    EXPECT_EQ(form.ui.m_pLightControl->currentIndex(), 1);
    EXPECT_EQ(data.value("FloodLightMode").toInt(), 1);
    EXPECT_EQ(data.value("FloodLightValue").toInt(), 30);
    EXPECT_EQ(data.value("OperBtn").toInt(), 2);
    EXPECT_EQ(data.value("SirenSwitch").toInt(), 1);
    EXPECT_EQ(data.value("LineOutVolume").toInt(), 7);

    // Switching off by hand is the opposite path: the switch field drops to 0 and OperBtn again
    // follows the control used, 1 here and 2 for the light below.
    form.ui.m_pSirenControl->setCurrentIndex(0);
    EXPECT_EQ(pending().value("AudioAlarmSwitch").toInt(), 0);
    EXPECT_EQ(pending().value("OperBtn").toInt(), 1);
    form.ui.m_pLightControl->setCurrentIndex(0);
    EXPECT_EQ(pending().value("FloodLightMode").toInt(), 0);
    EXPECT_EQ(pending().value("OperBtn").toInt(), 2);
}

TEST_F(LightTabTest, BadAnswersLeaveTheTabDisabledAndUnlistedValuesShowTheFirstEntry)
{
    make(false);
    form.ui.groupBox_light->setEnabled(false);
    // An empty object and an empty array are valid JSON but hold no record, so they are refused
    // like the error word and the bytes that are not UTF-8.
    for (const QByteArray& bad : {QByteArray("err"), QByteArray("{}"), QByteArray("[]"), QByteArray("\xff\xfe")}) {
        EXPECT_FALSE(tab->applyAnswer(bad));
        EXPECT_FALSE(form.ui.groupBox_light->isEnabled());
    }
    // Accepted although most keys are missing. 9, -4 and 77 match no entry and the text "on" is
    // not a number, so the boxes show their first entry, and that correction is not queued as an
    // edit.
    ASSERT_TRUE(tab->applyAnswer(R"({"FloodLightMode":9,"FlashLight":-4,"FlashFrequency":77,"AudioAlarmSwitch":"on"})"));
    EXPECT_EQ(form.ui.m_pLightControl->currentIndex(), 0);
    EXPECT_EQ(form.ui.combox_lightMode->currentIndex(), 0);
    EXPECT_EQ(form.ui.combox_StrobeFrequency->currentIndex(), 0);
    EXPECT_EQ(form.ui.m_pSirenControl->currentIndex(), 0);
    EXPECT_TRUE(tab->pendingData().isEmpty());
}

}  // namespace
}  // namespace settingtest
