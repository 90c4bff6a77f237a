#pragma once

#include <QFrame>
#include <QPoint>
#include <QString>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;
class SSToolButton;

// The 30-pixel bar on top of every dialog frame and message toast: the title centred, an
// icon for the kind of window and, at the right, the video-size menu, the maximise button
// and the close button. Dragging it with the left button asks its window to move. It only
// reports by signals; the frame that owns it does the moving and sizing.
class Dialog_TitleBar : public QFrame
{
    Q_OBJECT
public:
    // Style indexes with an icon and colours of their own.
    static constexpr int kStyleInfo = 0;
    static constexpr int kStyleUrgentAlarm = 1;
    static constexpr int kBarHeight = 30;
    static constexpr int kTitleMinWidth = 200;

    explicit Dialog_TitleBar(int styleIndex, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    int getStyleIndex() const;
    void hideInfo();
    // Whether the close button is enabled: a dialog whose closing is disabled ignores Escape.
    bool closeStatus() const;
    void setMaxOrMinxBtnEnable(bool enable);
    void setMoreBtnVisble(bool visible);

    QSize minimumSizeHint() const override;

signals:
    void closeRequest();
    void moveWindowRequest(QPoint point);
    void maxOrRestoredRequest(bool maximised);
    void onChangedDialogSize(int mode);

public slots:
    void setCloseStatus(bool status);
    void onBtnMaxMinClicked();
    void onCIFBtnClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateWidget();
    void CreateConnection();
    void CreateLayout();
    void SetStyle();
    void setMaxImage(const QString& name);
    void showSizeMenu();

    int m_nStyleIndex;
    bool m_bMaximised = false;
    bool m_bDragging = false;
    QPoint m_lastMousePos;
    QPoint m_curMousePos;
    QLabel* m_pTitle = nullptr;
    QLabel* m_pInfo = nullptr;
    QHBoxLayout* m_pLayout = nullptr;
    QToolButton* m_pBtnClose = nullptr;
    QToolButton* m_pBtnMore = nullptr;
    SSToolButton* m_pBtnMax = nullptr;
    QMenu* m_pSizeMenu = nullptr;
    QAction* m_pAct1CIF = nullptr;
    QAction* m_pAct4CIF = nullptr;
    QAction* m_pRememberedSize = nullptr;
};
