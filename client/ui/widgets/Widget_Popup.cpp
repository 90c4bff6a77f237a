/*
 * Shows a short message or a link to a file beneath a title bar, and hides itself when its time
 * runs out. setText picks plain text or a link by kind and starts the countdown, which stops while
 * the pointer is inside and begins again when it leaves. The timer and the title bar's close
 * button both end in closeResponse, which hides the popup without deleting it, so initPopup can
 * prepare it for another message. The failure look can repeat the stored text, so setText has to
 * come before setCustomstyle.
 */
#include "Widget_Popup.h"

#include "Dialog_TitleBar.h"
#include "FileRevealer.h"
#include "Model_ServiceLocator.h"
#include "PictureSuffixes.h"
#include "ResFun.h"
#include "VNAppSettings.h"
#include "XmlLanguage.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {
const char kObjectName[] = "tooltip";
const char kSuccessPicture[] = "common/CustomDialog/success";
const char kFailurePicture[] = "common/CustomDialog/failed";
const char kNoticePicture[] = "common/CustomDialog/notice";
const char kTextSheet[] = "color:rgb(15,76,178);";
const char kLinkStyle[] = "color:rgb(15,76,178);";
const char kFailureTextSheet[] = "color:#E43333;";
const char kFailureBarSheet[] = "background-color:#E43333;";
const char kGreenFailureTextSheet[] = "color: black;";
const char kGreenFailureBarSheet[] = "background-color:#00b450;";
constexpr int kFailurePlaceholderId = 171;

// The suffixes of captures, recordings and exported files, in lower case.
const QStringList& captureSuffixes()
{
    return PictureSuffixes::list();
}

const QStringList& recordSuffixes()
{
    static const QStringList list{"rf", "mp4", "avi", "lf"};
    return list;
}

const QStringList& fileSuffixes()
{
    static const QStringList list{"txt", "xml", "xlsx"};
    return list;
}

// Without settings the failure look is the red one.
bool greenFailureLook()
{
    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    return settings != nullptr && settings->m_bGreenFailureToast;
}
} // namespace

// Factor applied to the timeouts of all popups; a changed value takes effect the next time a timer
// is started.
double Widget_Popup::s_timeoutScale = 1.0;

Widget_Popup::Widget_Popup(QWidget* parent, int timeoutMs, bool flag, int titleStyle)
    : QDialog(parent)
    , m_nTimeoutMs(timeoutMs)
    , m_bFlag(flag)
{
    setObjectName(QLatin1String(kObjectName));
    setFixedSize(kWidth, kHeight);
    // A tooltip window has no system frame, so the popup brings its own title bar.
    setWindowFlags(Qt::ToolTip);
    setModal(false);

    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &Widget_Popup::closeResponse);

    m_pIconLabel = new QLabel(this);
    m_pIconLabel->setAlignment(Qt::AlignCenter);

    m_pTextLabel = new QLabel(this);
    m_pTextLabel->setWordWrap(true);
    m_pTextLabel->setAlignment(Qt::AlignCenter);
    m_pTextLabel->setCursor(Qt::PointingHandCursor);
    // Makes links clickable. Opening external links is left off in the label, so a click arrives
    // as linkActivated and goes to openFolder.
    m_pTextLabel->setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_pTextLabel->setStyleSheet(QLatin1String(kTextSheet));
    connect(m_pTextLabel, &QLabel::linkActivated, this, &Widget_Popup::openFolder);

    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setSpacing(kLayoutSpacing);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->addWidget(m_pIconLabel);
    m_pLayout->addWidget(m_pTextLabel);
    // Needs m_pLayout, into which it inserts the bar.
    setTitleBar(titleStyle);

    if (m_nTimeoutMs > 0) {
        // At least 1 ms, because rounding can reach 0: 100 ms at a scale of 0.001 is 0.1 and
        // rounds to 0.
        m_pTimer->setInterval(std::max(1, int(std::lround(m_nTimeoutMs * s_timeoutScale))));
    }
}

Widget_Popup::~Widget_Popup() = default;

void Widget_Popup::setTimeoutScale(double scale)
{
    s_timeoutScale = scale > 0 ? scale : 1.0;
}

QSize Widget_Popup::sizeHint() const
{
    return QSize(kHintWidth, kHintHeight);
}

void Widget_Popup::setTitleBar(int titleStyle)
{
    // A bar that already has the wanted style is kept as it stands.
    if (m_pTitleBar != nullptr && m_pTitleBar->getStyleIndex() == titleStyle) {
        return;
    }
    delete m_pTitleBar;
    m_pTitleBar = new Dialog_TitleBar(titleStyle, this);
    // Remembered before a failure look replaces it; the success and notice looks put it back.
    m_strTitleBarSheet = m_pTitleBar->styleSheet();
    // Index 0 keeps a replaced bar above the icon and the text.
    m_pLayout->insertWidget(0, m_pTitleBar, 1);
    connect(m_pTitleBar, &Dialog_TitleBar::closeRequest, this, &Widget_Popup::closeResponse);
}

