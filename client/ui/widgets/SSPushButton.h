#pragma once

#include <QPushButton>
#include <QString>

// Push button styled from one sprite strip or separate image files, with icons by state; the
// buttons drawn in table delegates and small panels. It adds no signals and keeps
// QPushButton's meta-object.
class SSPushButton : public QPushButton
{
public:
    explicit SSPushButton(QWidget* parent = nullptr);
    ~SSPushButton() override;

    void setBorderImage(const QString& imagePath, const int& direction, const int& sliceSize,
                        const int& stateSet, const int& firstSlice);
    // State sets 0 to 6 compose rules; any other leaves the style sheet as it was.
    void setSSText(QString slices, int stateSet, int firstSlice);
    // A noPressedRule other than 0 leaves out both pressed rules.
    void setImage(const QString& normal, const QString& hover, const QString& pressed,
                  const QString& disabled, int noPressedRule);

    void setStatusIcon(QString normal, QString hover, QString pressed, QString disabled);
    void switchStatusIcon();
    void setListButtonHidden(bool hide, QWidget* list);
    void Init();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_imagePath;
    QString m_hoverIcon;
    QString m_pressedIcon;
    QString m_disabledIcon;  // kept with the others; the push button never shows it
    bool m_filterInstalled = false;
    bool m_pressedIconUp = false;
};
