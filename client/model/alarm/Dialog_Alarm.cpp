#include "Dialog_Alarm.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace {
constexpr int kWidthPx = 360;
constexpr int kHeightPx = 240;
}

Dialog_Alarm::Dialog_Alarm(const QString& title, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_Alarm"));
    setWindowTitle(title);
    // A child widget of the window rather than a window of its own, so it moves with it.
    setWindowFlags(Qt::Widget);
    resize(kWidthPx, kHeightPx);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pList = new QListWidget(this);
    layout->addWidget(m_pList);
}
