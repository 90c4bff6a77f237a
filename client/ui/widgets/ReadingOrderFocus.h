#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Tab and Shift+Tab inside a page in reading order, never leaving it: first the controls of
// the page's left column (those whose centre lies left of the column's right edge) from top to
// bottom, then the rest of the page row by row, left to right; after the last control Tab
// comes back to the first. Installed once per page; it watches the keys of the whole
// application and acts only while the focus is inside its page. GUI thread only.
class ReadingOrderFocus : public QObject
{
    Q_OBJECT
public:
    // column: a widget as wide as the page's left column (the tree at its top).
    static void install(QWidget* page, QWidget* column);

    // The shown, enabled controls of page that take the Tab key, in reading order.
    static QList<QWidget*> chain(QWidget* page, QWidget* column);
    // Moves the focus one control along the chain from the focus widget; false (nothing done)
    // when the focus is not inside the page or the page has no such control.
    static bool step(QWidget* page, QWidget* column, bool next);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ReadingOrderFocus(QWidget* page, QWidget* column);

    QWidget* m_page;
    QPointer<QWidget> m_column;
};
