/*
 * Shows one map picture with its hot spots and hot regions, and lets the operator zoom, pan,
 * select, move, add and delete them. The thumbnail holds the object list, the current object and
 * the frame, which is the visible part of the map in thumbnail units; object records use the same
 * units. Zooming goes through the slider to valueChangedRes, which works out where the picture is
 * drawn and asks the thumbnail for a frame. The thumbnail's update request then sets the part of
 * the picture to draw, moves the objects and starts the delayed save. The editor owns the records
 * as well as the widgets, so both must be deleted together.
 */
#include "VNEditEmapWidget.h"

#include <QApplication>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>
#include <QWheelEvent>
#include <QtMath>

#include <cmath>

#include "BoundedImageReader.h"
#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "QDataBaseEvent.h"
#include "VNCurUserRight.h"
#include "VNEMapsModel.h"
#include "VNEmap.h"
#include "VNEmapObject.h"
#include "VNEmapObjectTable.h"
#include "VNEmapTable.h"
#include "VNEmapDragPayload.h"
#include "VNEventTypes.h"
#include "VNPreviewVideoForEmap.h"
#include "Widget_ConfirmBox.h"
#include "Widget_emap_Object.h"
#include "Widget_emap_addHotRegion.h"
#include "Widget_emap_modify_object.h"
#include "Widget_emap_movePanel.h"
#include "XmlLanguage.h"
#include "alarm_modelitem.h"
#include "alarm_tablemodel.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"
#include "vngroupTable.h"
#include "widget_emap_thumbnails_preview.h"

namespace {
constexpr int kStrDragRefused = 1182;
constexpr int kStrAddSpotFailed = 1183;
constexpr int kStrNoObject = 1184;
constexpr int kStrNoRecord = 1185;
constexpr int kStrSpotStyle = 1186;
constexpr int kStrRegionStyle = 1187;
constexpr int kStrDeleteSpot = 1188;
constexpr int kStrDeleteRegion = 1189;
constexpr int kStrNoMapToLink = 1190;
constexpr int kStrAddRegion = 1191;
constexpr int kStrAddRegionFailed = 1192;
constexpr int kStrNoLiveRight = 183;
constexpr int kStrConfirmTitle = 45;
constexpr int kPanelMargin = 10;
// The distance, in x and in y, from an object widget's top left corner to the point it marks. It
// is subtracted wherever an object is placed, so that the marked point, not the corner, lands on
// the map position.
constexpr int kAnchor = Widget_emap_Object::kAnchorOffset;
// Object positions far outside the editor are kept in int range.
constexpr double kFarAway = 1e6;

void toast(int id)
{
    *Msg() << ToastKind::Failure << LoadStringFromID(id);
}

// Limits the value before the cast, because converting a double outside int's range is undefined.
// 12.9 gives 12, -12.9 gives -12 and 5e9 gives 1000000; NaN and both infinities give -1000000,
// which puts an object far out of view.
int truncToInt(double v)
{
    if (!qIsFinite(v)) return int(-kFarAway);
    return int(std::trunc(qBound(-kFarAway, v, kFarAway)));
}

double finiteOr(double v, double fallback)
{
    return qIsFinite(v) ? v : fallback;
}

// May be null, so callers test the result before they look up a channel.
vnTreeModel* tree()
{
    return Model_ServiceLocator::getGroupModel();
}
}  // namespace

// Counts the open video dialogs of all editors together. openLiveVideo raises it once per dialog
// and the dialog's destruction lowers it.
int VNEditEmapWidget::s_nDialogNums = 0;

namespace {
VNEditEmapWidget::DragSourceHook& dragSourceHook()
{
    // Built on first use. While it is empty, fromChannelTree asks the event itself for its source.
    static VNEditEmapWidget::DragSourceHook hook;
    return hook;
}
}  // namespace

void VNEditEmapWidget::setDragSourceHook(DragSourceHook hook)
{
    dragSourceHook() = std::move(hook);
}

