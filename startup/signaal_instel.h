// TFSignaalInstel: which notification categories also raise a signal in the client's dossier.
#pragma once

#include "platform/ui/form.h"
#include "platform/ui/frame.h"

#include <QList>
#include <QString>

namespace db {
class DataSource;
class MemTable;
}  // namespace db
namespace ui {
class DBGrid;
}
class TFrSearch;
class QMenu;
class QPushButton;

// The catalogue rows whose Alarm is 0 or 1, with "Ja" for 1. Rows with another value are neither
// listed nor changed. Closing saves after the question, all rows in one transaction: a failure
// rolls back, leaves every flag as it was and is reported.
class TFrSignalering : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrSignalering(QWidget* parent = nullptr);

    bool Changed() const { return changed_; }
    // The choice shown for a catalogue row; "" when it is not listed.
    QString Choice(int MeldingId) const;
    QList<int> Categories() const;  // catalogue Ident, in display order

    db::MemTable* MemList;  // Ident, Sel, NoteGroep, Nr, GroepStr, Oms, Sort
    db::DataSource* DSList;
    ui::DBGrid* DBGrid1;
    TFrSearch* FrSearch1;
    QMenu* PMList;

protected:
    void OnInit() override;
    void OnActivate(bool active) override;

private:
    bool Fill();
    void Save();
    bool Write();
    void SetAll(const QString& Sel);

    bool changed_ = false;
};

// The modal window of the menu item "Signalering instellingen".
class TFSignaalInstel : public ui::Form {
    Q_OBJECT
public:
    explicit TFSignaalInstel(QWidget* parent = nullptr);

    // Needs the right Signaleringinstellingen; without it nothing is shown.
    void Start();

    TFrSignalering* FrSignalering1 = nullptr;
    QPushButton* BHelp;
    QPushButton* BClose;
};

extern TFSignaalInstel* FSignaalInstel;
