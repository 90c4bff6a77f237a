/*
 * Lays out a read-only text line above a centred code widget and fills both from one string. The
 * constructor only builds the empty widgets; InitWindows() supplies the ID afterwards and can be
 * called again to show another one.
 */
#include "Widget_QBarcode.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>

#include "QBarcode.h"

Widget_QBarcode::Widget_QBarcode(QWidget* parent) : Widget_DialogBase(parent)
{
    setupUi();
    // Replaces the object name that setupUi() has just set, so style rules that select by name see
    // this one.
    setObjectName(QStringLiteral("Mydialogwidget"));
    m_pP2PShowEdit->setReadOnly(true);
}

void Widget_QBarcode::setupUi()
{
    setObjectName(QStringLiteral("Widget_QBarcode"));
    resize(300, 200);
    setMinimumSize(300, 200);
    setWindowTitle(QStringLiteral("Form"));
    auto* outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    auto* label = new QLabel(QStringLiteral("P2PID:"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setFixedWidth(40);
    row->addWidget(label);
    m_pP2PShowEdit = new QLineEdit(this);
    m_pP2PShowEdit->setObjectName(QStringLiteral("m_pP2PShowEdit"));
    m_pP2PShowEdit->setMinimumSize(165, 23);
    row->addWidget(m_pP2PShowEdit);
    outer->addLayout(row, 0, 0);

    auto* grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    // The code widget sits in the middle cell of a 3 by 3 grid. The expanding spacers above,
    // below, left and right of it share the spare room and keep it centred.
    grid->addItem(new QSpacerItem(17, 17, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    m_pQBarcode = new QBarcode(this);
    m_pQBarcode->setObjectName(QStringLiteral("m_pQBarcode"));
    m_pQBarcode->setMinimumSize(100, 100);
    grid->addWidget(m_pQBarcode, 1, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(20, 18, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    outer->addLayout(grid, 1, 0);
}

// Sets the text and the code from the same string, so the two always agree after a call. The
// string is passed on as it is, an empty one too.
void Widget_QBarcode::InitWindows(QString id)
{
    m_pP2PShowEdit->setText(id);
    m_pQBarcode->setString(id);
}
