#include "Widget_LocalPlayback_Videos.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStackedWidget>

Widget_LocalPlayback_Videos::Widget_LocalPlayback_Videos(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    setAcceptDrops(true);
}

void Widget_LocalPlayback_Videos::doFullscreen()
{
    if (m_pStack == nullptr) {
        m_pStack = qobject_cast<QStackedWidget*>(parentWidget());
        if (m_pStack == nullptr) {
            return;
        }
    }
    QWidget* holder = m_pStack->window();
    if (!m_bFullScreen) {
        m_pStack->removeWidget(this);
        setParent(nullptr, Qt::WindowFlags(0x400) | Qt::Window);
        if (holder != nullptr) {
            holder->hide();
        }
        const QRect screen = QGuiApplication::primaryScreen() != nullptr
                                 ? QGuiApplication::primaryScreen()->geometry()
                                 : QRect(0, 0, 800, 600);
        setGeometry(0, 0, screen.width(), screen.height());
        move(0, 0);
        showMaximized();
        show();
        activateWindow();
        raise();
        setFocus();
        m_bFullScreen = true;
        return;
    }
    showNormal();
    m_pStack->addWidget(this);
    if (holder != nullptr) {
        holder->show();
    }
    m_bFullScreen = false;
    emit exitFullscreen();
}

void Widget_LocalPlayback_Videos::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        doFullscreen();
    }
    QWidget::keyPressEvent(event);
}
