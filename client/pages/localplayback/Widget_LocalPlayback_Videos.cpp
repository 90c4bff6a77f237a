#include "Widget_LocalPlayback_Videos.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>

#include "Widget_LocalPlayback_Video.h"

Widget_LocalPlayback_Videos::Widget_LocalPlayback_Videos(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
}

Widget_LocalPlayback_Videos::~Widget_LocalPlayback_Videos() = default;

void Widget_LocalPlayback_Videos::updateAllBtnState(bool playing)
{
    Q_UNUSED(playing);
}

void Widget_LocalPlayback_Videos::doFullscreen() {}

int Widget_LocalPlayback_Videos::placeWindows(const QList<Widget_LocalPlayback_Video*>& windows,
                                              const VNVideoScreenLayout* layout, int first, QWidget* holder,
                                              int margin, int spacing)
{
    Q_UNUSED(windows);
    Q_UNUSED(layout);
    Q_UNUSED(first);
    Q_UNUSED(holder);
    Q_UNUSED(margin);
    Q_UNUSED(spacing);
    return 0;
}

void Widget_LocalPlayback_Videos::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
}

void Widget_LocalPlayback_Videos::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
}

void Widget_LocalPlayback_Videos::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
}
