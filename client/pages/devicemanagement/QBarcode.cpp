/*
 * Turns a text into a QR symbol with libqrencode and paints it into a fixed square. setString
 * replaces the owned symbol and requests a repaint; painting reads the position of the child
 * widget, which serves only as a centred placeholder in the layout.
 */
#include "QBarcode.h"

#include <QHBoxLayout>
#include <QPainter>


namespace {
constexpr int kMinVersion = 2;
constexpr QSize kEmptyHint(50, 50);
}

QBarcode::QBarcode(QWidget* parent) : QWidget(parent)
{
    m_area = new QWidget(this);
    m_area->setFixedSize(kAreaSize, kAreaSize);
    auto* layout = new QHBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_area);
    layout->addStretch();
}

QBarcode::~QBarcode()
{
    if (m_code != nullptr) {
        QRcode_free(m_code);
    }
}

void QBarcode::setString(QString text)
{
    m_string = text;
    if (m_code != nullptr) {
        QRcode_free(m_code);
        // Cleared at once, since a text with a zero byte skips the encoder and would otherwise
        // leave a pointer to freed memory.
        m_code = nullptr;
    }
    const QByteArray bytes = m_string.toUtf8();
    // The encoder reads a C string: a text with a zero byte cannot be held and gets no symbol.
    if (!bytes.contains('\0')) {
        // The final 1 keeps upper and lower case apart. The encoder returns null on failure, which
        // the other methods treat as no symbol.
        m_code = QRcode_encodeString(bytes.constData(), kMinVersion, QR_ECLEVEL_H, QR_MODE_8, 1);
    }
    update();
}

int QBarcode::getQRWidth() const
{
    return m_code != nullptr ? m_code->width : 0;
}

QSize QBarcode::sizeHint() const
{
    if (m_code == nullptr) {
        return kEmptyHint;
    }
    // Four pixels a module: a version 2 symbol has 25 modules a side and asks for 100 x 100.
    const int side = m_code->width > 0 ? 4 * m_code->width : 4 * 4;
    return QSize(side, side);
}

QSize QBarcode::minimumSizeHint() const
{
    if (m_code == nullptr) {
        return kEmptyHint;
    }
    const int side = m_code->width > 0 ? m_code->width : 1;
    return QSize(side, side);
}

void QBarcode::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QRect area = m_area->geometry();
    drawImage(painter, area.left(), area.top(), area.width(), area.height());
}

void QBarcode::drawImage(QPainter& painter, int x, int y, int w, int h)
{
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.setPen(Qt::NoPen);
    painter.drawRect(x, y, w, h);
    if (m_code != nullptr) {
        draw(painter, x, y, w, h);
    }
}

void QBarcode::draw(QPainter& painter, int x, int y, int w, int h)
{
    painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    const int n = m_code->width > 0 ? m_code->width : 1;
    // Fractional sizes let the symbol fill the area: 90 / 25 gives 3.6 pixels, while whole pixels
    // would cover just 75 of 90.
    const double mw = double(w) / n;
    const double mh = double(h) / n;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            // The lowest bit of each byte marks a dark module; the other bits describe its role in
            // the symbol.
            if ((m_code->data[r * n + c] & 1) != 0) {
                painter.drawRect(QRectF(x + c * mw, y + r * mh, mw, mh));
            }
        }
    }
}
