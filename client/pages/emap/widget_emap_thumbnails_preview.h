#pragma once

#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

class QToolButton;
class VNEmap;
class Widget_emap_Object;
namespace Ui {
class widget_emap_thumbnails_preview;
}

// The overview in the bottom-right corner of a map editor: the whole map picture stretched to
// its 210 x 180 picture area with the view frame R over it, in map coordinates (pixels of that
// area). It keeps R, which the editor reads and writes, and holds the editor's object widgets
// and its current object (the widgets are the editor's children). Dragging the frame pans the
// editor; the narrow button collapses the area.
class widget_emap_thumbnails_preview : public QWidget
{
    Q_OBJECT
public:
    explicit widget_emap_thumbnails_preview(QWidget* parent = nullptr);
    ~widget_emap_thumbnails_preview() override;

    // Forgets the current object, takes the map, makes R its own full size and loads the
    // map's picture.
    void init(VNEmap* map);
    QWidget* getFullWidgetWidget() const;
    QToolButton* hideShowButton() const;
    // Resizes the frame to (w, h) (both about 0: the whole area) and moves it by (dx, dy),
    // never beyond the picture area; announces the change.
    void setInputParam(double w, double h, double dx, double dy);
    void restorLastStatus();
    // Stores the anchor (a + R.x, b + R.y) in the object's record and updates its row.
    void saveEmapobjectPos(double a, double b, Widget_emap_Object* object);

    QRectF frame() const { return m_rect; }
    // Sets R as stored, brought inside the picture area (a stored frame may be anything).
    void setFrame(const QRectF& frame);
    double areaWidth() const;
    double areaHeight() const;

    Widget_emap_Object* m_pCurObject = nullptr;
    QList<Widget_emap_Object*> m_objectList;

signals:
    void updateEditEmapRequest();

public slots:
    void showPanel(bool);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintArea();

    QToolButton* m_pHideShowBtn = nullptr;
    QRectF m_rect;
    int m_lastX = 0;
    int m_lastY = 0;
    Ui::widget_emap_thumbnails_preview* ui = nullptr;
    VNEmap* m_pEmap = nullptr;
    QPixmap m_pixmap;
};
