#pragma once

// Pictures shown by the player views of the benchmark's process, read from the views' own
// "picturesShown" counts.

#include <QApplication>
#include <QWidget>

namespace benchpages {

// New pictures drawn by every player view in the process since the counter was made.
class PaintCounter
{
public:
    PaintCounter() : m_start(total()) {}
    int pictures() const { return total() - m_start; }

private:
    static int total()
    {
        int sum = 0;
        for (QWidget* widget : QApplication::allWidgets()) sum += widget->property("picturesShown").toInt();
        return sum;
    }
    int m_start;
};

}  // namespace benchpages
