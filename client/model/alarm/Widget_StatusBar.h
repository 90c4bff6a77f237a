#pragma once

#include <QWidget>

class QPushButton;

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
    QPushButton* addButton(const char* name, bool checkable);

    bool m_bAutoHide;
    bool m_bHide;
    QPushButton* m_pBtnAlarm = nullptr;
    QPushButton* m_pBtnHide = nullptr;
    QPushButton* m_pBtnMax = nullptr;
    QPushButton* m_pBtnClear = nullptr;
    QPushButton* m_pBtnSound = nullptr;
    QPushButton* m_pBtnRestore = nullptr;
    QPushButton* m_pBtnPopup = nullptr;
};
