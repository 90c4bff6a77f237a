#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidgetItem;
class SSToolButton;

// One row of the tour plan list: a check box (a label in its place on the default plan's
// row, which can never be deleted), the plan's name and an edit button shown while the
// pointer is over the row.
class VNCruisePlanListItem : public QWidget
{
    Q_OBJECT
public:
    VNCruisePlanListItem(const QString& name, QListWidgetItem* item, QWidget* parent, bool bDefault);
    ~VNCruisePlanListItem() override;

    void ShowOrHideOpBtn(bool show);
    // Does nothing on the default plan's row.
    void setCheckBoxState(bool checked);
    bool getCheckBoxState() const;
    void setPlanName(const QString& name);
    QString planName() const;
    QListWidgetItem* listItem() const { return m_pItem; }
    bool isDefault() const { return m_bDefault; }

    QCheckBox* m_pChkSel = nullptr;
    QLabel* label = nullptr;
    QLabel* m_pLabName = nullptr;
    SSToolButton* m_pBtnModify = nullptr;

signals:
    // A null row: the receiver takes the sender.
    void modifyItemReq(VNCruisePlanListItem* row);
    void stateChangeReq(int state);

private:
    void setupUi();

    QListWidgetItem* m_pItem = nullptr;
    bool m_bDefault = false;
};