VNEditEmapWidget::VNEditEmapWidget(QWidget* parent) : QWidget(parent)
{
    // Lets a list of channel IDs travel through a queued connection, which looks the type up by
    // this name.
    qRegisterMetaType<QList<quint64>>("QList<quint64>");
    // The panel and the thumbnail must exist before CreatConnection, which connects to their
    // signals.
    m_pMovePanel = new Widget_emap_movePanel(this);
    m_pMovePanel->hide();
    m_pThumbnail = new widget_emap_thumbnails_preview(this);
    m_pThumbnail->hide();
    setObjectName(QStringLiteral("Emap_edit"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    CreatConnection();
    setAcceptDrops(true);
    // The view is stored shortly after it changes, so that a client ended with the map open
    // (its database worker stops before this editor goes) finds it at the next start.
    m_pViewSaveTimer = new QTimer(this);
    m_pViewSaveTimer->setSingleShot(true);
    m_pViewSaveTimer->setInterval(kViewSaveDelayMs);
    connect(m_pViewSaveTimer, &QTimer::timeout, this, [this] { saveEmapView(); });
}

VNEditEmapWidget::~VNEditEmapWidget()
{
    // Must come before the deletes below, since it reads every object's record. It also writes the
    // view into the map, so the map has to outlive this editor.
    saveEmapView();
    // The records of the shown objects are this editor's; the widgets go with it as children.
    for (Widget_emap_Object* object : m_pThumbnail->m_objectList) delete object->getEmapObject();
    qDeleteAll(m_candidates);
}

void VNEditEmapWidget::CreatConnection()
{
    connect(m_pMovePanel, &Widget_emap_movePanel::forwordToLeft, this, &VNEditEmapWidget::forwordToLeft);
    connect(m_pMovePanel, &Widget_emap_movePanel::forwordToUp, this, &VNEditEmapWidget::forwordToUp);
    connect(m_pMovePanel, &Widget_emap_movePanel::forwordToDown, this, &VNEditEmapWidget::forwordToDown);
    connect(m_pMovePanel, &Widget_emap_movePanel::forwordToRight, this, &VNEditEmapWidget::forwordToRight);
    connect(m_pMovePanel, &Widget_emap_movePanel::fullScreen, this, &VNEditEmapWidget::fullScreen);
    connect(m_pMovePanel, &Widget_emap_movePanel::larger, this, &VNEditEmapWidget::largerres);
    connect(m_pMovePanel, &Widget_emap_movePanel::smaller, this, &VNEditEmapWidget::smaller);
    connect(m_pMovePanel, &Widget_emap_movePanel::valueChangedReq, this, &VNEditEmapWidget::valueChangedRes);
    connect(m_pThumbnail, &widget_emap_thumbnails_preview::updateEditEmapRequest, this,
            &VNEditEmapWidget::updateEditEmapRes);
    // Without an alarm model the editor still works; its hot spots just get no alarm lights from
    // it.
    if (alarm_tablemodel* alarms = alarm_tablemodel::getATModel()) {
        connect(alarms, &alarm_tablemodel::sendAlarmInfoForEmap, this,
                [this](alarm_modelitem* alarm, qulonglong channelId) { processArrivedAlarm(alarm, channelId); });
        connect(alarms, &alarm_tablemodel::clearAllAlarmForEmap, this, &VNEditEmapWidget::processClearAllAlarmReq);
    }
    if (vnTreeModel* model = tree()) {
        // Channels deleted from the tree take their hot spots with them, through the overload that
        // asks no question.
        connect(model, &vnTreeModel::deleteItemForhotSpotDeleted, this,
                qOverload<QList<quint64>>(&VNEditEmapWidget::deleteEmapObject));
    }
}

// ---- opening ----

void VNEditEmapWidget::init(VNEmap* map, int width, int height)
{
    // Stored even when null: the other methods test m_pEmap to know whether a map is open.
    m_pEmap = map;
    if (map == nullptr) return;
    const double stored = finiteOr(map->ZoomRate, 0.0);
    // A stored rate within a billionth of 0 counts as no stored view, and the picture is shown
    // from its fit rate. Any other finite rate takes the restoring branch, where a negative one
    // falls back to the fit rate as well.
    if (stored > -1e-9 && stored < 1e-9) {
        m_bEdit = true;
        // The order matters: the thumbnail's area size is needed for the output rectangle, the
        // picture for the fit rate, and createWidget settles m_dZoom, from which the rectangle is
        // worked out.
        m_pThumbnail->init(map);
        loadPicture(width, height);
        createWidget(width);
        caculateoutPutImageRect(width, height);
        // A rate of 0 says only that no view was stored (the client may have ended with the
        // map open): the map's objects are stored all the same.
        loadStoredObjects();
        updateEmapObjectsShow();
    } else {
        m_pThumbnail->init(map);
        loadPicture(width, height);
        // The fit rate is this picture's, not one left by a resize before the picture was
        // loaded: otherwise the slider would show that rate while the restore zooms to this one.
        m_dZoom = stored > 1e-9 ? stored : m_dFit;
        // m_dZoom is already set here, so the slider starts at the stored rate instead of the fit
        // rate.
        createWidget(width);
        restoreEmapInitStateFromDb();
    }
    // The object widgets were created after the thumbnail and would otherwise lie on top of it.
    m_pThumbnail->raise();
    update();
}

void VNEditEmapWidget::loadPicture(int width, int height)
{
    // Hot spots sit in the picture's own pixels, so it is decoded whole; a file that is no
    // picture or is too large to decode shows an empty map.
    m_pixmap = QPixmap::fromImage(BoundedImageReader::readFile(m_pEmap->Path));
    computeFitRate(width, height);
}

void VNEditEmapWidget::computeFitRate(int width, int height)
{
    // A width or height of 0 stands for the editor's own size, which is how resizeEvent calls
    // this.
    const double w = width != 0 ? width : this->width();
    const double h = height != 0 ? height : this->height();
    if (m_pixmap.isNull() || m_pixmap.width() <= 0 || m_pixmap.height() <= 0) {
        // Nothing to fit: keep a rate the zoom slider can hold.
        m_dFit = 1.0;
        return;
    }
    // The smaller ratio makes the whole picture visible. A picture of 2000 by 1000 in an editor of
    // 800 by 600 gives 0.4 and 0.6, so the rate is 0.4 and the picture becomes 800 by 400.
    m_dFit = qMin(w / m_pixmap.width(), h / m_pixmap.height());
}

void VNEditEmapWidget::createWidget(int width)
{
    m_pMovePanel->move(kPanelMargin, kPanelMargin);
    m_pMovePanel->show();
    // A usable zoom is kept and shown; otherwise the fit rate becomes the zoom, held to the
    // slider's range.
    if (m_dZoom > 1e-12 && qIsFinite(m_dZoom)) {
        setSliderPercent(m_dZoom * 100.0);
    } else {
        setSliderPercent(m_dFit * 100.0);
        // Set after the slider on purpose. For a fit rate of 0.4567 the slider holds 45, and if it
        // reports that back through valueChangedRes the zoom becomes 0.45; this line puts the
        // exact rate back.
        m_dZoom = qBound(Widget_emap_movePanel::kZoomMinPercent / 100.0, m_dFit,
                         Widget_emap_movePanel::kZoomMaxPercent / 100.0);
    }
    const int w = width != 0 ? width : this->width();
    m_pThumbnail->move(w - m_pThumbnail->width(), height() - m_pThumbnail->height());
    m_pThumbnail->show();
}

// The common way to change the zoom: the buttons, the wheel and fullScreen move the slider, and
// valueChangedRes does the rest. The percentage is limited to the slider's range and then cut to a
// whole number, so within that range 137.5 becomes 137. A value the slider already holds makes it
// report no change.
void VNEditEmapWidget::setSliderPercent(double percent)
{
    if (!qIsFinite(percent)) return;
    const double clamped =
        qBound(double(Widget_emap_movePanel::kZoomMinPercent), percent, double(Widget_emap_movePanel::kZoomMaxPercent));
    m_pMovePanel->getSlider()->setValue(int(clamped));
}

// Works out where a w by h editor draws the picture at the present zoom, and through frameRequest
// how large the visible frame is in thumbnail units. Without a picture both image sizes are 0; the
// divisions below are then not used, because the first case returns an empty rectangle at the
// centre.
QRectF VNEditEmapWidget::outputRectFor(int w, int h, QSizeF* frameRequest) const
{
    const double fw = m_pThumbnail->areaWidth();
    const double fh = m_pThumbnail->areaHeight();
    const double W = width();
    const double H = height();
    const double imgW = m_pixmap.width() * m_dZoom;
    const double imgH = m_pixmap.height() * m_dZoom;
    // The frame has the same share of the thumbnail as the editor has of the zoomed picture. For a
    // picture of 1000 by 800 at zoom 2, an editor of 800 by 600 and a thumbnail of 200 by 160,
    // this is 800 * 200 / 2000 = 80 by 160 * 600 / 1600 = 60.
    const QSizeF request(w * fw / imgW, fh * h / imgH);
    // The whole picture fits and is centred: 400 by 300 in 800 by 600 starts at 200, 150. The
    // request is 0 by 0 here, not a size larger than the thumbnail.
    if (imgW <= w && imgH <= h) {
        if (frameRequest != nullptr) *frameRequest = QSizeF(0, 0);
        return QRectF((w - imgW) * 0.5, (h - imgH) * 0.5, imgW, imgH);
    }
    if (frameRequest != nullptr) *frameRequest = request;
    if (imgW >= w && imgH >= h) return QRectF(0, 0, w, h);
    // Too high but not too wide: centred across and filling the height, so 400 by 900 in 800 by
    // 600 is drawn from x 200 over the full 600. The last line is the same case turned round.
    if (imgW < w && imgH > h) return QRectF((w - imgW) * 0.5, 0, imgW, H);
    return QRectF(0, (h - imgH) * 0.5, W, imgH);
}

void VNEditEmapWidget::caculateoutPutImageRect(int w, int h)
{
    if (m_pThumbnail == nullptr) return;
    // 0 by 0 stands for the editor's own size.
    if (w == 0 && h == 0) {
        w = width();
        h = height();
    }
    QSizeF request;
    // m_outRect must be set before the thumbnail is called, because an update it asks for places
    // the objects with this rectangle. The two zeros ask for a new frame size without a shift.
    m_outRect = outputRectFor(w, h, &request);
    m_pThumbnail->setInputParam(request.width(), request.height(), 0, 0);
}

void VNEditEmapWidget::caculateoutPutImageRectForRestore(int w, int h)
{
    if (m_pThumbnail == nullptr) return;
    if (w == 0 && h == 0) {
        w = width();
        h = height();
    }
    // No frame is requested here, unlike in caculateoutPutImageRect: that would replace the stored
    // frame restoreEmapInitStateFromDb has just set.
    m_outRect = outputRectFor(w, h, nullptr);
}

void VNEditEmapWidget::restoreEmapInitStateFromDb()
{
    // Taken from the map again, because moving the slider in createWidget may have left a whole
    // percentage in m_dZoom. The map's fields still hold the stored view, as a slider change
    // starts the save timer but writes nothing to the map.
    m_dZoom = m_pEmap->ZoomRate > 0 && qIsFinite(m_pEmap->ZoomRate) ? m_pEmap->ZoomRate : m_dFit;
    // A stored rate beyond what the slider can show is bad input: held to the slider's range,
    // so the slider and the picture always agree.
    m_dZoom = qBound(Widget_emap_movePanel::kZoomMinPercent / 100.0, m_dZoom, Widget_emap_movePanel::kZoomMaxPercent / 100.0);
    loadStoredObjects();
    // The stored frame comes after the zoom and the objects, and the output rectangle after the
    // frame. restorLastStatus is last, so that an update it asks for finds all of them in place.
    m_pThumbnail->setFrame(QRectF(m_pEmap->CoordinateX, m_pEmap->CoordinateY, m_pEmap->Width, m_pEmap->Height));
    caculateoutPutImageRectForRestore(0, 0);
    m_pThumbnail->restorLastStatus();
}

void VNEditEmapWidget::loadStoredObjects()
{
    // Objects from an earlier load go first, so that loading twice does not show them twice. The
    // record is deleted before its widget because it is reached through the widget.
    for (Widget_emap_Object* object : m_pThumbnail->m_objectList) {
        delete object->getEmapObject();
        delete object;
    }
    m_pThumbnail->m_objectList.clear();
    m_pThumbnail->m_pCurObject = nullptr;

    QList<VNEmapObject*> loaded;
    VNEmapObjectTable table;
    // The rows in this list belong to this method: each is deleted at the end of its turn, and the
    // editor keeps its own copy of those it shows.
    table.getEmapObjectsByEmapID(m_pEmap->ID, loaded, this);
    vnTreeModel* model = tree();
    for (VNEmapObject* row : loaded) {
        // A hot spot whose channel left the tree stays out: channel IDs are never reused, so
        // the row can never show another channel.
        const bool known = row->Type != 0 || (model != nullptr && model->getChForID(row->ChannelID) != nullptr);
        // Type 0 is a hot spot and type 1 a hot region; other types are left out. Without a tree
        // model no channel is known, so no hot spot appears. The row stays in the database either
        // way.
        if (known && (row->Type == 0 || row->Type == 1)) {
            auto* record = new VNEmapObject(*row);
            // A NaN or infinite coordinate becomes 0, so it cannot spread into the positions
            // worked out from it.
            record->CoordinateX = finiteOr(record->CoordinateX, 0.0);
            record->CoordinateY = finiteOr(record->CoordinateY, 0.0);
            Widget_emap_Object* object = addObjectWidget(record);
            // Needed before positions are worked out: updateEmapObjectsShow skips hidden objects,
            // and a new child widget stays hidden until it is shown.
            object->show();
            m_pThumbnail->m_objectList.append(object);
        }
        delete row;
    }
}

// Makes the widget for a record and connects its presses. The caller still has to append it to the
// thumbnail's list, since both press handlers ignore an object that is not in it, and has to
// delete the record, which the widget does not do.
Widget_emap_Object* VNEditEmapWidget::addObjectWidget(VNEmapObject* record)
{
    auto* object = new Widget_emap_Object(record, this);
    connect(object, &Widget_emap_Object::eMapObjectPress, this, &VNEditEmapWidget::ProcessEmapObjectPress);
    connect(object, &Widget_emap_Object::eMapObjectDBPress, this, &VNEditEmapWidget::ProcessEmapObjectDBPress);
    return object;
}

// ---- view ----

void VNEditEmapWidget::viewChanged()
{
    // Starting a running timer begins its delay anew, so a long drag or a run of wheel steps leads
    // to one save after the last change.
    if (m_pEmap != nullptr) m_pViewSaveTimer->start();
}

bool VNEditEmapWidget::viewSavePending() const
{
    return m_pViewSaveTimer->isActive();
}

void VNEditEmapWidget::updateEditEmapRes()
{
    const QRectF R = m_pThumbnail->frame();
    const double fw = m_pThumbnail->areaWidth();
    const double fh = m_pThumbnail->areaHeight();
    const double pixW = m_pixmap.width();
    const double pixH = m_pixmap.height();
    // A frame that covers the whole thumbnail takes the whole picture exactly, without rounding
    // from the scaling below.
    if (R.x() == 0 && R.y() == 0 && qFuzzyCompare(R.width(), fw) && qFuzzyCompare(R.height(), fh)) {
        m_srcRect = QRectF(0, 0, pixW, pixH);
    } else {
        // Scales the frame from thumbnail units to picture pixels. With a picture of 1000 by 800
        // and a thumbnail of 200 by 160 the factor is 5, so a frame at 50, 40 of 80 by 60 draws
        // the pixels from 250, 200 over 400 by 300.
        m_srcRect = QRectF(R.x() * pixW / fw, R.y() * pixH / fh, R.width() * pixW / fw, R.height() * pixH / fh);
    }
    update();
    updateEmapObjectsShow();
    viewChanged();
}

void VNEditEmapWidget::updateEmapObjectsShow()
{
    for (Widget_emap_Object* object : m_pThumbnail->m_objectList) {
        if (object->isHidden()) continue;
        caculateEmapObjectsShowPos(object);
    }
}

// Turns a map position into a point in the editor: the offset from the frame's corner, scaled to
// the output rectangle. With a frame at 50, 40 of 80 by 60 and an output of 800 by 600 at 0, 0,
// the map point 70, 55 lies at 200, 150.
QPointF VNEditEmapWidget::editorPointOf(double mapX, double mapY) const
{
    const QRectF R = m_pThumbnail->frame();
    const QRectF& O = m_outRect;
    return QPointF((mapX - R.x()) * O.width() / R.width() + O.x(), (mapY - R.y()) * O.height() / R.height() + O.y());
}

// The reverse of editorPointOf: with the same numbers the editor point 200, 150 gives 70, 55
// again. New objects get their record's coordinates from here.
QPointF VNEditEmapWidget::mapPointOf(const QPointF& p) const
{
    const QRectF R = m_pThumbnail->frame();
    const QRectF& O = m_outRect;
    // An empty output rectangle would mean dividing by 0, so the frame's corner is returned
    // instead.
    if (O.width() <= 0 || O.height() <= 0) return QPointF(R.x(), R.y());
    return QPointF((p.x() - O.x()) * R.width() / O.width() + R.x(), (p.y() - O.y()) * R.height() / O.height() + R.y());
}

void VNEditEmapWidget::caculateEmapObjectsShowPos(Widget_emap_Object* object)
{
    VNEmapObject* record = object->getEmapObject();
    if (record == nullptr) return;
    const QRectF R = m_pThumbnail->frame();
    const QRectF& O = m_outRect;
    // The sum of editorPointOf less the anchor offset, since move takes the widget's corner. A
    // frame of zero size gives a value that is not finite, which truncToInt turns into a place far
    // outside the editor.
    const double x = (record->CoordinateX - R.x()) * O.width() / R.width() - kAnchor + O.x();
    const double y = (record->CoordinateY - R.y()) * O.height() / R.height() - kAnchor + O.y();
    object->move(truncToInt(x), truncToInt(y));
}

void VNEditEmapWidget::paintEvent(QPaintEvent*)
{
    if (m_pixmap.isNull()) return;
    QPainter painter(this);
    // The zoom does not appear here: it is already contained in the two rectangles. m_srcRect is
    // filled by updateEditEmapRes, so the picture depends on the thumbnail having asked for an
    // update.
    painter.drawPixmap(m_outRect, m_pixmap, m_srcRect);
}

void VNEditEmapWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize changes the fit rate but not the zoom: the picture keeps its scale, and the output
    // rectangle and frame follow the new size. fullScreen then uses the new rate.
    computeFitRate(0, 0);
    if (m_pEmap != nullptr) caculateoutPutImageRect(width(), height());
    m_pThumbnail->move(width() - m_pThumbnail->width(), height() - m_pThumbnail->height());
}

// ---- zoom and pan ----

void VNEditEmapWidget::valueChangedRes(int value)
{
    // The slider counts whole percent while m_dZoom is a factor, so 150 becomes 1.5.
    m_dZoom = value / 100.0;
    if (m_pEmap != nullptr) caculateoutPutImageRect(width(), height());
    viewChanged();
}

void VNEditEmapWidget::largerres()
{
    int v = int(m_dZoom * kLargerStep * 100);
    // At low rates the step can vanish when the number is cut. With a step of 1.1, for instance, 9
    // percent would become 9.9 and be cut to 9 again, so 4 points are added to make 13.
    if (v == int(m_dZoom * 100)) v += 4;
    setSliderPercent(v);
}

void VNEditEmapWidget::smaller()
{
    setSliderPercent(int(m_dZoom / kLargerStep * 100));
}

void VNEditEmapWidget::wheelEvent(QWheelEvent* event)
{
    if (event->angleDelta().y() > 0) {
        setSliderPercent(int(m_dZoom * kWheelStep * 100));
    } else {
        setSliderPercent(int(m_dZoom / kWheelStep * 100));
    }
    // Accepting the event keeps the wheel from acting on the parent widget too.
    event->accept();
}

void VNEditEmapWidget::fullScreen()
{
    // Goes back to the rate at which the whole picture fits; the window itself is not changed.
    setSliderPercent(int(m_dFit * 100));
}

void VNEditEmapWidget::forwordToLeft()
{
    const QRectF R = m_pThumbnail->frame();
    // The four pan methods keep the frame's size and pass just a shift in thumbnail units,
    // negative for left and up. Dragging the map uses the same call with a shift taken from the
    // mouse.
    m_pThumbnail->setInputParam(R.width(), R.height(), -kPanStep, 0);
}

void VNEditEmapWidget::forwordToUp()
{
    const QRectF R = m_pThumbnail->frame();
    m_pThumbnail->setInputParam(R.width(), R.height(), 0, -kPanStep);
}

void VNEditEmapWidget::forwordToDown()
{
    const QRectF R = m_pThumbnail->frame();
    m_pThumbnail->setInputParam(R.width(), R.height(), 0, kPanStep);
}

void VNEditEmapWidget::forwordToRight()
{
    const QRectF R = m_pThumbnail->frame();
    m_pThumbnail->setInputParam(R.width(), R.height(), kPanStep, 0);
}

bool VNEditEmapWidget::inThumbnailArea(const QPoint& p) const
{
    // The bottom right corner of the editor. QRect counts both corner points as inside, hence the
    // -1: in an editor of 800 by 600 a thumbnail area of 200 by 160 covers x 600 to 799 and y 440
    // to 599.
    const QRect area(QPoint(width() - int(m_pThumbnail->areaWidth()), height() - int(m_pThumbnail->areaHeight())),
                     QPoint(width() - 1, height() - 1));
    return area.contains(p);
}

void VNEditEmapWidget::mousePressEvent(QMouseEvent* event)
{
    // A press that arrives here drops the selection, and the -1 makes the tool bar hide the
    // buttons for a selected object.
    if (Widget_emap_Object* current = m_pThumbnail->m_pCurObject) current->clearMousePress();
    m_pThumbnail->m_pCurObject = nullptr;
    emit showEditEmapObjectButton(m_bEdit, -1);
    const QPoint p = event->localPos().toPoint();
    if (inThumbnailArea(p)) {
        // -1, -1 means that no pan has been started; mouseMoveEvent checks for it, so a press in
        // the thumbnail's corner does not drag the map.
        m_nAnchorX = -1;
        m_nAnchorY = -1;
        event->ignore();
        return;
    }
    if (rect().contains(p)) {
        m_nAnchorX = p.x();
        m_nAnchorY = p.y();
        event->accept();
    }
}

void VNEditEmapWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->localPos().toPoint();
    Widget_emap_Object* current = m_pThumbnail->m_pCurObject;
    if (current != nullptr) {
        // While an object is selected the map does not pan. The object itself moves only in edit
        // mode and while it is pressed.
        if (!current->isPressed() || !m_bEdit) {
            QWidget::mouseMoveEvent(event);
            return;
        }
        // Points outside the drawn picture are ignored, so an object stops at the picture's edge.
        // The size checks guard the divisions below.
        if (m_outRect.contains(p) && m_outRect.width() > 0 && m_outRect.height() > 0) {
            current->move(p - QPoint(kAnchor, kAnchor));
            const QRectF R = m_pThumbnail->frame();
            if (VNEmapObject* record = current->getEmapObject()) {
                // The record changes with the widget, so the next zoom or pan puts the object
                // where it was dragged. The sum is that of mapPointOf, except that the offset is
                // cut to a whole number first: x 300 with the picture starting at 100.5 counts as
                // 199.
                record->CoordinateX = std::trunc(p.x() - m_outRect.x()) * R.width() / m_outRect.width() + R.x();
                record->CoordinateY = std::trunc(p.y() - m_outRect.y()) * R.height() / m_outRect.height() + R.y();
            }
        }
        return;
    }
    // A picture smaller than the editor both ways is wholly visible, so there is nothing to pan.
    const bool smallPicture = width() > m_pixmap.width() * m_dZoom && height() > m_pixmap.height() * m_dZoom;
    if (!inThumbnailArea(p) && !(m_nAnchorX == -1 && m_nAnchorY == -1) && qAbs(m_dFit) >= 1e-10 && !smallPicture &&
        rect().contains(p) && width() > 0 && height() > 0) {
        const QRectF R = m_pThumbnail->frame();
        // The frame moves against the mouse, so the picture seems to follow it. Dragging 40 pixels
        // to the left in an editor 800 wide, with a frame 80 wide, shifts the frame 40 * 80 / 800
        // = 4 units to the right.
        m_pThumbnail->setInputParam(R.width(), R.height(), (m_nAnchorX - p.x()) * R.width() / width(),
                                    (m_nAnchorY - p.y()) * R.height() / height());
        // The anchor moves along, so the next event adds only the distance since this one and not
        // the whole drag again.
        m_nAnchorX = p.x();
        m_nAnchorY = p.y();
    }
    QWidget::mouseMoveEvent(event);
}

