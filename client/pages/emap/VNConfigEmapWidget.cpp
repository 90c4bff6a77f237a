/*
 * Joins a tool bar to the map editor it frames: button clicks run the editor's slots, and the
 * editor's signals come back to decide which buttons show. The selection arrives as a flag, 0 for
 * a hot spot, 1 for a hot region and -1 for nothing, together with whether editing is on. The
 * preview button writes the editor's m_bEdit itself, then changes the buttons to match. A map
 * arrives through initEditEmapWidget after construction, and m_nEmapID keeps its ID for SetEmapID.
 */
#include "VNConfigEmapWidget.h"

#include "ButtonAccessibleNames.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNEMapsModel.h"
#include "VNEditEmapWidget.h"
#include "VNEmap.h"
#include "XmlLanguage.h"
#include "ui_VNConfigEmapWidget.h"

namespace {
constexpr int kSpriteSideBySide = 3;
constexpr int kSpriteSlice = 48;
constexpr int kSpriteFourStates = 6;
constexpr int kStrEditMode = 1201;
constexpr int kStrPreviewMode = 1202;
}  // namespace

VNConfigEmapWidget::VNConfigEmapWidget(QWidget* parent) : QWidget(parent), ui(new Ui::VNConfigEmapWidget)
{
    // The form must be set up first, as Init and CreateConnect both reach through ui to its
    // widgets.
    ui->setupUi(this);
    Init();
    CreateConnect();
}

VNConfigEmapWidget::~VNConfigEmapWidget()
{
    delete ui;
}

VNEditEmapWidget* VNConfigEmapWidget::getEditWidget() const
{
    return ui->m_pPaintMapWidget;
}

void VNConfigEmapWidget::Init()
{
    // Each tool's sprite and the tool tip that names it (for assistive technology too).
    const struct {
        SSToolButton* button;
        const char* sprite;
        int tipId;
    } styled[] = {{ui->m_pBtnBack, "emap/back", 1564},
                  {ui->m_pBtnAddMap, "emap/emap-hot-region-add", 1191},
                  {ui->m_pBtnEditMap, "emap/emap-hot-region-modify", 1566},
                  {ui->m_pBtnDelMap, "emap/emap-hot-region-del", 1567},
                  {ui->m_pBtnEditCh, "emap/emap-hotspot-modify", 1568},
                  {ui->m_pBtnDelCh, "emap/emap-hotspot-del", 1569},
                  {ui->m_pBtnClearAlarm, "emap/clear-alarm", 1570}};
    for (const auto& entry : styled) {
        entry.button->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(entry.sprite)), kSpriteSideBySide,
                                     kSpriteSlice, kSpriteFourStates, 0);
        ButtonAccessibleNames::setToolTip(entry.button, entry.tipId);
    }
}

void VNConfigEmapWidget::CreateConnect()
{
    VNEditEmapWidget* edit = ui->m_pPaintMapWidget;
    // m_pPrevWidget is read at the click, not here, so setPrevWidget may be called long after the
    // connection is made.
    connect(ui->m_pBtnBack, &QAbstractButton::clicked, this, [this] { emit onBackReq(m_pPrevWidget); });
    connect(ui->m_pBtnAddMap, &QAbstractButton::clicked, edit, &VNEditEmapWidget::addHotRegion);
    // Both buttons share one slot: the editor works on its current object and finds out itself
    // whether that is a spot or a region.
    for (SSToolButton* modify : {ui->m_pBtnEditMap, ui->m_pBtnEditCh}) {
        connect(modify, &QAbstractButton::clicked, edit, &VNEditEmapWidget::modifyEmapObject);
    }
    for (SSToolButton* remove : {ui->m_pBtnDelMap, ui->m_pBtnDelCh}) {
        // deleteEmapObject is overloaded; the empty qOverload picks the one that asks the
        // operator, not the one that takes channel IDs.
        connect(remove, &QAbstractButton::clicked, edit, qOverload<>(&VNEditEmapWidget::deleteEmapObject));
    }
    connect(ui->m_pBtnClearAlarm, &QAbstractButton::clicked, edit, &VNEditEmapWidget::clearAllAlarm);
    connect(ui->m_pBtnPreview, &QPushButton::clicked, this, &VNConfigEmapWidget::OnPreviewBtnClick);
    connect(edit, &VNEditEmapWidget::showEditEmapObjectButton, this, &VNConfigEmapWidget::showEditEmapObjectButtonResp);
    connect(edit, &VNEditEmapWidget::pressEmaoObjectReq, this, &VNConfigEmapWidget::pressEmapObjSig);
    connect(edit, &VNEditEmapWidget::onDbClickRegion, this, [this](VNEmap* map) { emit openRegionReq(map, this); });
}

