/*
 * Shows the maps of the e-map model as picture tiles in a flow layout and keeps a table that leads
 * from each tile to its map; double clicks and the bar's buttons find their map through it. Adding
 * and modifying run through a modal dialog, and the tiles follow only once the model has accepted
 * the map. A deleted map's tile leaves the table and the layout at once but is destroyed in a
 * later pass of the event loop.
 */
#include "VNSelMapWidget.h"

#include <QEvent>
#include <QFile>
#include <QMouseEvent>
#include <QToolButton>

#include "ButtonAccessibleNames.h"
#include "Dialog_Base.h"
#include "EmapPictureStore.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNAddEmapWidget.h"
#include "VNCruiseTaskWidget.h"
#include "VNEMapsModel.h"
#include "VNEmap.h"
#include "VNFlowlayout.h"
#include "Widget_ConfirmBox.h"
#include "XmlLanguage.h"

namespace {
constexpr int kFlowMargin = 27;
constexpr int kFlowHSpacing = 20;
constexpr int kFlowVSpacing = 27;
constexpr int kAddTitleId = 1203;
constexpr int kModifyTitleId = 1204;
constexpr int kDeleteQuestionId = 1205;
constexpr int kDeleteTitleId = 312;
}  // namespace

VNSelMapWidget::VNSelMapWidget(QWidget* parent) : QFrame(parent)
{
    m_pLayout = new VNFlowlayout(kFlowMargin, kFlowHSpacing, kFlowVSpacing);
    m_pAddTile = new QToolButton(this);
    m_pAddTile->setObjectName(QStringLiteral("emapAddTile"));
    const QSize tile(kTileWidth, kTileHeight);
    m_pAddTile->setFixedSize(tile);
    m_pAddTile->setIconSize(tile);
    m_pAddTile->setIcon(QIcon(VNCruiseTaskWidget::loadPicture(
        ResFun::GetPngResUrlByName(QStringLiteral("emap/AddMap"), true, QStringLiteral("PNG")), tile)));
    m_pAddTile->setAutoRaise(true);
    ButtonAccessibleNames::setToolTip(m_pAddTile, kAddTitleId);
    connect(m_pAddTile, &QToolButton::clicked, this, &VNSelMapWidget::openAddDialog);
    m_pLayout->addWidget(m_pAddTile);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setLayout(m_pLayout);
    // The add button is already in the layout, so the map tiles come after it; a later rebuild
    // leaves it in place.
    Init();
    // Queued, because the tile to be removed is usually the sender of the signal still being
    // handled. Deleting it directly would return into a destroyed object.
    connect(this, &VNSelMapWidget::removeMapWidget, this,
            [](QWidget* tile) {
                tile->setParent(nullptr);
                delete tile;
            },
            Qt::QueuedConnection);
}

VNSelMapWidget::~VNSelMapWidget() = default;

// The old tiles are deleted at once, so this must not be called from a signal of one of them.
// Without a model only the add button remains.
void VNSelMapWidget::Init()
{
    for (auto it = m_tiles.begin(); it != m_tiles.end(); ++it) {
        m_pLayout->removeWidget(it.key());
        it.key()->setParent(nullptr);
        delete it.key();
    }
    m_tiles.clear();
    VNEMapsModel* model = Model_ServiceLocator::getEmapmodel();
    if (model == nullptr) {
        return;
    }
    for (VNEmap* map : model->toList()) {
        m_pLayout->addWidget(makeTile(map));
    }
}

// Enters the tile in the table but not in the layout; the caller adds it there.
VNCruiseTaskWidget* VNSelMapWidget::makeTile(VNEmap* map)
{
    auto* tile = new VNCruiseTaskWidget(map->Path, true, this);
    tile->setObjectName(QStringLiteral("emapTile"));
    tile->setWidgetSize(QSize(kTileWidth, kTileHeight), true);
    tile->setNameText(map->Name);
    connect(tile, &VNCruiseTaskWidget::ModifyOrDelReq, this, &VNSelMapWidget::ModifyOrDelRsp);
    tile->installEventFilter(this);
    m_tiles.insert(tile, map);
    return tile;
}

