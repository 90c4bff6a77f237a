#pragma once

// Where the face dialogs take a face picture from: picture files the operator chooses, or a
// snapshot of the device through the snapshot picker. Shared by the strip of extra pictures
// and the head picture of the face database dialog. GUI thread only.

#include <QByteArray>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QScreen>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "Dialog_Base.h"
#include "FaceOperateObj.h"
#include "VNRepeatSelSnapedFacePicDialog.h"
#include "VNFileDialog.h"

namespace facePicture {

// A picture file above this size is not read: it is taken as an unreadable file is, with an
// empty picture, instead of being held whole in memory (and again as Base64).
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// Runs the file chooser for existing pictures ("*.jpg *.jpeg *.png ", several may be
// chosen), starting in the desktop folder, over window; the chosen paths, none when cancelled.
inline QStringList chooseFiles(QWidget* window)
{
    QString filter;
    for (const char* suffix : {"jpg", "jpeg", "png"}) {
        filter += QStringLiteral("*.") + QLatin1String(suffix) + QLatin1Char(' ');
    }
    VNFileDialog chooser(window);
    chooser.m_fileMode = QFileDialog::ExistingFiles;
    chooser.m_strFilter = filter;
    chooser.m_strDir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    chooser.showDialog();
    return chooser.m_files;
}

// The whole file, or nothing when it cannot be opened or is too large to hold.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) return QByteArray();
    return file.read(kMaxFileBytes);
}

// Sets the engine type for the life of a picker of the device's snapshots, and back to 0 on
// every way out.
class SnapshotPickerScope
{
public:
    SnapshotPickerScope() { FaceOperateObj::s_EngineType = 1; }
    ~SnapshotPickerScope() { FaceOperateObj::s_EngineType = 0; }
    SnapshotPickerScope(const SnapshotPickerScope&) = delete;
    SnapshotPickerScope& operator=(const SnapshotPickerScope&) = delete;
};

// Runs the snapshot picker (the frame takes it) titled `title` over window. False when the
// operator closed it; otherwise its chosen snapshots are in `chosen`.
inline bool runSnapshotPicker(QWidget* window, VNRepeatSelSnapedFacePicDialog* picker, const QString& title,
                              QList<QJsonObject>& chosen)
{
    Dialog_Base frame(picker, title, window, true, 0);
    frame.activateWindow();
    frame.raise();
    if (frame.exec() != kResultFinished) return false;
    picker->getSelPic(chosen);
    return true;
}

// The face picture of a chosen snapshot: its "FaceImage", unless it says with "bFaceImage"
// false that it holds none, then its "Image1".
inline QJsonValue snapshotPicture(const QJsonObject& snapshot)
{
    const QString flag = QStringLiteral("bFaceImage");
    const bool useImage1 = snapshot.contains(flag) && !snapshot.value(flag).toBool();
    return snapshot.value(useImage1 ? QStringLiteral("Image1") : QStringLiteral("FaceImage"));
}

}  // namespace facePicture
