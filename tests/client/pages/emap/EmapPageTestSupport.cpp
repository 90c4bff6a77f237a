/*
 * Makes pictures, locates and removes the picture folder, and answers modal dialogs from a timer.
 * AnswerNextDialog has to be called before the click that opens the dialog, because that click
 * returns only when the dialog has closed. Its callback runs inside the dialog's own event loop,
 * where PressYes can be used.
 */
#include "EmapPageTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTimer>

#include "VNAddEmapWidget.h"
#include "Widget_ConfirmBox.h"

namespace emappagetest {

QString MakePng(const QString& path, int w, int h, Qt::GlobalColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "PNG");
    return path;
}

QString EmapFolder()
{
    return VNAddEmapWidget::emapFolder();
}

QString BaseFolder()
{
    QString folder = EmapFolder();
    // The folder ends in a slash, so "/d/E-Map/" loses seven characters and becomes "/d".
    folder.chop(QStringLiteral("/E-Map/").size());
    return folder;
}

void ClearEmapFolder()
{
    QDir(EmapFolder()).removeRecursively();
}

QTimer* AnswerNextDialog(std::function<void(QDialog&)> act)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(*dialog);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
    return timer;
}

void StopAnswering(QTimer* watch)
{
    // Valid only while the watch has not ended, since an ended watch deletes itself.
    delete watch;
}



bool PressYes(QDialog& dialog)
{
    auto* box = dialog.findChild<Widget_ConfirmBox*>();
    if (box == nullptr) {
        return false;
    }
    const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    if (buttons.isEmpty()) {
        return false;
    }
    buttons.first()->click();
    return true;
}

}  // namespace emappagetest
