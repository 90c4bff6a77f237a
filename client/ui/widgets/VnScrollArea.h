#pragma once

#include <QScrollArea>

// Scroll area that never scrolls by wheel or keyboard; those events go on to its parent.
class VnScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit VnScrollArea(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
