#pragma once

#include <QByteArray>
#include <QList>
#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

class Dialog_Base;
class QDropEvent;
class QTimer;
class QMimeData;
class VNEmap;
class VNEmapObject;
class Widget_emap_Object;
class Widget_emap_movePanel;
class alarm_modelitem;
class vnChannelData;
class widget_emap_thumbnails_preview;

// One e-map shown at a zoom rate and pan position with its objects on top: the editor (edit
// mode: drops of channels, moving, restyling, deleting objects, adding hot regions) and the
// viewer (view mode: live video of hot spots, linked maps of hot regions). Alarm lights blink
// on hot spots in both modes. Made by the map's configuration tool bar, which switches the
// mode. The pan and zoom panel, the thumbnail and the object widgets are its children; the
// records of the shown objects belong to it. Closing it writes the view and every object in
// one transaction.
//
// Coordinates: picture pixels; map coordinates (pixels of the thumbnail's 210 x 180 picture
// area, which shows the whole picture); editor pixels. The view frame R (map coordinates, held
// by the thumbnail) is the shown part of the picture; O (editor pixels) is where it is drawn.
class VNEditEmapWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxVideoDialogs = 6;
    static constexpr int kVideoDialogStep = 50;
    static constexpr double kPanStep = 3.0;
    static constexpr double kLargerStep = 1.07;
    static constexpr double kWheelStep = 1.1;

    explicit VNEditEmapWidget(QWidget* parent = nullptr);
    ~VNEditEmapWidget() override;

    // Shows the map; width and height are the size the editor will have (0: its current one).
    void init(VNEmap* map, int width, int height);

    // Writes the zoom rate and the view frame into the map and stores the map row and every
    // object row in one transaction. Run by the destructor and after a change of the view.
    bool saveEmapView();
    // A change of the view waits this long for the next before it is stored.
    static constexpr int kViewSaveDelayMs = 500;
    // Whether a changed view waits to be stored.
    bool viewSavePending() const;

    // The object a drag comes from: the drag manager's source unless a hook is installed.
    // Synthetic drags (tests) have no source; their hook names the widget they stand for. An
    // empty hook restores the default.
    using DragSourceHook = std::function<QObject*(const QDropEvent*)>;
    static void setDragSourceHook(DragSourceHook hook);

    // Open live-video dialogs of all editors together.
    static int s_nDialogNums;

    // Edit mode (true) or view mode; written by the configuration tool bar.
    bool m_bEdit = true;
    bool isEditMode() const { return m_bEdit; }
    void setEditMode(bool edit) { m_bEdit = edit; }

    VNEmap* currentMap() const { return m_pEmap; }
    double zoomRate() const { return m_dZoom; }
    double fitRate() const { return m_dFit; }
    QRectF outputRect() const { return m_outRect; }
    QRectF sourceRect() const { return m_srcRect; }
    QSize pictureSize() const { return m_pixmap.size(); }
    Widget_emap_movePanel* movePanel() const { return m_pMovePanel; }
    widget_emap_thumbnails_preview* thumbnail() const { return m_pThumbnail; }
    QList<Widget_emap_Object*> objectWidgets() const;
    Widget_emap_Object* currentObject() const;
    QList<Dialog_Base*> videoDialogs() const;
    // Where an anchor in map coordinates lies in editor pixels, and back.
    QPointF editorPointOf(double mapX, double mapY) const;
    QPointF mapPointOf(const QPointF& editorPoint) const;

signals:
    void onDbClickRegion(VNEmap* map);
    void showEditEmapObjectButton(bool edit, int type);
    void pressEmaoObjectReq(quint64 channelId);

public slots:
    void forwordToLeft();
    void forwordToUp();
    void forwordToDown();
    void forwordToRight();
    void fullScreen();
    void largerres();
    void smaller();
    void valueChangedRes(int value);
    void updateEditEmapRes();

    void ProcessEmapObjectPress();
    void ProcessEmapObjectDBPress();
    void modifyEmapObject();
    void deleteEmapObject();
    void addHotRegion();
    void clearAllAlarm();
    void onTreeChannelResp(quint64 channelId);
    void deleteEmapObject(QList<quint64> channelIds);
    void processArrivedAlarm(alarm_modelitem* alarm, quint64 channelId);
    // The alarm form the lights read: its type and whether it is on.
    void processArrivedAlarm(int type, bool on, quint64 channelId);
    void processClearAllAlarmReq();
    void delDialog();
    void updateEmapObjectName(QString name);
    void updateEmapObjectColor(QString colour);
    void updateEmapObjectBackGroundColor(QString colour);
    void updateEmapObjectPic(int type);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void CreatConnection();
    void loadPicture(int width, int height);
    void computeFitRate(int width, int height);
    void createWidget(int width);
    void caculateoutPutImageRect(int w, int h);
    void caculateoutPutImageRectForRestore(int w, int h);
    // O for (w, h); the frame size to request, or an empty size for the whole area.
    QRectF outputRectFor(int w, int h, QSizeF* frameRequest) const;
    void restoreEmapInitStateFromDb();
    // The zoom or the frame changed: the view is stored after kViewSaveDelayMs.
    void viewChanged();
    // Replaces the shown objects with the map's stored rows (hot spots of channels still in
    // the tree, and hot regions).
    void loadStoredObjects();
    void updateEmapObjectsShow();
    void caculateEmapObjectsShowPos(Widget_emap_Object* object);
    void setSliderPercent(double percent);
    bool inThumbnailArea(const QPoint& p) const;
    bool fromChannelTree(const QDropEvent* event) const;
    Widget_emap_Object* addObjectWidget(VNEmapObject* record);
    Widget_emap_Object* objectAt(const QPoint& p) const;
    void selectObject(Widget_emap_Object* object, bool pressedMark);
    void openLiveVideo(Widget_emap_Object* object);
    void showHotRegionDialog();
    void removeObjectWidget(Widget_emap_Object* object);

    Widget_emap_movePanel* m_pMovePanel = nullptr;
    widget_emap_thumbnails_preview* m_pThumbnail = nullptr;
    QPointer<Dialog_Base> m_pLastDialog;
    QList<QPointer<Dialog_Base>> m_dialogs;
    QRectF m_outRect;
    QRectF m_srcRect;
    QPixmap m_pixmap;
    double m_dFit = 0.0;
    double m_dZoom = 1.0;
    int m_nAnchorX = 0;
    int m_nAnchorY = 0;
    VNEmap* m_pEmap = nullptr;
    QList<VNEmap*> m_candidates;
    QTimer* m_pViewSaveTimer = nullptr;
    bool m_bHotRegionQuery = false;
    // Values of the object when its style dialog opened, restored on cancel.
    QString m_styleName;
    QColor m_styleText;
    QColor m_styleBack;
    int m_stylePic = 0;
};
