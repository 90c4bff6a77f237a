#include "PreviewPicStream.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

#include "BoundedImageReader.h"
#include "PlainText.h"
#include "ui_PreviewPicStream.h"

namespace picstream {
namespace {

const char* const kCaptionStyle = "color: red";
// The BMP file header and the smallest information header after it.
constexpr int kBmpHeaderBytes = 54;
constexpr uint32_t kBmpInfoBytes = 40;
// Larger pictures than any stream delivers are not read in place.
constexpr int32_t kBmpMaxSide = 16384;

uint32_t le32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t le16(const unsigned char* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

}  // namespace
}  // namespace picstream

PreviewPicStream::PreviewPicStream(QWidget* parent) : QWidget(parent), m_ui(new Ui::PreviewPicStream)
{
    m_ui->setupUi(this);
    m_chnNameLabel = new QLabel(this);
    PlainText::labels({m_chnNameLabel});
    m_chnNameLabel->setStyleSheet(QLatin1String(picstream::kCaptionStyle));
    m_chnNameLabel->move(0, 0);
    m_timeLabel = new QLabel(this);
    m_timeLabel->setStyleSheet(QLatin1String(picstream::kCaptionStyle));
    m_timeLabel->setText(QDateTime::currentDateTime().toString(timeFormatText(0, 0)));
    // Sized to the first text once; later (longer) texts keep this size.
    m_timeLabel->adjustSize();
    m_timeLabel->move(0, 0);
    // The captions never take the mouse: presses and drags are the picture's to decide.
    m_chnNameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timeLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_chnNameRect = m_chnNameLabel->geometry();
    m_timeRect = m_timeLabel->geometry();
}

PreviewPicStream::~PreviewPicStream()
{
    delete m_ui;
}

QString PreviewPicStream::timeFormatText(int dateFormat, int timeFormat)
{
    static const char* const kFormats[2][3] = {
        {"MM-dd-yyyy HH:mm:ss", "yyyy-MM-dd HH:mm:ss", "dd-MM-yyyy HH:mm:ss"},
        {"MM-dd-yyyy hh:mm:ss AP", "yyyy-MM-dd hh:mm:ss AP", "dd-MM-yyyy hh:mm:ss AP"},
    };
    if (timeFormat < 0 || timeFormat > 1 || dateFormat < 0 || dateFormat > 2) return QString();
    return QLatin1String(kFormats[timeFormat][dateFormat]);
}

QImage PreviewPicStream::wrapBmp(const unsigned char* data, int len)
{
    using namespace picstream;
    if (data == nullptr || len < kBmpHeaderBytes || data[0] != 'B' || data[1] != 'M') return QImage();
    const uint32_t offset = le32(data + 10);
    const uint32_t infoBytes = le32(data + 14);
    const int32_t width = int32_t(le32(data + 18));
    const int32_t height = int32_t(le32(data + 22));
    if (infoBytes < kBmpInfoBytes || offset < kBmpHeaderBytes || offset > uint32_t(len)) return QImage();
    if (le16(data + 26) != 1 || le16(data + 28) != 24 || le32(data + 30) != 0) return QImage();
    if (width <= 0 || width > kBmpMaxSide || height == 0 || height < -kBmpMaxSide || height > kBmpMaxSide) {
        return QImage();
    }
    const qint64 rows = height < 0 ? -qint64(height) : qint64(height);
    const qint64 rowBytes = (qint64(width) * 3 + 3) & ~qint64(3);
    if (qint64(offset) + rowBytes * rows > qint64(len)) return QImage();
    const QImage pixels(data + offset, width, int(rows), int(rowBytes), QImage::Format_BGR888);
    // Rows stored bottom-up are turned over (a copy); top-down rows are used as they are.
    return height > 0 ? pixels.mirrored(false, true) : pixels;
}

bool PreviewPicStream::drawPic(const unsigned char* data, int len)
{
    if (data == nullptr || len <= 0) return false;
    QImage image = wrapBmp(data, len);
    if (image.isNull()) {
        const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), len);
        image = BoundedImageReader::readBytes(bytes, size().isEmpty() ? QSize() : size());
        if (image.isNull()) return false;
    }
    const QSize target = size().isEmpty() ? image.size() : size();
    // Scaled and converted in one pass into an image of its own (the wrapped bytes go with
    // the event): the one before the shown picture, when nobody holds it any more, else a
    // new one. Pictures keep coming several times a second; their buffers are reused.
    if (m_spare.size() != target || m_spare.format() != QImage::Format_RGB32 || !m_spare.isDetached()) {
        m_spare = QImage(target, QImage::Format_RGB32);
        if (m_spare.isNull()) return false;
    }
    QPainter painter(&m_spare);
    painter.drawImage(QRect(QPoint(0, 0), target), image);
    painter.end();
    std::swap(m_image, m_spare);
    // The picture covers the widget: nothing beneath it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    update();
    return true;
}