Widget_emap_Object* VNEditEmapWidget::objectAt(const QPoint& p) const
{
    // childAt returns the innermost widget, which may be a part of an object, so the loop climbs
    // until it meets an object or the editor itself. An object that is not in the list does not
    // count.
    QWidget* child = childAt(p);
    while (child != nullptr && child != this) {
        auto* object = qobject_cast<Widget_emap_Object*>(child);
        if (object != nullptr) return m_pThumbnail->m_objectList.contains(object) ? object : nullptr;
        child = child->parentWidget();
    }
    return nullptr;
}

void VNEditEmapWidget::mouseReleaseEvent(QMouseEvent* event)
{
    Widget_emap_Object* object = objectAt(event->localPos().toPoint());
    if (object != nullptr && m_bEdit) {
        VNEmapObject* record = object->getEmapObject();
        const QRectF R = m_pThumbnail->frame();
        if (record != nullptr) {
            // mouseMoveEvent has already written the new place to the record. What is passed on is
            // measured from the frame's corner: x 70 with a frame at 50 gives 20.
            m_pThumbnail->saveEmapobjectPos(record->CoordinateX - R.x(), record->CoordinateY - R.y(), object);
        }
    }
    QWidget::mouseReleaseEvent(event);
}

// ---- saving ----

bool VNEditEmapWidget::saveEmapView()
{
    // This save covers whatever the timer was waiting to store, so it is stopped and does not
    // write the same view again. The destructor comes through here too.
    m_pViewSaveTimer->stop();
    if (m_pEmap == nullptr) return false;
    const QRectF R = m_pThumbnail->frame();
    // The map object gets the view as well as the database, because init and the restore read
    // these fields when the map is opened again. Every object's position goes along in the same
    // call.
    m_pEmap->ZoomRate = m_dZoom;
    m_pEmap->CoordinateX = R.x();
    m_pEmap->CoordinateY = R.y();
    m_pEmap->Width = R.width();
    m_pEmap->Height = R.height();
    QList<VNEmapObject*> records;
    for (Widget_emap_Object* object : m_pThumbnail->m_objectList) {
        if (object->getEmapObject() != nullptr) records.append(object->getEmapObject());
    }
    return VNEmapObjectTable::saveEmapView(m_pEmap, records);
}

