#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

// The red bar of the urgent alarm notice: an icon, a centred title and a close button. A press
// on the bar outside the close button asks to view the pending alarms.
class Dialog_AlarmBar : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kWidthPx = 252;
    static constexpr int kHeightPx = 32;

    explicit Dialog_AlarmBar(QWidget* parent = nullptr);

    void setTitle(const QString& title);

signals:
    void closeRequest();
    void ViewAlarm();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateWidget();
    void CreateLayout();
    void SetStyle();
    void centreTitle();

    QLabel* m_pIcon = nullptr;
    QLabel* m_pTitle = nullptr;
    QToolButton* m_pClose = nullptr;
};
