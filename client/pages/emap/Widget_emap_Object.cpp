/*
 * Draws one map object in the child area m_Emapobject and runs the alarm lights beside it.
 * Painting happens in an event filter on that child, so the setters just store a value and ask the
 * child to repaint. An alarm report picks a light by type, starts or stops its blink and widens
 * the widget; clearing narrows it again. Name and colours are copied from the record at
 * construction, while type and picture are read from it at each paint, so the record must outlive
 * the widget's use of it.
 */
#include "Widget_emap_Object.h"

#include <QMouseEvent>
#include <QPainter>

#include "PlainText.h"
#include "ResFun.h"
#include "VNEditEmapWidget.h"
#include "VNEmapObject.h"
#include "VNLabelForAlarm.h"
#include "alarm_modelitem.h"
#include "ui_Widget_emap_Object.h"

namespace {
constexpr int kShortNameLimit = 9;
constexpr int kShortNameKeep = 5;
const QRect kIconRect(8, 5, 44, 44);
const QRect kNameBox(0, 55, 60, 20);

// An empty or unknown colour name gives an invalid QColor, which is replaced by the fallback.
QColor namedColour(const QString& name, const QColor& fallback)
{
    const QColor colour(name.trimmed());
    return colour.isValid() ? colour : fallback;
}
}  // namespace

Widget_emap_Object::Widget_emap_Object(VNEmapObject* object, QWidget* parent)
    : QWidget(parent), ui(new Ui::Widget_emap_Object), m_pObject(object)
{
    ui->setupUi(this);
    resize(124, 74);
    setFixedWidth(kNormalWidth);
    if (object != nullptr) {
        m_strName = object->Name;
        // ColorName decides for both colours: if it is empty, the background in Reserve4 is not
        // looked at either.
        if (!object->ColorName.isEmpty()) {
            m_backColor = namedColour(object->Reserve4, Qt::white);
            m_textColor = namedColour(object->ColorName, Qt::black);
        } else {
            m_backColor = Qt::white;
            m_textColor = Qt::black;
        }
    } else {
        m_backColor = Qt::white;
        m_textColor = Qt::black;
    }
    // The lights start at x 60, where the normal width ends, so the narrow form leaves no room for
    // them. The alarm width of 108 is the right edge of m_PIR, 84 + 24.
    ui->m_motion->setGeometry(60, 0, 24, 24);
    ui->m_inputIO->setGeometry(60, 24, 24, 24);
    ui->m_covered->setGeometry(60, 48, 24, 24);
    ui->m_PIR->setGeometry(84, 0, 24, 24);
    ui->m_intelligent->setGeometry(84, 24, 40, 32);
    // These four lights keep their type for good. m_intelligent serves several types and gets its
    // type with each report.
    ui->m_motion->setAlarmType(0);
    ui->m_inputIO->setAlarmType(1);
    ui->m_covered->setAlarmType(9);
    ui->m_PIR->setAlarmType(8);
    for (VNLabelForAlarm* light : lights()) light->hide();
    ui->m_Emapobject->installEventFilter(this);
    updatehotSpotToolTips();
}

Widget_emap_Object::~Widget_emap_Object()
{
    delete ui;
}

QList<VNLabelForAlarm*> Widget_emap_Object::lights() const
{
    return {ui->m_motion, ui->m_inputIO, ui->m_covered, ui->m_PIR, ui->m_intelligent};
}

void Widget_emap_Object::mousePress()
{
    m_bPressed = true;
    ui->m_Emapobject->update();
}

void Widget_emap_Object::clearMousePress()
{
    m_bPressed = false;
    ui->m_Emapobject->update();
}

void Widget_emap_Object::setpaintColor(const QColor& colour)
{
    m_textColor = colour;
    ui->m_Emapobject->update();
}

void Widget_emap_Object::setbackgroundColor(const QColor& colour)
{
    m_backColor = colour;
    ui->m_Emapobject->update();
}

void Widget_emap_Object::setEmapObjectName(const QString& name)
{
    m_strName = name;
    ui->m_Emapobject->update();
}

// Unlike the name and the colours, the picture type is written to the record itself, because
// paintObject() reads it there.
void Widget_emap_Object::setPicType(int type)
{
    if (m_pObject != nullptr) m_pObject->picType = quint8(type);
    ui->m_Emapobject->update();
}

// Shows the record's full name, which the drawn text may shorten. It does not read the name given
// to setEmapObjectName(), so a renamed record must be updated before this call.
void Widget_emap_Object::updatehotSpotToolTips()
{
    ui->m_Emapobject->setToolTip(PlainText::toolTip(m_pObject != nullptr ? m_pObject->Name : QString()));
}

// Names of up to 8 characters are drawn whole: "Entrance" stays, while "Warehouse" with 9 becomes
// "Wareh...".
QString Widget_emap_Object::drawTextFor(const QString& name)
{
    if (name.size() < kShortNameLimit) return name;
    return name.left(kShortNameKeep) + QStringLiteral("...");
}