// ---- objects ----

QList<Widget_emap_Object*> VNEditEmapWidget::objectWidgets() const
{
    return m_pThumbnail->m_objectList;
}

Widget_emap_Object* VNEditEmapWidget::currentObject() const
{
    return m_pThumbnail->m_pCurObject;
}

QList<Dialog_Base*> VNEditEmapWidget::videoDialogs() const
{
    QList<Dialog_Base*> open;
    // A QPointer becomes null by itself when its dialog is destroyed, so entries of dialogs
    // already gone are skipped here.
    for (const QPointer<Dialog_Base>& dialog : m_dialogs) {
        if (dialog != nullptr) open.append(dialog.data());
    }
    return open;
}

void VNEditEmapWidget::selectObject(Widget_emap_Object* object, bool pressedMark)
{
    // The old mark is cleared while m_pCurObject still points to it. pressedMark is false for a
    // caller that marks the new object itself.
    if (Widget_emap_Object* previous = m_pThumbnail->m_pCurObject) {
        if (previous != object) previous->clearMousePress();
    }
    m_pThumbnail->m_pCurObject = object;
    if (object != nullptr && pressedMark) object->mousePress();
}

void VNEditEmapWidget::ProcessEmapObjectPress()
{
    // One slot serves all objects, so sender() tells which was pressed. An object no longer in the
    // list is ignored.
    auto* object = qobject_cast<Widget_emap_Object*>(sender());
    if (object == nullptr || !m_pThumbnail->m_objectList.contains(object)) return;
    selectObject(object, false);
    object->setEmapObjectOnly();
    // The pressed object comes above its neighbours, then the thumbnail above the object; the
    // other way round the object could cover the thumbnail.
    object->raise();
    m_pThumbnail->raise();
    object->mousePress();
    VNEmapObject* record = object->getEmapObject();
    emit showEditEmapObjectButton(m_bEdit, record != nullptr ? int(record->Type) : -1);
    // Hot regions have no channel, so they send 0, as does an object without a record.
    emit pressEmaoObjectReq(record != nullptr && record->Type == 0 ? record->ChannelID : 0);
}