bool VNSelMapWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested first, since only a mouse event may be cast this way. The filter returns
    // false in every case, so the tile still gets its own events.
    if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        auto* tile = qobject_cast<QWidget*>(watched);
        if (tile != nullptr && m_tiles.contains(tile)) {
            emit openEmapEdit(m_tiles.value(tile), nullptr);
        }
    }
    return false;
}

void VNSelMapWidget::openAddDialog()
{
    auto* content = new VNAddEmapWidget(nullptr, nullptr);
    // On the main window, as every dialog of the client.
    Dialog_Base dialog(content, LoadStringFromID(kAddTitleId), window(), true, 0);
    if (dialog.exec() != kResultFinished) {
        return;
    }
    VNEMapsModel* model = Model_ServiceLocator::getEmapmodel();
    if (model == nullptr) {
        return;
    }
    for (VNEmap* map : content->getAddedEmaps()) {
        // The maps are stored one by one. If the second of three is refused, the first keeps its
        // tile, while the second and third lose their picture file and are freed.
        if (!model->addEmap(map)) {
            // Not stored: the map (and the ones after it) stay unlisted and are freed with the
            // copies made for them.
            for (VNEmap* rest : content->getAddedEmaps().mid(content->getAddedEmaps().indexOf(map))) {
                QFile::remove(rest->Path);
                delete rest;
            }
            // The rest of the list is freed by now, so the loop must not go on to it.
            break;
        }
        // Stored, the map has its ID, which names its picture from now on.
        const QString settled = EmapPictureStore::settle(map->Path, map->ID);
        if (settled != map->Path) {
            // The new path is tried on a copy, so after a refusal map->Path still holds the old
            // name and can serve as the target of the rename back.
            VNEmap renamed(*map);
            renamed.Path = settled;
            if (!model->modifyEmap(&renamed)) {
                // The row still names the fresh copy: the copy keeps that name.
                QFile::rename(settled, map->Path);
            }
        }
        // The tile is made last, when the question of the picture's name is settled, because it
        // loads the picture from the map's path.
        m_pLayout->addWidget(makeTile(map));
    }
}

void VNSelMapWidget::ModifyOrDelRsp(bool bMod)
{
    // The tile is known only as the sender of the signal, so a plain call from outside a signal
    // does nothing.
    auto* tile = qobject_cast<VNCruiseTaskWidget*>(sender());
    if (tile == nullptr || !m_tiles.contains(tile)) {
        return;
    }
    VNEmap* map = m_tiles.value(tile);
    VNEMapsModel* model = Model_ServiceLocator::getEmapmodel();
    if (model == nullptr || map == nullptr) {
        return;
    }
    if (bMod) {
        // The dialog edits a working copy, so a refused store leaves the listed map as it was.
        VNEmap edited(*map);
        auto* content = new VNAddEmapWidget(this, &edited);
        Dialog_Base dialog(content, LoadStringFromID(kModifyTitleId), window(), true, 0);
        if (dialog.exec() == kResultFinished && model->modifyEmap(&edited)) {
            // Read from the listed map and not from the working copy, so the tile shows what the
            // model holds.
            tile->setLabDrawPic(map->Path);
            tile->setNameText(map->Name);
        }
        return;
    }
    auto* confirm = new Widget_ConfirmBox(LoadStringFromID(kDeleteQuestionId), nullptr, false);
    Dialog_Base dialog(confirm, LoadStringFromID(kDeleteTitleId), window(), true, 0);
    if (dialog.exec() != kResultConfirmed) {
        return;
    }
    model->removeEMap(map);
    // The map pointer is not used after its removal from the model. The table entry goes before
    // the tile does, so a double click arriving in between opens nothing.
    m_tiles.remove(tile);
    m_pLayout->removeWidget(tile);
    tile->hide();
    emit removeMapWidget(tile);
}
