/*
 * Lays out an icon button and a label in a row and keeps the pointer state in a dynamic property.
 * Enter and leave events go through setHover(), which changes the property and has the style
 * applied again.
 */
#include "VNWidgetActionWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "PlainText.h"

namespace {
// Style-sheet selectors such as [hover="true"] depend on this exact name.
const char kHoverProperty[] = "hover";
} // namespace

VNWidgetActionWidget::VNWidgetActionWidget(QFrame *parent)
    : QFrame(parent)
{
    setupUi();
    // Set from the start so that a selector for the false value matches before the pointer first
    // enters.
    setProperty(kHoverProperty, false);
}

VNWidgetActionWidget::~VNWidgetActionWidget() = default;

void VNWidgetActionWidget::setupUi()
{
    setObjectName(QStringLiteral("VNWidgetActionWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(240, 40);

    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(16);
    layout->setContentsMargins(0, 0, 0, 0);

    m_pBtnIcon = new QPushButton(this);
    m_pBtnIcon->setObjectName(QStringLiteral("m_pBtnIcon"));
    m_pBtnIcon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pBtnIcon->setIconSize(QSize(40, 40));
    layout->addWidget(m_pBtnIcon);

    m_pLabText = new QLabel(this);
    PlainText::labels({m_pLabText});
    m_pLabText->setObjectName(QStringLiteral("m_pLabText"));
    layout->addWidget(m_pLabText);
}

void VNWidgetActionWidget::setIcon(const QIcon &icon)
{
    m_pBtnIcon->setIcon(icon);
}

void VNWidgetActionWidget::setText(const QString &text)
{
    m_pLabText->setText(text);
    // The entry and its icon button are named by the text for assistive technology.
    setAccessibleName(text);
    m_pBtnIcon->setAccessibleName(text);
}

QString VNWidgetActionWidget::text() const
{
    // The label is the only store of the text; the accessible menu item reads its name here.
    return m_pLabText->text();
}

void VNWidgetActionWidget::setActionSize(const QSize &size)
{
    // The height sets a square icon button and the label takes the width minus that square: 240 ×
    // 40 gives a 40 × 40 button and a 200 × 40 label.
    const int h = size.height();
    m_pBtnIcon->setIconSize(QSize(h, h));
    // Has to come before the label's size, which reads the button's new width.
    m_pBtnIcon->setFixedSize(h, h);
    m_pLabText->setFixedSize(size.width() - m_pBtnIcon->width(), h);
}

void VNWidgetActionWidget::setHover(bool hover)
{
    setProperty(kHoverProperty, hover);
    // Property selectors in style sheets are only re-read on a fresh polish.
    style()->unpolish(this);
    style()->polish(this);
    repaint();
}

void VNWidgetActionWidget::enterEvent(QEvent *event)
{
    // A repeated enter is dropped, which saves the costly restyling and repaint.
    if (property(kHoverProperty).toBool())
        return;
    setHover(true);
    QWidget::enterEvent(event);
}

void VNWidgetActionWidget::leaveEvent(QEvent *event)
{
    if (!property(kHoverProperty).toBool())
        return;
    setHover(false);
    QWidget::leaveEvent(event);
}
