#pragma once

#include <QList>
#include <QWidget>

class DeviceIteminfo;
class QCheckBox;
namespace Ui {
class CreatChkBoxForDevWidget;
}

// The channels of one device as check boxes "CH1", "CH2", ... under a select-all box: one
// column up to 16 channels, rows of 16 cells beyond. Reports the ticked channels, counted
// from 0.
class CreatChkBoxForDevWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CreatChkBoxForDevWidget(QWidget* parent = nullptr);
    ~CreatChkBoxForDevWidget() override;

    // Stores the device and builds its boxes.
    void setDev(DeviceIteminfo* device);
    void CreateLayout();
    // Appends the ticked channels, in channel order, counted from 0.
    void getChNo(QList<int>& channels) const;

public slots:
    // One channel box took `state`: the select-all box follows the count of ticked boxes.
    void changedAllState(int state);

private:
    Ui::CreatChkBoxForDevWidget* ui = nullptr;
    QList<QCheckBox*> m_lstChkBox;
    DeviceIteminfo* m_pDevice = nullptr;
    QCheckBox* m_pAllChk = nullptr;
    int m_nChecked = 0;
};
