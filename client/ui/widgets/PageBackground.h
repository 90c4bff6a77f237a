#pragma once

class QWidget;

// The solid window colour of a main-window page: light by default, dark or grey when the
// edition chose the live view's dark or grey colour set (dark wins).
class PageBackground
{
public:
    static void apply(QWidget* page);
};
