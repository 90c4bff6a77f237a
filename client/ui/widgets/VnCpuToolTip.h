#pragma once

#include <QFrame>

class QFormLayout;
class QLabel;

// Tooltip window of the CPU and clock panel: who is logged in and since when. Row 1 shows
// label A and C, row 2 (B and D) stays hidden, row 3 shows the login time in E.
class VnCpuToolTip : public QFrame
{
    Q_OBJECT

public:
    explicit VnCpuToolTip(QWidget *parent = nullptr);
    ~VnCpuToolTip() override;

    void setTexts(const QString &a, const QString &b, const QString &c, const QString &d,
                  const QString &e);

private:
    void Init();

    QLabel *m_pLabA = nullptr;
    QLabel *m_pLabB = nullptr;
    QLabel *m_pLabC = nullptr;
    QLabel *m_pLabD = nullptr;
    QLabel *m_pLabE = nullptr;
    QFormLayout *m_pLayout = nullptr;
};
