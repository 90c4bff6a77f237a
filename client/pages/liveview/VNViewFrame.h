#pragma once

#include <QFrame>
#include <QPoint>
#include <QPointer>

class QDrag;
class QLabel;
class vnChannelData;

// One window of the view editor's grid. It plays nothing: its caption names the channel
// bound to it and that channel's stream. A window with a channel is a drag source, and every
// window a drop target, for moving channels between windows ("view-ch": the address of the
// source window's caption, compared with the grid's own windows and never followed). Owned
// by its VNViewScreen.
class VNViewFrame : public QFrame
{
    Q_OBJECT
public:
    static constexpr const char* kDragFormat = "view-ch";

    explicit VNViewFrame(QWidget* parent);

    // Binds ch and shows its name and stream; null unbinds and shows the empty caption.
    void setChannel(vnChannelData* ch);
    void updateLabInfo(vnChannelData* ch);
    vnChannelData* channel() const;

    // The bytes a drag from this window carries.
    QByteArray dragPayload() const;

    QLabel* m_pLabel = nullptr;
    // Guarded: a channel the device tree deletes while the editor is open leaves the window.
    QPointer<vnChannelData> m_pChannel;
    QPoint m_pressPos;

signals:
    void switchViewFrame(VNViewFrame* from, VNViewFrame* to);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Runs a drag that is ready to go, as a move.
    virtual void runDrag(QDrag* drag);
};
