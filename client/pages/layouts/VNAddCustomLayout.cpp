/*
 * Builds a name dialog by hand, a label and a text field above OK and Cancel, and checks the name
 * before the dialog may end. Each change of the field runs through keepWholeCharacters, which
 * cleans the text in place. OK runs confirm, which looks through the existing layouts and either
 * shows a tool tip or emits doneRequest; nothing here creates a layout or changes the list. The
 * accepted name stays in the field, where getName reads it.
 */
#include "VNAddCustomLayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolTip>
#include <QVBoxLayout>

#include "XmlLanguage.h"
#include "vnCustomScreen.h"

namespace {
constexpr int kNameLabelText = 1289;
constexpr int kOkText = 762;
constexpr int kCancelText = 755;
constexpr int kEmptyNameText = 1292;
constexpr int kTakenNameText = 1293;

// The caller adds the new item to a layout, which takes ownership and deletes it; 20 by 40 is only
// the preferred size, which an Expanding direction outgrows.
QSpacerItem* spacer(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    return new QSpacerItem(20, 40, horizontal, vertical);
}
}  // namespace

VNAddCustomLayout::VNAddCustomLayout(const QList<vnCustomScreen*>& layouts, QWidget* parent)
    : Widget_DialogBase(parent), m_layouts(layouts)
{
    setObjectName(QStringLiteral("VNAddCustomLayout"));
    resize(400, 241);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto* column = new QVBoxLayout();
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(40);
    auto* nameRow = new QHBoxLayout();
    nameRow->setObjectName(QStringLiteral("horizontalLayout"));
    nameRow->setSpacing(30);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setText(LoadStringFromID(kNameLabelText));
    LayName = new QLineEdit(this);
    LayName->setObjectName(QStringLiteral("LayName"));
    LayName->setMinimumSize(150, 20);
    LayName->setMaxLength(kMaxNameLength);
    nameRow->addWidget(label);
    nameRow->addWidget(LayName);
    auto* buttonRow = new QHBoxLayout();
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttonRow->addItem(spacer(QSizePolicy::Expanding, QSizePolicy::Minimum));
    BtnOK = new QPushButton(LoadStringFromID(kOkText), this);
    BtnCancel = new QPushButton(LoadStringFromID(kCancelText), this);
    // Both buttons get the same object name, so a lookup by name cannot tell them apart; BtnOK and
    // BtnCancel can.
    for (QPushButton* button : {BtnOK, BtnCancel}) {
        button->setMinimumSize(75, 20);
        button->setObjectName(QStringLiteral("tablebtn"));
        buttonRow->addWidget(button);
    }
    column->addLayout(nameRow);
    column->addLayout(buttonRow);
    grid->addItem(spacer(QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(spacer(QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    grid->addLayout(column, 1, 1);
    grid->addItem(spacer(QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(spacer(QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);

    connect(LayName, &QLineEdit::textChanged, this, &VNAddCustomLayout::keepWholeCharacters);
    connect(BtnOK, &QPushButton::clicked, this, &VNAddCustomLayout::confirm);
    connect(BtnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(kResultCancelled, nullptr); });
}

QString VNAddCustomLayout::getName() const
{
    return LayName->text();
}

// Rebuilds the text from whole characters. Seven letters and a pasted emoji make 9 units; a cut at
// 8 leaves the emoji's first half, and dropping that half leaves the 7 letters.
void VNAddCustomLayout::keepWholeCharacters(const QString& text)
{
    // The length limit counts UTF-16 units and may cut a pair in two; an orphaned half would
    // not survive the layouts file.
    QString whole;
    whole.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            whole.append(ch).append(text.at(++i));
        } else if (!ch.isSurrogate()) {
            whole.append(ch);
        }
    }
    // Units are only dropped, so equal sizes mean equal texts. setText emits textChanged and
    // enters this slot again, but the cleaned text passes unchanged, so it ends there.
    if (whole.size() != text.size()) {
        LayName->setText(whole);
    }
}

void VNAddCustomLayout::confirm()
{
    const QString name = LayName->text();
    bool taken = false;
    // Null entries are skipped, and names are compared exactly as typed, without trimming, so
    // "Hall " counts as different from "Hall".
    for (const vnCustomScreen* layout : m_layouts) {
        if (layout != nullptr && layout->m_name == name) {
            taken = true;
            break;
        }
    }
    const QPoint at = LayName->mapToGlobal(QPoint(0, 0));
    if (name.isEmpty()) {
        QToolTip::showText(at, LoadStringFromID(kEmptyNameText), LayName);
        LayName->setFocus();
    } else if (taken) {
        QToolTip::showText(at, LoadStringFromID(kTakenNameText), LayName);
        LayName->setFocus();
    } else {
        emit doneRequest(kResultFinished, nullptr);
    }
}
