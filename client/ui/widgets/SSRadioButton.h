#pragma once

#include <QRadioButton>
#include <QString>

// Radio button whose indicator alone is styled from a sprite strip or separate image files;
// the fisheye mode panel uses it.
class SSRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit SSRadioButton(QWidget* parent = nullptr);
    ~SSRadioButton() override;

    // An indicator size other than 0 puts a size rule in front of the state rules.
    void setBorderImage(const QString& imagePath, const int& direction, const int& sliceSize,
                        const int& stateSet, const int& indicatorSize, const int& firstSlice);
    void setSSText(QString slices, int stateSet, int firstSlice);
    void setImage(const QString& unchecked, const QString& hover, const QString& pressedChecked,
                  const QString& disabled, int indicatorSize);

private:
    bool composeRules(const QString& slices, int stateSet, int firstSlice, QString* rules) const;

    QString m_imagePath;
};
