// TFEditLogo: shows one picture column of the organisation's logos row and replaces or empties it.
#pragma once

#include "platform/ui/form.h"

#include <QByteArray>
#include <QLabel>
#include <QPushButton>
#include <QString>

namespace db {
class Query;
}

// The editor-dialog shape over the one row of logos. A chosen file is stored as it is (PNG, JPEG,
// BMP or GIF, checked to be a readable picture); "Verwijderen" empties the column. Nothing is
// written unless the user accepts.
class TFEditLogo : public ui::Form {
    Q_OBJECT
public:
    explicit TFEditLogo(QWidget* parent = nullptr);

    // True when the picture was accepted and stored, false when cancelled. When logos has no
    // row yet, accepting makes it. A refused store reaches the caller as db::DbError.
    bool Edit(const QString& Field, const QString& Titel, int Hoogte, int Breedte);

    static inline const QString FileFilter = QStringLiteral("Afbeeldingen (*.png *.jpg *.jpeg *.bmp *.gif)");
    static inline const QString NotStored = QStringLiteral("Het logo is niet opgeslagen.");

    db::Query* QLogo;
    QWidget* PLogo;
    QLabel* Image1;
    QPushButton* BOK;
    QPushButton* BOpen;
    QPushButton* BDelete;
    QPushButton* BNOK;

private:
    void OpenClick();
    void DeleteClick();
    void ShowPicture(const QByteArray& bytes);

    enum class Change { None, Replaced, Deleted };
    Change change_ = Change::None;
    QByteArray newPicture_;
};

extern TFEditLogo* FEditLogo;
