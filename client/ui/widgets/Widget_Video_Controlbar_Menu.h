#pragma once

#include <QFrame>
#include <QList>

class QHBoxLayout;
class QVBoxLayout;
class SSToolButton;

// The drop-down of a video control bar: the bar's buttons that did not fit, in up to two
// rows. It is a pop-up, so the platform closes it when the operator clicks elsewhere; it
// takes the buttons it is given and sizes itself to them (0 high when it holds none).
class Widget_Video_Controlbar_Menu : public QFrame
{
    Q_OBJECT
public:
    Widget_Video_Controlbar_Menu(QWidget* parent, const QList<SSToolButton*>& first,
                                 const QList<SSToolButton*>& second);

    // Replaces both rows and lays them out again.
    void setBtns(const QList<SSToolButton*>& first, const QList<SSToolButton*>& second);

private:
    void Init();

    QList<SSToolButton*> m_firstRow;
    QList<SSToolButton*> m_secondRow;
    QVBoxLayout* m_pLayout = nullptr;
    QHBoxLayout* m_pFirstRowLayout = nullptr;
    QHBoxLayout* m_pSecondRowLayout = nullptr;
};
