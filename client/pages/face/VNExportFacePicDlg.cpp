#include "VNExportFacePicDlg.h"

// Interface first; the export follows.
VNExportFacePicDlg::VNExportFacePicDlg(QList<QJsonObject> records, QWidget* parent)
    : Widget_DialogBase(parent), m_records(records) {}
VNExportFacePicDlg::~VNExportFacePicDlg() = default;
void VNExportFacePicDlg::OnExportFacePic(QString, QString, QString) {}
void VNExportFacePicDlg::startExport(const QString&) {}
bool VNExportFacePicDlg::isWorkerRunning() const { return false; }
