// TFrUrenKaart: what the leave card and the internal-work frame share: one employee and one
// year, a category grid, the registrations of the current category, a year chooser whose years
// near today stay editable, and the registration menu. The two cards add their queries, totals
// and actions.
#pragma once

#include "platform/db/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QColor>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

class TFrUrenKaart : public ui::Frame {
    Q_OBJECT
public:
    TFrUrenKaart(QWidget* parent, const QString& CatHeading, const QString& HelpPage, int MarginMonths,
                 const QString& CatField);

    // For embedding in a window: no panel caption, margin or help button of its own.
    void CleanPanel();
    // Shows the card of the employee (true) or hides and closes it (false).
    void Activate(bool Flag, int MedwId);
    // Makes the category current; nothing happens when it is not listed.
    void GotoCat(int CatId);
    // Whether the selected year may still be changed: within the margin around today.
    bool YearEditable() const;
    static bool YearEditable(int Year, const QDate& Today, int MarginMonths);
    // The key of the current category; 0 without one.
    int CurrentCat() const;

    static inline const QColor Normal = QColor(228, 241, 252);
    static inline const QColor Locked = QColor(213, 234, 251);

    int MedwID = 0;
    int Year = 0;
    bool Editable = false;
    int MarginMonths;
    QString HelpPage;
    QString CatField;  // the registrations' category column
    db::Query* QCat;
    db::DataSource DSCat;
    db::Query* QUrenreg;
    db::DataSource DSUrenreg;
    QLabel* LCaption;
    QWidget* PContent;
    QComboBox* CBJaar;
    ui::DBGrid* GridCat;
    ui::DBGrid* GridReg;
    QLabel* LCatTotaal;
    QToolButton* BHelp;
    QMenu* PopupReg;
    QAction* MIToevoegen;
    QAction* MIKopieer = nullptr;
    QAction* MIWijzig;
    QAction* MIVerwijder;

protected:
    void OnInit() override;
    // The card's own statements, read for MedwID and Year.
    virtual void LoadCard() = 0;
    virtual void Totals() = 0;
    virtual void Toevoegen() = 0;
    virtual void Wijzigen() = 0;
    virtual void Verwijderen() = 0;
    // The menu of a locked year: the leave card keeps the deletion, internal work nothing.
    virtual bool DeleteWhenLocked() const = 0;
    virtual void PopupRequested() {}
    void ApplyYearRule();
    void Reload();
    bool Loading = false;
};

// The window that shows a card of any employee: the frame without its own panel, "Sluiten" and
// the card's help.
class TFViewUrenKaart : public ui::Form {
    Q_OBJECT
public:
    // Takes the frame (made without parent) into the window.
    TFViewUrenKaart(QWidget* parent, TFrUrenKaart* frame, const QString& Caption, const QSize& size);

    // The frame initialised on first use, the caption with the employee's name, the card of the
    // employee on category CatId (0: the first) shown modally, closed again afterwards.
    void ShowCard(int MedwId, int CatId);

    bool FrameReady = false;
    QString Caption;
    TFrUrenKaart* Card;
    QPushButton* BSluiten;
};
