/*
 * Builds the home page's widget tree in code: a scroll area that fills the page and, inside it, a
 * column of two button panels and an information bar with expanding spacers around them. The
 * helpers make the repeated pieces, and setupUi calls them from top to bottom, storing the results
 * in the form's fields, through which VNHomepage fills in captions, pictures and signal
 * connections. Each panel must exist before its title and tiles, because it is passed to them as
 * parent. retranslateUi runs last, since it writes into labels that setupUi has to create first.
 */
#include "Ui_VNHomepage.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <initializer_list>

#include "HomeToolButton.h"
#include "VNFlowlayout.h"

namespace {

constexpr int kPageWidth = 1233;
constexpr int kPageHeight = 592;
constexpr int kPageSpacing = 20;
constexpr int kPageMargin = 10;
constexpr int kPanelMinimumHeight = 200;
// Narrow enough for eight tiles in one row of the smallest window.
constexpr int kButtonRowSpacing = 12;
constexpr int kButtonRowTopMargin = 15;
constexpr int kButtonRowBottomMargin = 25;
// Eight tiles and their seven gaps need at least 8 * 112 + 7 * 12 = 980 pixels, and 8 * 116 + 7 *
// 12 = 1012 at the maximum width. VNHomepage::resizeBtnsRsp replaces these limits with a fixed
// square on the tiles that follow the screen height.
constexpr int kButtonMinimumWidth = 112;
constexpr int kButtonMaximumWidth = 116;
constexpr int kButtonHeight = 136;
// With the two page margins of 10 this keeps the content at least 760 pixels wide; a narrower
// viewport scrolls sideways.
constexpr int kInfoBarMinimumWidth = 740;
constexpr int kInfoBarMinimumHeight = 52;
constexpr int kInfoIconSide = 27;

// The width is only a preferred size: Expanding lets the spacer grow and also shrink below it. The
// caller must add the item to a layout, which then owns it.
QSpacerItem* makeHorizontalSpacer(int width)
{
    return new QSpacerItem(width, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QSpacerItem* makeVerticalSpacer(int height)
{
    return new QSpacerItem(20, height, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

// The parent owns the frame. VNHomepage::InitWindows renames the panels, the titles and the
// information bar afterwards, so a lookup by the names given here finds them only until then.
QFrame* panelFrame(QWidget* parent, const char* name, int minimumWidth, int minimumHeight)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setMinimumSize(minimumWidth, minimumHeight);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

// Minimum and maximum height are equal, so only the width can vary, from 112 up to maximumWidth.
// Caption, page id and picture come later from the kPageButtons table in VNHomepage; a tile
// without an entry there stays blank and its clicks open nothing.
HomeToolButton* pageButton(QWidget* frame, const char* name, int maximumWidth = kButtonMaximumWidth)
{
    auto* button = new HomeToolButton(frame);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(kButtonMinimumWidth, kButtonHeight);
    button->setMaximumSize(maximumWidth, kButtonHeight);
    return button;
}

// The title keeps its preferred width while the spacers on both sides take up the rest. The row
// has no owner until the caller passes it to addLayout.
QHBoxLayout* titleRow(QLabel* title, const char* name)
{
    auto* row = new QHBoxLayout();
    row->setObjectName(QString::fromLatin1(name));
    row->addItem(makeHorizontalSpacer(40));
    row->addWidget(title);
    row->addItem(makeHorizontalSpacer(418));
    return row;
}

// The tiles of a panel, centred, wrapping into further rows where the page is narrower than
// one row of them.
VNFlowlayout* buttonRow(const char* name, std::initializer_list<HomeToolButton*> buttons)
{
    auto* row = new VNFlowlayout(0);
    row->setObjectName(QString::fromLatin1(name));
    row->setSpacings(kButtonRowSpacing, kButtonRowSpacing);
    row->setAlignment(Qt::AlignHCenter);
    row->setContentsMargins(0, kButtonRowTopMargin, 0, kButtonRowBottomMargin);
    // The list order is the order on screen and is independent of the page ids: m_pBtnCarID stands
    // sixth in its panel but opens page 14.
    for (HomeToolButton* button : buttons) {
        row->addWidget(button);
    }
    return row;
}

}  // namespace

// Call once, on a page that has no layout yet: Qt refuses to install a second layout on a widget.
// The form's pointers are null before this call. Deleting the form afterwards leaves the widgets
// alone, since the page owns them through the parent chain.
void Ui_VNHomepage::setupUi(QWidget* VNHomepage)
{
    if (VNHomepage->objectName().isEmpty()) {
        VNHomepage->setObjectName(QStringLiteral("VNHomepage"));
    }
    // This overrides whatever size the page had, so VNHomepage::buildButtons saves the geometry
    // before the call and puts it back when the page is not a window.
    VNHomepage->resize(kPageWidth, kPageHeight);

    // The tiles wrap to the page's width and the panels scroll down when the window is lower
    // than their rows: no tile is cut off.
    pageLayout = new QVBoxLayout(VNHomepage);
    // The page's margin is set on the content's layout instead, so the scroll area reaches the
    // page's edges and the margin scrolls with the panels.
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_pScrollArea = new QScrollArea(VNHomepage);
    m_pScrollArea->setObjectName(QStringLiteral("m_pScrollArea"));
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    // Keeps the content as wide as the viewport, which is what gives the tile rows a changing
    // width to wrap to. Without it the content would keep its own size when the window is resized.
    m_pScrollArea->setWidgetResizable(true);
    m_pScrollArea->viewport()->setAutoFillBackground(false);
    // Has no parent until setWidget at the end hands it to the scroll area.
    m_pContent = new QWidget;
    m_pContent->setObjectName(QStringLiteral("m_pContent"));
    pageLayout->addWidget(m_pScrollArea);

    verticalLayout_3 = new QVBoxLayout(m_pContent);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(kPageSpacing);
    verticalLayout_3->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);

    verticalSpacer = makeVerticalSpacer(40);
    verticalLayout_3->addItem(verticalSpacer);

    // Operation panel.
    m_pFrameOperation = panelFrame(m_pContent, "m_pFrameOperation", 0, kPanelMinimumHeight);
    verticalLayout = new QVBoxLayout(m_pFrameOperation);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_pOperationTitleLab = new QLabel(m_pFrameOperation);
    m_pOperationTitleLab->setObjectName(QStringLiteral("m_pOperationTitleLab"));
    horizontalLayout_2 = titleRow(m_pOperationTitleLab, "horizontalLayout_2");
    verticalLayout->addLayout(horizontalLayout_2);
    // Creation order is also Qt's initial tab order, so keep it the same as the order in the
    // buttonRow list below.
    m_pBtnPreview = pageButton(m_pFrameOperation, "m_pBtnPreview");
    m_pBtnRemotePlayBack = pageButton(m_pFrameOperation, "m_pBtnRemotePlayBack");
    m_pBtnLocalPlayBack = pageButton(m_pFrameOperation, "m_pBtnLocalPlayBack");
    m_pBtnLocalLog = pageButton(m_pFrameOperation, "m_pBtnLocalLog");
    m_pBtnFaceID = pageButton(m_pFrameOperation, "m_pBtnFaceID");
    m_pBtnCarID = pageButton(m_pFrameOperation, "m_pBtnCarID");
    m_pBtnAISearch = pageButton(m_pFrameOperation, "m_pBtnAISearch");
    m_pFaceAttendance = pageButton(m_pFrameOperation, "m_pFaceAttendance");
    m_pBtnRepeatVisitors = pageButton(m_pFrameOperation, "m_pBtnRepeatVisitors");
    m_pBtnFaceConfig = pageButton(m_pFrameOperation, "m_pBtnFaceConfig");
    horizontalLayout_3 = buttonRow("horizontalLayout_3",
                                   {m_pBtnPreview, m_pBtnRemotePlayBack, m_pBtnLocalPlayBack, m_pBtnLocalLog,
                                    m_pBtnFaceID, m_pBtnCarID, m_pBtnAISearch, m_pFaceAttendance,
                                    m_pBtnRepeatVisitors, m_pBtnFaceConfig});
    verticalLayout->addLayout(horizontalLayout_3);
    // Index 0 is the title row and index 1 the tiles, whose stretch stays 0, so spare height goes
    // to the title row. setStretch acts on items already in the layout and must follow both
    // addLayout calls.
    verticalLayout->setStretch(0, 1);
    verticalLayout_3->addWidget(m_pFrameOperation);

    verticalSpacer_2 = makeVerticalSpacer(40);
    verticalLayout_3->addItem(verticalSpacer_2);

    // Configuration panel.
    m_pFrameConfig = panelFrame(m_pContent, "m_pFrameConfig", 0, kPanelMinimumHeight);
    verticalLayout_2 = new QVBoxLayout(m_pFrameConfig);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(3);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    m_pConfigTitleLab = new QLabel(m_pFrameConfig);
    m_pConfigTitleLab->setObjectName(QStringLiteral("m_pConfigTitleLab"));
    horizontalLayout_4 = titleRow(m_pConfigTitleLab, "horizontalLayout_4");
    verticalLayout_2->addLayout(horizontalLayout_4);
    m_pBtnDeviceManege = pageButton(m_pFrameConfig, "m_pBtnDeviceManege");
    m_pBtnAlarmConfig = pageButton(m_pFrameConfig, "m_pBtnAlarmConfig");
    m_pBtnCruiseSetting = pageButton(m_pFrameConfig, "m_pBtnCruiseSetting");
    m_pBtnAccountManege = pageButton(m_pFrameConfig, "m_pBtnAccountManege");
    m_pBtnLocalRecord = pageButton(m_pFrameConfig, "m_pBtnLocalRecord");
    m_pBtnFileManege = pageButton(m_pFrameConfig, "m_pBtnFileManege");
    m_pBtnSystemConfig = pageButton(m_pFrameConfig, "m_pBtnSystemConfig");
    m_pBtnIntelligentSearch = pageButton(m_pFrameConfig, "m_pBtnIntelligentSearch");
    // Maximum equals minimum here, so this tile is exactly 112 wide until resizeBtnsRsp gives it a
    // new size.
    m_pBtnEmap = pageButton(m_pFrameConfig, "m_pBtnEmap", kButtonMinimumWidth);
    horizontalLayout_5 = buttonRow("horizontalLayout_5",
                                   {m_pBtnDeviceManege, m_pBtnAlarmConfig, m_pBtnCruiseSetting, m_pBtnAccountManege,
                                    m_pBtnLocalRecord, m_pBtnFileManege, m_pBtnSystemConfig,
                                    m_pBtnIntelligentSearch, m_pBtnEmap});
    verticalLayout_2->addLayout(horizontalLayout_5);
    verticalLayout_2->setStretch(0, 1);
    // Here the tiles get most of the height: of 120 pixels shared out by stretch, the title row
    // gets 20 and the tiles 100, as far as their minimum sizes allow.
    verticalLayout_2->setStretch(1, 5);
    verticalLayout_3->addWidget(m_pFrameConfig);

    verticalSpacer_3 = makeVerticalSpacer(40);
    verticalLayout_3->addItem(verticalSpacer_3);

    // Information bar.
    m_pInfoBottom = panelFrame(m_pContent, "m_pInfoBottom", kInfoBarMinimumWidth, kInfoBarMinimumHeight);
    verticalLayout_4 = new QVBoxLayout(m_pInfoBottom);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setSpacing(2);
    verticalLayout_4->setContentsMargins(3, 3, 3, 3);
    // Created without a parent, unlike the layouts that are installed on a widget by their
    // constructor; addLayout below gives it its owner.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(10);
    horizontalLayout->setContentsMargins(3, 3, 3, 3);
    m_pBtnMenuInfo = new QToolButton(m_pInfoBottom);
    m_pBtnMenuInfo->setObjectName(QStringLiteral("m_pBtnMenuInfo"));
    m_pBtnMenuInfo->setMinimumSize(kInfoIconSide, kInfoIconSide);
    m_pBtnMenuInfo->setMaximumSize(kInfoIconSide, kInfoIconSide);
    m_pBtnMenuInfo->setIconSize(QSize(kInfoIconSide, kInfoIconSide));
    horizontalLayout->addWidget(m_pBtnMenuInfo);
    m_pInfoBottomLab = new QLabel(m_pInfoBottom);
    m_pInfoBottomLab->setObjectName(QStringLiteral("m_pInfoBottomLab"));
    horizontalLayout->addWidget(m_pInfoBottomLab);
    verticalLayout_4->addLayout(horizontalLayout);
    verticalLayout_3->addWidget(m_pInfoBottom);

    verticalSpacer_4 = makeVerticalSpacer(1);
    verticalLayout_3->addItem(verticalSpacer_4);

    // Must come after the content has its layout, or the content would not show. The call also
    // turns on the content's autoFillBackground, so switching that off would have to happen after
    // this line.
    m_pScrollArea->setWidget(m_pContent);
    retranslateUi(VNHomepage);
}

// The two titles are placeholders: InitWindows replaces them from the string table right after
// setupUi. Calling this again later would bring the placeholders back and empty the information
// text.
void Ui_VNHomepage::retranslateUi(QWidget* VNHomepage)
{
    VNHomepage->setWindowTitle(QCoreApplication::translate("VNHomepage", "Form"));
    m_pOperationTitleLab->setText(QCoreApplication::translate("VNHomepage", "Opearation"));
    m_pConfigTitleLab->setText(QCoreApplication::translate("VNHomepage", "Config"));
    m_pBtnMenuInfo->setText(QString());
    m_pInfoBottomLab->setText(QString());
}
