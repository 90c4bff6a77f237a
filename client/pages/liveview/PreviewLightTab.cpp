/*
 * Fills the light and siren controls from a device answer and collects the operator's changes in
 * one record. getLightInfo asks the device; applyAnswer reads the reply into the record and shows
 * it with signals blocked. The change handlers edit the record and call setLightInfo, which turns
 * the whole record into pending text. sendPending sends that text and counts the set until
 * setAnswered takes it off the count. Without a device and channel from bind, nothing is asked or
 * sent.
 */
#include "PreviewLightTab.h"

#include <QSignalBlocker>
#include <QSlider>

#include "PreviewSettingJson.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "ui_PreviewVideoSetting.h"
#include "vnChannelData.h"

namespace lighttab {
namespace {

constexpr int kTextOff = 70;
constexpr int kTextOn = 75;
constexpr int kTextHigh = 104;
constexpr int kTextConstant = 123;
constexpr int kTextFlashing = 124;
constexpr int kTextLow = 130;
constexpr int kTextMedium = 137;
constexpr int kTextLightSwitch = 865;
constexpr int kTextValue = 866;
constexpr int kTextLightLevel = 867;
constexpr int kTextLightMode = 868;
constexpr int kTextStrobe = 869;
constexpr int kTextSiren = 870;
constexpr int kTextSirenDuration = 871;

constexpr int kLightValueMin = 1;
constexpr int kLightValueMax = 100;
constexpr int kSirenVolumeMin = 1;
constexpr int kSirenVolumeMax = 10;
constexpr int kSirenDurationMin = 5;
constexpr int kSirenDurationMax = 180;
// The switch entry that means on.
constexpr int kSwitchOn = 1;

// Shows a device value as the combo's entry; a value the combo does not list shows the first
// entry rather than none.
void showIndex(QComboBox* box, int index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
}

// A combo without a selection has index -1, which is taken as 0 here; masked directly it would
// become 255.
uint8_t indexOf(const QComboBox* box)
{
    return static_cast<uint8_t>(qMax(0, box->currentIndex()) & 0xFF);
}

}  // namespace
}  // namespace lighttab

PreviewLightTab::PreviewLightTab(Ui_PreviewVideoSetting* ui, QObject* parent) : QObject(parent), m_ui(ui) {}

// Call it once per form: addItems appends, so a second call would list the entries twice.
void PreviewLightTab::initWidgets()
{
    Ui_PreviewVideoSetting& ui = *m_ui;
    ui.light_switch->setText(LoadStringFromID(lighttab::kTextLightSwitch));
    ui.m_pLabLightSlider->setText(LoadStringFromID(lighttab::kTextValue));
    ui.label_lightLevel->setText(LoadStringFromID(lighttab::kTextLightLevel));
    ui.label_lightMode->setText(LoadStringFromID(lighttab::kTextLightMode));
    ui.label_lightFrequency->setText(LoadStringFromID(lighttab::kTextStrobe));
    ui.m_pLabSiren->setText(LoadStringFromID(lighttab::kTextSiren));
    ui.m_pLabSirenSlider->setText(LoadStringFromID(lighttab::kTextValue));
    ui.label_SirenDuration->setText(LoadStringFromID(lighttab::kTextSirenDuration));
    for (QComboBox* box : {static_cast<QComboBox*>(ui.m_pLightControl), static_cast<QComboBox*>(ui.m_pSirenControl)}) {
        // The index is the value exchanged with the device, 0 for off and 1 for on, so the order
        // of the items must not change.
        box->addItems({LoadStringFromID(lighttab::kTextOff), LoadStringFromID(lighttab::kTextOn)});
    }
    for (QComboBox* box :
         {static_cast<QComboBox*>(ui.combox_Lightlevel), static_cast<QComboBox*>(ui.combox_StrobeFrequency)}) {
        // For the light level the order must match the level index of PreviewLightRecord; the
        // strobe frequency sends the index itself.
        box->addItems({LoadStringFromID(lighttab::kTextLow), LoadStringFromID(lighttab::kTextMedium), LoadStringFromID(lighttab::kTextHigh)});
    }
    ui.combox_lightMode->addItems({LoadStringFromID(lighttab::kTextConstant), LoadStringFromID(lighttab::kTextFlashing)});
    ui.m_pSetLightValue->setRange(lighttab::kLightValueMin, lighttab::kLightValueMax);
    ui.m_pSetSirenValue->setRange(lighttab::kSirenVolumeMin, lighttab::kSirenVolumeMax);
    ui.spinBox_SirenDuration->setRange(lighttab::kSirenDurationMin, lighttab::kSirenDurationMax);
    ui.spinBox_SirenDuration->hide();
    ui.label_SirenDuration->hide();
    // Adding items to an empty combo selects the first one and signals it, so the reset comes last
    // and drops what a slot connected by then wrote into the record.
    m_lightRecord = PreviewLightRecord();
}

