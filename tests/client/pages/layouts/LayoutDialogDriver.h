#pragma once

// Drives the modal dialogs the layout menu and the editor open: a step runs on the next
// dialog frame that becomes modal, while its exec() is running.

#include "Dialog_Base.h"
#include "VNVideoScreenLayoutManager.h"
#include "vnCustomScreen.h"
#include "vncustomcutwidget.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace layouttest {

// Runs step with the next modal Dialog_Base and its content. Polls, since the frame exists only
// once exec() has begun.
inline void onNextDialog(std::function<void(Dialog_Base*)> step)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        auto* frame = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
        if (frame == nullptr) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        step(frame);
    });
    timer->start(5);
}

template <typename Content>
Content* contentOf(Dialog_Base* frame)
{
    return qobject_cast<Content*>(frame->getMainWidget());
}

// An empty custom layout list and a scratch "screen.xml"; both are put back afterwards.
class CustomLayoutsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        vncustomcutwidget::setScreenFilePath(filePath());
        clearList();
    }
    void TearDown() override
    {
        clearList();
        vncustomcutwidget::setScreenFilePath(QString());
    }
    static void clearList()
    {
        qDeleteAll(vncustomcutwidget::m_CustomWidgets);
        vncustomcutwidget::m_CustomWidgets.clear();
    }
    QString filePath() const { return dir.filePath(QStringLiteral("screen.xml")); }
    QByteArray fileText() const
    {
        QFile file(filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Appends a plain rows x rows layout to the list.
    static vnCustomScreen* addPlain(const QString& name, int rows)
    {
        auto* entry = new vnCustomScreen(nullptr);
        entry->m_name = name;
        entry->initLayout();
        entry->setLayout(rows - 3);
        vncustomcutwidget::m_CustomWidgets.append(entry);
        return entry;
    }

    QTemporaryDir dir;
};

}  // namespace layouttest
