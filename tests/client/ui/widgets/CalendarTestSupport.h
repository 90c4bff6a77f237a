#pragma once

// Shared helpers of the calendar and date-time edit tests: the style-sheet provider is
// installed in the service locator for the whole test, as the start-up does, and dates and
// cells are read back the way an operator sees them.
#include "Model_ServiceLocator.h"
#include "VNStyleSheet.h"
#include "VnCalendar.h"
#include "VnCalendarButton.h"

#include <QDate>
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include "QtPrinters.h"

class StyleSheetInstalled : public ::testing::Test
{
protected:
    void SetUp() override { Model_ServiceLocator::setWidgetStyleSheet(&m_sheets); }
    void TearDown() override { Model_ServiceLocator::setWidgetStyleSheet(nullptr); }

    VNStyleSheet m_sheets;
};

// A calendar shown on screen, so that its cells have their geometry.
inline std::unique_ptr<VnCalendar> shownCalendar(const QDate& date, bool noDragSelect = false)
{
    auto calendar = std::make_unique<VnCalendar>(date, noDragSelect, true);
    calendar->resize(400, 250);
    calendar->show();
    return calendar;
}

inline QDate cellDate(const VnCalendar& calendar, int index)
{
    return calendar.cells().at(index)->getDate();
}

inline int cellIndexOf(const VnCalendar& calendar, const QDate& date)
{
    for (int i = 0; i < calendar.cells().size(); ++i) {
        if (calendar.cells().at(i)->getDate() == date) {
            return i;
        }
    }
    return -1;
}

// The selection as "yyyy-MM-dd" texts, in its order.
inline QStringList selectionTexts(const VnCalendar& calendar)
{
    QStringList texts;
    for (const QDate* date : calendar.getSelectDates()) {
        texts << date->toString(Qt::ISODate);
    }
    return texts;
}

// Indexes of the cells that show the selected look.
inline QList<int> selectedCells(const VnCalendar& calendar)
{
    QList<int> indexes;
    for (int i = 0; i < calendar.cells().size(); ++i) {
        if (calendar.cells().at(i)->status() == ButtonStatus_Selected) {
            indexes << i;
        }
    }
    return indexes;
}
