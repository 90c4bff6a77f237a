#pragma once

#include "Widget_DialogBase.h"

#include <QPoint>
#include <QString>

struct Ui_Widget_Account_Lock;

// The lock screen of one window frame: a picture, a password field and an Unlock button in
// place of the frame's pages while the client is locked. The right password of the current
// login emits UnlockApp; the screen also lets the operator drag the frameless window.
class Widget_Account_Lock : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Account_Lock(QWidget* parent = nullptr);
    ~Widget_Account_Lock() override;

    // Whether typed unlocks: after an account login (loginType 0) typed must encipher to the
    // account's stored password, and an empty stored password matches nothing; after a login
    // straight to a device typed must equal the device's password as it is.
    static bool unlocks(int loginType, const QString& typed, const QString& accountStored,
                        const QString& devicePassword);

    void ClearPwd();
    // Leaves only the picture (a window dragged out of the main window).
    void ShowPicOnly();

signals:
    void UnlockApp();
    // The distance the pointer moved since the last drag event.
    void moveWindowRequest(QPoint point);

public slots:
    void login();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Ui_Widget_Account_Lock* m_pUi = nullptr;
    QPoint m_lastDragPoint;
    QPoint m_curDragPoint;
    bool m_bDragging = false;
};
