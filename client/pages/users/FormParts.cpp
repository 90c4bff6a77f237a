/*
 * Creates named child widgets and plain layouts for pages to put together. Widgets get the form as
 * parent at once, while headerRow and rows return layouts without a parent, which the caller must
 * install or add to another layout. Naming and minimum sizes go through one helper, name, so the
 * makers treat sizes alike.
 */
#include "FormParts.h"

#include "ResFun.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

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

QHBoxLayout* FormParts::headerRow(QWidget* svg, QLabel* png, QLabel* info, int top, int bottom)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, top, 0, bottom);
    row->addWidget(svg);
    row->addWidget(png);
    row->addWidget(info);
    row->addStretch();
    return row;
}

QGridLayout* FormParts::rows(int verticalSpacing, std::initializer_list<std::pair<QWidget*, QWidget*>> labelAndField)
{
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(verticalSpacing);
    int row = 0;
    for (const auto& cells : labelAndField) {
        if (cells.first != nullptr) {
            grid->addWidget(cells.first, row, 0);
        }
        if (cells.second != nullptr) {
            grid->addWidget(cells.second, row, 1);
        }
        // The row advances even when a cell stays empty: the pairs {a, b} and {null, c} put c in
        // row 1, column 1, directly below b.
        ++row;
    }
    return grid;
}

QStackedWidget* FormParts::pageStack(QWidget* form)
{
    // Constructing the layout with form installs it there, so form must not have a layout yet; Qt
    // keeps the first one and refuses a second.
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setSpacing(0);
    formLayout->setContentsMargins(0, 0, 0, 0);
    auto* stack = new QStackedWidget(form);
    stack->setObjectName(QStringLiteral("stackedWidget"));
    formLayout->addWidget(stack);
    return stack;
}

void FormParts::name(QWidget* widget, const char* objectName, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(objectName));
    // Zero means that the widget keeps its own minimum. A button made with width 100 and the
    // default height gets only a minimum width.
    if (width > 0) {
        widget->setMinimumWidth(width);
    }
    if (height > 0) {
        widget->setMinimumHeight(height);
    }
}
