/*
 * Turns clicks on one inner check box into the row's own signals, with the mode stored by
 * OnInitDlg deciding which signal is sent. It listens to clicked, which Qt does not emit for
 * setChecked or setCheckState, so a list can update its rows from code without causing a loop.
 */
#include "Widget_Playback_CheckBox.h"

#include <QSignalBlocker>

#include "ui_Widget_Playback_CheckBox.h"

Widget_Playback_CheckBox::Widget_Playback_CheckBox(QWidget* parent)
    : QWidget(parent), m_pUi(new Ui_Widget_Playback_CheckBox)
{
    m_pUi->setupUi(this);
    m_pUi->m_pCheckBox->setObjectName(QStringLiteral("HeadercheckBox"));
    connect(m_pUi->m_pCheckBox, &QCheckBox::clicked, this, &Widget_Playback_CheckBox::onClicked);
}

Widget_Playback_CheckBox::~Widget_Playback_CheckBox()
{
    // The Ui object is no QObject and needs deleting by hand; the widgets it points to are
    // children of this row.
    delete m_pUi;
}

void Widget_Playback_CheckBox::OnInitDlg(QString text, QColor color, bool tristate)
{
    m_bTristate = tristate;
    m_pUi->label->setText(text);
    m_pUi->m_pCheckBox->setToolTip(text);
    m_pUi->m_pCheckBox->setTristate(tristate);
    m_pUi->m_pColorWidget->setBackground(color);
}

void Widget_Playback_CheckBox::setCheckedStatus(Qt::CheckState state)
{
    m_pUi->m_pCheckBox->setCheckState(state);
}

void Widget_Playback_CheckBox::setChecked(bool on)
{
    m_pUi->m_pCheckBox->setChecked(on);
}

bool Widget_Playback_CheckBox::isChecked() const
{
    if (!m_bTristate) {
        return m_pUi->m_pCheckBox->isChecked();
    }
    return m_pUi->m_pCheckBox->checkState() == Qt::Checked;
}

void Widget_Playback_CheckBox::onClicked()
{
    const Qt::CheckState state = m_pUi->m_pCheckBox->checkState();
    if (!m_bTristate) {
        emit checked(state == Qt::Checked);
        return;
    }
    switch (state) {
    case Qt::Checked:
        emit checkAll(true);
        break;
    // Qt steps a tristate box from unchecked to partly checked, so a click on an empty box lands
    // here. Raising it to checked makes one click switch everything on and the next switch
    // everything off. The blocker keeps the box from signalling this second change.
    case Qt::PartiallyChecked: {
        const QSignalBlocker blocker(m_pUi->m_pCheckBox);
        m_pUi->m_pCheckBox->setCheckState(Qt::Checked);
        emit checkAll(true);
        break;
    }
    case Qt::Unchecked:
        emit checkAll(false);
        break;
    }
}
