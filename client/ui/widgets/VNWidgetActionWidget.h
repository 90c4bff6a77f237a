#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// Entry widget of an overflow-menu action: an icon button and a text label, with a dynamic
// property "hover" that follows the pointer so that style sheets can colour the entry.
class VNWidgetActionWidget : public QFrame
{
    Q_OBJECT

public:
    explicit VNWidgetActionWidget(QFrame *parent = nullptr);
    ~VNWidgetActionWidget() override;

    void setIcon(const QIcon &icon);
    void setText(const QString &text);
    QString text() const;
    void setActionSize(const QSize &size);

signals:
    void onBtnClickReq();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setupUi();
    void setHover(bool hover);

    QPushButton *m_pBtnIcon = nullptr;
    QLabel *m_pLabText = nullptr;
};
