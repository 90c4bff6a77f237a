/*
 * Sets up a pop-up of picture sliders and carries their values between the widgets and the owner.
 * Values come in through setRgbValue, which keeps the sliders silent so that showing a cell's
 * values is not taken for an operator's change. They go out in two steps: a slider move emits a
 * signal without values, and the listener then calls getRgbValue.
 */
#include "PreviewRgbPanel.h"

#include <QIcon>

#include <array>

#include "LazyIconEngine.h"
#include "ResFun.h"
#include "XmlLanguage.h"
#include "ui_PreviewRgbPanel.h"

namespace {

constexpr int kRgbTextDefault = 922;
constexpr int kRgbTextReady = 854;

} // namespace

PreviewRgbPanel::PreviewRgbPanel(QWidget* parent) : QFrame(parent), m_pUi(new Ui_PreviewRgbPanel)
{
    m_pUi->setupUi(this);
    // As a popup the frame is a window of its own in spite of its parent, and a click outside
    // closes it.
    setWindowFlags(Qt::Popup);

    m_pUi->mDefaultRGB->setText(LoadStringFromID(kRgbTextDefault));
    m_pUi->mInfoLabel->setText(LoadStringFromID(kRgbTextReady));

    // The sharpness button is not in this table and so gets no icon; its row is hidden below.
    const std::array<std::pair<QToolButton*, const char*>, 4> icons{{
        {m_pUi->mColorIconBtn, "preview/Chroma"},
        {m_pUi->mBrightnessIconBtn, "preview/Brightness"},
        {m_pUi->mContrastIconBtn, "preview/contrast"},
        {m_pUi->mSaturationIconBtn, "preview/saturation"},
    }};
    for (const auto& [button, picture] : icons) {
        button->setIcon(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QString::fromLatin1(picture), true,
                                                         QStringLiteral("svg"))));
    }
    for (QToolButton* button : {m_pUi->mColorIconBtn, m_pUi->mBrightnessIconBtn, m_pUi->mContrastIconBtn,
                                m_pUi->mSaturationIconBtn, m_pUi->mSharpnessIconBtn}) {
        // These names replace the ones from the form, so one style sheet selector matches the
        // whole set; the widgets can no longer be told apart by object name.
        button->setObjectName(QStringLiteral("rgbIconButton"));
    }
    m_pUi->mDefaultRGB->setObjectName(QStringLiteral("pushbutton"));
    m_pUi->mInfoLabel->setObjectName(QStringLiteral("rgbInfoLabel"));

    // Hidden widgets still hold their values, so a sharpness given to setRgbValue comes back from
    // getRgbValue.
    m_pUi->mSharpnessIconBtn->hide();
    m_pUi->mSharpnessSlider->hide();
    m_pUi->mSharpnessSpinbox->hide();

    connect(m_pUi->mDefaultRGB, &QPushButton::clicked, this, &PreviewRgbPanel::resetRgbRequest);
    for (QSlider* slider : {m_pUi->mColorSlider, m_pUi->mBrightnessSlider, m_pUi->mContrastSlider,
                            m_pUi->mSaturationSlider, m_pUi->mSharpnessSlider}) {
        slider->setObjectName(QStringLiteral("rgbSlider"));
        // The new value is dropped here, since the signal takes no argument; listeners read all
        // the sliders instead.
        connect(slider, &QSlider::valueChanged, this, &PreviewRgbPanel::refreshRgbRequest);
    }
}

PreviewRgbPanel::~PreviewRgbPanel()
{
    // Frees only the struct of pointers; the widgets are children of this frame and go with it.
    delete m_pUi;
}

void PreviewRgbPanel::setRgbValue(unsigned char color, unsigned char brightness,
                                  unsigned char contrast, unsigned char saturation,
                                  unsigned char sharpness, unsigned char sixth)
{
    Q_UNUSED(sixth);
    const std::array<std::tuple<QSlider*, QSpinBox*, unsigned char>, 5> rows{{
        {m_pUi->mColorSlider, m_pUi->mColorSpinBox, color},
        {m_pUi->mBrightnessSlider, m_pUi->mBrightnessSpinBox, brightness},
        {m_pUi->mContrastSlider, m_pUi->mContrastSpinBox, contrast},
        {m_pUi->mSaturationSlider, m_pUi->mSaturationSpinbox, saturation},
        {m_pUi->mSharpnessSlider, m_pUi->mSharpnessSpinbox, sharpness},
    }};
    // Blocked sliders cannot pass their value on to anything connected to them, so each spin box
    // is set directly.
    for (const auto& [slider, spin, value] : rows) {
        slider->blockSignals(true);
    }
    for (const auto& [slider, spin, value] : rows) {
        slider->setValue(value);
        spin->setValue(value);
    }
    for (const auto& [slider, spin, value] : rows) {
        slider->blockSignals(false);
    }
}

void PreviewRgbPanel::getRgbValue(unsigned char& color, unsigned char& brightness,
                                  unsigned char& contrast, unsigned char& saturation,
                                  unsigned char& sharpness)
{
    // The casts keep the low eight bits: 255 stays 255, but 256 would read as 0, so the slider
    // ranges must stay within 0 to 255.
    color = static_cast<unsigned char>(m_pUi->mColorSlider->value());
    brightness = static_cast<unsigned char>(m_pUi->mBrightnessSlider->value());
    contrast = static_cast<unsigned char>(m_pUi->mContrastSlider->value());
    saturation = static_cast<unsigned char>(m_pUi->mSaturationSlider->value());
    sharpness = static_cast<unsigned char>(m_pUi->mSharpnessSlider->value());
}

void PreviewRgbPanel::setMessage(const QString& text)
{
    m_pUi->mInfoLabel->setText(text);
    // setText alone paints when the event loop next runs; this shows the text even if the caller
    // then keeps the thread busy.
    m_pUi->mInfoLabel->repaint();
}

void PreviewRgbPanel::setSharpnessVisible() {}

void PreviewRgbPanel::InitText() {}
