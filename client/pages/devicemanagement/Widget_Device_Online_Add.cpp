/*
 * Builds a small form with two labelled edits and one button, and ends the dialog through
 * doneRequest when the button is clicked. The constructor creates the widgets first, then styles
 * them and connects the button to add(). add() reads both edits and chooses the way to hand the
 * texts over by whether LoginDevice() has set a row before.
 */
#include "Widget_Device_Online_Add.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "TextPairResult.h"
#include "VNEquipment.h"
#include "XmlLanguage.h"

Widget_Device_Online_Add::Widget_Device_Online_Add(QWidget* parent) : Widget_DialogBase(parent)
{
    // Must come first: setupUi() creates the button and the password edit that the next lines
    // dereference.
    setupUi();
    setObjectName(QStringLiteral("Mydialogwidget"));
    m_pBtnAdd->setObjectName(QStringLiteral("tablebtn"));
    m_pPassword->setEchoMode(QLineEdit::Password);
    connect(m_pBtnAdd, &QPushButton::clicked, this, &Widget_Device_Online_Add::add);
}

void Widget_Device_Online_Add::setupUi()
{
    resize(315, 148);
    setWindowTitle(QStringLiteral("Form"));
    auto* grid3 = new QGridLayout(this);
    grid3->setObjectName(QStringLiteral("gridLayout_3"));
    grid3->setSpacing(3);
    grid3->setContentsMargins(6, 9, 6, 6);
    auto* grid2 = new QGridLayout();
    grid2->setObjectName(QStringLiteral("gridLayout_2"));
    auto* grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto* labels = new QVBoxLayout();
    labels->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* edits = new QVBoxLayout();
    edits->setObjectName(QStringLiteral("verticalLayout"));
    // Each entry makes one label and one edit. The last field is the address of the member that
    // receives the edit, which is how add() finds the texts later.
    const struct {
        const char* label;
        const char* edit;
        int text;
        QLineEdit** out;
    } rows[] = {{"label_user", "lineEdit_user", 785, &m_pUser}, {"label_passwd", "lineEdit_passwd", 786, &m_pPassword}};
    for (const auto& row : rows) {
        auto* label = new QLabel(LoadStringFromID(row.text), this);
        label->setObjectName(QLatin1String(row.label));
        label->setMinimumWidth(75);
        labels->addWidget(label);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(row.edit));
        edit->setMinimumSize(175, 23);
        edits->addWidget(edit);
        *row.out = edit;
    }
    auto* empty = new QHBoxLayout();
    empty->setObjectName(QStringLiteral("horizontalLayout_2"));
    edits->addLayout(empty);
    grid->addLayout(labels, 0, 0);
    grid->addLayout(edits, 0, 1);
    grid2->addLayout(grid, 0, 0);
    grid2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnAdd = new QPushButton(LoadStringFromID(767), this);
    m_pBtnAdd->setMinimumSize(75, 25);
    buttons->addWidget(m_pBtnAdd);
    grid2->addLayout(buttons, 2, 0);
    grid3->addLayout(grid2, 0, 0);
}

void Widget_Device_Online_Add::add()
{
    // Without a user name the click has no effect and the dialog stays open. An empty password is
    // accepted.
    if (m_pUser->text().isEmpty()) return;
    // The row is written to at the moment of the click, so it has to live as long as this dialog
    // can be confirmed.
    if (m_foundDevice != nullptr) {
        m_foundDevice->user = m_pUser->text();
        m_foundDevice->password = m_pPassword->text();
        // Reset together with the new credentials, whatever the row held before.
        m_foundDevice->loginByP2P = 0;
        emit doneRequest(kResultFinished, nullptr);
        return;
    }
    // The result is allocated for the receiver of the signal; no pointer to it is kept here.
    emit doneRequest(kResultFinished, new TextPairResult(m_pUser->text(), m_pPassword->text()));
}
