#pragma once

#include "Widget_DialogBase.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class VNEquipmentHeadView;
class vnLocalRecDiskModel;
class vnlocaldiskdelegate;

// The record-path dialog shown before the local-record window when no save folder is set:
// the overwrite policy and the save folders. Save stores both and ends the dialog with 1.
class vnLocalSetRecPath : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit vnLocalSetRecPath(QWidget* parent = nullptr);
    ~vnLocalSetRecPath() override;

    QLabel* m_pLabOverWrite = nullptr;
    QComboBox* m_pComOverWrite = nullptr;
    QPushButton* m_btnSaveDiskInfo = nullptr;
    QTableView* m_pTableDisk = nullptr;

    VNEquipmentHeadView* m_pDiskHeadView = nullptr;
    vnLocalRecDiskModel* m_pDiskModel = nullptr;
    vnlocaldiskdelegate* m_pDiskDelegate = nullptr;

public slots:
    void ModifyVideoPath(int Row);
    void SaveDiskChange();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupUi();
    void InitWidget();
};
