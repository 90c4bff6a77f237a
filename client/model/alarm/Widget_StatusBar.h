#pragma once

#include <QWidget>

class QAbstractButton;

// The alarm dock's title bar: a row of buttons whose clicks the main window turns into dock
// moves and alarm switches. The alarm handling gives it its looks and counters; this bar only
// reports the clicks and keeps the states the window reads back.
class Widget_StatusBar : public QWidget
{
    Q_OBJECT
public:
    Widget_StatusBar(bool autoHide, bool hide, QWidget* parent = nullptr);

    // Whether the alarm panel is collapsed.
    bool isHide() const { return m_bHide; }
    bool isAutoHide() const { return m_bAutoHide; }
    // Set while the alarm panel is shown as a page of a window.
    bool m_bMax = false;

    void setButtonVisiable(bool visible);
    void setPopVisiable(bool visible);
    bool isPopVisiable() const;

signals:
    void AlarmClicked();
    void HideClicked(bool hidden);
    void MaxClicked();
    void ClearClicked();
    void AlarmSoundClicked(bool on);
    void RestoreClicked();
    void AlarmPopupClicked(bool on);

public slots:
    void setAutoHide(bool autoHide);

private:
    // A tool button showing the themed picture `icon`, with the tool tip string `tipId`.
    QAbstractButton* addButton(const char* icon, int tipId, bool checkable);
    void showHideIcon();

    bool m_bAutoHide;
    bool m_bHide;
    QAbstractButton* m_pBtnAlarm = nullptr;
    QAbstractButton* m_pBtnHide = nullptr;
    QAbstractButton* m_pBtnMax = nullptr;
    QAbstractButton* m_pBtnClear = nullptr;
    QAbstractButton* m_pBtnSound = nullptr;
    QAbstractButton* m_pBtnRestore = nullptr;
    QAbstractButton* m_pBtnPopup = nullptr;
};
