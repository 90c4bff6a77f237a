#pragma once

class HomeToolButton;
class QFrame;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;
class QWidget;
class VNFlowlayout;

// The home page's form: the two panels of page buttons and the information bar (in a scroll
// area, for windows smaller than the tiles), with the object names, sizes and spacings the
// page's style sheet and tests rely on. The widgets are children of the page; the form object
// only keeps pointers to them.
struct Ui_VNHomepage
{
    QVBoxLayout* pageLayout = nullptr;
    QScrollArea* m_pScrollArea = nullptr;
    QWidget* m_pContent = nullptr;  // the panels, inside the scroll area
    QVBoxLayout* verticalLayout_3 = nullptr;
    QSpacerItem* verticalSpacer = nullptr;

    QFrame* m_pFrameOperation = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* m_pOperationTitleLab = nullptr;
    VNFlowlayout* horizontalLayout_3 = nullptr;
    HomeToolButton* m_pBtnPreview = nullptr;
    HomeToolButton* m_pBtnRemotePlayBack = nullptr;
    HomeToolButton* m_pBtnLocalPlayBack = nullptr;
    HomeToolButton* m_pBtnLocalLog = nullptr;
    HomeToolButton* m_pBtnFaceID = nullptr;
    HomeToolButton* m_pBtnCarID = nullptr;
    HomeToolButton* m_pBtnAISearch = nullptr;
    HomeToolButton* m_pFaceAttendance = nullptr;
    HomeToolButton* m_pBtnRepeatVisitors = nullptr;
    HomeToolButton* m_pBtnFaceConfig = nullptr;

    QSpacerItem* verticalSpacer_2 = nullptr;

    QFrame* m_pFrameConfig = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QLabel* m_pConfigTitleLab = nullptr;
    VNFlowlayout* horizontalLayout_5 = nullptr;
    HomeToolButton* m_pBtnDeviceManege = nullptr;
    HomeToolButton* m_pBtnAlarmConfig = nullptr;
    HomeToolButton* m_pBtnCruiseSetting = nullptr;
    HomeToolButton* m_pBtnAccountManege = nullptr;
    HomeToolButton* m_pBtnLocalRecord = nullptr;
    HomeToolButton* m_pBtnFileManege = nullptr;
    HomeToolButton* m_pBtnSystemConfig = nullptr;
    HomeToolButton* m_pBtnIntelligentSearch = nullptr;
    HomeToolButton* m_pBtnEmap = nullptr;

    QSpacerItem* verticalSpacer_3 = nullptr;

    QFrame* m_pInfoBottom = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QToolButton* m_pBtnMenuInfo = nullptr;
    QLabel* m_pInfoBottomLab = nullptr;

    QSpacerItem* verticalSpacer_4 = nullptr;

    void setupUi(QWidget* VNHomepage);
    void retranslateUi(QWidget* VNHomepage);
};
