#pragma once

#include <QWidget>

// Video area: a dark fill, or, while a native renderer draws into it, no painting at all.
class Widget_Video : public QWidget
{
    Q_OBJECT

public:
    explicit Widget_Video(QWidget *parent = nullptr);
    ~Widget_Video() override;

    void setRender(bool on);
    bool isRender() const { return m_bRender; }

    QPaintEngine *paintEngine() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_bRender = false;
};
