#include "FormParts.h"

#include "ResFun.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

QLabel* FormParts::label(QWidget* form, const char* objectName, const QString& text, int minWidth)
{
    auto* l = new QLabel(text, form);
    name(l, objectName, minWidth, 0);
    return l;
}

QPushButton* FormParts::button(QWidget* form, const char* objectName, const QString& text, int width, int height)
{
    auto* b = new QPushButton(text, form);
    name(b, objectName, width, height);
    return b;
}

void FormParts::showInfoPicture(QLabel* label)
{
    label->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("home/controlPanel/MenuInfo"), true,
                                                        QStringLiteral("svg"))));
    label->show();
}

void FormParts::name(QWidget* widget, const char* objectName, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(objectName));
    if (width > 0) {
        widget->setMinimumWidth(width);
    }
    if (height > 0) {
        widget->setMinimumHeight(height);
    }
}
