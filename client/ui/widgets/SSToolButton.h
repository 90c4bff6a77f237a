#pragma once

#include <QString>
#include <QToolButton>

// Tool button that takes its whole look from one sprite strip (one picture per state) or from
// separate image files, and can swap its icon by state. Used by the title bars and the tool
// bars of the pages.
class SSToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit SSToolButton(QWidget* parent = nullptr, bool hoverSignals = false);
    ~SSToolButton() override;

    // Cuts the sprite into slices and makes the state set's rules the whole style sheet.
    void setBorderImage(const QString& imagePath, const int& direction, const int& sliceSize,
                        const int& stateSet, const int& firstSlice);
    // Composes the rules from a slice list and the stored image path; a state set outside
    // 0 to 8 leaves the style sheet as it was.
    void setSSText(QString slices, int stateSet, int firstSlice);
    // Plain image rules from up to four files; empty paths leave their rule out.
    void setImage(const QString& normal, const QString& hover, const QString& pressed,
                  const QString& disabled);

    void setStatusIcon(QString normal, QString hover, QString pressed, QString disabled);
    void switchStatusIcon();
    void setListButtonHidden(bool hide, QWidget* list);
    void Init();

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void MouseEnter();
    void MouseLeave();

private:
    QString m_imagePath;
    QString m_hoverIcon;
    QString m_pressedIcon;
    QString m_disabledIcon;
    bool m_filterInstalled = false;
    bool m_pressedIconUp = false;
    bool m_hoverSignals = false;
};
