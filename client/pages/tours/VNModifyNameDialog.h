#pragma once

#include <QList>
#include <QString>

#include "Widget_DialogBase.h"

class QLineEdit;
class QLabel;
class QToolButton;

// Asks for a tour plan's name: letters and digits only, not empty and not one of the names
// already taken (compared exactly). OK ends it with 1 once the name passes; Cancel with -1.
class VNModifyNameDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kTextLabel = 761;
    static constexpr int kTextOk = 754;
    static constexpr int kTextCancel = 755;
    static constexpr int kTextEmptyName = 287;
    static constexpr int kTextNameTaken = 286;

    explicit VNModifyNameDialog(QWidget* parent = nullptr);
    ~VNModifyNameDialog() override;

    // The names a plan may not take, and the name the field starts with.
    void setNameList(QList<QString> names, QString name);
    QString getName() const;

    QLabel* m_pLabName = nullptr;
    QLineEdit* m_pEditName = nullptr;
    QToolButton* m_pBtnOK = nullptr;
    QToolButton* m_pBtnCancel = nullptr;

private:
    void setupUi();
    void onOk();

    QList<QString> m_names;
};
