/*
 * Lets the operator pick a mounting and, on that mounting's page, one display, and announces the
 * pair as a single combination number through setFisheyeModeReq. Init fills the button lists,
 * pictures and defaults before createConncet wires the clicks. A click on a mounting goes through
 * showMounting, which shows its page and clicks the display checked there; only a display click
 * emits. Each page keeps its own checked display. The lists must stay in step with the mode
 * tables, because the index links a button to its picture, tool tip and combination.
 */
#include "VNFisheyeModeWidget.h"

#include <QButtonGroup>
#include <QMetaType>

#include "ResFun.h"
#include "SSRadioButton.h"
#include "SSToolButton.h"
#include "XmlLanguage.h"
#include "ui_VNFisheyeModeWidget.h"

namespace {

// The look of a display button: a strip of four 48-pixel frames from left to right (normal,
// hover, pressed and checked, disabled).
constexpr int kStripDirection = 3;
constexpr int kFramePx = 48;
constexpr int kFrameStates = 7;
constexpr int kIndicatorPx = 32;

// Links a button's picture, which also decides its tool tip, with the number announced on a click.
// Index 3 of the ceiling table, for example, is the 2ptz picture and announces 5.
struct ModeButton {
    const char* icon;
    FISHEYE_COMB_TYPE_E combination;
};

// Each page's buttons in list order. The order of the values differs from the order of the
// buttons on the ceiling and desktop pages: saved choices are list indexes, so neither moves.
const ModeButton kCeilModes[] = {
    {"fisheye/Fisheye", 0},      {"fisheye/VR", 1},           {"fisheye/Cylinder", 2},
    {"fisheye/2ptz", 5},         {"fisheye/4ptz", 6},         {"fisheye/panorama180", 4},
    {"fisheye/panorama360", 3},  {"fisheye/360_ptz", 7},      {"fisheye/360_3ptz", 8},
    {"fisheye/360_6ptz", 9},     {"fisheye/360_8ptz", 10},    {"fisheye/3ptz", 11},
    {"fisheye/8ptz", 12},
};
// Shares pictures with the other tables, but its numbers 25 to 32 do not overlap theirs, so a
// combination alone tells both mounting and display.
const ModeButton kWallModes[] = {
    {"fisheye/Fisheye", 25},          {"fisheye/VR", 26},   {"fisheye/panorama", 27},
    {"fisheye/4ptz", 28},             {"fisheye/panorama180_3ptz", 29},
    {"fisheye/panorama180_8ptz", 30}, {"fisheye/3ptz", 31}, {"fisheye/8ptz", 32},
};
const ModeButton kDesktopModes[] = {
    {"fisheye/Fisheye", 13},     {"fisheye/VR", 14},          {"fisheye/Cylinder", 15},
    {"fisheye/4ptz", 18},        {"fisheye/panorama180", 17}, {"fisheye/panorama360", 16},
    {"fisheye/360_ptz", 19},     {"fisheye/360_3ptz", 20},    {"fisheye/360_6ptz", 21},
    {"fisheye/360_8ptz", 22},    {"fisheye/3ptz", 23},        {"fisheye/8ptz", 24},
};
// Pictures match the wall table entry by entry, and each number is 8 higher.
const ModeButton kTiltModes[] = {
    {"fisheye/Fisheye", 33},          {"fisheye/VR", 34},   {"fisheye/panorama", 35},
    {"fisheye/4ptz", 36},             {"fisheye/panorama180_3ptz", 37},
    {"fisheye/panorama180_8ptz", 38}, {"fisheye/3ptz", 39}, {"fisheye/8ptz", 40},
};

// Takes the array by reference, so the size is known at compile time for the static_assert in
// Init; a plain pointer would not compile.
template <size_t N>
constexpr int count(const ModeButton (&)[N])
{
    return int(N);
}

QString picture(const char* name)
{
    return ResFun::GetPngResUrlByName(QLatin1String(name));
}

void setIndicator(SSRadioButton* button, const char* off, const char* on)
{
    button->setImage(picture(off), QString(), picture(on), QString(), kIndicatorPx);
}

// The tool tip that names the display a mode's picture shows.
int tipOf(const char* icon)
{
    static const struct {
        const char* icon;
        int tip;
    } kTips[] = {
        {"fisheye/Fisheye", 88},           {"fisheye/VR", 1588},
        {"fisheye/Cylinder", 1589},        {"fisheye/panorama", 1590},
        {"fisheye/panorama180", 1591},     {"fisheye/panorama360", 1592},
        {"fisheye/2ptz", 1593},            {"fisheye/3ptz", 1594},
        {"fisheye/4ptz", 1595},            {"fisheye/8ptz", 1596},
        {"fisheye/360_ptz", 1597},         {"fisheye/360_3ptz", 1598},
        {"fisheye/360_6ptz", 1599},        {"fisheye/360_8ptz", 1600},
        {"fisheye/panorama180_3ptz", 1601}, {"fisheye/panorama180_8ptz", 1602},
    };
    for (const auto& entry : kTips) {
        // The whole name must match, so "fisheye/panorama" does not pick up the tip of
        // "fisheye/panorama180".
        if (qstrcmp(entry.icon, icon) == 0) return entry.tip;
    }
    // Zero means no tip was found, and fillStrips then sets none.
    return 0;
}

void fillStrips(const QList<SSToolButton*>& buttons, const ModeButton* modes)
{
    // The loop is bounded by the buttons alone, so the table must hold at least as many entries.
    for (int i = 0; i < buttons.size(); ++i) {
        buttons[i]->setBorderImage(picture(modes[i].icon), kStripDirection, kFramePx, kFrameStates, 0);
        if (const int tip = tipOf(modes[i].icon)) buttons[i]->setToolTip(LoadStringFromID(tip));
    }
}

}  // namespace

