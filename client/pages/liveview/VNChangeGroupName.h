#pragma once

#include <QString>

#include "TreeNameInfo.h"
#include "Widget_DialogBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The name dialog of the view tree, for groups and for grids saved as views. A name of
// ASCII letters and digits only, unique across the whole tree (its own opening name
// excepted). OK ends it with 1 once the name is accepted; Cancel with -1.
class VNChangeGroupName : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kTextLabel = 761;
    static constexpr int kTextOk = 754;
    static constexpr int kTextCancel = 755;
    static constexpr int kTextEmptyName = 1372;
    static constexpr int kTextNameTaken = 1373;

    VNChangeGroupName(QString name, QWidget* parent = nullptr);

    // The names already taken; an accepted name adds a record to this list.
    TreeNameList m_nameList;

    // The parent ID of the record an accepted name adds.
    void setparentid(qint64 id) { m_nParentID = id; }
    // False when another record bears name (the opening name is always free); otherwise
    // appends {name, parentId} to the list.
    bool addName(const QString& name, qint64 parentId);
    // The accepted name; empty until OK succeeds.
    QString getname() const { return m_strAccepted; }

private slots:
    void on_m_btnOk_clicked();
    void on_m_btnCancel_clicked();

private:
    QLineEdit* m_pEdit = nullptr;
    qint64 m_nParentID = 0;
    QString m_strOpening;
    QString m_strAccepted;
};
