#pragma once

#include <QFrame>
#include <QPointer>

class QVBoxLayout;

// The alarm dock: the status bar as its title bar above the alarm panel. It reports the mouse
// entering (false) and leaving (true) through hide(), which drives the bar's auto hide.
class VnDockWidget : public QFrame
{
    Q_OBJECT
public:
    explicit VnDockWidget(QWidget* parent = nullptr);

    void setTitleBarWidget(QWidget* titleBar);
    QWidget* titleBarWidget() const { return m_pTitleBar; }
    void setWidget(QWidget* body);
    QWidget* widget() const { return m_pBody; }

signals:
    void hide(bool h);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QVBoxLayout* m_pLayout = nullptr;
    QPointer<QWidget> m_pTitleBar;
    QPointer<QWidget> m_pBody;
};
