// TFWMODecl323: the iWMO/iJW declaration message 323 of one declaration (wmo with its lines
// wmoreg), written for sending or into a folder the user picks, and filed with the declaration.
//
// One Client per BSN; the identity is stored on the declaration (wmo.BerichtId). Refuses a
// declaration period that is not one calendar month and a line whose period leaves its month. A 323
// file written for a declaration already submitted to VECOZO keeps the stored identity and message.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TWMODocument;

namespace db {
class Dataset;
}  // namespace db

// One instance, FWMODecl323, for the whole run; code that may run without the program block
// uses Instance(). It builds on the common writer (TFWMOBericht_GenBericht): identity, header,
// value formats and filing are its operations.
//
// QWMO is positioned on the declaration: Ident, Volwassen, GemCode, VanDatum, TotDatum, Naam,
// Period, Year. QReg holds its lines: Ident, Error, FactuurBedrag, Client_Id, BSN, clName,
// RefNrCredit, ToewijzingNummer, ProdCat, ProdCode, BeginDate, EndDate, Eenheid,
// TijdsEenheidCode, ProdAantal, Tarief.
class TFWMODecl323 : public QObject {
    Q_OBJECT
public:
    explicit TFWMODecl323(QObject* parent = nullptr);
    ~TFWMODecl323() override;

    static TFWMODecl323* Instance();

    // Builds the 323, files it with the declaration (the local copy is removed) and stores its
    // identity on the declaration. Bericht gets the XML text; the result is the path the file
    // had. Both empty when nothing was made (the user was told why).
    QString GenereerDeclaratie(db::Dataset& QWMO, db::Dataset& QReg, QString& Bericht);
    // Builds the 323 into folder Path (ending in a separator), files it with the declaration and
    // stores its identity unless the declaration was submitted to VECOZO and not refused; the
    // full file name, or "" after telling the user.
    QString GenereerDeclaratieFile(db::Dataset& QWMO, db::Dataset& QReg, const QString& Path);
    // Whether the declaration's lines still make the message Stored (sent under Identity), dates
    // of the day aside; nullopt when no message can be built of them (the user was told why).
    std::optional<bool> Unchanged(db::Dataset& QWMO, db::Dataset& QReg, const QString& Identity, const QString& Stored);
    // The folder picked in the save dialog (with its trailing separator); "" when cancelled.
    QString GetDeclPath();

    // The save dialog of GetDeclPath; tests set their own. Unset: the program's dialog.
    std::function<QString(const QString& Suggested)> ChooseDeclFile;

    // The declaration file name without folder.
    static QString DeclFileName(const db::Dataset& QWMO, const QString& Identity);

private:
    // The message of the declaration, or null after the user was told why. Identity gets the
    // message identity drawn for it; with Reuse it is the identity given.
    std::unique_ptr<TWMODocument> Build(db::Dataset& QWMO, db::Dataset& QReg, QString& Identity, bool Reuse = false);
    // The message the declaration goes with and its identity, the answers' key.
    bool StoreIdentity(int WMOId, const QString& Identity, const QString& Bericht);
};

extern TFWMODecl323* FWMODecl323;
