#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// The frame of the alarm dock: a title-bar widget above a body. The owning window places it;
// the frame only stacks the two and reports changes of its auto-hide state.
class VnDockWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VnDockWidget(QWidget* parent = nullptr);

    void setTitleBarWidget(QWidget* titleBar);
    QWidget* titleBarWidget() const { return m_pTitleBar; }
    void setWidget(QWidget* body);
    QWidget* widget() const { return m_pBody; }

    void setAutoHide(bool autoHide);

signals:
    void hide(bool autoHide);

private:
    QVBoxLayout* m_pLayout = nullptr;
    QPointer<QWidget> m_pTitleBar;
    QPointer<QWidget> m_pBody;
    bool m_bAutoHide = false;
};