void VNEditEmapWidget::ProcessEmapObjectDBPress()
{
    auto* object = qobject_cast<Widget_emap_Object*>(sender());
    if (object == nullptr || !m_pThumbnail->m_objectList.contains(object)) return;
    if (Widget_emap_Object* previous = m_pThumbnail->m_pCurObject) {
        if (previous != object) previous->clearMousePress();
    }
    // Set before the branch below, because modifyEmapObject works on the current object and takes
    // no argument.
    m_pThumbnail->m_pCurObject = object;
    if (m_bEdit) {
        modifyEmapObject();
        return;
    }
    VNEmapObject* record = object->getEmapObject();
    if (record == nullptr) return;
    if (record->Type == 0) {
        openLiveVideo(object);
    } else if (record->Type == 1) {
        VNEMapsModel* maps = Model_ServiceLocator::getEmapmodel();
        // The linked map is looked up on each double click, so a region whose map no longer exists
        // just does nothing.
        VNEmap* linked = maps != nullptr ? maps->getEmapForID(record->LinkMapID) : nullptr;
        if (linked != nullptr) emit onDbClickRegion(linked);
    }
}

// Opens the live picture of a hot spot's channel in a dialog of its own. It goes no further if the
// channel has left the tree, the user has no right to view it, this editor already shows it, or
// the limit is reached.
void VNEditEmapWidget::openLiveVideo(Widget_emap_Object* object)
{
    VNEmapObject* record = object->getEmapObject();
    vnChannelData* channel = tree() != nullptr ? tree()->getChForID(record->ChannelID) : nullptr;
    if (channel == nullptr) return;
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    if (rights == nullptr || !rights->isPermissionChannelLiveview(channel)) {
        toast(kStrNoLiveRight);
        return;
    }
    // Looked for before the limit is tested, so an open channel can still be brought to the front
    // when no further dialog is allowed. Channels are compared by ID, and only this editor's
    // dialogs are searched.
    for (Dialog_Base* dialog : videoDialogs()) {
        auto* video = qobject_cast<VNPreviewVideoForEmap*>(dialog->getMainWidget());
        if (video != nullptr && video->channel() != nullptr && video->channel()->m_nID == channel->m_nID) {
            m_pLastDialog = dialog;
            dialog->raise();
            dialog->activateWindow();
            return;
        }
    }
    // The limit holds for all editors together, because the counter is static.
    if (s_nDialogNums >= kMaxVideoDialogs) return;
    auto* video = new VNPreviewVideoForEmap(channel, nullptr, true, false);
    auto* dialog = new Dialog_Base(video, channel->itemName(), parentWidget(), false, 0);
    // Closing has to destroy the dialog: that lowers s_nDialogNums and clears the QPointers to it.
    // A dialog that was merely hidden would keep its place in the limit.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->getDialogTitle()->setMoreBtnVisble(true);
    connect(dialog, &Dialog_Base::sendCloseReq, this, &VNEditEmapWidget::delDialog);
    // The count follows the dialog's own end, whichever editor (if any) is still there then.
    connect(dialog, &QObject::destroyed, [] { --s_nDialogNums; });
    // A logout ends the device's sessions: the stream stops while the device can still stop it
    // (a dialog still open at the client's end would otherwise stop it on a device already gone).
    if (DeviceIteminfo* device = channel->getDevice()) {
        QPointer<Dialog_Base> guard(dialog);
        // The dialog is the context object, so the connection ends with it. The guard is tested
        // again because stopping the video may already have led to the dialog's end.
        connect(device, &DeviceIteminfo::DevLogout, dialog, [video, guard] {
            video->OnClose();
            if (guard != nullptr) guard->closeDialog();
        });
    }
    m_dialogs.append(dialog);
    m_pLastDialog = dialog;
    // Read before the count goes up, so the first dialog opens without an offset and, with two
    // already open, the next is moved by two steps. This keeps them from covering each other
    // exactly.
    const int n = s_nDialogNums;
    dialog->move(mapToGlobal(pos()) + QPoint(kVideoDialogStep * n, kVideoDialogStep * n));
    dialog->activateWindow();
    dialog->show();
    ++s_nDialogNums;
}

