/*
 * Shows one recorded picture with its time, channel and a download button, and saves the picture
 * to disk on request. The constructor builds the whole widget and decodes the time array once;
 * label and file name are both formatted from that stored time. Selection is a single static
 * pointer that DrawColorRect moves from one thumbnail to the next, on a left press, on a download
 * or when called from outside. DownLoadPic decodes the kept bytes afresh and leaves the resulting
 * path in m_savedPath.
 */
#include "VNPlayBackImageWidget.h"

#include <climits>

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

#include "BoundedImageReader.h"
#include "FileSearch.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PlainText.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNAppSettings.h"
#include "VNFacePicWidget.h"
#include "XmlLanguage.h"

namespace {
constexpr int kPictureHeight = 150;
constexpr int kTimeMinWidth = 70;
constexpr int kLabelWidth = 50;
constexpr int kLabelHeight = 20;
constexpr int kButtonSize = 48;
constexpr int kFourStates = 6;
constexpr int kSavedToastMs = 3000;
constexpr int kSavedToastKind = 1;
constexpr int kSaveFailedText = 1223;
// The class name in the selector keeps the border off the labels and the button inside the frame.
const char* const kNotSelectedStyle = "VNPlayBackImageWidget {border:2px solid #f5f7f8;}";
const char* const kSelectedStyle = "VNPlayBackImageWidget {border:2px solid #336ed3;}";
const char* const kDownloadFolder = "Download Capture";
}  // namespace

// Shared by all thumbnails, so at most one is recorded as selected across every grid, not one per
// grid.
VNPlayBackImageWidget* VNPlayBackImageWidget::m_BackImageWidget = nullptr;

VNPlayBackImageWidget::VNPlayBackImageWidget(const QByteArray& picture, int channel, const QJsonArray& time,
                                             QWidget* parent)
    : QFrame(parent), m_picture(picture), m_channel(channel),
      m_channelText(QStringLiteral("[CH%1]").arg(qint64(channel) + 1))
{
    setFixedSize(kWidth, kHeight);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    m_pLabTime = new QLabel(this);
    m_pLabTime->setMinimumWidth(kTimeMinWidth);
    row->addWidget(m_pLabTime);
    column->addLayout(row);
    m_pPlayBackPic = new VNFacePicWidget(this);
    m_pPlayBackPic->setFixedSize(kWidth, kPictureHeight);
    column->addWidget(m_pPlayBackPic);
    m_pPlayBackPic->setPicture(m_picture);

    // Year since 2000, month, day, hour, minute, second: 24, 3, 5, 7, 8, 9 becomes 2024-03-05
    // 07-08-09. Entries missing from a short array stay 0, and a month or day of 0 makes the whole
    // time invalid and its label empty.
    int parts[6] = {};
    for (int i = 0; i < 6 && i < time.size(); ++i) parts[i] = time.at(i).toInt();
    // Added in 64 bits so that a huge number cannot overflow; a result beyond int becomes year 0,
    // which QDate treats as invalid.
    const qint64 year = qint64(parts[0]) + 2000;
    m_time = QDateTime(QDate(year <= INT_MAX ? int(year) : 0, parts[1], parts[2]), QTime(parts[3], parts[4], parts[5]));
    m_pLabTime->setText(timeText());

    m_pLabChannel = new QLabel(this);
    PlainText::labels({m_pLabChannel});
    m_pLabChannel->setText(m_channelText);
    m_pLabChannel->setFixedSize(kLabelWidth, kLabelHeight);
    m_pLabChannel->setStyleSheet(QStringLiteral("color: white;"));
    // Label and button are in no layout: they are placed by hand over the picture and lie above it
    // because they are created later. The positions rely on the fixed size set at the start.
    m_pLabChannel->move((width() - kLabelWidth) / 2, height() - 50);
    m_pBtnDownload = new SSToolButton(this);
    m_pBtnDownload->setFixedSize(kButtonSize, kButtonSize);
    // Normal, hover, pressed and disabled side by side; a light arrow, as it lies on the picture.
    m_pBtnDownload->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("playback/PictureDownload")), 3,
                                   kButtonSize, kFourStates, 0);
    m_pBtnDownload->move(width() - 50, height() - 70);
    connect(m_pBtnDownload, &QToolButton::clicked, this, &VNPlayBackImageWidget::DownLoadPic);
    setBorder(false);
}

VNPlayBackImageWidget::~VNPlayBackImageWidget()
{
    // Without this the next DrawColorRect would call setBorder on a deleted widget.
    if (m_BackImageWidget == this) m_BackImageWidget = nullptr;
}

QString VNPlayBackImageWidget::timeText() const
{
    return m_time.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"));
}

void VNPlayBackImageWidget::setBorder(bool selected)
{
    setStyleSheet(QLatin1String(selected ? kSelectedStyle : kNotSelectedStyle));
}

void VNPlayBackImageWidget::DrawColorRect()
{
    // The old selection loses its border before the pointer moves, as afterwards nothing would
    // refer to it.
    if (m_BackImageWidget != nullptr && m_BackImageWidget != this) m_BackImageWidget->setBorder(false);
    m_BackImageWidget = this;
    setBorder(true);
}

void VNPlayBackImageWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) DrawColorRect();
    // Ignoring the event, whatever the button, lets it travel on to the parent widget.
    event->ignore();
}

void VNPlayBackImageWidget::DownLoadPic()
{
    DrawColorRect();
    // Cleared before any attempt, so a path is present only when the latest save succeeded.
    m_savedPath.clear();
    const QPixmap pixmap = QPixmap::fromImage(BoundedImageReader::readBytes(m_picture));
    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    const QString capture = settings != nullptr ? settings->getCapturePath() : QString();
    const QString folder = capture + QLatin1Char('/') + QLatin1String(kDownloadFolder);
    // Without a capture path the folder check is skipped; the save condition below then fails and
    // shows the general failure text.
    const QString refusal = capture.isEmpty() ? QString() : FileSearch::folderRefusal(folder);
    if (!refusal.isEmpty()) {
        if (Model_MsgHelper* msg = Msg()) *msg << ToastKind::Failure << refusal;
        return;
    }
    const QString suffix = FileSearch::getLocalCaptureFileType();
    // The picture's own time is followed by the current time in milliseconds, so saving the same
    // picture again gets a new name instead of overwriting the first file.
    const QString path = folder + QLatin1Char('/') + m_time.toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")) +
                         QLatin1Char('_') + QString::number(QDateTime::currentMSecsSinceEpoch()) + suffix;
    // Evaluated left to right: the folder is created only once the picture has decoded and a
    // capture path is known. The format name is the suffix without its first character in
    // capitals, so .jpg gives JPG.
    const bool saved = !pixmap.isNull() && !capture.isEmpty() && QDir().mkpath(folder) &&
                       pixmap.save(path, suffix.mid(1).toUpper().toLatin1().constData());
    Model_MsgHelper* msg = Msg();
    if (!saved) {
        if (msg != nullptr) *msg << ToastKind::Failure << LoadStringFromID(kSaveFailedText);
        return;
    }
    // Set whether or not there is a message helper to show the popup.
    m_savedPath = path;
    if (msg != nullptr) msg->Popup(path, kSavedToastKind, true, false, kSavedToastMs, true);
}
