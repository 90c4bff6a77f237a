/*
 * Builds a form with two address edits and a search button, and reports both texts through
 * doneRequest. The same pattern guards both edits while the user types, so search() only has to
 * see that neither is empty before it packs the texts into one result, the start first and the end
 * second.
 */
#include "Widget_Device_Online_NetFilter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "TextPairResult.h"
#include "XmlLanguage.h"

namespace {

// Four octets of 0 to 255 without leading zeros; incomplete text stays typeable.
const char* const kAddressPattern =
    "((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])[\\.]){3}(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])";

}  // namespace

Widget_Device_Online_NetFilter::Widget_Device_Online_NetFilter(QWidget* parent) : Widget_DialogBase(parent)
{
    // Creates the edits and the button, so it has to run before validators and signals are
    // attached to them.
    setupUi();
    setObjectName(QStringLiteral("Mydialogwidget"));
    m_pBtnSearch->setObjectName(QStringLiteral("tablebtn"));
    // The validator matches the whole text, not a part of it. In the last octet 25 can be followed
    // by 5 but not by 6, since 256 fits no alternative, and a 0 can't be followed by another
    // digit.
    const QRegExp pattern{QString::fromLatin1(kAddressPattern)};
    // The validators are children of the dialog and are destroyed with it; an edit doesn't take
    // ownership of its validator.
    m_pStart->setValidator(new QRegExpValidator(pattern, this));
    m_pEnd->setValidator(new QRegExpValidator(pattern, this));
    connect(m_pBtnSearch, &QPushButton::clicked, this, &Widget_Device_Online_NetFilter::search);
}

void Widget_Device_Online_NetFilter::setupUi()
{
    resize(425, 110);
    setWindowTitle(QStringLiteral("Form"));
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    auto* grid3 = new QGridLayout();
    grid3->setObjectName(QStringLiteral("gridLayout_3"));
    auto* grid2 = new QGridLayout();
    grid2->setObjectName(QStringLiteral("gridLayout_2"));
    // One entry per grid row: label name, edit name, text ID, width of the fixed gap between label
    // and edit, and the member that receives the edit.
    const struct {
        const char* label;
        const char* edit;
        int text;
        int gap;
        QLineEdit** out;
    } rows[] = {{"label_start", "lineEdit_start", 789, 40, &m_pStart}, {"label_end", "lineEdit_end", 790, 48, &m_pEnd}};
    int r = 0;
    for (const auto& row : rows) {
        auto* label = new QLabel(LoadStringFromID(row.text), this);
        label->setObjectName(QLatin1String(row.label));
        label->setMinimumSize(125, 23);
        label->setMaximumHeight(22);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(row.edit));
        edit->setMinimumSize(125, 23);
        grid2->addWidget(label, r, 0);
        grid2->addItem(new QSpacerItem(row.gap, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), r, 1);
        grid2->addWidget(edit, r, 2);
        *row.out = edit;
        // Moves to the next grid row, so the start address lands in row 0 and the end address in
        // row 1.
        ++r;
    }
    grid3->addLayout(grid2, 0, 0);
    outer->addLayout(grid3);
    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnSearch = new QPushButton(LoadStringFromID(764), this);
    m_pBtnSearch->setMinimumSize(75, 25);
    m_pBtnSearch->setMaximumHeight(25);
    buttons->addWidget(m_pBtnSearch);
    outer->addLayout(buttons);
}

void Widget_Device_Online_NetFilter::search()
{
    // Both ends are required; with either one empty the click does nothing and the dialog stays
    // open.
    if (m_pStart->text().isEmpty() || m_pEnd->text().isEmpty()) return;
    emit doneRequest(kResultFinished, new TextPairResult(m_pStart->text(), m_pEnd->text()));
}
