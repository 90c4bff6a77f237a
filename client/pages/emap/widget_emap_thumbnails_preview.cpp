#include "widget_emap_thumbnails_preview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QtMath>

#include "ButtonAccessibleNames.h"
#include "BoundedImageReader.h"
#include "LazyIconEngine.h"
#include "ResFun.h"
#include "VNEmap.h"
#include "VNEmapObject.h"
#include "VNEmapObjectTable.h"
#include "Widget_emap_Object.h"
#include "ui_widget_emap_thumbnails_preview.h"

namespace {
const QColor kFrameFill(137, 52, 242, 76);
constexpr int kFramePenWidth = 5;

constexpr int kShowOverviewTextId = 1819;
constexpr int kHideOverviewTextId = 1820;

bool isFiniteValue(double v)
{
    return qIsFinite(v);
}
}  // namespace

widget_emap_thumbnails_preview::widget_emap_thumbnails_preview(QWidget* parent)
    : QWidget(parent), ui(new Ui::widget_emap_thumbnails_preview)
{
    ui->setupUi(this);
    setFixedSize(230, 180);
    m_pHideShowBtn = ui->toolButton;
    m_pHideShowBtn->setObjectName(QStringLiteral("emapHideShowBtn"));
    ui->m_Fullwidget->installEventFilter(this);
    m_rect = QRectF(0, 0, width(), height());
    connect(m_pHideShowBtn, &QToolButton::clicked, this, &widget_emap_thumbnails_preview::showPanel);
    m_pHideShowBtn->setIcon(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QStringLiteral("emap/collapse"), true, QStringLiteral("svg"))));
    ButtonAccessibleNames::setToolTip(m_pHideShowBtn, kHideOverviewTextId);
}

widget_emap_thumbnails_preview::~widget_emap_thumbnails_preview()
{
    delete ui;
}

void widget_emap_thumbnails_preview::init(VNEmap* map)
{
    m_pCurObject = nullptr;
    m_pEmap = map;
    m_rect = QRectF(0, 0, width(), height());
    m_pixmap = QPixmap();
    if (map == nullptr) return;
    // The overview only ever shows the picture at the area's size: read it at that size, so a
    // huge picture never sits in memory twice.
    const QImage image =
        BoundedImageReader::readFile(map->Path, QSize(int(areaWidth()) * 2, int(areaHeight()) * 2));
    if (!image.isNull()) m_pixmap = QPixmap::fromImage(image);
}

QWidget* widget_emap_thumbnails_preview::getFullWidgetWidget() const
{
    return ui->m_Fullwidget;
}

QToolButton* widget_emap_thumbnails_preview::hideShowButton() const
{
    return m_pHideShowBtn;
}

double widget_emap_thumbnails_preview::areaWidth() const
{
    return ui->m_Fullwidget->width();
}

double widget_emap_thumbnails_preview::areaHeight() const
{
    return ui->m_Fullwidget->height();
}

void widget_emap_thumbnails_preview::setFrame(const QRectF& frame)
{
    const double fw = areaWidth();
    const double fh = areaHeight();
    double w = frame.width();
    double h = frame.height();
    double x = frame.x();
    double y = frame.y();
    // A stored frame comes from the database and may be anything: a size that is no number,
    // not positive or larger than the area becomes the whole area along that axis, and the
    // frame is moved inside the area.
    if (!isFiniteValue(w) || w <= 0 || w > fw) w = fw;
    if (!isFiniteValue(h) || h <= 0 || h > fh) h = fh;
    if (!isFiniteValue(x) || x < 0) x = 0;
    if (!isFiniteValue(y) || y < 0) y = 0;
    if (x + w > fw) x = fw - w;
    if (y + h > fh) y = fh - h;
    m_rect = QRectF(x, y, w, h);
}

