#pragma once

#include "Widget_DialogBase.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class vnCustomScreen;

// Asks for the name of a new custom layout. The name holds at most 8 characters (a longer
// pasted text keeps its first 8, never half of a character pair). OK refuses an empty name
// and a name that a layout of the given list already has (letter case counts) with a tool tip
// at the name field and keeps the dialog open; an accepted name ends it with
// kResultFinished and the caller reads it with getName(). Cancel ends it with
// kResultCancelled.
class VNAddCustomLayout : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 8;

    // layouts: the custom layouts whose names are taken, read when OK is pressed; it must
    // outlive the dialog.
    explicit VNAddCustomLayout(const QList<vnCustomScreen*>& layouts, QWidget* parent = nullptr);

    QString getName() const;

    QLabel* label = nullptr;
    QLineEdit* LayName = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;

private:
    void confirm();
    void keepWholeCharacters(const QString& text);

    const QList<vnCustomScreen*>& m_layouts;
};
