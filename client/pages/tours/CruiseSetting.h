#pragma once

#include <QFrame>

class QCheckBox;
class QLabel;
class QScrollArea;
class QToolButton;
class VNCruisePlanList;
class VNCruisePlanWidget;

// The tour settings page: the tour plans on the left with a select-all box and the add and
// delete buttons, the current plan's name and its views on the right.
class CruiseSetting : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kTextSelectAll = 14;
    static constexpr int kTextAdd = 767;
    static constexpr int kTextDelete = 54;

    explicit CruiseSetting(QWidget* parent = nullptr);
    ~CruiseSetting() override;

    QFrame* m_pCuriseLeftFrame = nullptr;
    QCheckBox* m_pChkAll = nullptr;
    VNCruisePlanList* m_pCruiseSettingList = nullptr;
    QToolButton* m_pBtnAdd = nullptr;
    QToolButton* m_pBtnDel = nullptr;
    QLabel* m_pLabCruiseName = nullptr;
    QScrollArea* scrollArea = nullptr;
    VNCruisePlanWidget* m_pWidgetTask = nullptr;

public slots:
    void StateChangeRsp(int state);

private:
    void setupUi();
    void showCurrentPlan();

    int m_nChecked = 0;
};
