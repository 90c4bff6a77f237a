#pragma once

#include "Widget_DialogBase.h"

class QLineEdit;
class QPushButton;

// Asks for the name of a new group. The confirm button refuses an empty name and a name that
// any group of the tree already has (letter case counts, nothing is trimmed) with a tool tip
// at the name field and keeps the dialog open; an accepted name ends it with
// kResultFinished, and the caller reads the name with getGroupName().
class Widget_Group_Add : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Group_Add(QWidget* parent = nullptr);

    void setGroupName(const QString& name, const QString& confirmText);
    QString getGroupName() const;
    void setDefaultFouce();

    QLineEdit* m_plinedit = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnCancel = nullptr;

private:
    void confirm();
};
