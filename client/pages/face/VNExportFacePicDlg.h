#pragma once

#include <atomic>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "Widget_DialogBase.h"

class vnDiskWorkThreadWrap;
class Ui_VNExportFacePicDlg;

// Writes the picture of each face-search result (its face picture, or the object picture of a
// human or vehicle) into image files named after one file name the operator chooses:
// "name.ext", "name_1.ext", "name_2.ext", ... in the chosen folder and format. The pictures
// are written on a worker thread of the dialog; a bar shows the progress and Cancel stops
// before the next picture. The dialog ends itself when all pictures are handled or it stops.
class VNExportFacePicDlg : public Widget_DialogBase
{
    Q_OBJECT

public:
    VNExportFacePicDlg(QList<QJsonObject> records, QWidget* parent = nullptr);
    ~VNExportFacePicDlg() override;

    // The export job: runs on the worker thread.
    void OnExportFacePic(QString base, QString suffix, QString folder);

    // Starts an export to the given file name as if the operator had chosen it; an empty
    // name is refused with a notice. The file chooser of the start button ends here.
    void startExport(const QString& path);

    // For tests: whether the worker thread still runs.
    bool isWorkerRunning() const;

    // true: the records' "FaceImage" is written; false: their "ObjectImage".
    bool m_bFacePic = true;

signals:
    void exportPicPro(bool bSuccess);
    void SendStopExport();

private:
    void onSelPath();
    void onCancel();
    void onProgress(bool ok);
    void onStopped();

    Ui_VNExportFacePicDlg* m_pUi = nullptr;
    QList<QJsonObject> m_records;
    vnDiskWorkThreadWrap* m_pWorker = nullptr;
    QString m_path;
    int m_nHandled = 0;
    int m_nSaved = 0;
    std::atomic<bool> m_bStop{false};
};
