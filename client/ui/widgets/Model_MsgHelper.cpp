/*
 * Refills one popup window for each message: an entry method builds it if needed, resets its
 * time-out and title style, sets title, look and text, and shows it. Toasts are placed in the
 * bottom right corner of the available area, while the titled notice gets a fixed size and is
 * raised instead. When setText returns false the popup is deleted and nothing is shown. Streamed
 * toasts go through toast(), which sends success and failure on to Popup and handles the neutral
 * kind itself.
 */
#include "Model_MsgHelper.h"

#include "Widget_Popup.h"
#include "XmlLanguage.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {
constexpr int kTitleCaptureId = 30;
constexpr int kTitleRecordId = 306;
constexpr int kTitleFileId = 81;

// The title of a toast of the kind; kinds without one get an empty title.
QString titleOfKind(int kind)
{
    switch (kind) {
    case Widget_Popup::KindCapture:
        return LoadStringFromID(kTitleCaptureId);
    case Widget_Popup::KindRecord:
        return LoadStringFromID(kTitleRecordId);
    case Widget_Popup::KindFile:
    case Widget_Popup::KindCaptureFile:
        return LoadStringFromID(kTitleFileId);
    default:
        return QString();
    }
}

Model_MsgHelper::ScreenArea& screenAreaHook()
{
    // Stays empty until setScreenArea fills it; availableArea takes an empty function as the
    // primary screen.
    static Model_MsgHelper::ScreenArea area;
    return area;
}

Model_MsgHelper* s_msgHelper = nullptr;

void destroyMsgHelper()
{
    delete s_msgHelper;
    // Cleared so that a later Msg() builds a new helper rather than returning the deleted one.
    s_msgHelper = nullptr;
}
} // namespace

Model_MsgHelper* Msg()
{
    if (s_msgHelper == nullptr) {
        s_msgHelper = new Model_MsgHelper;
        // Post routines run while the application object still exists, so the popup is
        // destroyed before the windowing system goes away.
        qAddPostRoutine(destroyMsgHelper);
    }
    return s_msgHelper;
}

Model_MsgHelper::Model_MsgHelper(QObject* parent)
    : QObject(parent)
{
}

Widget_Popup* Model_MsgHelper::popup() const
{
    return m_pPopup;
}

Model_MsgHelper::~Model_MsgHelper()
{
    // The popup is created without a parent widget, so the helper has to delete it. If it is
    // already gone, the guarded pointer is null and the delete does nothing.
    delete m_pPopup;
}

void Model_MsgHelper::setScreenArea(ScreenArea area)
{
    screenAreaHook() = std::move(area);
}

QRect Model_MsgHelper::availableArea()
{
    const ScreenArea area = screenAreaHook();
    if (area) {
        return area();
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

Model_MsgHelper::Toast& Model_MsgHelper::Toast::operator<<(const QString& text)
{
    // Every text streamed in is a toast of its own, so a second << on the same Toast refills the
    // popup that the first one has just shown.
    m_helper.toast(m_kind, text);
    return *this;
}

void Model_MsgHelper::toast(ToastKind kind, const QString& text)
{
    // KindText has no title in titleOfKind, so these toasts carry an empty one.
    if (kind != ToastKind::Notice) {
        Popup(text, Widget_Popup::KindText, kind == ToastKind::Success, false, kToastTimeoutMs, true);
        return;
    }
    if (text.isEmpty()) {
        return;
    }
    ensurePopup();
    m_pPopup->initPopup(kToastTimeoutMs, false, kTitleStyleInfo);
    m_pPopup->setTitle(QString());
    m_pPopup->setNoticeStyle();
    if (!m_pPopup->setText(text, Widget_Popup::KindText)) {
        discardPopup();
        return;
    }
    placeAndShow();
}

void Model_MsgHelper::setMsg(const QString& text, int success, bool flag)
{
    Popup(text, Widget_Popup::KindText, success != 0, false, kToastTimeoutMs, flag);
}

void Model_MsgHelper::ensurePopup()
{
    // The guarded pointer also turns null when the popup is deleted from elsewhere, and a new one
    // is then built here.
    if (m_pPopup == nullptr) {
        m_pPopup = new Widget_Popup(nullptr, kToastTimeoutMs, false, kTitleStyleInfo);
    }
}

void Model_MsgHelper::discardPopup()
{
    delete m_pPopup;
    m_pPopup = nullptr;
}

void Model_MsgHelper::placeAndShow()
{
    // Only the area's size counts: the toast stands at absolute coordinates.
    const QRect area = availableArea();
    // In an area of 1920 x 1040 a popup of 300 x 120 goes to 1619, 920: one pixel short of the
    // right edge and flush with the bottom. The popup's size is read here, so its content must be
    // set before.
    m_pPopup->move(area.width() - m_pPopup->width() - 1, area.height() - m_pPopup->height());
    m_pPopup->show();
}

void Model_MsgHelper::Popup(const QString& text, int kind, bool success, bool flag, int timeoutMs,
                            bool flag2)
{
    if (text.isEmpty()) {
        return;
    }
    const QString title = titleOfKind(kind);
    ensurePopup();
    m_pPopup->initPopup(timeoutMs, flag, success ? kTitleStyleSuccess : kTitleStyleFailure);
    m_pPopup->setTitle(title);
    m_pPopup->setCustomstyle(success, flag2);
    // A refusal deletes the popup and leaves m_pPopup null, so the method must return before
    // placeAndShow uses it.
    if (!m_pPopup->setText(text, kind)) {
        discardPopup();
        return;
    }
    placeAndShow();
}

void Model_MsgHelper::Popinfo(const QString& text, int kind)
{
    if (text.isEmpty()) {
        return;
    }
    ensurePopup();
    // The kind only reaches setText: no title is looked up for it, and the look is the success one
    // for every kind.
    m_pPopup->initPopup(kInfoTimeoutMs, false, kTitleStyleInfo);
    m_pPopup->setTitle(QString());
    if (!m_pPopup->setText(text, kind)) {
        discardPopup();
        return;
    }
    m_pPopup->setCustomstyle(true, true);
    placeAndShow();
}

void Model_MsgHelper::NoticeInfo(const QString& title, const QString& text, int promptKind, int flag)
{
    ensurePopup();
    // The time-out is 0 where the toasts pass 3000 or 6000 ms. An empty text is not turned away
    // beforehand, so setText decides on it.
    m_pPopup->initPopup(0, flag != 0, kTitleStyleInfo);
    m_pPopup->setCustomstyle(promptKind == kNoticeSuccessKind, false);
    m_pPopup->setTitle(title);
    if (!m_pPopup->setText(text, Widget_Popup::KindText)) {
        discardPopup();
        return;
    }
    m_pPopup->setFixedSize(kNoticeWidth, kNoticeHeight);
    m_pPopup->raise();
    m_pPopup->show();
}

void Model_MsgHelper::supportFaceAlarmResp()
{
    emit showFaceAlarm();
}