// The pointers are borrowed. The channel's QPointer turns null when the channel is destroyed, but
// dev and receiver have no such guard and must stay alive while they are bound.
void PreviewLightTab::bind(devBase* dev, vnChannelData* channel, QObject* receiver)
{
    m_dev = dev;
    m_channel = channel;
    m_receiver = receiver;
}

// The flag also decides in initLightInfo whether the value slider or the level combo is filled, so
// this must run before an answer is applied.
void PreviewLightTab::setUp(bool isIPC)
{
    m_isIPC = isIPC;
    Ui_PreviewVideoSetting& ui = *m_ui;
    // Cameras have a light value and a siren volume; recorders a light level, mode and
    // strobe frequency.
    for (QWidget* w : {static_cast<QWidget*>(ui.label_lightLevel), static_cast<QWidget*>(ui.combox_Lightlevel),
                       static_cast<QWidget*>(ui.label_lightMode), static_cast<QWidget*>(ui.combox_lightMode),
                       static_cast<QWidget*>(ui.label_lightFrequency), static_cast<QWidget*>(ui.combox_StrobeFrequency)}) {
        w->setVisible(!isIPC);
    }
    for (QWidget* w : {static_cast<QWidget*>(ui.m_pLabLightSlider), static_cast<QWidget*>(ui.m_pSirenLevelFrame),
                       static_cast<QWidget*>(ui.m_pLabSirenSlider), static_cast<QWidget*>(ui.m_pLightLevelFrame)}) {
        w->setVisible(isIPC);
    }
}

void PreviewLightTab::getLightInfo()
{
    if (m_dev == nullptr || m_channel == nullptr) return;
    m_dev->queryParam(previewsetting::paramRequest(PreviewLightRecord::kCommand, int(m_channel->m_nChannelNo)),
                      PreviewLightRecord::kCommand, m_receiver);
}

// An answer that gives no record changes neither the record nor the controls, and leaves the
// group's enabled state as it was.
bool PreviewLightTab::applyAnswer(const QByteArray& text)
{
    if (!PreviewLightRecord::fromAnswer(text, m_lightRecord)) return false;
    initLightInfo();
    m_ui->groupBox_light->setEnabled(true);
    return true;
}

// The controls are filled under signal blockers, because a change signal would count as the
// operator's and could leave data to be sent after a mere display.
void PreviewLightTab::initLightInfo()
{
    Ui_PreviewVideoSetting& ui = *m_ui;
    const PreviewLightRecord& r = m_lightRecord;
    {
        const QSignalBlocker block(ui.m_pLightControl);
        lighttab::showIndex(ui.m_pLightControl, r.FloodLightMode);
    }
    if (m_isIPC) {
        const QSignalBlocker block(ui.m_pSetLightValue);
        // The slider limits the value to its range, so a device value of 0 stands at 1. The record
        // keeps the 0, and a later siren change sends it back unaltered.
        ui.m_pSetLightValue->setValue(r.FloodLightValue);
        // The blocked slider cannot reach lightValueMoved, which writes this label otherwise.
        ui.m_pLabLightValue->setText(QString::number(r.FloodLightValue));
    } else {
        const QSignalBlocker block(ui.combox_Lightlevel);
        lighttab::showIndex(ui.combox_Lightlevel, PreviewLightRecord::levelOfValue(r.FloodLightValue));
    }
    {
        const QSignalBlocker block(ui.combox_StrobeFrequency);
        lighttab::showIndex(ui.combox_StrobeFrequency, r.StrobeFrequency);
    }
    {
        const QSignalBlocker block(ui.combox_lightMode);
        lighttab::showIndex(ui.combox_lightMode, r.FlashLight);
    }
    {
        const QSignalBlocker block(ui.m_pSirenControl);
        lighttab::showIndex(ui.m_pSirenControl, r.AudioAlarmSwitch);
    }
    {
        const QSignalBlocker block(ui.m_pSetSirenValue);
        ui.m_pSetSirenValue->setValue(r.LineOutVolume);
        ui.m_pLabSirenValue->setText(QString::number(r.LineOutVolume));
    }
}

