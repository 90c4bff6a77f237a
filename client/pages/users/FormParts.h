#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

// Makers of the named widgets and the layouts that the setup, reset and password pages build
// their forms from: each child gets its object name and the minimum size of its form.
class FormParts
{
public:
    static constexpr int kFieldWidth = 272;
    static constexpr int kFieldHeight = 38;
    static constexpr int kLabelWidth = 138;

    static QLabel* label(QWidget* form, const char* name, const QString& text = QString(), int minWidth = 0);
    // A field of the given kind (QLineEdit or a subclass) with the form's field size.
    template <class Edit>
    static Edit* field(QWidget* form, const char* name, int width = kFieldWidth, int height = kFieldHeight);
    static QPushButton* button(QWidget* form, const char* name, const QString& text, int width, int height = 0);
    // The themed information picture of the pages' header rows.
    static void showInfoPicture(QLabel* label);
    // The pages' header row: picture, information picture and text, pushed to the left.
    static QHBoxLayout* headerRow(QWidget* svg, QLabel* png, QLabel* info, int top, int bottom);
    // A grid of label and field rows, top to bottom; a null widget leaves its cell empty.
    static QGridLayout* rows(int verticalSpacing, std::initializer_list<std::pair<QWidget*, QWidget*>> labelAndField);
    // The stack that fills the whole form and holds its pages.
    static QStackedWidget* pageStack(QWidget* form);

private:
    static void name(QWidget* widget, const char* name, int width, int height);
};

template <class Edit>
Edit* FormParts::field(QWidget* form, const char* objectName, int width, int height)
{
    auto* edit = new Edit(form);
    name(edit, objectName, width, height);
    return edit;
}
