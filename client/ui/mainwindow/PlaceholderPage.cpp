#include "PlaceholderPage.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString& key, const QString& iconPath, const QString& text,
                                 QWidget* parent)
    : QWidget(parent), m_key(key), m_iconPath(iconPath), m_text(text)
{
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("placeholderIcon"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(QPixmap(iconPath));
    layout->addWidget(icon);
    // The operator reads the page's own text; the key is an internal name and stays unseen.
    auto* caption = new QLabel(text, this);
    caption->setObjectName(QStringLiteral("placeholderText"));
    caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption);
    layout->addStretch(1);
}
