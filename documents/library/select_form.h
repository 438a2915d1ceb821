// TFSelectForm: the form template picker: the forms library, read-only, limited to the form
// types that fit the requested one.
#pragma once

#include "platform/ui/form.h"

#include <QList>
#include <QString>

class QPushButton;
class TFrBibliotheek;

class TFSelectForm : public ui::Form {
    Q_OBJECT
public:
    explicit TFSelectForm(QWidget* parent = nullptr);

    // The Ident of the chosen template, 0 when the user cancelled.
    int Select(int FormType);

    // The template form types offered for a requested form type, and their condition.
    static QList<int> OfferedTypes(int FormType);
    static QString TypeFilter(int FormType);

    TFrBibliotheek* FrBibliotheek1;
    QPushButton* BSelect;
    QPushButton* BNOK;
    QPushButton* BHelp;
    bool First = true;

private:
    void Choose();
};

extern TFSelectForm* FSelectForm;
