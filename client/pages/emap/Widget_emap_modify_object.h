#pragma once

#include <QString>

#include "Widget_DialogBase.h"

class VNEmapObject;
namespace Ui {
class Widget_emap_modify_object;
}

// The content of the style dialog of one map object: its name, text colour, background colour
// and, for a hot spot, its icon. Name, text colour and icon changes are relayed at once so the
// object on the map follows them; the dialog writes nothing itself. Yes reports 0, Cancel -1.
class Widget_emap_modify_object : public Widget_DialogBase
{
    Q_OBJECT
public:
    Widget_emap_modify_object(VNEmapObject* object, QWidget* parent = nullptr);
    explicit Widget_emap_modify_object(QWidget* parent = nullptr);
    ~Widget_emap_modify_object() override;

    QString getObjectName() const;
    // The stored colour names ("red" ... "white") of the selected entries; empty for none.
    QString getColorName() const;
    QString getBackGroundName() const;
    void setStyle() {}
    // The entry of a stored colour name (any letter case); 0 for names not listed.
    static int colourEntryOf(const QString& name);
    static QString colourNameOf(int entry);

signals:
    void textColorChange(QString colour);
    void objectNameChange(QString name);
    void picTypeChange(int type);
    void backGroundColorChange(QString colour);

private slots:
    void yes();
    void cancel();

private:
    void initCombox();
    void init();
    void InitText();

    Ui::Widget_emap_modify_object* ui = nullptr;
    VNEmapObject* m_pObject = nullptr;
};
