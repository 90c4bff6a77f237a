#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class VNEmapObject;
class VNLabelForAlarm;
class alarm_modelitem;
namespace Ui {
class Widget_emap_Object;
}

// The widget of one object on a map: the icon of a hot spot or hot region with its name
// under it, the selection corners, and for hot spots the alarm lights beside the icon. It
// shows a record it does not own and reports presses to the editor (its parent), which does
// the positioning, the selection and every database write.
class Widget_emap_Object : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kNormalWidth = 60;
    static constexpr int kAlarmWidth = 108;
    // The record's anchor lies this far right of and below the widget's top-left corner.
    static constexpr int kAnchorOffset = 20;

    Widget_emap_Object(VNEmapObject* object, QWidget* parent = nullptr);
    ~Widget_emap_Object() override;

    VNEmapObject* getEmapObject() const { return m_pObject; }
    void mousePress();
    void clearMousePress();
    bool isPressed() const { return m_bPressed; }
    void setpaintColor(const QColor& colour);
    void setbackgroundColor(const QColor& colour);
    void setEmapObjectName(const QString& name);
    void setPicType(int type);
    void updatehotSpotToolTips();
    void setHotSpotWithLight(alarm_modelitem* alarm);
    // The alarm form with only the type and the state the lights read.
    void setHotSpotWithLight(int type, bool on);
    void clearAlarmLight();
    void setEmapObjectOnly();
    QString getObjectNameDrawText() const;
    static QString drawTextFor(const QString& name);
    QColor paintColor() const { return m_textColor; }
    QColor backgroundColor() const { return m_backColor; }
    QString displayedName() const { return m_strName; }

signals:
    void eMapObjectPress();
    void eMapObjectDBPress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void paintObject(QWidget* area);
    QList<VNLabelForAlarm*> lights() const;

    bool m_bPressed = false;
    Ui::Widget_emap_Object* ui = nullptr;
    VNEmapObject* m_pObject = nullptr;
    QString m_strName;
    QColor m_textColor;
    QColor m_backColor;
};
