/*
 * Builds the tour settings page in code and keeps its two halves in step. A change of the list's
 * current row leads to showCurrentPlan, which hands that row's plan to the tile area and its name
 * to the label. Check box changes in the rows arrive one at a time at StateChangeRsp, which keeps
 * a running count and derives the select-all box from it. The count is not recomputed from the
 * rows, so code that removes checked rows has to reset it as well.
 */
#include "CruiseSetting.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include "PlainText.h"
#include "VNCruisePlan.h"
#include "VNCruisePlanList.h"
#include "VNCruisePlanWidget.h"
#include "XmlLanguage.h"

namespace {
constexpr int kPageWidth = 1020;
constexpr int kPageHeight = 722;
constexpr int kPageButtonMinWidth = 84;
constexpr int kPageButtonMinHeight = 24;
constexpr int kPageButtonMaxHeight = 26;
constexpr int kPageButtonIconSize = 32;
constexpr int kHeaderMinHeight = 30;
constexpr int kNameMinHeight = 34;
}  // namespace

CruiseSetting::CruiseSetting(QWidget* parent) : QFrame(parent)
{
    // Comes first: the widget pointers used below are null until it has run.
    setupUi();
    m_pChkAll->setText(LoadStringFromID(kTextSelectAll));
    m_pBtnAdd->setText(LoadStringFromID(kTextAdd));
    m_pBtnDel->setText(LoadStringFromID(kTextDelete));
    // Both buttons get one shared object name in place of those given in setupUi, so a style sheet
    // rule by name matches the pair; a lookup by the earlier names no longer finds them.
    m_pBtnAdd->setObjectName(QStringLiteral("CruisePlanBtn"));
    m_pBtnDel->setObjectName(QStringLiteral("CruisePlanBtn"));

    connect(m_pCruiseSettingList, &VNCruisePlanList::StateChangeReq, this, &CruiseSetting::StateChangeRsp);
    // Once the box has shown the partial state, Qt keeps it tri-state, so a click on the empty box
    // lands on partial, which also reports checked. It is pushed on to Checked here. The rows then
    // answer through StateChangeRsp, each changed row once; setting the box's state from there
    // does not emit clicked, so there is no loop.
    connect(m_pChkAll, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked) {
            m_pChkAll->setCheckState(Qt::Checked);
        }
        m_pCruiseSettingList->selAllPlan(checked);
    });
    connect(m_pBtnDel, &QToolButton::clicked, this, [this] {
        // One touring plan among the checked rows cancels the whole deletion, before any row has
        // gone.
        if (!m_pCruiseSettingList->isCruisePreview()) {
            return;
        }
        m_pCruiseSettingList->delSelItem();
        m_pChkAll->setCheckState(Qt::Unchecked);
        // Deleted rows send no state change, so the count would keep their share; no checked row
        // is left after the deletion, hence zero.
        m_nChecked = 0;
        // The plan shown may have gone with its row.
        showCurrentPlan();
    });
    connect(m_pBtnAdd, &QToolButton::clicked, m_pCruiseSettingList, &VNCruisePlanList::addCruisePlanItem);
    connect(m_pCruiseSettingList, &VNCruisePlanList::currentRowChanged, this, &CruiseSetting::showCurrentPlan);

    // The list filled itself in its constructor, before the connections above existed. Selecting
    // row 0 now fires currentRowChanged and so shows the first plan. With no rows that signal
    // would not come, so the empty state is set by hand.
    if (m_pCruiseSettingList->count() > 0) {
        m_pCruiseSettingList->setCurrentRow(0);
    } else {
        m_pLabCruiseName->clear();
        m_pWidgetTask->setAddBtnVisble(false);
    }
}

CruiseSetting::~CruiseSetting() = default;