void VNConfigEmapWidget::initEditEmapWidget(VNEmap* map, int width, int height)
{
    m_pEmap = map;
    // With no map, m_nEmapID keeps its earlier value while m_pEmap becomes null.
    if (map != nullptr) m_nEmapID = map->ID;
    ui->m_pPaintMapWidget->init(map, width, height - ui->m_pCtrFrame->height());
    // These buttons need a selected object or preview mode, and a freshly opened map starts with
    // neither. Back and Add stay as they are.
    for (SSToolButton* button :
         {ui->m_pBtnClearAlarm, ui->m_pBtnDelCh, ui->m_pBtnEditCh, ui->m_pBtnDelMap, ui->m_pBtnEditMap}) {
        button->hide();
    }
}

void VNConfigEmapWidget::SetEmapID()
{
    if (VNEMapsModel* maps = Model_ServiceLocator::getEmapmodel()) maps->setCurrentEmapID(m_nEmapID);
}

void VNConfigEmapWidget::onTreeChannelClicked(qulonglong chId)
{
    ui->m_pPaintMapWidget->onTreeChannelResp(chId);
}

void VNConfigEmapWidget::showEditEmapObjectButtonResp(bool bEdit, int flag)
{
    // Outside edit mode the buttons that change the map go, whatever the flag says. Back and clear
    // alarms are left alone.
    if (!bEdit) {
        for (SSToolButton* button :
             {ui->m_pBtnAddMap, ui->m_pBtnEditMap, ui->m_pBtnDelMap, ui->m_pBtnEditCh, ui->m_pBtnDelCh}) {
            button->hide();
        }
        return;
    }
    // With flag 1 the two region buttons show and the two spot buttons hide; with 0 it is the
    // reverse; with -1 both pairs hide.
    const bool spot = flag == 0;
    const bool region = flag == 1;
    ui->m_pBtnEditMap->setVisible(region);
    ui->m_pBtnDelMap->setVisible(region);
    ui->m_pBtnEditCh->setVisible(spot);
    ui->m_pBtnDelCh->setVisible(spot);
    if (!spot && !region) ui->m_pBtnClearAlarm->hide();
}

void VNConfigEmapWidget::OnPreviewBtnClick(bool bPreview)
{
    // bPreview is the button's checked state, as clicked passes it. The button's text names the
    // mode the next click leads to, not the present one.
    if (bPreview) {
        ui->m_pPaintMapWidget->m_bEdit = false;
        ui->m_pBtnPreview->setText(LoadStringFromID(kStrEditMode));
        for (SSToolButton* button : {ui->m_pBtnBack, ui->m_pBtnAddMap, ui->m_pBtnEditMap, ui->m_pBtnDelMap,
                                     ui->m_pBtnEditCh, ui->m_pBtnDelCh}) {
            button->hide();
        }
        ui->m_pBtnClearAlarm->show();
    } else {
        // The modify and delete buttons are not brought back here: they return when the editor
        // next reports a selected object.
        ui->m_pPaintMapWidget->m_bEdit = true;
        ui->m_pBtnPreview->setText(LoadStringFromID(kStrPreviewMode));
        ui->m_pBtnBack->show();
        ui->m_pBtnAddMap->show();
        ui->m_pBtnClearAlarm->hide();
    }
}
