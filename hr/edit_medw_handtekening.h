// TFEditMedwHandtekening: an employee's stored signature (medewerkersign): drawn on the pad,
// loaded from a picture file, or removed.
//
// Sign on the pad with the employee's name locked, load a picture file, or remove; an untouched pad
// removes.
#pragma once

#include "platform/ui/form.h"

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
namespace db {
class Dataset;
}

class TFEditMedwHandtekening : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditMedwHandtekening(QWidget* parent = nullptr);

    // Edits HandTekening of the current row of Q; true when accepted (the row is posted and Q
    // re-read on it). An empty Q gives false at once; not accepted, the row's changes are undone.
    bool Edit(db::Dataset& Q);

    void Ondertekenen();
    void UitBestand();
    void Verwijderen();

    QString clName;
    QLabel* Image1;
    QPushButton* BSign;
    QPushButton* BFile;
    QPushButton* BDelete;
    QPushButton* BOK;
    QPushButton* BNOK;
    // The file-open dialog; tests answer it with a path.
    std::function<QString()> ChooseFile;

    static inline const QString kUnreadable = QStringLiteral("Het bestand kan niet als afbeelding gelezen worden.");
    static inline const QString kNotSaved = QStringLiteral("De handtekening is niet opgeslagen.");
};

extern TFEditMedwHandtekening* FEditMedwHandtekening;
TFEditMedwHandtekening& EditMedwHandtekening();
