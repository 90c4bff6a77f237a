#pragma once

#include <QFrame>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class VnCheckBox;

// Popup in which the operator picks the record types one timeline row stands for: all (-1),
// type 2 or type 1, or none (0). Confirm reports the choice as RecTypeChanged and leaves the
// popup open; the timeline owns the one popup and stores the choice per window.
class Widget_Playback_TimeCtrl_Popup_Menu : public QFrame
{
    Q_OBJECT

public:
    explicit Widget_Playback_TimeCtrl_Popup_Menu(QWidget* parent = nullptr);

    void SetStyle();
    // Edits the filter of window index, whose stored filter is type.
    void setIndex(int index, int type);

signals:
    void RecTypeChanged(int index, int type);

public slots:
    void stateChangedResponse(VnCheckBox* sender, int state);
    void confirm();
    void cancel();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void Init();
    void connectBoxes();
    void disconnectBoxes();

    VnCheckBox* m_pAllBox = nullptr;
    VnCheckBox* m_pType2Box = nullptr;
    VnCheckBox* m_pType1Box = nullptr;
    QPushButton* m_pConfirm = nullptr;
    QPushButton* m_pCancel = nullptr;
    QVBoxLayout* m_pMainLayout = nullptr;
    QHBoxLayout* m_pButtonLayout = nullptr;
    int m_nWndIndex = 0;
};
