#pragma once

#include <QFrame>
#include <QList>
#include <QMap>
#include <QVector>

#include "ViewChInfo.h"

class QAction;
class QMenu;
class VNVideoScreenLayout;
class VNViewFrame;
class vnChannelData;
class vnItemData;

// The grid of the view editor: windows laid out after a layout, each holding at most one
// channel and its stream. Channels and whole groups are dropped on it from a channel tree
// ("grouptree-drag"), windows are swapped by dragging one onto another, and a context menu
// unbinds channels and picks their streams. Windows only grow in number; those beyond the
// current layout are hidden and keep their channels. GUI thread only.
class VNViewScreen : public QFrame
{
    Q_OBJECT
public:
    // The most windows a list of channels may fill.
    static constexpr int kMaxFrames = 128;

    explicit VNViewScreen(QWidget* parent = nullptr);

    // Lays the windows out after layout (not owned; kept as the current layout).
    void setLayout(VNVideoScreenLayout& layout);
    void openChannel(vnChannelData* ch);
    void openGroupRequest(vnItemData* group);
    // Binds chs to free windows; layoutIndex (-1 for none) names a layout whose window count
    // is reported instead of the bound windows'; with request the count is asked for with
    // ChangeScreenLayoutRequest.
    void openChannels(const QList<vnChannelData*>& chs, int layoutIndex, bool request);
    // Binds each channel to its window; indexes outside the windows are ignored.
    void setChInofs(const QMap<vnChannelData*, qint64>& chs);
    // The channels of the current layout's windows by window index; other entries of chs
    // are left alone.
    void getChInfos(QMap<qint64, ViewChInfo>& chs) const;

    void setSelectedFrame(VNViewFrame* frame);
    // The window whose caption has the address such bytes carry, or null; the bytes are
    // compared with this grid's windows only.
    VNViewFrame* frameFromPayload(const QByteArray& bytes) const;

    QMenu* m_pMenu = nullptr;
    QAction* m_pActUnbind = nullptr;
    QAction* m_pActUnbindAll = nullptr;
    QAction* m_pActMainStream = nullptr;
    QAction* m_pActSubStream = nullptr;
    QAction* m_pActMobileStream = nullptr;
    QVector<VNViewFrame*> m_frames;
    VNViewFrame* m_pSelected = nullptr;
    VNVideoScreenLayout* m_pLayout = nullptr;

signals:
    void ChangeScreenLayoutRequest(int chCount);

public slots:
    void OnUnbindClick();
    void OnUnbindAllClick();
    void OnMainStreamClick();
    void OnSubStreamClick();
    void OnMobileStreamClick();
    void doSwitchViewFrame(VNViewFrame* from, VNViewFrame* to);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    VNViewFrame* newFrame();
    VNViewFrame* frameOf(const vnChannelData* ch) const;
    void setSelectedStream(quint64 stream);
};