// OperBtn holds only the latest touch: a light change followed by a siren change before the next
// send goes out as one set with both new fields and OperBtn 1.
void PreviewLightTab::lightSwitchChanged()
{
    m_lightRecord.OperBtn = PreviewLightRecord::kOperLight;
    m_lightRecord.FloodLightMode = lighttab::indexOf(m_ui->m_pLightControl);
    setLightInfo();
}

void PreviewLightTab::lightValueMoved(int value)
{
    {
        // Moving the slider also turns the light on. The combo is blocked so that this does not
        // run lightSwitchChanged as a second change.
        const QSignalBlocker block(m_ui->m_pLightControl);
        m_ui->m_pLightControl->setCurrentIndex(lighttab::kSwitchOn);
    }
    m_lightRecord.FloodLightMode = lighttab::kSwitchOn;
    m_lightRecord.OperBtn = PreviewLightRecord::kOperLight;
    m_lightRecord.FloodLightValue = static_cast<uint8_t>(value & 0xFF);
    m_ui->m_pLabLightValue->setText(QString::number(value));
    setLightInfo();
}

void PreviewLightTab::sirenSwitchChanged()
{
    m_lightRecord.OperBtn = PreviewLightRecord::kOperSiren;
    m_lightRecord.AudioAlarmSwitch = lighttab::indexOf(m_ui->m_pSirenControl);
    setLightInfo();
}

// Follows the same pattern as lightValueMoved: the volume turns the siren on, with its combo
// blocked. The record takes the low byte, which holds the slider's 1 to 10 without loss.
void PreviewLightTab::sirenVolumeMoved(int value)
{
    {
        const QSignalBlocker block(m_ui->m_pSirenControl);
        m_ui->m_pSirenControl->setCurrentIndex(lighttab::kSwitchOn);
    }
    m_lightRecord.AudioAlarmSwitch = lighttab::kSwitchOn;
    m_lightRecord.OperBtn = PreviewLightRecord::kOperSiren;
    m_lightRecord.SirenSwitch = 1;
    m_lightRecord.LineOutVolume = static_cast<uint8_t>(value & 0xFF);
    m_ui->m_pLabSirenValue->setText(QString::number(value));
    setLightInfo();
}

// Ignores the index and reads the three combos again, so it can serve whichever of them changed.
// The level goes out as a light value, not as an index: entry 1 is sent as 70. OperBtn keeps its
// earlier value.
void PreviewLightTab::SetLightComboxParams(int)
{
    m_lightRecord.FlashLight = lighttab::indexOf(m_ui->combox_lightMode);
    m_lightRecord.StrobeFrequency = lighttab::indexOf(m_ui->combox_StrobeFrequency);
    m_lightRecord.FloodLightValue =
        static_cast<uint8_t>(PreviewLightRecord::valueOfLevel(m_ui->combox_Lightlevel->currentIndex()));
    setLightInfo();
}

// The text is rebuilt from the whole record and replaces the one before, so several changes
// between two sends go out as one set with the latest state of each field.
void PreviewLightTab::setLightInfo()
{
    m_lightSetData = m_lightRecord.setData();
    emit closeEnabled(false);
}

// With no device or channel the text is kept for a later call. After a send it is cleared, so the
// next call does not repeat it; a change made before the answer arrives builds new text and goes
// out as a further set, which can bring the count above one.
int PreviewLightTab::sendPending()
{
    if (m_lightSetData.isEmpty() || m_dev == nullptr || m_channel == nullptr) return 0;
    const QString request =
        previewsetting::paramRequest(PreviewLightRecord::kCommand, int(m_channel->m_nChannelNo), false);
    m_dev->setParam(request, m_lightSetData, PreviewLightRecord::kCommand, m_receiver);
    m_lightSetData.clear();
    ++m_outstanding;
    return 1;
}

// The count alone decides; an answer is not matched to a particular set. Each answer must
// therefore be passed in once, and with none outstanding the count stays at 0 instead of going
// negative.
bool PreviewLightTab::setAnswered()
{
    if (m_outstanding == 0) return false;
    --m_outstanding;
    return true;
}
