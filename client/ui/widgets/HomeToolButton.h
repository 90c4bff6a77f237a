#pragma once

#include <QAbstractButton>
#include <QString>

class QLabel;
class QSvgRenderer;

// Large picture button of the home page: a picture that changes under the pointer and a
// word-wrapped caption below it. It reports entry, exit and presses with the number of the
// page it opens; it has no checked or pressed state of its own. A button named by its caption:
// it takes the focus, and Enter, Space or an accessibility press act as a pointer press does.
class HomeToolButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit HomeToolButton(QWidget* parent = nullptr);
    ~HomeToolButton() override;

    void setTextAndID(QString text, int id);
    // Stores the pictures, fixes the button to the normal picture's size and lays out the
    // caption. The pressed and disabled pictures are kept but never drawn.
    void setStatusIcon(QString normal, QString hover, QString pressed, QString disabled);
    // While set, the pointer changes nothing and no signal is emitted.
    void setDisable(bool disable);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void mouseLeave(int id);
    void mouseEnter(int id);
    void mouseClicked(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The pointer acts on its press, in the event filter; the button's own handling of it
    // would click a second time on the release.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_id = -1;
    QLabel* m_caption = nullptr;
    QString m_normal;
    QString m_hover;
    QString m_pressed;
    QString m_disabledPicture;
    int m_hoverState = 0;
    bool m_disabled = false;
    QSvgRenderer* m_renderer = nullptr;
};
