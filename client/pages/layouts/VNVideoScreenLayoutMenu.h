#pragma once

#include <QMenu>
#include <QVector>

class QAction;

// Pop-up that offers the built-in grid layouts the operator can choose (indexes 0 to 17 of
// the layout manager), one entry per layout named after its window count. Choosing an entry
// emits currentIndexChanged with the layout's index.
class VNVideoScreenLayoutMenu : public QMenu
{
    Q_OBJECT
public:
    static constexpr int kPickableLayouts = 18;

    explicit VNVideoScreenLayoutMenu(QWidget* parent = nullptr);

    // Hides the layouts with more than n windows and shows the others.
    void setLayoutNums(int n);
    // Saved custom layouts are not offered yet.
    void ShowCustomLayout() {}

    // The entry of layout index, or null outside the list.
    QAction* layoutAction(int index) const;

signals:
    void currentIndexChanged(int index);

private:
    QVector<QAction*> m_actions;
    QVector<int> m_windowCounts;
};
