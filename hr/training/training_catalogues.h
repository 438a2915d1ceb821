// The training catalogues: professional registrations (registraties, with their kind), diplomas
// and certificates (diplomas, with their education level) and expertises (expertises), each kept
// in a small modal window (TFRegistraties, TFDiplomas, TFExpertises) with its item editor
// (TFEditRegistraties, TFEditDiplomas; the expertises use the one-field TFEditText).
//
// The kind and the level are stored values of the code tables RegistratieSoorten and
// DiplomaNiveaus; the lists show their text through elt() over TFEnum::GetEltStr, and the editors
// convert between stored value and pick-list position through the table, as the two differ from
// "HBO Master" on. A catalogue row deleted goes for good; the employees' rows that point to it
// stay and show an empty name. A refused write is logged and told; the window stays usable.
#pragma once

#include "core/data/enum.h"
#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class TFrSearch;
namespace db {
class Dataset;
class Query;
}  // namespace db
namespace ui {
class DBEdit;
class DBGrid;
}  // namespace ui

// The item editor of a catalogue with a coded column: the name and one pick list of a code table.
class TFEditCatalogusItem : public ui::Form {
    Q_OBJECT
public:
    struct Shape {
        const char* objectName;
        QString caption;      // the window's caption
        QString codeLabel;    // "Soortregistratie:" / "Niveau:"
        QString codeField;    // "Kind" / "Niveau"
        QString nameLabel;    // "Registratie:" / "Diploma/Certificaat:"
        QString deleteQuestion;
        EnumTable table;
        int dropDownLines;
    };
    TFEditCatalogusItem(const Shape& shape, QWidget* parent = nullptr);

    // A new row with every field empty, posted at once, then Edit; the row goes again when the
    // edit is not accepted.
    bool Insert(db::Dataset& Q);
    // The current row; false at once on an empty list. Accepted: the selected position's stored
    // value in the coded column, the row posted (a refusal told, the window kept open) and the
    // list refreshed.
    bool Edit(db::Dataset& Q);
    // Asks, then deletes the current row; true when deleted.
    bool Delete(db::Dataset& Q);

    // The pick-list position of a stored value (an empty value counts as 0), and back.
    int PositionOf(const QVariant& stored) const;
    int StoredAt(int position) const;

    Shape shape;
    db::DataSource DS;
    QComboBox* cbKind;
    ui::DBEdit* EBegin;
    QPushButton* BOK;
    QPushButton* BNOK;

protected:
    bool CanAccept() override;

private:
    db::Dataset* editing_ = nullptr;
};

class TFEditRegistraties : public TFEditCatalogusItem {
    Q_OBJECT
public:
    explicit TFEditRegistraties(QWidget* parent = nullptr);
};

class TFEditDiplomas : public TFEditCatalogusItem {
    Q_OBJECT
public:
    explicit TFEditDiplomas(QWidget* parent = nullptr);
};

// A catalogue window: the list with its search bar, a menu to add, change and delete, "Sluiten".
class TFTrainingCatalogus : public ui::Form {
    Q_OBJECT
public:
    struct Shape {
        const char* objectName;
        QString caption;
        QString item;  // "Registratie" / "Diploma/Certificaat" / "Expertise": the menu texts
        QString helpTopic;
    };
    TFTrainingCatalogus(const Shape& shape, QWidget* parent = nullptr);

    // Opens the list, shows the window modally, closes the list; always true.
    bool Edit();
    // The list statement.
    virtual QString ListSql() const = 0;

    void Toevoegen();
    void Wijzigen();
    void Verwijderen();

    Shape shape;
    db::Query* QList;
    db::DataSource DS;
    TFrSearch* FrSearch1;
    ui::DBGrid* DBGrid1;
    QMenu* PopupMenu1;
    QAction* MIToevoegen;
    QAction* MIWijzigen;
    QAction* MIVerwijderen;
    QPushButton* BHelp;
    QPushButton* BSluiten;

protected:
    virtual bool InsertItem(db::Dataset& Q) = 0;
    virtual bool EditItem(db::Dataset& Q) = 0;
    virtual bool DeleteItem(db::Dataset& Q) = 0;
    // The expertises refresh their list after adding and changing; the others' editors do.
    virtual bool RefreshAfterEdit() const { return false; }
    void OpenList();
};

class TFRegistraties : public TFTrainingCatalogus {
    Q_OBJECT
public:
    explicit TFRegistraties(QWidget* parent = nullptr);
    QString ListSql() const override;

protected:
    bool InsertItem(db::Dataset& Q) override;
    bool EditItem(db::Dataset& Q) override;
    bool DeleteItem(db::Dataset& Q) override;
};

class TFDiplomas : public TFTrainingCatalogus {
    Q_OBJECT
public:
    explicit TFDiplomas(QWidget* parent = nullptr);
    QString ListSql() const override;

protected:
    bool InsertItem(db::Dataset& Q) override;
    bool EditItem(db::Dataset& Q) override;
    bool DeleteItem(db::Dataset& Q) override;
};

class TFExpertises : public TFTrainingCatalogus {
    Q_OBJECT
public:
    explicit TFExpertises(QWidget* parent = nullptr);
    QString ListSql() const override;

protected:
    bool InsertItem(db::Dataset& Q) override;
    bool EditItem(db::Dataset& Q) override;
    bool DeleteItem(db::Dataset& Q) override;
    bool RefreshAfterEdit() const override { return true; }
};

// The computed text columns of the coded columns: "elt(<column>+1, ...)" over the active texts
// of the table placed at their stored values.
QString EltText(EnumTable table, const QString& column);

// The single instances, made on first use (tests delete and clear them).
extern TFEditRegistraties* FEditRegistraties;
extern TFEditDiplomas* FEditDiplomas;
extern TFRegistraties* FRegistraties;
extern TFDiplomas* FDiplomas;
extern TFExpertises* FExpertises;
TFEditRegistraties& EditRegistraties();
TFEditDiplomas& EditDiplomas();
TFRegistraties& Registraties();
TFDiplomas& Diplomas();
TFExpertises& Expertises();
