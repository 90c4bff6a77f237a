#include "Widget_emap_movePanel.h"

#include <QEvent>
#include <QSlider>
#include <QTimer>

#include "ButtonAccessibleNames.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "ui_Widget_emap_movePanel.h"

namespace {
constexpr int kButtonSide = 25;
constexpr int kIconSide = 24;
constexpr int kPanelSpriteSlice = 24;
constexpr int kPanelSpriteSideBySide = 3;
constexpr int kPanelSpriteFourStates = 6;
constexpr int kMoveUpTextId = 1810;
constexpr int kMoveLeftTextId = 1811;
constexpr int kMoveRightTextId = 1812;
constexpr int kMoveDownTextId = 1813;
constexpr int kFitTextId = 1814;
constexpr int kZoomInTextId = 882;
constexpr int kZoomOutTextId = 883;
}  // namespace

Widget_emap_movePanel::Widget_emap_movePanel(QWidget* parent) : QWidget(parent), ui(new Ui::Widget_emap_movePanel)
{
    ui->setupUi(this);
    setFixedSize(90, 250);
    m_pButtonTop = ui->m_pButtonTop;
    m_pButtonLtft = ui->m_pButtonLtft;
    m_pButtonFull = ui->m_pButtonFull;
    m_pButtonRight = ui->m_pButtonRight;
    m_pButtonBottom = ui->m_pButtonBottom;
    m_pSliderBarAdd = ui->m_pSliderBarAdd;
    m_pSliderbaReduce = ui->m_pSliderbaReduce;
    m_pSlider = ui->verticalSlider;

    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kRepeatMs);

    struct Styled {
        SSToolButton* button;
        const char* sprite;
        int tipId;
    };
    const Styled styled[] = {{m_pButtonTop, "emap/emap-move-up", kMoveUpTextId},
                             {m_pButtonLtft, "emap/emap-move-left", kMoveLeftTextId},
                             {m_pButtonFull, "emap/emap-full-screen", kFitTextId},
                             {m_pButtonRight, "emap/emap-move-right", kMoveRightTextId},
                             {m_pButtonBottom, "emap/emap-move-down", kMoveDownTextId},
                             {m_pSliderBarAdd, "emap/emap-scacle-add", kZoomInTextId},
                             {m_pSliderbaReduce, "emap/emap-scacle-reduce", kZoomOutTextId}};
    for (const Styled& entry : styled) {
        SSToolButton* button = entry.button;
        ButtonAccessibleNames::setToolTip(button, entry.tipId);
        button->setFixedSize(kButtonSide, kButtonSide);
        button->setIconSize(QSize(kIconSide, kIconSide));
        button->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(entry.sprite)), kPanelSpriteSideBySide,
                               kPanelSpriteSlice, kPanelSpriteFourStates, 0);
        button->setObjectName(QStringLiteral("emapmovepanelbutton"));
    }
    m_pSlider->setObjectName(QStringLiteral("movePanelSlider"));

    connect(m_pButtonFull, &QAbstractButton::clicked, this, &Widget_emap_movePanel::fullScreen);
    connect(m_pSlider, &QSlider::valueChanged, this, &Widget_emap_movePanel::valueChangedReq);
    connect(m_pTimer, &QTimer::timeout, this, &Widget_emap_movePanel::moveContinue);
    for (QAbstractButton* step : {static_cast<QAbstractButton*>(m_pButtonTop), static_cast<QAbstractButton*>(m_pButtonLtft),
                                  static_cast<QAbstractButton*>(m_pButtonRight), static_cast<QAbstractButton*>(m_pButtonBottom),
                                  static_cast<QAbstractButton*>(m_pSliderBarAdd),
                                  static_cast<QAbstractButton*>(m_pSliderbaReduce)}) {
        step->installEventFilter(this);
    }
}

Widget_emap_movePanel::~Widget_emap_movePanel()
{
    delete ui;
}

QSlider* Widget_emap_movePanel::getSlider() const
{
    return m_pSlider;
}

void Widget_emap_movePanel::setSliderValue(double zoom)
{
    const double percent = zoom * 100.0;
    // A NaN or a value beyond int would make the cast undefined: clamp first.
    if (!(percent == percent)) return;
    const double clamped = qBound(double(kZoomMinPercent), percent, double(kZoomMaxPercent));
    m_pSlider->setValue(int(clamped));
}

void Widget_emap_movePanel::setRepeatMs(int ms)
{
    m_pTimer->setInterval(ms);
}

void Widget_emap_movePanel::emitFor(QObject* button)
{
    if (button == m_pButtonTop) emit forwordToUp();
    else if (button == m_pButtonLtft) emit forwordToLeft();
    else if (button == m_pButtonRight) emit forwordToRight();
    else if (button == m_pButtonBottom) emit forwordToDown();
    else if (button == m_pSliderBarAdd) emit larger();
    else if (button == m_pSliderbaReduce) emit smaller();
}

bool Widget_emap_movePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        emitFor(watched);
        m_pHeld = qobject_cast<QAbstractButton*>(watched);
        m_pTimer->start();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_pHeld = nullptr;
        m_pTimer->stop();
    }
    return QWidget::eventFilter(watched, event);
}

void Widget_emap_movePanel::moveContinue()
{
    if (m_pHeld != nullptr) emitFor(m_pHeld);
}
