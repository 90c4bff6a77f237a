/*
 * Keeps the form's widgets, the cached colour values and two key queues in step. A query resets
 * the cache, its answer refills it and loads the widgets with the slider signals blocked. An edit
 * travels the other way: the slider value enters the cache, its key joins the pending queue, and
 * the tick moves that queue into the sent queue while sending. Set answers carry no key here, so
 * they are matched to the sent queue purely by order. bind() has to come before queries and sends,
 * which do nothing without a device and a channel.
 */
#include "PreviewColourTab.h"

#include <QIcon>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <memory>
#include <vector>

#include "DeviceIteminfo.h"
#include "LazyIconEngine.h"
#include "PreviewSettingJson.h"
#include "ResFun.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "ui_PreviewVideoSetting.h"
#include "vnChannelData.h"

namespace colourtab {
namespace {

constexpr int kTextDefault = 864;
constexpr int kTextChroma = 872;
constexpr int kTextContrast = 873;
constexpr int kTextBrightness = 874;
constexpr int kTextSaturation = 875;

}  // namespace
}  // namespace colourtab

PreviewColourTab::PreviewColourTab(Ui_PreviewVideoSetting* ui, QObject* parent) : QObject(parent), m_ui(ui) {}

// The order chroma, brightness, contrast, saturation is shared with spinBoxes() and with the value
// array in initRgbValue(). These are paired by index, so a change to one list must be made in all
// three.
QList<QSlider*> PreviewColourTab::sliders() const
{
    return {m_ui->mColorSlider, m_ui->mBrightnessSlider, m_ui->mContrastSlider, m_ui->mSaturationSlider};
}

QList<QSpinBox*> PreviewColourTab::spinBoxes() const
{
    return {m_ui->mColorSpinBox, m_ui->mBrightnessSpinBox, m_ui->mContrastSpinBox, m_ui->mSaturationSpinbox};
}

QSlider* PreviewColourTab::sliderOf(int key) const
{
    switch (key) {
    case PreviewColourValues::kKeyChroma: return m_ui->mColorSlider;
    case PreviewColourValues::kKeyBrightness: return m_ui->mBrightnessSlider;
    case PreviewColourValues::kKeyContrast: return m_ui->mContrastSlider;
    case PreviewColourValues::kKeySaturation: return m_ui->mSaturationSlider;
    default: return nullptr;
    }
}

void PreviewColourTab::initWidgets()
{
    struct Row {
        QToolButton* button;
        const char* icon;
        int tip;
    };
    const Row rows[] = {
        {m_ui->toolButton_rbg, "preview/Chroma", colourtab::kTextChroma},
        {m_ui->toolButton_brightness, "preview/Brightness", colourtab::kTextBrightness},
        {m_ui->toolButton_contrast, "preview/contrast", colourtab::kTextContrast},
        {m_ui->toolButton_saturation, "preview/saturation", colourtab::kTextSaturation},
    };
    for (const Row& row : rows) {
        row.button->setIcon(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QLatin1String(row.icon), true, QStringLiteral("svg"))));
        row.button->setToolTip(LoadStringFromID(row.tip));
    }
    m_ui->m_pBtnDefault->setText(LoadStringFromID(colourtab::kTextDefault));
    const QList<QSlider*> s = sliders();
    const QList<QSpinBox*> b = spinBoxes();
    for (int i = 0; i < s.size(); ++i) {
        // The two-way link doesn't loop, because setValue() with the value already held emits no
        // valueChanged.
        connect(s[i], &QSlider::valueChanged, b[i], &QSpinBox::setValue);
        connect(b[i], QOverload<int>::of(&QSpinBox::valueChanged), s[i], &QSlider::setValue);
    }
}

void PreviewColourTab::bind(devBase* dev, vnChannelData* channel, QObject* receiver)
{
    // The channel is held by a guarded pointer that turns null when it is destroyed. The device
    // and receiver are plain pointers and must stay valid until the next bind().
    m_dev = dev;
    m_channel = channel;
    m_receiver = receiver;
}

void PreviewColourTab::getRgbInfo()
{
    m_rgbReceived = false;
    m_values = PreviewColourValues();
    if (m_dev == nullptr || m_channel == nullptr) return;
    m_dev->queryParam(previewsetting::paramRequest(PreviewColourValues::kCommand, int(m_channel->m_nChannelNo)),
                      PreviewColourValues::kCommand, m_receiver);
}

