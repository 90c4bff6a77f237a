#include "Widget_Playback_Controlbar.h"

#include <QGuiApplication>
#include <QCursor>
#include <QPixmap>

#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNCurUserRight.h"
#include "Widget_Playback_Video.h"
#include "Widget_Video_Controlbar.h"
#include "XmlLanguage.h"

namespace {

constexpr int kTextCapture = 30;
constexpr int kTextRecord = 207;
constexpr int kTextZoom = 318;
constexpr int kSpriteDirection = 3;
constexpr int kSpriteSlice = 32;
constexpr int kPlainButton = 6;
constexpr int kToggleButton = 7;
constexpr int kIconSize = 24;

QString barPicture(const char* name)
{
    return ResFun::GetPngResUrlByName(QString::fromLatin1(name), true, QStringLiteral("svg"));
}

} // namespace

Widget_Playback_Controlbar::Widget_Playback_Controlbar(QWidget* parent) : QWidget(parent)
{
    m_pBtnCapture = makeButton(kTextCapture, "preview/CtrBar_snap", kPlainButton);
    m_pBtnRecord = makeButton(kTextRecord, "playback/Controlbar_record", kPlainButton);
    m_pBtnZoom = makeButton(kTextZoom, "preview/CtrBar_zoom", kToggleButton);

    QList<SSToolButton*> buttons{m_pBtnCapture, m_pBtnRecord, m_pBtnZoom};
    m_pControlBar = new Widget_Video_Controlbar(parent, buttons, true);
    m_pControlBar->setObjectName(QStringLiteral("previewControlBar"));
    m_pControlBar->hide();

    connect(m_pBtnCapture, &QToolButton::clicked, this, [this] { runOnWindow(&Widget_Playback_Video::capture); });
    connect(m_pBtnRecord, &QToolButton::clicked, this, [this] {
        runOnWindow(&Widget_Playback_Video::record);
        if (m_pCurVideo != nullptr) {
            updateRecordState(m_pCurVideo->m_bRecording);
        }
    });
    connect(m_pBtnZoom, &QToolButton::clicked, this, [this] { runOnWindow(&Widget_Playback_Video::videoZoom); });
}

Widget_Playback_Controlbar::~Widget_Playback_Controlbar() = default;

void Widget_Playback_Controlbar::overrideCursor(const QCursor& cursor)
{
    // One override at a time: a second set would stack on the first.
    if (QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
    }
}

SSToolButton* Widget_Playback_Controlbar::makeButton(int tooltip, const char* picture, int stateSet)
{
    auto* button = new SSToolButton(nullptr);
    button->setToolTip(LoadStringFromID(tooltip));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setObjectName(QStringLiteral("previewCtrBtn"));
    button->setCheckable(false);
    button->setBorderImage(barPicture(picture), kSpriteDirection, kSpriteSlice, stateSet, 0);
    return button;
}

void Widget_Playback_Controlbar::runOnWindow(void (Widget_Playback_Video::*operation)())
{
    if (m_pCurVideo == nullptr) {
        return;
    }
    m_pCurVideo->setSelected(true);
    (m_pCurVideo->*operation)();
}

QWidget* Widget_Playback_Controlbar::getVideoControlbar() const
{
    return m_pControlBar;
}

void Widget_Playback_Controlbar::hideControlbar(bool hide)
{
    if (m_pControlBar == nullptr) {
        return;
    }
    if (hide) {
        if (m_pControlBar->isHidden()) {
            return;
        }
        m_pControlBar->hide();
        if (m_pControlBar->isShowMenu()) {
            m_pControlBar->setMenuHide();
        }
        if (m_pCurVideo != nullptr) {
            m_pCurVideo->controlBarEnter(false, m_pControlBar->height());
        }
        return;
    }
    if (m_pCurVideo == nullptr) {
        return;
    }
    updateControlBar(m_pCurVideo);
    m_pControlBar->show();
    m_pCurVideo->controlBarEnter(true, m_pControlBar->height());
    // After the show, which lays out every button that fits: a zoom button the device
    // cannot use must end up hidden.
    updateBtnZoomState();
}

void Widget_Playback_Controlbar::updateControlBar(Widget_Playback_Video* window)
{
    if (window == nullptr) {
        return;
    }
    if (window->m_bZoom) {
        const QPixmap picture(ResFun::GetPngResUrlByName(QStringLiteral("preview/zoom_mouse_icon")));
        overrideCursor(QCursor(picture, picture.width() / 2, picture.height() / 2));
    } else {
        overrideCursor(QCursor(Qt::ArrowCursor));
    }
    updateRecordState(window->m_bRecording);
    m_pBtnZoom->setEnabled(window->m_bPlaying);
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    vnChannelData* channel = window->getChannel();
    m_pBtnCapture->setEnabled(window->m_bPlaying && rights != nullptr && rights->isPermissionChannelCapture(channel));
    m_pBtnRecord->setEnabled(window->m_bPlaying && rights != nullptr && rights->isPermissionChannelRecord(channel));
}

void Widget_Playback_Controlbar::updateBtnZoomState()
{
    if (m_pCurVideo == nullptr) {
        return;
    }
    if (Model_ServiceLocator::isSupportVideoZoom(m_pCurVideo->getChannel())) {
        m_pBtnZoom->setVisible(true);
    } else {
        m_pBtnZoom->setVisible(false);
        overrideCursor(QCursor(Qt::ArrowCursor));
    }
}

void Widget_Playback_Controlbar::updateRecordState(bool recording)
{
    m_pBtnRecord->setBorderImage(barPicture(recording ? "playback/Controlbar_recording" : "playback/Controlbar_record"),
                                 kSpriteDirection, kSpriteSlice, kPlainButton, 0);
}

void Widget_Playback_Controlbar::setControlbarhide()
{
    if (m_pControlBar != nullptr && !m_pControlBar->isHidden()) {
        m_pControlBar->hide();
    }
}

bool Widget_Playback_Controlbar::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}
