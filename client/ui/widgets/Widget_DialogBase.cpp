/*
 * Supplies the defaults that dialog contents inherit or override, together with shared painting,
 * centring and password helpers that forward to PasswordCipher.
 */
#include "Widget_DialogBase.h"

#include <QDialog>
#include <QGridLayout>
#include <QSpacerItem>
#include <QPainter>
#include <QStyleOption>

#include "PasswordCipher.h"

Widget_DialogBase::Widget_DialogBase(QWidget* parent) : QWidget(parent) {}

Widget_DialogBase::Widget_DialogBase(QObject* inObject, QWidget* parent)
    : QWidget(parent), m_pInObject(inObject)
{
}

void Widget_DialogBase::closeResponse() {}

// QDialog::Rejected is 0, the same number as kResultConfirmed, which is why a content that uses 0
// for yes has to override this.
int Widget_DialogBase::escapeResult() const
{
    return QDialog::Rejected;
}

QString Widget_DialogBase::MEncrypt(QString text)
{
    return PasswordCipher::MEncrypt(text);
}

QString Widget_DialogBase::MDecrypt(QString text)
{
    return PasswordCipher::MDecrypt(text);
}

void Widget_DialogBase::paintEvent(QPaintEvent* /*event*/)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void Widget_DialogBase::centreInGrid(QGridLayout* grid, QLayout* content)
{
    // The spacers above and below stretch vertically, those at the sides horizontally, so spare
    // room gathers around cell (1, 1). The grid takes ownership of the spacers and of content.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    grid->addLayout(content, 1, 1);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
}