VNFisheyeModeWidget::VNFisheyeModeWidget(QWidget* parent) : QWidget(parent), ui(new Ui::VNFisheyeModeWidget)
{
    // Registers the name used in the signal's signature, which Qt needs to carry the value through
    // a queued connection.
    qRegisterMetaType<FISHEYE_COMB_TYPE_E>("FISHEYE_COMB_TYPE_E");
    ui->setupUi(this);
    Init();
    createConncet();
}

VNFisheyeModeWidget::~VNFisheyeModeWidget()
{
    delete ui;
}

void VNFisheyeModeWidget::Init()
{
    setIndicator(ui->m_pBtnCeil, "fisheye/ceil", "fisheye/ceil_on");
    setIndicator(ui->m_pBtnWall, "fisheye/wall", "fisheye/wall_on");
    setIndicator(ui->m_pBtnDesktop, "fisheye/desktop", "fisheye/desktop_on");
    setIndicator(ui->m_pBtnTilt, "fisheye/tile", "fisheye/tile_on");
    ui->m_pBtnCeil->setToolTip(LoadStringFromID(1584));
    ui->m_pBtnWall->setToolTip(LoadStringFromID(1585));
    ui->m_pBtnDesktop->setToolTip(LoadStringFromID(1586));
    ui->m_pBtnTilt->setToolTip(LoadStringFromID(1587));

    m_listCeilBtn = {ui->m_pBtnCeil1, ui->m_pBtnCeil2, ui->m_pBtnCeil3, ui->m_pBtnCeil4, ui->m_pBtnCeil5,
                     ui->m_pBtnCeil6, ui->m_pBtnCeil7, ui->m_pBtnCeil8, ui->m_pBtnCeil9, ui->m_pBtnCeil10,
                     ui->m_pBtnCeil11, ui->m_pBtnCeil12, ui->m_pBtnCeil13};
    m_listWallBtn = {ui->m_pBtnWall1, ui->m_pBtnWall2, ui->m_pBtnWall3, ui->m_pBtnWall4,
                     ui->m_pBtnWall5, ui->m_pBtnWall6, ui->m_pBtnWall7, ui->m_pBtnWall8};
    m_listDesktopBtn = {ui->m_pBtnDesktop1, ui->m_pBtnDesktop2,  ui->m_pBtnDesktop3,  ui->m_pBtnDesktop4,
                        ui->m_pBtnDesktop5, ui->m_pBtnDesktop6,  ui->m_pBtnDesktop7,  ui->m_pBtnDesktop8,
                        ui->m_pBtnDesktop9, ui->m_pBtnDesktop10, ui->m_pBtnDesktop11, ui->m_pBtnDesktop12};
    m_listTiltBtn = {ui->m_pBtnTilt1, ui->m_pBtnTilt2, ui->m_pBtnTilt3, ui->m_pBtnTilt4,
                     ui->m_pBtnTilt5, ui->m_pBtnTilt6, ui->m_pBtnTilt7, ui->m_pBtnTilt8};
    // Counts the tables only; a button added to a list above needs its own table entry and a new
    // number here.
    static_assert(count(kCeilModes) == 13 && count(kWallModes) == 8 && count(kDesktopModes) == 12 &&
                      count(kTiltModes) == 8,
                  "one mode per button of each page");
    fillStrips(m_listCeilBtn, kCeilModes);
    fillStrips(m_listWallBtn, kWallModes);
    fillStrips(m_listDesktopBtn, kDesktopModes);
    fillStrips(m_listTiltBtn, kTiltModes);

    auto* mounts = new QButtonGroup(this);
    m_listMountBtn = {ui->m_pBtnCeil, ui->m_pBtnWall, ui->m_pBtnDesktop, ui->m_pBtnTilt};
    for (SSRadioButton* button : qAsConst(m_listMountBtn)) {
        mounts->addButton(button);
    }
    // The defaults, checked by clicks before any handler is connected, so nothing is
    // announced; the pages' groups do not exist yet, so each click checks its button.
    for (QAbstractButton* button : defaultButtons()) {
        button->click();
    }
    for (const QList<SSToolButton*>* page : {&m_listCeilBtn, &m_listWallBtn, &m_listDesktopBtn, &m_listTiltBtn}) {
        auto* group = new QButtonGroup(this);
        // From here on each page holds one checked display, independent of the other pages and of
        // the mounting.
        group->setExclusive(true);
        for (SSToolButton* button : *page) {
            group->addButton(button);
        }
    }
}