void CruiseSetting::setupUi()
{
    setObjectName(QStringLiteral("CruiseSetting"));
    resize(kPageWidth, kPageHeight);
    setWindowTitle(QStringLiteral("Form"));
    auto* horizontalLayout_2 = new QHBoxLayout(this);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(12);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);

    m_pCuriseLeftFrame = new QFrame(this);
    m_pCuriseLeftFrame->setObjectName(QStringLiteral("m_pCuriseLeftFrame"));
    m_pCuriseLeftFrame->setFrameShape(QFrame::StyledPanel);
    m_pCuriseLeftFrame->setFrameShadow(QFrame::Raised);
    auto* verticalLayout_3 = new QVBoxLayout(m_pCuriseLeftFrame);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    auto* verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(5);
    int left = 0, top = 0, right = 0, bottom = 0;
    // Reads the current margins so that only the top is replaced; the same four variables are
    // refilled for the later layouts.
    verticalLayout->getContentsMargins(&left, &top, &right, &bottom);
    verticalLayout->setContentsMargins(left, 10, right, bottom);

    auto* frame = new QFrame(m_pCuriseLeftFrame);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    frame->setMinimumHeight(kHeaderMinHeight);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto* horizontalLayout_3 = new QHBoxLayout(frame);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(0);
    horizontalLayout_3->setContentsMargins(12, 0, 0, 0);
    m_pChkAll = new QCheckBox(frame);
    m_pChkAll->setObjectName(QStringLiteral("m_pChkAll"));
    horizontalLayout_3->addWidget(m_pChkAll);
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addWidget(frame);

    m_pCruiseSettingList = new VNCruisePlanList(m_pCuriseLeftFrame);
    m_pCruiseSettingList->setObjectName(QStringLiteral("m_pCruiseSettingList"));
    m_pCruiseSettingList->setViewMode(QListView::ListMode);
    verticalLayout->addWidget(m_pCruiseSettingList);

    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(12);
    horizontalLayout->getContentsMargins(&left, &top, &right, &bottom);
    horizontalLayout->setContentsMargins(8, top, 8, 20);
    m_pBtnAdd = new QToolButton(m_pCuriseLeftFrame);
    m_pBtnDel = new QToolButton(m_pCuriseLeftFrame);
    m_pBtnAdd->setObjectName(QStringLiteral("m_pBtnAdd"));
    m_pBtnDel->setObjectName(QStringLiteral("m_pBtnDel"));
    for (QToolButton* button : {m_pBtnAdd, m_pBtnDel}) {
        button->setMinimumSize(kPageButtonMinWidth, kPageButtonMinHeight);
        button->setMaximumHeight(kPageButtonMaxHeight);
        button->setIconSize(QSize(kPageButtonIconSize, kPageButtonIconSize));
        horizontalLayout->addWidget(button);
    }
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout_3->addLayout(verticalLayout);
    // The stretch factors 1 and 4 share the width left after the 12 pixel gap: at 1020 wide, 1008
    // splits into about 201 and 806, unless minimum sizes intervene.
    horizontalLayout_2->addWidget(m_pCuriseLeftFrame, 1);

    auto* verticalLayout_2 = new QVBoxLayout;
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->getContentsMargins(&left, &top, &right, &bottom);
    verticalLayout_2->setContentsMargins(left, 12, 12, 12);
    m_pLabCruiseName = new QLabel(this);
    PlainText::labels({m_pLabCruiseName});
    m_pLabCruiseName->setObjectName(QStringLiteral("m_pLabCruiseName"));
    m_pLabCruiseName->setMinimumHeight(kNameMinHeight);
    verticalLayout_2->addWidget(m_pLabCruiseName);
    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    // The contents follow the viewport's size, so the tiles can wrap anew when the page is
    // resized; the geometry given below is just a starting size.
    scrollArea->setWidgetResizable(true);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 790, 661);
    auto* gridLayout = new QGridLayout(contents);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_pWidgetTask = new VNCruisePlanWidget(contents);
    m_pWidgetTask->setObjectName(QStringLiteral("m_pWidgetTask"));
    m_pWidgetTask->setFrameShape(QFrame::StyledPanel);
    m_pWidgetTask->setFrameShadow(QFrame::Raised);
    gridLayout->addWidget(m_pWidgetTask, 0, 0);
    // The scroll area takes ownership of the parentless contents. Its layout is already in place,
    // which QScrollArea needs to size the widget properly.
    scrollArea->setWidget(contents);
    verticalLayout_2->addWidget(scrollArea);
    horizontalLayout_2->addLayout(verticalLayout_2, 4);
}

// Without a current row the plan is null: the tile area then empties itself and hides its add
// tile, and the name is cleared.
void CruiseSetting::showCurrentPlan()
{
    VNCruisePlan* plan = m_pCruiseSettingList->getPlanForItem();
    m_pWidgetTask->OnSelPlanChanged(plan);
    m_pLabCruiseName->setText(plan != nullptr ? plan->Name : QString());
}

void CruiseSetting::StateChangeRsp(int state)
{
    // A row signals real changes only, so each signal moves the count by exactly one; a repeated
    // state would make it drift.
    m_nChecked += state == Qt::Checked ? 1 : -1;
    // The extra one stands for the default plan's row, which is in count() but cannot be checked.
    // With 4 rows, checking the third ordinary one gives 3 + 1 == 4 and a full mark; 1 or 2
    // checked give the partial mark, 0 an empty box.
    if (m_nChecked + 1 == m_pCruiseSettingList->count()) {
        m_pChkAll->setCheckState(Qt::Checked);
    } else if (m_nChecked != 0) {
        m_pChkAll->setCheckState(Qt::PartiallyChecked);
    } else {
        m_pChkAll->setCheckState(Qt::Unchecked);
    }
}