void Widget_Popup::initPopup(int timeoutMs, bool flag, int titleStyle)
{
    // startTimer does nothing for a timeout of 0 or less, so without this stop an earlier
    // countdown would run on and close a popup meant to stay.
    m_pTimer->stop();
    m_nTimeoutMs = timeoutMs;
    m_bFlag = flag;
    setTitleBar(titleStyle);
    startTimer();
}

void Widget_Popup::startTimer()
{
    if (m_nTimeoutMs <= 0) {
        return;
    }
    // Starting a running timer restarts it, so each call grants the full time again.
    m_pTimer->start(std::max(1, int(std::lround(m_nTimeoutMs * s_timeoutScale))));
}

void Widget_Popup::setTitle(const QString& title)
{
    m_pTitleBar->setTitle(title);
}

void Widget_Popup::setCustomstyle(bool success, bool flag2)
{
    if (success) {
        m_pIconLabel->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QLatin1String(kSuccessPicture), true, QString())));
        m_pTextLabel->setStyleSheet(QLatin1String(kTextSheet));
        m_pTitleBar->setStyleSheet(m_strTitleBarSheet);
        return;
    }
    const bool green = greenFailureLook();
    m_pIconLabel->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QLatin1String(kFailurePicture), true, QString())));
    m_pTextLabel->setStyleSheet(QLatin1String(green ? kGreenFailureTextSheet : kFailureTextSheet));
    m_pTitleBar->setStyleSheet(QLatin1String(green ? kGreenFailureBarSheet : kFailureBarSheet));
    m_pTitleBar->hideInfo();
    // Plain text, so a path or message containing markup characters appears literally; the label
    // may still be in rich text mode from a link.
    m_pTextLabel->setTextFormat(Qt::PlainText);
    m_pTextLabel->setText(flag2 ? LoadStringFromID(kFailurePlaceholderId) : m_strText);
    m_pTextLabel->show();
}

void Widget_Popup::setNoticeStyle()
{
    // Neither the tick nor the failure red: a notice reports a state, not an outcome.
    m_pIconLabel->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QLatin1String(kNoticePicture), true, QString())));
    m_pTextLabel->setStyleSheet(QLatin1String(kTextSheet));
    m_pTitleBar->setStyleSheet(m_strTitleBarSheet);
}

bool Widget_Popup::acceptsSuffix(const QString& text, int kind)
{
    // "shots/a.MP4" gives "mp4". Text without a dot counts as a suffix itself, so a bare "mp4"
    // passes for KindRecord.
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    const QString suffix = (dot < 0 ? text : text.mid(dot + 1)).toLower();
    switch (kind) {
    case KindText:
        return true;
    case KindCapture:
    case KindCaptureFile:
        return captureSuffixes().contains(suffix);
    case KindRecord:
        return recordSuffixes().contains(suffix);
    case KindFile:
        return fileSuffixes().contains(suffix);
    default:
        return false;
    }
}

QString Widget_Popup::linkHtml(const QString& path)
{
    const QFontMetrics metrics(QApplication::font());
    // The path is shortened before escaping, so that the cut cannot fall inside an entity such as
    // &amp;. The href keeps the full path, which is what a click delivers.
    const QString shown = metrics.elidedText(path, Qt::ElideRight, kLinkWidthPx);
    return QStringLiteral("<a style=\"%1\" href = \"%2\">%3</a>")
        .arg(QLatin1String(kLinkStyle), path.toHtmlEscaped(), shown.toHtmlEscaped());
}

QString Widget_Popup::revealPath(const QString& url)
{
    // An existing path is used unchanged because a backslash is a legal character in a Linux file
    // name. Otherwise "rec\a.avi" becomes "rec/a.avi".
    if (QFileInfo::exists(url)) {
        return url;
    }
    QString path = url;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

bool Widget_Popup::setText(const QString& text, int kind)
{
    m_nKind = kind;
    m_strText = text;
    // Hidden first, so a refused text does not leave the previous message on view. The refused
    // text is still stored in m_strText, where setCustomstyle can pick it up, but no countdown
    // starts.
    m_pTextLabel->hide();
    if (kind == KindText) {
        m_pTextLabel->setTextFormat(Qt::PlainText);
        m_pTextLabel->setText(text);
    } else if (kind >= KindCapture && kind <= KindCaptureFile) {
        if (!acceptsSuffix(text, kind)) {
            return false;
        }
        m_pTextLabel->setTextFormat(Qt::RichText);
        m_pTextLabel->setText(linkHtml(text));
    } else {
        return false;
    }
    m_pTextLabel->show();
    startTimer();
    return true;
}

void Widget_Popup::closeResponse()
{
    // The timer is not single-shot; left running, it would emit HideWidget again after each
    // interval.
    m_pTimer->stop();
    hide();
    emit HideWidget();
}

void Widget_Popup::openFolder(QString url)
{
    FileRevealer::reveal(revealPath(url));
}

void Widget_Popup::enterEvent(QEvent* event)
{
    m_pTimer->stop();
    QDialog::enterEvent(event);
}

void Widget_Popup::leaveEvent(QEvent* event)
{
    // Begins a whole new countdown instead of resuming the rest of the old one.
    startTimer();
    QDialog::leaveEvent(event);
}