void PreviewPicStream::drawPic(QImage image)
{
    m_image = image;
    setAttribute(Qt::WA_OpaquePaintEvent, !m_image.isNull());
    update();
}

void PreviewPicStream::UpdataTime(QDateTime time)
{
    const QString format = timeFormatText(m_dateFormat, m_timeFormat);
    if (format.isEmpty()) return;
    m_timeLabel->setText(time.toString(format));
}

void PreviewPicStream::InitFormat(int dateFormat, int timeFormat)
{
    m_dateFormat = dateFormat;
    m_timeFormat = timeFormat;
}

QPoint PreviewPicStream::ModifyPoint(QPoint& point, int width, int height) const
{
    const QPoint limit(this->width() - width, this->height() - height);
    if (point.x() < 0) point.setX(0);
    if (point.y() < 0) point.setY(0);
    if (point.x() > limit.x()) point.setX(limit.x());
    if (point.y() > limit.y()) point.setY(limit.y());
    return limit;
}

void PreviewPicStream::InitPos(QString name, QPoint namePos, QPoint timePos)
{
    m_chnNameLabel->setText(name);
    m_chnNameLabel->adjustSize();
    m_chnNameLabel->setMinimumSize(m_chnNameLabel->size());
    ModifyPoint(namePos, m_chnNameLabel->width(), m_chnNameLabel->height());
    m_chnNameLabel->move(namePos);
    m_chnNamePos = namePos;
    ModifyPoint(timePos, m_timeLabel->width(), m_timeLabel->height());
    m_timeLabel->move(timePos);
    m_timePos = timePos;
    m_chnNameRect = QRect(m_chnNamePos, m_chnNameLabel->size());
    m_timeRect = QRect(m_timePos, m_timeLabel->size());
}

void PreviewPicStream::setPreviewID(devBase* dev, void* handle)
{
    m_sourceDev = dev;
    m_sourceHandle = handle;
}

void PreviewPicStream::HideOrShowLab(bool show)
{
    m_chnNameLabel->setVisible(show);
    m_timeLabel->setVisible(show);
}

void PreviewPicStream::SetChnName(QString name)
{
    m_chnNameLabel->setText(name);
}

void PreviewPicStream::paintEvent(QPaintEvent* event)
{
    if (!m_image.isNull()) {
        QPainter painter(this);
        painter.drawImage(rect(), m_image);
    }
    QWidget::paintEvent(event);
}

bool PreviewPicStream::dragTo(const QPoint& mouse)
{
    QLabel* caption = m_dragTarget == kDragName ? m_chnNameLabel : m_timeLabel;
    const QPoint candidate = caption->pos() + (mouse - m_anchor);
    if (candidate.x() < 0 || candidate.x() > width() - caption->width() || candidate.y() < 0 ||
        candidate.y() > height() - caption->height()) {
        // Refused as a whole: the caption does not slide along the edge, and the anchor
        // stays, so it follows again with the same offset once the mouse comes back.
        return false;
    }
    caption->move(candidate);
    if (m_dragTarget == kDragName) {
        m_chnNamePos = candidate;
        m_chnNameRect = QRect(candidate, caption->size());
    } else {
        m_timePos = candidate;
        m_timeRect = QRect(candidate, caption->size());
    }
    m_anchor = mouse;
    return true;
}

bool PreviewPicStream::event(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->localPos().toPoint();
        m_dragTarget = kDragNone;
        m_dragging = false;
        m_anchor = pos;
        if (m_chnNameRect.contains(pos)) {
            m_dragging = true;
            m_dragTarget = kDragName;
        } else if (m_timeRect.contains(pos)) {
            m_dragging = true;
            m_dragTarget = kDragTime;
        }
    } else if (event->type() == QEvent::MouseMove && m_dragging) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->localPos().toPoint();
        m_lastMousePos = pos;
        if (!dragTo(pos)) return true;
    }
    return QWidget::event(event);
}
