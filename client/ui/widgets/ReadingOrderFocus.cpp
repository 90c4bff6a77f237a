/*
 * Replaces Qt's own Tab order inside a page with one computed from where the controls stand. An
 * application-wide event filter recognises the key and calls step(), which gets the list from
 * chain(), finds the focused control in it and focuses its neighbour. The list is built anew for
 * each key press, so controls shown, hidden, moved or disabled since the last one are taken as
 * they are now. A true result consumes the key; on false Qt handles it as usual.
 */
#include "ReadingOrderFocus.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QRect>
#include <QWidget>

#include <algorithm>

namespace {

struct Placed
{
    QWidget* widget;
    QRect rect;  // in page coordinates
};

// The edit field of a combo box or a spin box is part of that control, not a stop of its own.
bool insideCompound(const QWidget* w, const QWidget* page)
{
    // The walk starts at the parent, so a combo box does not count as being inside itself.
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != page; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) != nullptr || qobject_cast<const QAbstractSpinBox*>(p) != nullptr) {
            return true;
        }
    }
    return false;
}

bool takesTab(const QWidget* w, const QWidget* page)
{
    // The focus policy is tested as a mask because StrongFocus and WheelFocus include the Tab bit.
    // A widget with a focus proxy is left out, since focus given to it would land on the proxy.
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
           w->focusProxy() == nullptr && !insideCompound(w, page);
}

// Row by row, top to bottom, and left to right in a row: a control starts a new row when its
// top lies below the middle of the row's first control.
void readingOrder(QList<Placed>& placed)
{
    // The row search below needs ascending tops; the stable sort keeps controls with equal tops in
    // the order they were found.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.rect.top() < b.rect.top(); });
    QList<Placed> ordered;
    int start = 0;
    while (start < placed.size()) {
        // A first control with top 10 and height 30 has its middle at 24: a control with top 24
        // joins the row, one with top 25 starts the next.
        const int rowMiddle = placed.at(start).rect.center().y();
        int end = start + 1;
        while (end < placed.size() && placed.at(end).rect.top() <= rowMiddle) {
            ++end;
        }
        QList<Placed> row = placed.mid(start, end - start);
        std::stable_sort(row.begin(), row.end(),
                         [](const Placed& a, const Placed& b) { return a.rect.left() < b.rect.left(); });
        ordered += row;
        start = end;
    }
    placed = ordered;
}

}  // namespace

ReadingOrderFocus::ReadingOrderFocus(QWidget* page, QWidget* column) : QObject(page), m_page(page), m_column(column)
{
}

void ReadingOrderFocus::install(QWidget* page, QWidget* column)
{
    if (page == nullptr || qApp == nullptr) {
        return;
    }
    // The page is the filter's parent, so the filter is deleted with it and m_page stays valid for
    // as long as the filter exists. Qt drops a deleted filter by itself.
    qApp->installEventFilter(new ReadingOrderFocus(page, column));
}

bool ReadingOrderFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift and the keypad flag are masked out; with Ctrl, Alt or Meta held the key is left alone.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || modifiers != Qt::NoModifier) {
        return false;
    }
    auto* target = static_cast<QWidget*>(watched);
    // Qt offers an unaccepted key press to the parent widgets in turn, and each delivery passes
    // this filter. Acting only for the focus widget keeps one press to one step.
    if (target != QApplication::focusWidget() || !m_page->isAncestorOf(target)) {
        return false;
    }
    // Shift+Tab can arrive as Backtab or as Tab with Shift; both go backwards.
    const bool next = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    return step(m_page, m_column, next);
}

QList<QWidget*> ReadingOrderFocus::chain(QWidget* page, QWidget* column)
{
    QList<Placed> left;
    QList<Placed> rest;
    // Without a column, or once it has been deleted, the edge is -1 and a control centred inside
    // the page goes to the second list.
    const int columnRight = column != nullptr ? column->mapTo(page, QPoint(column->width(), 0)).x() : -1;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!takesTab(w, page)) {
            continue;
        }
        const Placed placed{w, QRect(w->mapTo(page, QPoint(0, 0)), w->size())};
        (placed.rect.center().x() < columnRight ? left : rest).append(placed);
    }
    readingOrder(left);
    readingOrder(rest);
    QList<QWidget*> out;
    for (const Placed& p : left + rest) {
        out.append(p.widget);
    }
    return out;
}

bool ReadingOrderFocus::step(QWidget* page, QWidget* column, bool next)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || !page->isAncestorOf(focus)) {
        return false;
    }
    const QList<QWidget*> controls = chain(page, column);
    if (controls.isEmpty()) {
        return false;
    }
    // The focus may sit inside a control (the edit field of a combo box or a date).
    int at = -1;
    for (int i = 0; i < controls.size() && at < 0; ++i) {
        if (controls.at(i) == focus || controls.at(i)->isAncestorOf(focus)) {
            at = i;
        }
    }
    const int n = controls.size();
    // Adding n - 1 steps back without going negative: with five controls, back from 0 gives 4 and
    // forward from 4 gives 0. When the focus is on none of them, Tab starts at the first and
    // Shift+Tab at the last.
    const int to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
    controls.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
