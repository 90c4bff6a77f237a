#pragma once

#include "Widget_DialogBase.h"

#include <QString>
#include <memory>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The content of the about dialog: the application icon beside the program's name, the client
// version and, for an edition with a support address, that address. It never ends its dialog
// itself; the frame's title bar does.
class Widget_About : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kIconSize = 48;

    explicit Widget_About(QWidget* parent = nullptr);
    ~Widget_About() override;

    // The program's name as the executable's file name shows it, without any ".exe".
    static QString programNameFrom(const QString& applicationFilePath);

private:
    struct Form
    {
        QHBoxLayout* horizontalLayout_2 = nullptr;
        QVBoxLayout* verticalLayout = nullptr;
        QHBoxLayout* horizontalLayout = nullptr;
        QLabel* m_LabIcon = nullptr;
        QGridLayout* gridLayout = nullptr;
        QLabel* m_NameLab = nullptr;
        QLabel* m_LabName = nullptr;
        QLabel* m_VersionLab = nullptr;
        QLabel* m_LabVersion = nullptr;
        QLabel* m_EmailLab = nullptr;
        QLabel* m_LabEmail = nullptr;
    };
    void setupForm();

    std::unique_ptr<Form> m_pForm;
};
