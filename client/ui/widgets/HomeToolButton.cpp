#include "HomeToolButton.h"

#include <QEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

// Room above the caption when the picture is tall enough for it.
const int kCaptionSpacing = 60;
// Spacing beside a caption that is pushed to the bottom of a short picture.
const int kShortCaptionSpacing = 5;

}  // namespace

HomeToolButton::HomeToolButton(QWidget* parent) : QAbstractButton(parent), m_caption(new QLabel(this))
{
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!m_disabled) emit mouseClicked(m_id);
    });
    m_caption->setWordWrap(true);
    m_caption->setAlignment(Qt::AlignHCenter);
    installEventFilter(this);
}

HomeToolButton::~HomeToolButton() = default;

void HomeToolButton::setTextAndID(QString text, int id)
{
    m_id = id;
    m_caption->setText(text);
    // The button's own text (drawn by the caption) names it.
    setText(text);
    setAccessibleName(text);
}

void HomeToolButton::setStatusIcon(QString normal, QString hover, QString pressed,
                                   QString disabled)
{
    m_normal = normal;
    m_hover = hover;
    m_pressed = pressed;
    m_disabledPicture = disabled;

    // Only an SVG normal picture is drawn by the renderer; the check is case-sensitive, so
    // ".SVG" files are drawn as bitmaps. A later bitmap picture drops the renderer, which
    // could not draw it.
    if (m_normal.contains(QLatin1String(".svg"))) {
        if (m_renderer == nullptr) {
            m_renderer = new QSvgRenderer(this);
        }
    } else if (m_renderer != nullptr) {
        delete m_renderer;
        m_renderer = nullptr;
    }

    // The header gives the size without decoding the picture, which is drawn later anyway.
    QSize size = QImageReader(m_normal).size();
    if (!size.isValid()) {
        size = QPixmap(m_normal).size();
    }
    setFixedSize(size);

    // A second call replaces the layout: Qt refuses a second layout on one widget.
    delete layout();
    auto* box = new QVBoxLayout;
    const int gap = height() - m_caption->height();
    if (gap > kCaptionSpacing) {
        box->addSpacing(kCaptionSpacing);
        box->addWidget(m_caption);
    } else {
        box->addStretch();
        box->addWidget(m_caption);
        box->addSpacing(kShortCaptionSpacing);
    }
    setLayout(box);
}

void HomeToolButton::setDisable(bool disable)
{
    m_disabled = disable;
}

bool HomeToolButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && !m_disabled) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            emit mouseClicked(m_id);
            break;
        case QEvent::Leave:
            m_hoverState = 0;
            emit mouseLeave(m_id);
            update();
            break;
        case QEvent::Enter:
            m_hoverState = 1;
            emit mouseEnter(m_id);
            update();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void HomeToolButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void HomeToolButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void HomeToolButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void HomeToolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The focused tile shows its hover picture, as the pointer over it would.
    const QString& path = m_hoverState == 1 || hasFocus() ? m_hover : m_normal;
    if (m_renderer != nullptr) {
        // A failed load leaves the renderer invalid, and an invalid renderer draws nothing.
        m_renderer->load(path);
        if (m_renderer->isValid()) {
            m_renderer->render(&painter, QRectF(rect()));
        }
        return;
    }
    const QPixmap pixmap(path);
    if (!pixmap.isNull()) {
        painter.drawPixmap(rect(), pixmap);
    }
}