bool PreviewColourTab::applyAnswer(const QByteArray& text)
{
    // Parsed into a local first, so an unusable answer leaves the current values untouched.
    PreviewColourValues values;
    const bool ok = PreviewColourValues::fromAnswer(text, values);
    if (ok) {
        m_values = values;
        // Must be set before initRgbValue(), which otherwise adjusts the ranges but shows no
        // values.
        m_rgbReceived = true;
        initRgbValue();
        m_ui->groupBox_rgb->setEnabled(true);
    }
    if (m_defaultRequested) {
        m_defaultRequested = false;
        m_ui->m_pBtnDefault->setEnabled(true);
    }
    return ok;
}

void PreviewColourTab::initRgbValue()
{
    DeviceIteminfo* device = m_channel != nullptr ? m_channel->getDevice() : nullptr;
    if (device == nullptr) return;
    // Loading values is not a change: nothing may be sent for it.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    // Blocking the sliders is enough to cut the links: a spin box still passes its value on, but
    // the slider stays silent. That is also why each spin box is set directly below instead of
    // through its slider.
    for (QSlider* slider : sliders()) blockers.push_back(std::make_unique<QSignalBlocker>(slider));
    const int maximum = PreviewColourValues::maximumFor(device->FactoryType, device->m_devType, m_values.Chroma);
    if (maximum != PreviewColourValues::kKeepRange) {
        // The ranges go first, since setValue() clamps to the current maximum: a received 200
        // would end up as 63 on a slider still limited to 63.
        for (QSlider* slider : sliders()) slider->setMaximum(maximum);
        for (QSpinBox* box : spinBoxes()) box->setMaximum(maximum);
    }
    if (m_rgbReceived) {
        const int values[] = {m_values.Chroma, m_values.Brightness, m_values.contrast, m_values.saturation};
        const QList<QSlider*> s = sliders();
        const QList<QSpinBox*> b = spinBoxes();
        for (int i = 0; i < s.size(); ++i) {
            s[i]->setValue(values[i]);
            b[i]->setValue(values[i]);
        }
    }
}

void PreviewColourTab::change(int key)
{
    QSlider* slider = sliderOf(key);
    // The restore key has no slider and ends here; it becomes pending through SetDefault()
    // instead.
    if (slider == nullptr) return;
    const auto value = static_cast<unsigned char>(slider->value() & 0xFF);
    switch (key) {
    case PreviewColourValues::kKeyChroma: m_values.Chroma = value; break;
    case PreviewColourValues::kKeyBrightness: m_values.Brightness = value; break;
    case PreviewColourValues::kKeyContrast: m_values.contrast = value; break;
    case PreviewColourValues::kKeySaturation: m_values.saturation = value; break;
    default: break;
    }
    setRgbInfo(key);
}

void PreviewColourTab::setRgbInfo(int key)
{
    if (m_channel == nullptr || m_channel->getDevice() == nullptr) return;
    // In the order of the last change: a value changed again after a restore is applied
    // after the restore.
    m_pendingKeys.removeAll(key);
    // With 1 and 6 pending, a new change of 1 gives 6, 1, so the restore is sent first and the new
    // brightness survives it.
    m_pendingKeys.append(key);
    emit closeEnabled(false);
}

void PreviewColourTab::SetDefault()
{
    m_ui->m_pBtnDefault->setEnabled(false);
    // The flag lasts until a query answer arrives; applyAnswer() then clears it and enables the
    // button again.
    m_defaultRequested = true;
    setRgbInfo(PreviewColourValues::kKeyDefault);
}

int PreviewColourTab::sendPending()
{
    if (m_pendingKeys.isEmpty() || m_dev == nullptr || m_channel == nullptr) return 0;
    const QString request = previewsetting::paramRequest(PreviewColourValues::kCommand, int(m_channel->m_nChannelNo));
    // Works on a copy with the queue already emptied, so a key marked during the sends waits for
    // the next tick instead of disturbing the loop.
    const QList<int> keys = m_pendingKeys;
    m_pendingKeys.clear();
    for (int key : keys) {
        // Queued before the send, so that an answer delivered from within the call would already
        // find its key.
        m_sentKeys.append(key);
        m_dev->setParam(request, m_values.setData(key), PreviewColourValues::kCommand, m_receiver);
    }
    return keys.size();
}

bool PreviewColourTab::setAnswered(int result)
{
    if (m_sentKeys.isEmpty()) return false;
    const int key = m_sentKeys.takeFirst();
    // Only the device knows the values a restore produced, so they are fetched again. A plain
    // change needs no reread, as the cache already holds what was sent.
    if (result == 0 && key == PreviewColourValues::kKeyDefault && m_defaultRequested) getRgbInfo();
    return true;
}
