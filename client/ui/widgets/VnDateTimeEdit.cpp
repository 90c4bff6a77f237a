/*
 * Routes mouse presses on a date-time edit either to the normal editing behaviour or to a separate
 * picker popup. The popup is created once and reused: each opening places it, loads the edit's
 * value and shows it, and its signal brings the chosen value back through
 * currentDateTimeChanged().
 */
#include "VnDateTimeEdit.h"

#include "VnDateTimeEditPopup.h"

#include <QMouseEvent>

VnDateTimeEdit::VnDateTimeEdit(QWidget* parent) : QDateTimeEdit(parent)
{
    Init();
}

VnDateTimeEdit::~VnDateTimeEdit()
{
    // The popup has no parent, so Qt would not delete it.
    delete m_popup;
}

void VnDateTimeEdit::Init()
{
    m_popup = new VnDateTimeEditPopup();
    connect(m_popup, &VnDateTimeEditPopup::currentDateTimeChanged, this, &VnDateTimeEdit::currentDateTimeChanged);
}

void VnDateTimeEdit::currentDateTimeChanged(QDateTime datetime)
{
    setDateTime(datetime);
    emit dateChangeEvent(datetime);
}

QPoint VnDateTimeEdit::popupPosition(const QPoint& editTopLeft, const QSize& editSize, const QSize& screenSize)
{
    const int x = editTopLeft.x() <= screenSize.width() / 2 ? editTopLeft.x() + editSize.width()
                                                            : editTopLeft.x() - VnDateTimeEditPopup::kWidthPx;
    // In the upper half the tops line up, in the lower half the bottoms do, so the popup grows
    // upwards.
    const int y = editTopLeft.y() <= screenSize.height() / 2
                      ? editTopLeft.y()
                      : editTopLeft.y() + editSize.height() - 1 - (VnDateTimeEditPopup::kHeightPx - 1);
    return QPoint(x, y);
}

void VnDateTimeEdit::mousePressEvent(QMouseEvent* event)
{
    const int x = qRound(event->localPos().x());
    // With a width of 200, x up to 182 goes to the base class and 183 to 199 opens the popup.
    if (x <= width() - (kPickerStripPx + 1)) {
        QDateTimeEdit::mousePressEvent(event);
        return;
    }
    if (m_popup->msSinceLastHidden() <= kReopenGuardMs) {
        return;
    }
    const QPoint topLeft = popupPosition(mapToGlobal(QPoint(0, 0)), size(),
                                         VnDateTimeEditPopup::primaryScreenGeometry().size());
    m_popup->setGeometry(QRect(topLeft, QSize(VnDateTimeEditPopup::kWidthPx, VnDateTimeEditPopup::kHeightPx)));
    m_popup->setCurrentDateTime(dateTime());
    m_popup->show();
}
