#pragma once

#include <QTableView>

// The table class of both pages of the alarm panel.
class alarm_tableview : public QTableView
{
    Q_OBJECT
public:
    using QTableView::QTableView;
};
