/*
 * Keeps a speaker button, a slider and a number label consistent and reports user changes as
 * signals. The button and the slider both work on m_bSoundOn: the button flips it, while the
 * slider turns it on for any value above zero and off at zero. Reset() and setBtnStatus() change
 * the display from outside without emitting the widget's own signals.
 */
#include "VnVolumeWidget.h"

#include "LazyIconEngine.h"
#include "ResFun.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

namespace {
constexpr int kDefaultVolume = 25;
constexpr int kMaxVolume = 100;
constexpr double kOpacity = 0.7;
} // namespace

VnVolumeWidget::VnVolumeWidget(QWidget *parent)
    : QWidget(parent)
{
    // Must come first, because the calls below use the child widgets it creates.
    setupUi();
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(kOpacity);
    showSoundIcon(false);
    m_sldVolume->setRange(0, kMaxVolume);
    m_sldVolume->setValue(kDefaultVolume);
    m_LabValue->setText(QString::number(kDefaultVolume));
    // Connected after the starting values are set, so building the widget emits no requests.
    connect(m_btnSound, &QToolButton::clicked, this, &VnVolumeWidget::openOrCloseSound);
    connect(m_sldVolume, &QSlider::valueChanged, this, &VnVolumeWidget::valueChangedResp);
}

VnVolumeWidget::~VnVolumeWidget() = default;

void VnVolumeWidget::setupUi()
{
    setObjectName(QStringLiteral("VnVolumeWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(180, 22);
    setMinimumWidth(180);
    setStyleSheet(QString());

    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    const QMargins m = layout->contentsMargins();
    layout->setContentsMargins(m.left(), 0, m.right(), 0);

    m_btnSound = new QToolButton(this);
    m_btnSound->setObjectName(QStringLiteral("m_btnSound"));
    m_btnSound->setStyleSheet(QStringLiteral("border-style: flat;"));
    layout->addWidget(m_btnSound);

    m_sldVolume = new QSlider(Qt::Horizontal, this);
    m_sldVolume->setObjectName(QStringLiteral("m_sldVolume"));
    layout->addWidget(m_sldVolume);

    m_LabValue = new QLabel(this);
    m_LabValue->setObjectName(QStringLiteral("m_LabValue"));
    m_LabValue->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_LabValue->setMinimumWidth(25);
    layout->addWidget(m_LabValue);
}

void VnVolumeWidget::showSoundIcon(bool on)
{
    m_btnSound->setIcon(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(
        on ? QStringLiteral("preview/soundOn") : QStringLiteral("preview/soundOff"))));
}

// Leaves the slider and the stored volume alone, so only the on/off state is requested.
void VnVolumeWidget::openOrCloseSound()
{
    m_bSoundOn = !m_bSoundOn;
    showSoundIcon(m_bSoundOn);
    emit SoundControlReq(m_bSoundOn);
}

void VnVolumeWidget::valueChangedResp(int v)
{
    m_LabValue->setText(QString::number(v));
    if (v != 0) {
        // Moving the slider from 0 to 30 while the sound is off first emits SoundControlReq(true),
        // then setVolumeReq(30). With the sound already on, only the volume is sent.
        if (!m_bSoundOn) {
            m_bSoundOn = true;
            showSoundIcon(true);
            emit SoundControlReq(true);
        }
        m_nVolume = v;
        emit setVolumeReq(v);
        return;
    }
    // Zero is reported as sound off, not as a volume: setVolumeReq(0) is never emitted, though
    // volume() returns 0 from then on.
    if (m_bSoundOn) {
        m_bSoundOn = false;
        showSoundIcon(false);
        emit SoundControlReq(false);
    }
    m_nVolume = 0;
}

void VnVolumeWidget::Reset()
{
    m_bSoundOn = false;
    showSoundIcon(false);
    {
        // An unblocked change to 25 would run valueChangedResp(), which would switch the sound
        // back on and emit both requests. As the slot is skipped, the label is set by hand below.
        const QSignalBlocker blocker(m_sldVolume);
        m_sldVolume->setValue(kDefaultVolume);
    }
    m_LabValue->setText(QString::number(kDefaultVolume));
}

// Shows a state decided by the owner; emitting here would send the same request back to it.
void VnVolumeWidget::setBtnStatus(bool on)
{
    showSoundIcon(on);
    m_bSoundOn = on;
}
