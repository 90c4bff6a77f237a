/*
 * Holds two rows of buttons in a pop-up frame and sizes the frame from the button widths. The
 * constructor and setBtns both store the two lists and go through Init, which empties the rows,
 * refills them and fixes the frame's size. The first row respects the hidden state a button
 * arrives with, while the second shows every button.
 */
#include "Widget_Video_Controlbar_Menu.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "SSToolButton.h"

namespace {

constexpr int kMenuRowHeight = 30;
constexpr int kMenuRowPadding = 10;
constexpr int kMenuButtonGap = 4;

void emptyMenuRow(QHBoxLayout* row)
{
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item;
    }
}

// Adds the buttons to the row and answers the row's width. Taking a widget into this menu
// hides it; keepHidden leaves the hidden ones hidden, otherwise every button is shown.
int fillMenuRow(QHBoxLayout* row, const QList<SSToolButton*>& buttons, bool keepHidden)
{
    int width = kMenuRowPadding;
    for (SSToolButton* button : buttons) {
        // Read before addWidget, because the change of parent there would overwrite the answer.
        const bool wasShown = !button->isHidden();
        row->addWidget(button);
        if (!keepHidden || wasShown) {
            button->show();
        }
        // Three 24 pixel buttons, hidden or not, give 10 + 3 * 28 = 94.
        width += button->width() + kMenuButtonGap;
    }
    return width;
}

} // namespace

Widget_Video_Controlbar_Menu::Widget_Video_Controlbar_Menu(QWidget* parent,
                                                           const QList<SSToolButton*>& first,
                                                           const QList<SSToolButton*>& second)
    : QFrame(parent), m_firstRow(first), m_secondRow(second)
{
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setContentsMargins(0, 2, 0, 2);
    m_pLayout->setSpacing(0);
    m_pFirstRowLayout = new QHBoxLayout();
    m_pFirstRowLayout->setContentsMargins(0, 0, 0, 0);
    m_pFirstRowLayout->setSpacing(0);
    m_pSecondRowLayout = new QHBoxLayout();
    m_pSecondRowLayout->setContentsMargins(0, 0, 0, 0);
    m_pSecondRowLayout->setSpacing(0);
    m_pLayout->addLayout(m_pFirstRowLayout);
    m_pLayout->addLayout(m_pSecondRowLayout);
    // Makes this child frame a top-level window, so its geometry is in screen coordinates.
    setWindowFlags(Qt::Popup);
    Init();
}

void Widget_Video_Controlbar_Menu::setBtns(const QList<SSToolButton*>& first,
                                           const QList<SSToolButton*>& second)
{
    m_firstRow = first;
    m_secondRow = second;
    Init();
}

void Widget_Video_Controlbar_Menu::Init()
{
    emptyMenuRow(m_pFirstRowLayout);
    emptyMenuRow(m_pSecondRowLayout);
    const int firstWidth = fillMenuRow(m_pFirstRowLayout, m_firstRow, true);
    const int secondWidth = fillMenuRow(m_pSecondRowLayout, m_secondRow, false);
    const bool holdsButtons = !m_firstRow.isEmpty() || !m_secondRow.isEmpty();
    setFixedHeight(holdsButtons ? kMenuRowHeight : 0);
    // An empty row still counts its padding, so the width is at least 10.
    setFixedWidth(std::max(firstWidth, secondWidth));
}
