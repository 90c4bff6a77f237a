#pragma once

// Drives the modal dialogs the face page opens: a step runs on the next dialog frame that has
// become modal (while its exec() runs), and the file dialog hands back chosen paths.

#include <QApplication>
#include <QFileDialog>
#include <QStringList>
#include <QTimer>

#include <functional>

#include "Dialog_Base.h"
#include "ModalWatchdog.h"
#include "VNFileDialog.h"

namespace facepagetest {

// Runs `step` with the next modal Dialog_Base whose content is a Content. Polls: the frame is
// modal only once its exec() has begun, which may be inside other modal loops. Under a
// watchdog a step whose dialog never came fails the test.
template <typename Content = QWidget>
void OnNextDialog(std::function<void(Dialog_Base*)> step)
{
    auto* timer = new QTimer;
    if (facetest::ModalWatchdog* watchdog = facetest::ModalWatchdog::current()) {
        watchdog->adopt(timer, QLatin1String(Content::staticMetaObject.className()));
    }
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        auto* frame = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
        if (frame == nullptr || qobject_cast<Content*>(frame->getMainWidget()) == nullptr) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        step(frame);
    });
    timer->start(5);
}

// What the file dialog was asked, and the paths it hands back (none: the operator cancels).
class FilePicks
{
public:
    explicit FilePicks(QStringList paths) : m_paths(std::move(paths))
    {
        m_previous = VNFileDialog::setRunner([this](QFileDialog& dialog, const VNFileDialog&) {
            ++runs;
            mode = dialog.fileMode();
            filters = dialog.nameFilters();
            folder = dialog.directory().absolutePath();
            if (m_paths.isEmpty()) return int(QDialog::Rejected);
            QStringList quoted;
            for (const QString& path : qAsConst(m_paths)) quoted << QLatin1Char('"') + path + QLatin1Char('"');
            dialog.selectFile(quoted.join(QLatin1Char(' ')));
            return int(QDialog::Accepted);
        });
    }
    ~FilePicks() { VNFileDialog::setRunner(std::move(m_previous)); }
    FilePicks(const FilePicks&) = delete;
    FilePicks& operator=(const FilePicks&) = delete;

    int runs = 0;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QStringList filters;
    QString folder;

private:
    QStringList m_paths;
    VNFileDialog::Runner m_previous;
};

}  // namespace facepagetest