void VNFisheyeModeWidget::createConncet()
{
    connect(ui->m_pBtnCeil, &QAbstractButton::clicked, this, [this] { showMounting(ui->m_pCeilWidget, m_listCeilBtn); });
    connect(ui->m_pBtnWall, &QAbstractButton::clicked, this, [this] { showMounting(ui->m_pWallWidget, m_listWallBtn); });
    connect(ui->m_pBtnDesktop, &QAbstractButton::clicked, this,
            [this] { showMounting(ui->m_pDesktopWidget, m_listDesktopBtn); });
    connect(ui->m_pBtnTilt, &QAbstractButton::clicked, this, [this] { showMounting(ui->m_pTileWidget, m_listTiltBtn); });
    const struct {
        const QList<SSToolButton*>* buttons;
        const ModeButton* modes;
    } pages[] = {
        {&m_listCeilBtn, kCeilModes},
        {&m_listWallBtn, kWallModes},
        {&m_listDesktopBtn, kDesktopModes},
        {&m_listTiltBtn, kTiltModes},
    };
    for (const auto& page : pages) {
        for (int i = 0; i < page.buttons->size(); ++i) {
            // Copied into the lambda by value, because this local ends with its loop pass while
            // the handler runs later.
            const FISHEYE_COMB_TYPE_E combination = page.modes[i].combination;
            connect(page.buttons->at(i), &QAbstractButton::clicked, this,
                    [this, combination] { emit setFisheyeModeReq(combination); });
        }
    }
}

QList<QAbstractButton*> VNFisheyeModeWidget::defaultButtons() const
{
    // The ceiling mounting and the first display of each page. Init and restoreFishMode both click
    // through this list, so a change here alters both.
    return {ui->m_pBtnCeil, ui->m_pBtnCeil1, ui->m_pBtnDesktop1, ui->m_pBtnTilt1, ui->m_pBtnWall1};
}

void VNFisheyeModeWidget::showMounting(QWidget* page, const QList<SSToolButton*>& buttons)
{
    ui->stackedWidget->setCurrentWidget(page);
    // The page's group is exclusive, so one button at most is checked and announced.
    for (SSToolButton* button : buttons) {
        // Clicking a checked button of an exclusive group leaves it checked but still emits
        // clicked, which is what announces the combination after a change of mounting.
        if (button->isChecked()) {
            button->click();
        }
    }
}

void VNFisheyeModeWidget::restoreFishMode()
{
    for (QAbstractButton* button : defaultButtons()) {
        // With signals blocked, clicked reaches neither showMounting nor the combination handlers,
        // so the checks change without an announcement. The earlier blocking state is kept to be
        // put back.
        const bool blocked = button->blockSignals(true);
        button->click();
        button->blockSignals(blocked);
    }
}

void VNFisheyeModeWidget::resetFishBtn()
{
    for (const QList<SSToolButton*>* page : {&m_listCeilBtn, &m_listWallBtn, &m_listDesktopBtn, &m_listTiltBtn}) {
        // setChecked emits no clicked, so this step announces nothing.
        page->first()->setChecked(true);
    }
    // The one announcement: the ceiling click runs showMounting, which clicks the first ceiling
    // display and so emits combination 0. restoreFishMode, by contrast, stays silent.
    m_listMountBtn.first()->click();
}
