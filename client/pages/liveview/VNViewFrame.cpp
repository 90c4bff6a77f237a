/*
 * Shows a caption for the bound channel and turns mouse gestures into channel moves between
 * windows. A left press stores the start point, a sufficient move starts a drag, and a drop on
 * another window finds the source through the parent grid and emits switchViewFrame; the grid then
 * does the exchange. Presses and drags a window has no use for are ignored, so that they go on to
 * the grid.
 */
#include "VNViewFrame.h"

#include "MimeData.h"
#include "PlainText.h"
#include "VNViewScreen.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>

namespace {

constexpr int kTextNoVideo = 1134;
constexpr int kTextCaption = 563;
constexpr int kCaptionMain = 564;
constexpr int kCaptionSub = 565;
constexpr int kCaptionMobile = 566;
const QPoint kDragHotSpot(20, 13);

QString streamText(quint64 stream)
{
    switch (stream) {
    case 0:
        return LoadStringFromID(kCaptionMain);
    case 1:
        return LoadStringFromID(kCaptionSub);
    case 2:
        return LoadStringFromID(kCaptionMobile);
    default:
        return QString();
    }
}

} // namespace

VNViewFrame::VNViewFrame(QWidget* parent) : QFrame(parent), m_pressPos(0, 0)
{
    m_pLabel = new QLabel(this);
    PlainText::labels({m_pLabel});
    m_pLabel->setAlignment(Qt::AlignCenter);
    m_pLabel->setText(LoadStringFromID(kTextNoVideo));
    setAcceptDrops(true);
}

// Calling this again with the channel already bound refreshes the caption, because the text is
// built from m_nStreamType at the moment of the call.
void VNViewFrame::setChannel(vnChannelData* ch)
{
    m_pChannel = ch;
    if (ch == nullptr) {
        m_pLabel->setText(LoadStringFromID(kTextNoVideo));
        return;
    }
    m_pLabel->clear();
    updateLabInfo(ch);
}

void VNViewFrame::updateLabInfo(vnChannelData* ch)
{
    if (ch == nullptr) {
        return;
    }
    // Both placeholders at once, so a name holding "%2" stays as it is.
    m_pLabel->setText(LoadStringFromID(kTextCaption).arg(ch->itemName(), streamText(ch->m_nStreamType)));
}

vnChannelData* VNViewFrame::channel() const
{
    return m_pChannel.data();
}

// The bytes are the pointer value itself, 8 of them on a 64-bit build, so they mean something only
// inside this process.
QByteArray VNViewFrame::dragPayload() const
{
    const QLabel* identity = m_pLabel;
    return QByteArray(reinterpret_cast<const char*>(&identity), sizeof identity);
}

void VNViewFrame::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressPos = event->pos();
    event->accept();
}

void VNViewFrame::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    // With a start distance of 10, a move of (4, 5) gives 9 and does nothing, while (6, 4) gives
    // 10 and starts the drag.
    if (m_pChannel == nullptr ||
        (event->pos() - m_pressPos).manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    auto* mime = new MimeData<const QLabel*>();
    mime->setPointer(QString::fromLatin1(kDragFormat), m_pLabel);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setHotSpot(kDragHotSpot);
    runDrag(drag);
}

void VNViewFrame::runDrag(QDrag* drag)
{
    drag->exec(Qt::MoveAction);
}

void VNViewFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // An ignored enter event is offered to the parent, which is how tree drags reach the grid
    // although a window lies under the pointer.
    if (event->mimeData()->hasFormat(QLatin1String(kDragFormat))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void VNViewFrame::dropEvent(QDropEvent* event)
{
    event->accept();
    auto* screen = qobject_cast<VNViewScreen*>(parentWidget());
    if (screen == nullptr) {
        return;
    }
    VNViewFrame* from = screen->frameFromPayload(event->mimeData()->data(QLatin1String(kDragFormat)));
    if (from != nullptr && from != this) {
        emit switchViewFrame(from, this);
    }
}

void VNViewFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    m_pLabel->setGeometry(1, 1, width() - 3, height() - 3);
}
