#pragma once

#include <QToolButton>

// Borderless tool button that reports itself: a press emits clicked(this) at once and never
// shows a pressed state. The timeline keeps one per window to open its record-type menu.
class VnToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit VnToolButton(QWidget* parent = nullptr);

signals:
    void clicked(VnToolButton* toolButton);

public slots:
    void clickResponse();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
