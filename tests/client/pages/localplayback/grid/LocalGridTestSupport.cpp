/*
 * Puts the grid into a small main window and drives its cell menu as a user would. The constructor
 * builds the widgets and selects the world's window; rightClick() opens the menu and reads the
 * entries through actions(), and entryText() reads one of them by position. The destructor takes
 * the window back and resets the edition switch that the constructor set in the shared settings.
 */
#include "LocalGridTestSupport.h"

#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VNWidgetAction.h"
#include "VNWidgetActionWidget.h"
#include "Widget_LocalPlayback_Video.h"
#include "Widget_LocalPlayback_Videos.h"

namespace lpgtest {

GridRig::GridRig(bool fisheyeEdition)
{
    // Set before the grid is made, so that the grid is built with the switch in place.
    Model_ServiceLocator::getSettings()->m_bPlaybackFisheye = fisheyeEdition;
    auto* column = new QVBoxLayout(&main);
    stack = new QStackedWidget(&main);
    column->addWidget(stack);
    grid = new Widget_LocalPlayback_Videos(nullptr);
    stack->addWidget(grid);
    w.window->setParent(grid);
    grid->layout()->addWidget(w.window.get());
    w.window->setSelected(true);
    grid->setCurSelWnd(w.window.get());
    main.resize(400, 300);
    main.show();
}

GridRig::~GridRig()
{
    // The window belongs to the world; a grid left in full screen belongs to nobody.
    w.window->setParent(nullptr);
    if (grid->parentWidget() == nullptr) {
        delete grid;
    }
    Model_ServiceLocator::getSettings()->m_bPlaybackFisheye = false;
}

QList<VNWidgetAction*> GridRig::actions() const
{
    QList<VNWidgetAction*> out;
    for (QAction* a : grid->findChild<QMenu*>()->actions()) {
        // Actions of other kinds are left out, so that positions in the result match the Entry
        // values.
        if (auto* action = qobject_cast<VNWidgetAction*>(a)) {
            out << action;
        }
    }
    return out;
}

std::string GridRig::rightClick()
{
    QTest::mouseClick(grid, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    std::string enabled;
    for (VNWidgetAction* a : actions()) {
        enabled += a->isEnabled() ? '1' : '0';
    }
    grid->findChild<QMenu*>()->hide();
    return enabled;
}

QString GridRig::entryText(int entry) const
{
    return actions().at(entry)->actionWidget()->text();
}

}  // namespace lpgtest
