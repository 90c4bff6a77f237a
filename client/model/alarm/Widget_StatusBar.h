#pragma once

#include <QFrame>

class QPushButton;
class QToolButton;
class SSToolButton;

// The alarm dock's title bar: alarm and event buttons, clear, the alarm sound and popup
// switches, auto hide, maximise, restore and hide. It stays visible while the panel below is
// collapsed. The two switches persist in the settings file under a local-account login and
// start off under a device login; the bar tells the alarm distributor their values.
class Widget_StatusBar : public QFrame
{
    Q_OBJECT
public:
    Widget_StatusBar(bool autoHide, bool hidden, QWidget* parent = nullptr);

    // Whether the alarm panel is collapsed to this bar.
    bool isHide() const { return m_bHide; }
    bool isAutoHide() const { return m_bAutoHide; }
    bool isSoundOn() const { return m_bSoundOn; }
    bool isPopupOn() const { return m_bPopupOn; }
    // Set while the alarm panel is shown as a tab of the main window.
    bool m_bMax = false;

    // Shows auto hide, maximise and hide, and hides restore (or the opposite).
    void setButtonVisiable(bool visible);
    void setPopVisiable(bool visible);
    bool isPopVisiable() const;

signals:
    void AlarmClicked();
    void EventClicked();
    void ClearClicked();
    void AutoHideClicked(bool status);
    void MaxClicked();
    void RestoreClicked();
    void HideClicked(bool status);
    void AlarmSoundClicked(bool bopen);
    void AlarmPopupClicked(bool bopen);

public slots:
    void setHide(bool hide);
    // What the dock's mouse enter and leave ask: ignored unless auto hide is on and the
    // panel is not maximised.
    void setAutoHide(bool hide);

private:
    void CreateWidget();
    void CreateConnection();
    void CreateLayout();
    void SetStyle();
    QToolButton* addToolButton(int tipId);
    void showIcons();

    bool m_bAutoHide;
    bool m_bHide;
    bool m_bSoundOn = false;
    bool m_bPopupOn = false;
    QPushButton* m_pBtnAlarm = nullptr;
    QPushButton* m_pBtnEvent = nullptr;
    QToolButton* m_pBtnClear = nullptr;
    QToolButton* m_pBtnAutoHide = nullptr;
    QToolButton* m_pBtnMax = nullptr;
    SSToolButton* m_pBtnRestore = nullptr;
    QToolButton* m_pBtnHide = nullptr;
    SSToolButton* m_pBtnSound = nullptr;
    SSToolButton* m_pBtnPopup = nullptr;
};