void widget_emap_thumbnails_preview::setInputParam(double w, double h, double dx, double dy)
{
    const double fw = areaWidth();
    const double fh = areaHeight();
    const double W1 = fw - 1;
    const double H1 = fh - 1;
    if (!isFiniteValue(w) || !isFiniteValue(h) || !isFiniteValue(dx) || !isFiniteValue(dy)) return;
    if (w > -1e-11 && w < 1e-11 && h > -1e-11 && h < 1e-11) {
        m_rect = QRectF(0, 0, fw, fh);
        ui->m_Fullwidget->update();
        emit updateEditEmapRequest();
        return;
    }
    if (w > 1e-11 && h > 1e-11) {
        if (w != m_rect.width()) {
            if (w >= fw) {
                m_rect.moveLeft(0);
                m_rect.setWidth(fw);
            } else if (m_rect.x() + w > W1) {
                if (W1 - w < 1e-11) {
                    m_rect.moveLeft(0);
                    m_rect.setWidth(fw);
                } else {
                    m_rect.moveLeft(W1 - w);
                    m_rect.setWidth(w);
                }
            } else {
                m_rect.setWidth(w);
            }
        }
        if (h != m_rect.height()) {
            if (h >= fh) {
                m_rect.moveTop(0);
                m_rect.setHeight(fh);
            } else if (m_rect.y() + h > H1) {
                if (H1 - h < 1e-9) {
                    m_rect.moveTop(0);
                    m_rect.setHeight(fh);
                } else {
                    m_rect.moveTop(H1 - h);
                    m_rect.setHeight(h);
                }
            } else {
                m_rect.setHeight(h);
            }
        }
        if (dx > 1e-9) {
            if (m_rect.x() + m_rect.width() + dx > W1) {
                const double x = W1 - m_rect.width();
                m_rect.moveLeft(x < 1e-7 ? 0 : x);
            } else {
                m_rect.moveLeft(m_rect.x() + dx);
            }
        } else if (dx < -1e-9) {
            const double x = m_rect.x() + dx;
            m_rect.moveLeft(x < 1e-8 ? 0 : x);
        }
        if (dy > 1e-8) {
            if (m_rect.y() + m_rect.height() + dy > H1) {
                const double y = H1 - m_rect.height();
                m_rect.moveTop(y < 1e-7 ? 0 : y);
            } else {
                m_rect.moveTop(m_rect.y() + dy);
            }
        } else if (qAbs(dy) > 1e-9) {
            const double y = m_rect.y() + dy;
            m_rect.moveTop(y < 0 ? 0 : y);
        }
    }
    emit updateEditEmapRequest();
    ui->m_Fullwidget->update();
}

void widget_emap_thumbnails_preview::restorLastStatus()
{
    emit updateEditEmapRequest();
    ui->m_Fullwidget->update();
}

void widget_emap_thumbnails_preview::saveEmapobjectPos(double a, double b, Widget_emap_Object* object)
{
    if (object == nullptr) return;
    if (qAbs(a) < 1e-14 && qAbs(b) < 1e-14) return;
    if (a < -1e-14 || b < -1e-14) return;
    if (!isFiniteValue(a) || !isFiniteValue(b)) return;
    VNEmapObject* record = object->getEmapObject();
    if (record == nullptr) return;
    record->CoordinateX = a + m_rect.x();
    record->CoordinateY = b + m_rect.y();
    VNEmapObjectTable table;
    table.modifyEmapObject(record, this);
}

void widget_emap_thumbnails_preview::showPanel(bool)
{
    QWidget* area = ui->m_Fullwidget;
    if (area->isVisible()) {
        area->hide();
        m_pHideShowBtn->setIcon(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QStringLiteral("emap/expand"), true, QStringLiteral("svg"))));
        ButtonAccessibleNames::setToolTip(m_pHideShowBtn, kShowOverviewTextId);
    } else {
        area->show();
        area->update();
        m_pHideShowBtn->setIcon(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QStringLiteral("emap/collapse"), true, QStringLiteral("svg"))));
        ButtonAccessibleNames::setToolTip(m_pHideShowBtn, kHideOverviewTextId);
    }
}

void widget_emap_thumbnails_preview::paintArea()
{
    QWidget* area = ui->m_Fullwidget;
    const double fw = areaWidth();
    const double fh = areaHeight();
    QPainter painter(area);
    if (!m_pixmap.isNull()) painter.drawPixmap(QRectF(0, 0, fw, fh), m_pixmap, QRectF(m_pixmap.rect()));
    QPen pen(Qt::black);
    pen.setWidth(kFramePenWidth);
    painter.setPen(pen);
    painter.setBrush(QBrush(kFrameFill));
    painter.drawRect(m_rect);
    painter.drawLine(QPointF(0, 0), QPointF(fw - 1, 0));
    painter.drawLine(QPointF(fw - 1, fh - 1), QPointF(fw - 1, 0));
    painter.drawLine(QPointF(fw - 1, fh - 1), QPointF(0, fh - 1));
    painter.drawLine(QPointF(0, 0), QPointF(0, fh - 1));
}

bool widget_emap_thumbnails_preview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != ui->m_Fullwidget) return QWidget::eventFilter(watched, event);
    QWidget* area = ui->m_Fullwidget;
    if (area->isHidden()) return true;
    switch (event->type()) {
    case QEvent::Paint:
        paintArea();
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->localPos().toPoint();
        if (m_rect.contains(p)) {
            m_lastX = p.x();
            m_lastY = p.y();
            mouse->accept();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->localPos().toPoint();
        if (!m_rect.contains(p)) break;
        const double fw = areaWidth();
        const double fh = areaHeight();
        double dx = p.x() - m_lastX;
        double dy = p.y() - m_lastY;
        if ((dx > 0 && m_rect.x() + dx + m_rect.width() > fw) || (dx < 0 && m_rect.x() + dx < 0)) dx = 0;
        if ((dy > 0 && m_rect.y() + dy + m_rect.height() > fh) || (dy < 0 && m_rect.y() + dy < 0)) dy = 0;
        m_rect.translate(dx, dy);
        area->update();
        emit updateEditEmapRequest();
        m_lastX = p.x();
        m_lastY = p.y();
        break;
    }
    default:
        break;
    }
    return true;
}
