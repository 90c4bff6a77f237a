/*
 * Builds the form in code: a grid with the page stack in row 0 and the row of controls in row 1.
 * setupUi() fills the struct's pointers as it goes, so none of them may be used before it has run.
 * It connects no signals and gives the buttons neither pictures nor texts.
 */
#include "Ui_simpPlayback.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>

#include "SSPushButton.h"
#include "SSToolButton.h"
#include "Widget_Video.h"
#include "vnSlider.h"

namespace {

// Hands the widget back with its own type, so creating, naming and storing it fit in one
// expression.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

}  // namespace

void Ui_simpPlayback::setupUi(QWidget* form)
{
    // A name the caller has given the form beforehand is kept.
    if (form->objectName().isEmpty()) {
        form->setObjectName(QStringLiteral("simpPlayback"));
    }
    form->resize(416, 277);
    form->setWindowTitle(QStringLiteral("Form"));

    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    stackedWidget = named(new QStackedWidget(form), "stackedWidget");
    // Created without a parent; addWidget() below makes the stack its owner. The same goes for the
    // video surface.
    page = named(new QWidget(), "page");
    gridLayout_2 = new QGridLayout(page);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    lab_loading = named(new QLabel(page), "lab_loading");
    lab_loading->setLayoutDirection(Qt::LeftToRight);
    lab_loading->setAlignment(Qt::AlignCenter);
    gridLayout_2->addWidget(lab_loading, 0, 0, 1, 1);
    stackedWidget->addWidget(page);
    widget = named(new Widget_Video(), "widget");
    stackedWidget->addWidget(widget);
    gridLayout->addWidget(stackedWidget, 0, 0, 1, 1);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(2);
    btn_play = named(new SSToolButton(form), "btn_play");
    btn_play->setFixedSize(24, 24);
    btn_play->setIconSize(QSize(24, 24));
    btn_play->setCheckable(true);
    horizontalLayout->addWidget(btn_play, 1);
    btn_play_voice = named(new SSPushButton(form), "btn_play_voice");
    btn_play_voice->setMinimumSize(16, 16);
    btn_play_voice->setMaximumSize(25, 23);
    btn_play_voice->setIconSize(QSize(24, 24));
    btn_play_voice->setCheckable(true);
    horizontalLayout->addWidget(btn_play_voice);
    videoSlider = named(new vnSlider(form), "videoSlider");
    videoSlider->setOrientation(Qt::Horizontal);
    videoSlider->setRange(0, 100);
    // Ignored drops the slider's own width hint, so its stretch of 10 decides how much of the row
    // it gets.
    videoSlider->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    horizontalLayout->addWidget(videoSlider, 10);
    btn_play_return = named(new SSToolButton(form), "btn_play_return");
    btn_play_return->setFixedSize(24, 24);
    btn_play_return->setIconSize(QSize(24, 24));
    btn_play_return->setCheckable(true);
    horizontalLayout->addWidget(btn_play_return, 1);
    gridLayout->addLayout(horizontalLayout, 1, 0, 1, 1);

    // Index 1 is the video surface because it was added second; swapping the addWidget() calls
    // would swap the pages.
    stackedWidget->setCurrentIndex(1);
}