void VNEditEmapWidget::delDialog()
{
    auto* dialog = qobject_cast<Dialog_Base*>(sender());
    // Runs backwards so that a removal does not shift entries still to be visited. Entries whose
    // dialog is already gone are removed on the way.
    for (int i = m_dialogs.size() - 1; i >= 0; --i) {
        if (m_dialogs.at(i) == nullptr || m_dialogs.at(i) == dialog) m_dialogs.removeAt(i);
    }
}

// Lets the operator restyle the current object with a live preview. While the dialog runs, its
// signals change only the widget; the database and the record are written after it ends, and a
// cancel puts the remembered look back.
void VNEditEmapWidget::modifyEmapObject()
{
    Widget_emap_Object* object = m_pThumbnail->m_pCurObject;
    if (object == nullptr) {
        toast(kStrNoObject);
        return;
    }
    VNEmapObject* record = object->getEmapObject();
    if (record == nullptr) {
        toast(kStrNoRecord);
        return;
    }
    // Remembered before the dialog exists, since its signals start to overwrite the widget's look
    // as the operator tries things out.
    m_styleName = object->displayedName();
    m_styleText = object->paintColor();
    m_styleBack = object->backgroundColor();
    m_stylePic = record->picType;

    auto* content = new Widget_emap_modify_object(record, this);
    connect(content, &Widget_emap_modify_object::textColorChange, this, &VNEditEmapWidget::updateEmapObjectColor);
    connect(content, &Widget_emap_modify_object::backGroundColorChange, this,
            &VNEditEmapWidget::updateEmapObjectBackGroundColor);
    connect(content, &Widget_emap_modify_object::objectNameChange, this, &VNEditEmapWidget::updateEmapObjectName);
    connect(content, &Widget_emap_modify_object::picTypeChange, this, &VNEditEmapWidget::updateEmapObjectPic);
    Dialog_Base dialog(content, LoadStringFromID(record->Type == 0 ? kStrSpotStyle : kStrRegionStyle), window(), true, 0);
    dialog.activateWindow();
    const int result = dialog.exec();
    // The editor may have lost the object while the dialog ran (a channel deleted meanwhile).
    if (!m_pThumbnail->m_objectList.contains(object)) return;
    if (result == kResultCancelled) {
        object->setpaintColor(m_styleText);
        object->setEmapObjectName(m_styleName);
        object->setbackgroundColor(m_styleBack);
        object->setPicType(m_stylePic);
        return;
    }
    // The changes go to the table on a copy, then into the record, then to the widget. Reserve4
    // holds the name of the background colour.
    VNEmapObject copy(*record);
    copy.Name = content->getObjectName();
    copy.ColorName = content->getColorName();
    copy.Reserve4 = content->getBackGroundName();
    VNEmapObjectTable table;
    table.modifyEmapObject(&copy, this);
    record->Name = copy.Name;
    record->ColorName = copy.ColorName;
    record->Reserve4 = copy.Reserve4;
    object->setEmapObjectName(record->Name);
    object->setpaintColor(QColor(record->ColorName));
    object->setbackgroundColor(QColor(record->Reserve4));
    object->updatehotSpotToolTips();
}

// This slot and the three after it show the dialog's choices at once on the current object. They
// leave the record alone, which is why a cancel has only the widget to put back.
void VNEditEmapWidget::updateEmapObjectName(QString name)
{
    if (Widget_emap_Object* object = m_pThumbnail->m_pCurObject) object->setEmapObjectName(name);
}

