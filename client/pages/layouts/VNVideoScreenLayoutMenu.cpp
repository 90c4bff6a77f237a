#include "VNVideoScreenLayoutMenu.h"

#include "VNVideoScreenLayoutManager.h"

#include <QAction>

VNVideoScreenLayoutMenu::VNVideoScreenLayoutMenu(QWidget* parent) : QMenu(parent)
{
    VNVideoScreenLayoutManager* manager = VNVideoScreenLayoutManager::instance();
    for (int i = 0; i < kPickableLayouts; ++i) {
        VNVideoScreenLayout* layout = manager != nullptr ? manager->getLayout(i) : nullptr;
        const int windows = layout != nullptr ? layout->count() : 0;
        QAction* action = addAction(QString::number(windows));
        connect(action, &QAction::triggered, this, [this, i] { emit currentIndexChanged(i); });
        m_actions << action;
        m_windowCounts << windows;
    }
}

void VNVideoScreenLayoutMenu::setLayoutNums(int n)
{
    for (int i = 0; i < m_actions.size(); ++i) {
        m_actions[i]->setVisible(m_windowCounts[i] <= n);
    }
    adjustSize();
}

QAction* VNVideoScreenLayoutMenu::layoutAction(int index) const
{
    return index >= 0 && index < m_actions.size() ? m_actions[index] : nullptr;
}