QString Widget_emap_Object::getObjectNameDrawText() const
{
    return drawTextFor(m_strName);
}

void Widget_emap_Object::setHotSpotWithLight(alarm_modelitem* alarm)
{
    if (alarm == nullptr) return;
    setHotSpotWithLight(int(alarm->type), alarm->state != 0);
}

void Widget_emap_Object::setHotSpotWithLight(int type, bool on)
{
    VNLabelForAlarm* light = nullptr;
    switch (type) {
    case 0: light = ui->m_motion; break;
    case 1: light = ui->m_inputIO; break;
    // Six types share this light, so the latest report decides its icon. If type 5 blinks and type
    // 6 comes on, the types differ, the shortcut below does not apply and the icon changes.
    case 5: case 6: case 7: case 10: case 11: case 12: light = ui->m_intelligent; break;
    case 8: light = ui->m_PIR; break;
    case 9: light = ui->m_covered; break;
    default: break;
    }
    // A repeated report of an alarm already blinking here changes nothing on screen: it leaves
    // the blink as it is, so a flood of reports costs no icon loads and no paints.
    if (on && light != nullptr && light->isBlinking() && !light->isHidden() && light->alarmType() == type &&
        width() == kAlarmWidth) {
        return;
    }
    // The type must be set before the icon path is asked for below. A null light never equals
    // m_intelligent, so this line needs no null check.
    if (light == ui->m_intelligent) light->setAlarmType(type);
    if (light != nullptr) {
        // The icon is set before the blink starts, so the light begins lit. With on false the
        // light is emptied and stopped, but the widget keeps its alarm width until it is cleared.
        light->setPixmap(on ? QPixmap(light->getPngPathByType()) : QPixmap());
        light->update();
        light->show();
        light->timerStart(on);
    }
    setFixedWidth(kAlarmWidth);
    update();
}

void Widget_emap_Object::clearAlarmLight()
{
    setFixedWidth(kNormalWidth);
    for (VNLabelForAlarm* light : lights()) {
        light->setPixmap(QPixmap());
        light->update();
        light->hide();
    }
    for (VNLabelForAlarm* light : lights()) light->timerStart(false);
}

// Hides the lights without stopping their blink. The isHidden() test in setHotSpotWithLight() is
// what lets a repeated report bring such a light back.
void Widget_emap_Object::setEmapObjectOnly()
{
    for (VNLabelForAlarm* light : lights()) light->hide();
    setFixedWidth(kNormalWidth);
    update();
}

void Widget_emap_Object::paintObject(QWidget* area)
{
    QPainter painter(area);
    painter.setPen(m_textColor);
    const int w = area->width();
    const int h = area->height();
    if (m_bPressed) {
        for (const QPoint& corner : {QPoint(10, 0), QPoint(w - 16, 0), QPoint(10, h - 25), QPoint(w - 16, h - 25)}) {
            // The outline drawn by drawRect() is one pixel larger than its rectangle, so 5 is
            // reduced to 4 to cover 5 by 5 pixels.
            painter.drawRect(QRect(corner, QSize(5, 5)).adjusted(0, 0, -1, -1));
        }
    }
    // Without a record only the selection corners are drawn. A type other than 0 and 1 gets its
    // name but no icon.
    if (m_pObject == nullptr) return;
    const char* icon = nullptr;
    if (m_pObject->Type == 1) {
        icon = "emap/emap-hot-region";
    } else if (m_pObject->Type == 0) {
        icon = m_pObject->picType != 0 ? "emap/emap-hotspot_ball" : "emap/emap-hotspot";
    }
    if (icon != nullptr) {
        const QPixmap picture(ResFun::GetPngResUrlByName(QLatin1String(icon), true, QStringLiteral("svg")));
        if (!picture.isNull()) painter.drawPixmap(kIconRect, picture);
    }
    painter.fillRect(kNameBox, m_backColor);
    painter.drawText(kNameBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, getObjectNameDrawText());
}

bool Widget_emap_Object::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->m_Emapobject && event->type() == QEvent::Paint) {
        // A painter may be opened on the child here because its paint event is just being
        // delivered. The event then goes on to the child, whose own painting comes on top.
        paintObject(ui->m_Emapobject);
    }
    return QWidget::eventFilter(watched, event);
}

void Widget_emap_Object::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    auto* editor = qobject_cast<VNEditEmapWidget*>(parentWidget());
    // Outside edit mode a press also puts out the lights, before the editor hears of it. In edit
    // mode, or under a parent of another class, they stay on.
    if (editor != nullptr && !editor->m_bEdit) clearAlarmLight();
    emit eMapObjectPress();
    event->accept();
}

void Widget_emap_Object::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    emit eMapObjectDBPress();
    event->accept();
}
