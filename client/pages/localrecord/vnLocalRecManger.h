#pragma once

#include <QWidget>

class LocalRecDelegate;
class LocalRecOperatModel;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class VNEquipmentHeadView;
class vnLocalRecDiskModel;
class vnlocaldiskdelegate;

// The storage tab of the local-record window: the overwrite policy and the save folders with
// their Save, and the channel record table with Start Record and Stop Record.
class vnLocalRecManger : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTextNoFolder = 1127;

    explicit vnLocalRecManger(QWidget* parent = nullptr);
    ~vnLocalRecManger() override;

    QLabel* m_pLabOverWrite = nullptr;
    QComboBox* m_pComOverWrite = nullptr;
    QPushButton* m_btnSaveDiskInfo = nullptr;
    QTableView* m_pTableDisk = nullptr;
    QTableView* m_pTableRecord = nullptr;
    QPushButton* m_pStartRecord = nullptr;
    QPushButton* m_pStopRecord = nullptr;

    VNEquipmentHeadView* m_pRecHeadView = nullptr;
    LocalRecOperatModel* m_pRecModel = nullptr;
    LocalRecDelegate* m_pRecDelegate = nullptr;
    VNEquipmentHeadView* m_pDiskHeadView = nullptr;
    vnLocalRecDiskModel* m_pDiskModel = nullptr;
    vnlocaldiskdelegate* m_pDiskDelegate = nullptr;

public slots:
    void ModifyVideoPath(int Row);
    void SaveDiskChange();
    void OnStartCheckedRecord();
    void OnStopCheckedRecord();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupUi();
    void InitWidget();
    void CreatConnect();
};