void VNEditEmapWidget::updateEmapObjectColor(QString colour)
{
    if (Widget_emap_Object* object = m_pThumbnail->m_pCurObject) object->setpaintColor(QColor(colour));
}

void VNEditEmapWidget::updateEmapObjectBackGroundColor(QString colour)
{
    if (Widget_emap_Object* object = m_pThumbnail->m_pCurObject) object->setbackgroundColor(QColor(colour));
}

void VNEditEmapWidget::updateEmapObjectPic(int type)
{
    if (Widget_emap_Object* object = m_pThumbnail->m_pCurObject) object->setPicType(type);
}

// Takes one object out for good, widget and record together; the database row is the caller's
// matter. List and current object are cleared before the deletes so that neither keeps a dangling
// pointer. The caller must not use the object or its record afterwards.
void VNEditEmapWidget::removeObjectWidget(Widget_emap_Object* object)
{
    object->setParent(nullptr);
    object->hide();
    m_pThumbnail->m_objectList.removeAll(object);
    if (m_pThumbnail->m_pCurObject == object) m_pThumbnail->m_pCurObject = nullptr;
    delete object->getEmapObject();
    delete object;
}

void VNEditEmapWidget::deleteEmapObject()
{
    Widget_emap_Object* object = m_pThumbnail->m_pCurObject;
    if (object == nullptr) {
        toast(kStrNoObject);
        return;
    }
    VNEmapObject* record = object->getEmapObject();
    // An object without a record is asked about as a hot spot; it has no row to delete, so just
    // its widget goes.
    const bool spot = record == nullptr || record->Type == 0;
    auto* question = new Widget_ConfirmBox(LoadStringFromID(spot ? kStrDeleteSpot : kStrDeleteRegion), nullptr, false);
    Dialog_Base dialog(question, LoadStringFromID(kStrConfirmTitle), window(), true, 0);
    if (dialog.exec() != kResultConfirmed) return;
    // The channel may have been deleted while the question was open, which removes the object. If
    // it is still listed, the record fetched above is still valid too.
    if (!m_pThumbnail->m_objectList.contains(object)) return;
    if (record != nullptr) {
        VNEmapObjectTable table;
        table.deleteEmapObject(record);
        if (record->Type == 0 && m_pEmap != nullptr) {
            vnChannelData* channel = tree() != nullptr ? tree()->getChForID(record->ChannelID) : nullptr;
            VNEMapsModel* maps = Model_ServiceLocator::getEmapmodel();
            // The model keeps pairs of channel and map, so this removes the channel from this map
            // alone. The channel's mark in the tree is cleared only if the model answers true.
            if (channel != nullptr && maps != nullptr && maps->removeChannelInEmapPair(record->ChannelID, m_pEmap->ID)) {
                channel->m_bOnEmap = false;
                tree()->updateChannelhotSpot(channel);
            }
        }
    }
    removeObjectWidget(object);
    // Nothing is selected any more, so the tool bar hides the modify and delete buttons.
    emit showEditEmapObjectButton(true, -1);
}

// Follows the deletion of channels in the tree: their hot spots vanish without a question, and no
// database row is touched here. Hot regions stay.
void VNEditEmapWidget::deleteEmapObject(QList<quint64> channelIds)
{
    if (m_pThumbnail->m_objectList.isEmpty() || channelIds.isEmpty()) return;
    VNEMapsModel* maps = Model_ServiceLocator::getEmapmodel();
    for (quint64 id : channelIds) {
        // kChannelDeleted stands in the place of a map ID, as the channel itself is going and not
        // its spot on one map.
        if (maps != nullptr) maps->removeChannelInEmapPair(id, VNEMapsModel::kChannelDeleted);
        // Runs backwards because removeObjectWidget shortens the list, and to the end because a
        // channel may have more than one spot here.
        for (int i = m_pThumbnail->m_objectList.size() - 1; i >= 0; --i) {
            Widget_emap_Object* object = m_pThumbnail->m_objectList.at(i);
            VNEmapObject* record = object->getEmapObject();
            if (record == nullptr || record->Type != 0 || record->ChannelID != id) continue;
            if (m_pThumbnail->m_pCurObject == object) {
                object->clearMousePress();
                m_pThumbnail->m_pCurObject = nullptr;
            }
            // The channel may have left the tree already; then there is no mark to clear and only
            // the widget is removed.
            if (vnChannelData* channel = tree() != nullptr ? tree()->getChForID(id) : nullptr) {
                channel->m_bOnEmap = false;
                tree()->updateChannelhotSpot(channel);
            }
            removeObjectWidget(object);
        }
    }
}

void VNEditEmapWidget::onTreeChannelResp(quint64 channelId)
{
    Widget_emap_Object* found = nullptr;
    for (Widget_emap_Object* object : m_pThumbnail->m_objectList) {
        VNEmapObject* record = object->getEmapObject();
        if (record != nullptr && record->Type == 0 && record->ChannelID == channelId && m_pEmap != nullptr &&
            record->EmapID == m_pEmap->ID) {
            found = object;
            break;
        }
    }
    // The old mark goes even if nothing was found, so clicking a channel that is not on this map
    // leaves no object selected.
    if (Widget_emap_Object* previous = m_pThumbnail->m_pCurObject) previous->clearMousePress();
    m_pThumbnail->m_pCurObject = found;
    if (found != nullptr) found->mousePress();
}

// ---- drops ----

bool VNEditEmapWidget::fromChannelTree(const QDropEvent* event) const
{
    // Qt gives no source for a drag from another application, so such a drag is refused.
    const QObject* source = dragSourceHook() ? dragSourceHook()(event) : event->source();
    return source != nullptr && source->inherits("VNEmapTreeView");
}

void VNEditEmapWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (fromChannelTree(event) && m_bEdit) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    // The operator is told once, on entering. dragMoveEvent refuses without a message, because it
    // runs for each movement.
    toast(kStrDragRefused);
    event->ignore();
}

void VNEditEmapWidget::dragMoveEvent(QDragMoveEvent* event)
{
    // The pointer must also be over the drawn picture; the empty border around a small picture
    // takes no drop.
    if (fromChannelTree(event) && m_bEdit && m_outRect.contains(event->posF().toPoint())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    event->ignore();
}

void VNEditEmapWidget::dropEvent(QDropEvent* event)
{
    const QPoint p = event->posF().toPoint();
    // The conditions are checked again for the drop itself, with the map and the size of the
    // output added, since mapPointOf needs both width and height above 0.
    if (!fromChannelTree(event) || !m_bEdit || !m_outRect.contains(p) || m_pEmap == nullptr ||
        m_outRect.width() <= 0 || m_outRect.height() <= 0) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    quint64 channelId = 0;
    // Only the channel's ID is taken from the dragged data; the channel itself is looked up in the
    // tree. If either step fails nothing is added, although the drop has been accepted.
    if (!VNEmapDragPayload::read(event->mimeData(), &channelId)) return;
    vnTreeModel* model = tree();
    vnChannelData* channel = model != nullptr ? model->getChForID(channelId) : nullptr;
    if (channel == nullptr) return;
    VNEMapsModel* maps = Model_ServiceLocator::getEmapmodel();
    // Kept so that a failed store can put back the mark the channel had, which may have been set
    // already.
    const bool wasOnEmap = channel->m_bOnEmap;
    channel->m_bOnEmap = true;
    model->updateChannelhotSpot(channel);

    auto* record = new VNEmapObject(nullptr);
    record->ChannelID = channel->m_nID;
    record->Type = 0;
    record->EmapID = m_pEmap->ID;
    record->Name = channel->itemName();
    record->LinkMapID = 0;
    const QPointF anchor = mapPointOf(p);
    record->CoordinateX = anchor.x();
    record->CoordinateY = anchor.y();
    if (maps != nullptr) maps->addChannelInEmapPair(channel->m_nID, m_pEmap->ID);
    VNEmapObjectTable table;
    if (!table.addEmapObject(record)) {
        // Nothing was stored: the channel keeps the mark it had and may be dropped again.
        if (maps != nullptr) maps->removeChannelInEmapPair(channel->m_nID, m_pEmap->ID);
        channel->m_bOnEmap = wasOnEmap;
        model->updateChannelhotSpot(channel);
        toast(kStrAddSpotFailed);
        delete record;
        return;
    }
    Widget_emap_Object* object = addObjectWidget(record);
    m_pThumbnail->m_objectList.append(object);
    selectObject(object, true);
    // Placed straight from the drop point, so that the marked point is exactly where the mouse was
    // released; the record holds the same place in map units.
    object->move(p - QPoint(kAnchor, kAnchor));
    object->show();
    object->raise();
    m_pThumbnail->raise();
    emit showEditEmapObjectButton(true, 0);
}

// ---- hot regions ----

void VNEditEmapWidget::addHotRegion()
{
    if (m_pEmap == nullptr) return;
    // Candidates of an earlier query belong to the editor and are deleted before the list is
    // filled anew.
    qDeleteAll(m_candidates);
    m_candidates.clear();
    // Set before the query starts, so the completion event finds it. customEvent, not this method,
    // goes on to open the dialog.
    m_bHotRegionQuery = true;
    VNEmapTable table;
    table.getLinkedEmaps(m_pEmap->ID, m_candidates, this);
}

void VNEditEmapWidget::customEvent(QEvent* event)
{
    if (event->type() != VNEvent::DbEmap) return;
    auto* done = static_cast<QDataBaseEvent*>(event);
    // The editor can receive map events it did not wait for; only a finished load that
    // addHotRegion asked for opens the dialog.
    if (done->operation() != vngroupTable::kOpLoad || !m_bHotRegionQuery) return;
    // Cleared before the dialog opens: its event loop can deliver another load event, which would
    // otherwise open a second dialog.
    m_bHotRegionQuery = false;
    showHotRegionDialog();
}

void VNEditEmapWidget::showHotRegionDialog()
{
    if (m_candidates.isEmpty()) {
        toast(kStrNoMapToLink);
        return;
    }
    auto* content = new Widget_emap_addHotRegion(m_pEmap, m_candidates, this);
    Dialog_Base dialog(content, LoadStringFromID(kStrAddRegion), window(), true, 0);
    dialog.activateWindow();
    if (dialog.exec() != kResultFinished || m_pEmap == nullptr) return;
    const QList<VNEmap*> maps = content->getEmapList();
    QTableWidget* table = content->getTableWidget();
    // New regions start at the middle of the drawn picture. With an output of 800 by 600 at 0, 0
    // that is 400, 300, and with a frame at 50, 40 of 80 by 60 the map position is 90, 70. Regions
    // ticked together share this point and lie on each other until they are moved.
    const QPoint c(int(m_outRect.width() * 0.5 + m_outRect.x()), int(m_outRect.height() * 0.5 + m_outRect.y()));
    const QPointF anchor = mapPointOf(c);
    // Row i of the table stands for map i of the list, so the loop ends with the shorter of the
    // two.
    for (int i = 0; i < table->rowCount() && i < maps.size(); ++i) {
        QTableWidgetItem* tick = table->item(i, 0);
        if (tick == nullptr || tick->checkState() != Qt::Checked) continue;
        auto* record = new VNEmapObject(nullptr);
        record->EmapID = m_pEmap->ID;
        record->LinkMapID = maps.at(i)->ID;
        record->Type = 1;
        // The name comes from the table's cell, and from the map itself if the cell has no item.
        record->Name = table->item(i, 1) != nullptr ? table->item(i, 1)->text() : maps.at(i)->Name;
        record->ColorName = table->item(i, 2) != nullptr
                                ? Widget_emap_addHotRegion::colourNameForText(table->item(i, 2)->text())
                                : QString();
        record->CoordinateX = anchor.x();
        record->CoordinateY = anchor.y();
        record->ChannelID = 0;
        Widget_emap_Object* object = addObjectWidget(record);
        VNEmapObjectTable rows;
        if (!rows.addEmapObject(record)) {
            toast(kStrAddRegionFailed);
            // Here the widget is made before the row is stored, unlike in dropEvent, so a failure
            // has to delete both. The remaining ticked maps are still tried.
            delete object;
            delete record;
            continue;
        }
        m_pThumbnail->m_objectList.append(object);
        object->move(c - QPoint(kAnchor, kAnchor));
        object->show();
        object->raise();
        m_pThumbnail->raise();
        emit showEditEmapObjectButton(true, 1);
    }
}

// ---- alarms ----

void VNEditEmapWidget::processArrivedAlarm(alarm_modelitem* alarm, quint64 channelId)
{
    if (alarm == nullptr) return;
    // Any state other than 0 counts as the alarm being on.
    processArrivedAlarm(int(alarm->type), alarm->state != 0, channelId);
}

void VNEditEmapWidget::processArrivedAlarm(int type, bool on, quint64 channelId)
{
    if (m_pEmap == nullptr) return;
    for (Widget_emap_Object* object : m_pThumbnail->m_objectList) {
        VNEmapObject* record = object->getEmapObject();
        // Every hot spot of the channel is switched, not just the first. Hot regions are passed
        // over, since their ChannelID is no channel.
        if (record != nullptr && record->Type == 0 && record->ChannelID == channelId) object->setHotSpotWithLight(type, on);
    }
}

void VNEditEmapWidget::processClearAllAlarmReq()
{
    if (m_pEmap == nullptr) return;
    for (Widget_emap_Object* object : m_pThumbnail->m_objectList) object->setEmapObjectOnly();
}

void VNEditEmapWidget::clearAllAlarm()
{
    // Started from the tool bar, this goes through the objects of this editor and does not call
    // the alarm model.
    for (Widget_emap_Object* object : m_pThumbnail->m_objectList) object->clearAlarmLight();
}
