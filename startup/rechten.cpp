// The roles and rights window, its two frames and the role editor.
#include "startup/rechten.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_common.h"
#include "core/ui/edit_post.h"
#include "core/data/enum.h"
#include "core/ui/fr_search.h"
#include "core/ui/help.h"
#include "core/data/mess.h"

#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

// Both globals start out null. FEditRol is also filled by TFrRechten's role actions, which make
// the editor on first use when nothing has made it yet, so neither pointer can be assumed to be
// set.
TFRechten* FRechten = nullptr;
TFEditRol* FEditRol = nullptr;

namespace {

const QString kSaveAsk = QStringLiteral("Wijzigingen opslaan?");
const QString kSaveFailed = QStringLiteral("De wijzigingen van de rechten zijn niet opgeslagen.");
const QString kMarkHint =
    QStringLiteral("klik met de linker muistoets in de selectie kolom om rechten te (de)selecteren.");

// A step of a multi-statement write failed: the data module has logged it.
struct StepFailed {};

// Exception texts are read as UTF-8; what() carries no encoding of its own.
QString RechtenWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Without a data module the line is dropped silently, so the error paths can call this without
// checking FData themselves.
void RechtenLog(const QString& where, const QString& text) {
    if (FData) FData->SysLog(1, QStringLiteral("<") + where + QStringLiteral(">: ") + text);
}

// SetConnection runs only when the query is not yet on the data module's connection, which makes
// repeated calls cheap. The queries are made in constructors, where FData may still be null, so
// the binding is done later and again before use.
void Bind(db::Query* q) {
    if (FData && q->Connection() != &FData->DBConnection) q->SetConnection(&FData->DBConnection);
}

QString RechtenQuoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TFEditRol

TFEditRol::TFEditRol(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFEditRol"));
    setWindowTitle(QStringLiteral("Rol"));
    QCheck = new db::Query(this);
    // The edits are tied to DS, which has no dataset yet; Edit attaches the caller's dataset to
    // it. One editor thus serves whatever role dataset it is handed, as long as it has the fields
    // Nr, Naam and Oms.
    auto makeEdit = [this](const char* name, const char* field) {
        auto* e = new ui::DBEdit(this);
        e->setObjectName(QLatin1String(name));
        e->SetDataSource(&DS);
        e->SetDataField(QLatin1String(field));
        return e;
    };
    ENr = makeEdit("ENr", "Nr");
    ENr->setMaximumWidth(80);
    ENaam = makeEdit("ENaam", "Naam");
    EOms = makeEdit("EOms", "Oms");
    EOms->setMinimumWidth(360);
    auto* grid = new QGridLayout;
    int row = 0;
    // An empty alignment lets a widget fill its cell. ENr is capped at 80 pixels and would be
    // centred in the wide column, so it alone is aligned left.
    for (auto [label, w] : {std::pair{"Volgordenr:", ENr}, {"Rolnaam:", ENaam}, {"Beschrijving:", EOms}}) {
        auto* l = new QLabel(QString::fromUtf8(label), this);
        l->setBuddy(w);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row, 1, w == ENr ? Qt::AlignLeft : Qt::Alignment());
        ++row;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(editdlg::ButtonRow(this, &BOK, &BNOK));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(ENr);
    SetLastControl(EOms);
}

void TFEditRol::BindQueries() { Bind(QCheck); }

// A new role goes through the same dialog as an existing one: InsertRow gets Edit as its callback.
// When something throws, a row still in edit mode is cancelled so that the dataset is not left
// half-way in an insert.
bool TFEditRol::Insert(db::Dataset& Q) {
    Accept = false;
    try {
        return editdlg::InsertRow(Q, nullptr, [&] { return Edit(Q); });
    } catch (const std::exception& e) {
        RechtenLog(QStringLiteral("TFEditRol.Insert"), RechtenWhat(e));
        if (Q.InEditMode()) Q.Cancel();
        return false;
    }
}

// The row is posted here, while the dialog still has its input, so a refused post can be answered
// by correcting the fields. With no dataset attached there is nothing to post and the answer is
// yes.
bool TFEditRol::CanAccept() {
    db::Dataset* q = DS.DataSet();
    return !q || editdlg::PostKeepingInput(*q);
}

// Runs the dialog on the current row of Q and returns whether it was accepted. Accept is cleared
// first because the form is reused and would otherwise still hold the previous answer.
bool TFEditRol::Edit(db::Dataset& Q) {
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    editdlg::Attach attach(DS, Q);
    Q.Edit();
    ShowModal();
    try {
        if (Accept) {
            // CanAccept has normally posted the row already; this covers a row still in edit mode.
            // The refresh then locates on Ident again, since a changed Nr or Naam can move the
            // role in the list.
            if (Q.InEditMode()) Q.Post();
            if (FData) FData->RefreshLocate(Q, QStringLiteral("Ident"));
        } else if (Q.InEditMode()) {
            Q.Cancel();
        }
    } catch (const std::exception& e) {
        RechtenLog(QStringLiteral("TFEditRol.Edit"), RechtenWhat(e));
        if (Q.InEditMode()) Q.Cancel();
        return false;
    }
    return Accept;
}

// Returns true only when the role is really gone from the database. Being in use, a declined
// question and a failed step all give false, and the transaction is then not committed.
bool TFEditRol::Delete(db::Dataset& Q) {
    if (!FData || !Q.Active() || Q.IsEmpty()) return false;
    // The editor can be made directly with new, without any init step, so the query is bound here
    // before its first use.
    BindQueries();
    const int rol = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    const QString naam = Q.FieldByName(QStringLiteral("Naam")).AsString();
    const db::Params params{{QStringLiteral("Rol"), rol}};
    const QString inUse = QStringLiteral("Rol ") + RechtenQuoted(naam) +
                          QStringLiteral(" kan niet verwijderd worden omdat deze nog in gebruik is!");
    // Any employee, also an inactive one: his row would otherwise point at a role that is gone,
    // and he would get whatever role later takes the number.
    const QString usedSql = QStringLiteral("Select Ident from medewerkers where Rol_Id=:Rol limit 1");
    // This first look only spares the user a pointless question. The check that decides is the one
    // inside the transaction below.
    if (FData->SetSQL(*QCheck, usedSql, params)) {
        FMess->Message(inUse, 1);
        return false;
    }
    if (!editdlg::AskDelete(QStringLiteral("Rol ") + RechtenQuoted(naam) + QStringLiteral(" verwijderen?"))) return false;
    // Taken after the question, so that only failures of the steps below count. SetSQL also
    // returns false when it merely finds no row, which is why success is judged by the fail count:
    // if it was 3 and a step makes it 4, check throws and Commit is never reached.
    const int failsBefore = FData->FailCount();
    auto check = [&] {
        if (FData->FailCount() != failsBefore) throw StepFailed{};
    };
    try {
        db::Transaction transaction(FData->DBConnection);
        // Checked again under the lock of the role row: an employee may have got it meanwhile.
        FData->SetSQL(*QCheck, QStringLiteral("Select Ident from rol where Ident=:Rol for update"), params);
        check();
        const bool used = FData->SetSQL(*QCheck, usedSql, params);
        // Must come before the result is used: a failed query also yields false, and the role
        // would then pass as unused and be deleted.
        check();
        if (used) {
            transaction.Rollback();
            FMess->Message(inUse, 1);
            return false;
        }
        // The rows that refer to the role go before the role itself, so no step leaves them
        // pointing at a missing Ident. A table name cannot be a bound parameter; it is filled in
        // from this fixed list, while the role number stays a parameter.
        for (const char* table : {"rol_rechten", "rol_meldingen", "rol_team"}) {
            FData->WriteQuery(QStringLiteral("Delete from %1 where Rol_Id=:Rol").arg(QLatin1String(table)), params);
            check();
        }
        FData->WriteQuery(QStringLiteral("Delete from rol where Ident=:Rol"), params);
        check();
        transaction.Commit();
    } catch (const StepFailed&) {
        return false;
    } catch (const std::exception& e) {
        RechtenLog(QStringLiteral("TFEditRol.Delete"), RechtenWhat(e));
        return false;
    }
    // The delete is already committed here, so a failing refresh is only logged and the result
    // remains true.
    try {
        Q.Refresh();
    } catch (const std::exception& e) {
        RechtenLog(QStringLiteral("TFEditRol.Delete"), RechtenWhat(e));
    }
    return true;
}

// Copies the stored role with its three linked tables and returns the Ident of the copy, or 0 when
// nothing was copied. Marks still waiting in the rights list are not seen here;
// TFrRechten::CopyRol settles those first.
int TFEditRol::CopyRolId(db::Dataset& Q) {
    if (!FData || !Q.Active() || Q.IsEmpty()) return 0;
    const int source = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
    const QString naam = Q.FieldByName(QStringLiteral("Naam")).AsString();
    const QString oms = Q.FieldByName(QStringLiteral("Oms")).AsString();
    const int failsBefore = FData->FailCount();
    auto check = [&] {
        if (FData->FailCount() != failsBefore) throw StepFailed{};
    };
    int target = 0;
    try {
        // All or nothing: a half-copied role would look complete in the list.
        db::Transaction transaction(FData->DBConnection);
        // Only Naam and Oms are given, so Nr gets whatever the table uses by default. A role named
        // Balie becomes Balie_Kopie.
        FData->WriteQuery(QStringLiteral("Insert into rol (Naam, Oms) values (:Naam, :Oms)"),
                          {{QStringLiteral("Naam"), TFCvsComProc::ReplaceSemiColomn(naam) + QStringLiteral("_Kopie")},
                           {QStringLiteral("Oms"), TFCvsComProc::ReplaceSemiColomn(oms)}});
        check();
        // Read directly after the insert into rol: the inserts that follow could replace the last
        // identity. A value of 0 or less means there is no role to hang the rows on, and the copy
        // is given up.
        target = FData->GetLastIdent();
        if (target <= 0) throw StepFailed{};
        const db::Params ids{{QStringLiteral("New"), target}, {QStringLiteral("Src"), source}};
        // The database copies the rows itself, only swapping the role number. With source 4 and
        // target 9, the row (4, 12) is added again as (9, 12).
        FData->WriteQuery(QStringLiteral("Insert into rol_rechten (Rol_Id, Rechten_Id) "
                                         "Select :New, Rechten_Id from rol_rechten where Rol_Id=:Src"),
                          ids);
        check();
        FData->WriteQuery(QStringLiteral("Insert into rol_meldingen (Rol_Id, Melding_Id, Recht) "
                                         "Select :New, Melding_Id, Recht from rol_meldingen where Rol_Id=:Src"),
                          ids);
        check();
        FData->WriteQuery(QStringLiteral("Insert into rol_team (Rol_Id, Melding_Id, Team_Id) "
                                         "Select :New, Melding_Id, Team_Id from rol_team where Rol_Id=:Src"),
                          ids);
        check();
        transaction.Commit();
    } catch (const StepFailed&) {
        // Not target: it may already hold a number, but that row was never committed.
        return 0;
    } catch (const std::exception& e) {
        RechtenLog(QStringLiteral("TFEditRol.CopyRol"), RechtenWhat(e));
        return 0;
    }
    FMess->Message(QStringLiteral("De rechten en meldingen van rol ") + RechtenQuoted(naam) +
                       QStringLiteral(" zijn succesvol gekopieerd."),
                   3, 0);
    return target;
}

// ---------------------------------------------------------------------------------------------
// TFrRechtInstel

TFrRechtInstel::TFrRechtInstel(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrRechtInstel"));
    // The rights are shown from a memory table because Sel exists only on screen. Marks can be
    // changed freely there and reach rol_rechten only through SaveRolRecht.
    Rechten = new db::MemTable(this);
    Rechten->setObjectName(QStringLiteral("Rechten"));
    Rechten->AddField(QStringLiteral("Ident"), db::FieldType::Integer);
    Rechten->AddField(QStringLiteral("Cat"), db::FieldType::Integer);
    Rechten->AddField(QStringLiteral("Nr"), db::FieldType::Integer);
    Rechten->AddField(QStringLiteral("CatStr"), db::FieldType::String, 50);
    // Three characters, matching the width CatSort pads to.
    Rechten->AddField(QStringLiteral("Sort"), db::FieldType::String, 3);
    Rechten->AddField(QStringLiteral("Oms"), db::FieldType::String, 100);
    Rechten->AddField(QStringLiteral("Uitleg"), db::FieldType::Memo);
    Rechten->AddField(QStringLiteral("Sel"), db::FieldType::Integer);
    DSRechten.SetDataSet(Rechten);
    QRechten = new db::Query(this);
    QRolRecht = new db::Query(this);

    FrSearch = new TFrSearch(this);
    Grid = new ui::DBGrid(this);
    Grid->setObjectName(QStringLiteral("GridRechten"));
    Grid->SetDataSource(&DSRechten);
    Grid->AddMarkColumn(QStringLiteral("Sel"), QStringLiteral("Selectie"),
                    50);
    Grid->AddColumn(QStringLiteral("CatStr"), QStringLiteral("Groep"), 110);
    Grid->AddColumn(QStringLiteral("Oms"), QStringLiteral("Recht"), 200);
    Grid->AddColumn(QStringLiteral("Uitleg"), QStringLiteral("Beschrijving"),
                    300);
    Grid->FitColumns();
    Grid->setToolTip(kMarkHint);
    FrSearch->AttachGrid(Grid);

    PopupMenu = new QMenu(this);
    ARecht = PopupMenu->addAction(QStringLiteral("Recht (de)selecteren"), this, [this] { ToggleCurrent(); });
    AAlles = PopupMenu->addAction(QStringLiteral("Selecteer alles"), this, [this] { SelectAll(true); });
    ANiets = PopupMenu->addAction(QStringLiteral("Selecteer niets"), this, [this] { SelectAll(false); });
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the requested position is relative to the viewport, not to the grid with
    // its header, hence the mapping through viewport().
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu->popup(Grid->viewport()->mapToGlobal(p)); });
    // Only records that there is something to save. The menu actions do not rely on this signal;
    // ToggleCurrent and SelectAll set Changed themselves.
    connect(Grid, &ui::DBGrid::markToggled, this, [this] { Changed = true; });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FrSearch);
    layout->addWidget(Grid);
}

// An unknown category gets the text of the first table entry. CatSort falls back to the same
// entry, so such a right is also sorted within the group it is shown under.
QString TFrRechtInstel::CatStr(int Cat) {
    for (const TEnum& e : LstRechtCat)
        if (e.Enum == Cat) return e.Text.toString();
    return LstRechtCat[0].Text.toString();
}

// Gives the position in LstRechtCat, not the category number, so the table's order decides the
// order of the groups. The padding makes text order equal numeric order: positions 2 and 10 become
// 002 and 010, whereas plain 10 would sort before 2.
QString TFrRechtInstel::CatSort(int Cat) {
    int position = 0;
    for (int i = 0; i < int(std::size(LstRechtCat)); ++i) {
        if (LstRechtCat[i].Enum == Cat) {
            position = i;
            break;
        }
    }
    return QStringLiteral("%1").arg(position, 3, 10, QLatin1Char('0'));
}

void TFrRechtInstel::BindQueries() {
    Bind(QRechten);
    Bind(QRolRecht);
}

void TFrRechtInstel::OnInit() { BindQueries(); }

// OnActivate receives only the flag, so the role is stored before the base class is called. On
// deactivation it names the role whose marks are to be saved.
void TFrRechtInstel::Activate(bool Flag, int RolId) {
    activateRol_ = RolId;
    ui::Frame::Activate(Flag);
}

void TFrRechtInstel::OnActivate(bool active) {
    if (active) {
        // The rights themselves are read once and kept in the memory table across activations;
        // only the marks are loaded each time. An empty list is tried again on the next
        // activation.
        if (!Rechten->Active() || Rechten->IsEmpty()) {
            OpenRechten();
            FillRechten();
        }
        LoadRolRecht(activateRol_);
    } else {
        // Saving comes before the closing, because it may still run its statements through
        // QRolRecht.
        SaveRolRecht(activateRol_);
        QRechten->Close();
        QRolRecht->Close();
    }
}

void TFrRechtInstel::OpenRechten() {
    if (!FData) return;
    BindQueries();
    // The columns under the names the list uses; category text and position come from the code table.
    FData->SetSQL(*QRechten, QStringLiteral("Select Ident, Cat, Nr, Oms, Uitleg "
                                            "from rechten"));
}

// Rebuilds the memory table from the open QRechten; if that query is not open, the result is an
// active but empty list. All marks start at 0 and are set afterwards by LoadRolRecht.
void TFrRechtInstel::FillRechten() {
    if (Rechten->Active()) Rechten->Close();
    // The index is cleared while rows are added and set once at the end, so the order is built
    // over the complete list.
    Rechten->SetIndexFieldNames(QString());
    Rechten->CreateDataSet();
    Rechten->DisableControls();
    try {
        if (QRechten->Active()) {
            for (QRechten->First(); !QRechten->Eof(); QRechten->Next()) {
                const int cat = QRechten->FieldByName(QStringLiteral("Cat")).AsInteger();
                // The values go in by position and must follow the order of the AddField calls in
                // the constructor: Ident, Cat, Nr, CatStr, Sort, Oms, Uitleg, Sel.
                Rechten->AppendRecord({QRechten->FieldByName(QStringLiteral("Ident")).AsInteger(), cat,
                                       QRechten->FieldByName(QStringLiteral("Nr")).AsInteger(), CatStr(cat),
                                       CatSort(cat), QRechten->FieldByName(QStringLiteral("Oms")).AsString(),
                                       QRechten->FieldByName(QStringLiteral("Uitleg")).AsString(), 0});
            }
        }
        Rechten->SetIndexFieldNames(QStringLiteral("Sort;Nr"));
        Rechten->First();
    } catch (const std::exception& e) {
        RechtenLog(QStringLiteral("TFrRechtInstel.FillRechten"), RechtenWhat(e));
    }
    // Reached after an exception too, since the catch above does not leave the method; otherwise
    // the grid would stay frozen.
    Rechten->EnableControls();
}

// Makes the marks equal to the stored rights of Rol. Role 0 or lower holds nothing, so every mark
// it visits is cleared. Unsaved marks are overwritten without a question; callers that want to
// keep them call SaveRolRecht first.
void TFrRechtInstel::LoadRolRecht(int Rol) {
    QSet<int> held;
    if (FData && Rol > 0) {
        BindQueries();
        if (FData->SetSQL(*QRolRecht, QStringLiteral("Select * from rol_rechten where Rol_Id=:Rol"),
                          {{QStringLiteral("Rol"), Rol}})) {
            for (QRolRecht->First(); !QRolRecht->Eof(); QRolRecht->Next())
                held.insert(QRolRecht->FieldByName(QStringLiteral("Rechten_Id")).AsInteger());
        }
    }
    if (Rechten->Active()) {
        const db::Bookmark at = Rechten->GetBookmark();
        Rechten->DisableControls();
        try {
            for (Rechten->First(); !Rechten->Eof(); Rechten->Next()) {
                const int mark = held.contains(Rechten->FieldByName(QStringLiteral("Ident")).AsInteger()) ? 1 : 0;
                // Rows that are already right are not touched. With stored rights 3 and 7, an
                // unmarked 3 is set, a marked 5 is cleared and a marked 7 is skipped.
                if (Rechten->FieldByName(QStringLiteral("Sel")).AsInteger() == mark) continue;
                Rechten->Edit();
                // Sel is not part of the index Sort;Nr, so posting it leaves the row in its place
                // and the walk neither skips nor repeats rows.
                Rechten->FieldByName(QStringLiteral("Sel")).SetValue(mark);
                Rechten->Post();
            }
            if (Rechten->BookmarkValid(at)) Rechten->GotoBookmark(at);
            else Rechten->First();
        } catch (const std::exception& e) {
            RechtenLog(QStringLiteral("TFrRechtInstel.LoadRolRecht"), RechtenWhat(e));
        }
        Rechten->EnableControls();
    }
    // From here on the marks belong to this role. SetRolRecht and TFrRechten use CurrentRol to
    // know for which role a later save is meant, also when the selected row has moved on.
    CurrentRol = Rol;
    Changed = false;
}

// Reads by row number instead of moving the cursor, so the current row stays put. Only rows that
// pass the filter are counted, which is why SaveRolRecht switches the filter off before calling
// this.
QSet<int> TFrRechtInstel::Marked() const {
    QSet<int> marked;
    if (!Rechten->Active()) return marked;
    for (int row = 0; row < Rechten->VisibleRowCount(); ++row)
        if (Rechten->CellValue(row, Rechten->FieldIndex(QStringLiteral("Sel"))).toInt() != 0)
            marked.insert(Rechten->CellValue(row, Rechten->FieldIndex(QStringLiteral("Ident"))).toInt());
    return marked;
}

// Asks whether to save and writes the difference between the marks and the stored rights. True
// means nothing is left to settle, also when there was no change or the user declined; false is
// returned only when the write failed.
bool TFrRechtInstel::SaveRolRecht(int Rol) {
    if (!Changed) return true;
    Changed = false;  // also on No: the marks are discarded
    if (Rol <= 0 || !FData || !Rechten->Active()) return true;
    // Every answer but 6 ends here without writing. The question is put before the transaction
    // begins, so the role row is not locked while a dialog waits for the user.
    if (FMess->Message(kSaveAsk, 3, 1) != 6) return true;
    BindQueries();
    // The whole list, also rows a search filter hides.
    const QString filter = Rechten->Filter();
    const bool filtered = Rechten->Filtered();
    Rechten->SetFiltered(false);
    const QSet<int> wanted = Marked();
    Rechten->SetFilter(filter);
    Rechten->SetFiltered(filtered);

    const db::Params rolParam{{QStringLiteral("Rol"), Rol}};
    const int failsBefore = FData->FailCount();
    auto check = [&] {
        if (FData->FailCount() != failsBefore) throw StepFailed{};
    };
    bool saved = false;
    try {
        db::Transaction transaction(FData->DBConnection);
        // The role row's lock makes two workstations saving one role take turns, and a role that
        // another workstation deleted gets no rights.
        const bool exists =
            FData->SetSQL(*QRolRecht, QStringLiteral("Select Ident from rol where Ident=:Rol for update"), rolParam);
        check();
        if (exists) {
            // The stored rights are read again under the lock instead of being remembered from
            // loading, as another workstation may have changed them since. With 2 and 5 stored and
            // 5 and 9 marked, 2 is deleted, 9 is inserted and 5 is left alone.
            QSet<int> held;
            if (FData->SetSQL(*QRolRecht, QStringLiteral("Select * from rol_rechten where Rol_Id=:Rol"), rolParam)) {
                for (QRolRecht->First(); !QRolRecht->Eof(); QRolRecht->Next())
                    held.insert(QRolRecht->FieldByName(QStringLiteral("Rechten_Id")).AsInteger());
            }
            // A failed read would leave held empty, and every marked right would then be inserted
            // again, including those already stored.
            check();
            for (int recht : held) {
                if (wanted.contains(recht)) continue;
                FData->WriteQuery(QStringLiteral("Delete from rol_rechten where Rol_Id=:Rol and Rechten_Id=:Recht"),
                                  {{QStringLiteral("Rol"), Rol}, {QStringLiteral("Recht"), recht}});
                check();
            }
            for (int recht : wanted) {
                if (held.contains(recht)) continue;
                FData->WriteQuery(QStringLiteral("Insert into rol_rechten (Rol_Id, Rechten_Id) values (:Rol, :Recht)"),
                                  {{QStringLiteral("Rol"), Rol}, {QStringLiteral("Recht"), recht}});
                check();
            }
        }
        transaction.Commit();
        saved = true;
    } catch (const StepFailed&) {
    } catch (const std::exception& e) {
        RechtenLog(QStringLiteral("TFrRechtInstel.SaveRolRecht"), RechtenWhat(e));
    }
    if (!saved) {
        FMess->Message(kSaveFailed, 1);
        // Show what is stored, not marks that were never written.
        if (CurrentRol == Rol) LoadRolRecht(Rol);
    }
    return saved;
}

// The order matters: loading overwrites the marks and clears Changed, so the old role has to be
// settled first. The switch goes on whatever the outcome of the save.
void TFrRechtInstel::SetRolRecht(int RolId) {
    SaveRolRecht(CurrentRol);
    LoadRolRecht(RolId);
}

// Changes the current row only and leaves Changed to the caller.
void TFrRechtInstel::SetMark(bool on) {
    Rechten->Edit();
    Rechten->FieldByName(QStringLiteral("Sel")).SetValue(on ? 1 : 0);
    Rechten->Post();
}

void TFrRechtInstel::ToggleCurrent() {
    if (!Rechten->Active() || Rechten->IsEmpty()) return;
    SetMark(Rechten->FieldByName(QStringLiteral("Sel")).AsInteger() == 0);
    Changed = true;
}

void TFrRechtInstel::SelectAll(bool on) {
    if (!Rechten->Active()) return;
    // The walk ends past the last row; the bookmark brings the user back to where he was.
    const db::Bookmark at = Rechten->GetBookmark();
    Rechten->DisableControls();
    for (Rechten->First(); !Rechten->Eof(); Rechten->Next()) SetMark(on);
    if (Rechten->BookmarkValid(at)) Rechten->GotoBookmark(at);
    Rechten->EnableControls();
    Changed = true;
}

// ---------------------------------------------------------------------------------------------
// TFrRechten

TFrRechten::TFrRechten(QWidget* parent) : ui::Frame(parent) {
    setObjectName(QStringLiteral("TFrRechten"));
    QRol = new db::Query(this);
    QRol->setObjectName(QStringLiteral("QRol"));
    DSRol.SetDataSet(QRol);

    auto* left = new QWidget(this);
    FrSearch = new TFrSearch(left);
    Grid = new ui::DBGrid(left);
    Grid->setObjectName(QStringLiteral("GridRol"));
    Grid->SetDataSource(&DSRol);
    Grid->AddColumn(QStringLiteral("Nr"), QStringLiteral("Nr."), 40);
    Grid->AddColumn(QStringLiteral("Naam"), QStringLiteral("Rol"), 140);
    Grid->AddColumn(QStringLiteral("Oms"), QStringLiteral("Beschrijving"),
                    160);
    Grid->FitColumns();
    FrSearch->AttachGrid(Grid);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(FrSearch);
    leftLayout->addWidget(Grid);

    FrRechtInstel = new TFrRechtInstel(this);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(FrRechtInstel);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    PopupMenu = new QMenu(this);
    AAdd = PopupMenu->addAction(QStringLiteral("Rol toevoegen"), this, [this] { AddRol(); });
    ACopy = PopupMenu->addAction(QStringLiteral("Rol kopieren"), this, [this] { CopyRol(); });
    AEdit = PopupMenu->addAction(QStringLiteral("Rol wijzigen"), this, [this] { EditRol(); });
    ADelete = PopupMenu->addAction(QStringLiteral("Rol verwijderen"), this, [this] { DeleteRol(); });
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu->popup(Grid->viewport()->mapToGlobal(p)); });
    connect(Grid, &ui::DBGrid::rowDoubleClicked, this, [this] { EditRol(); });
    // Every move in the role list comes in through this signal; RolChanged decides which of them
    // load other rights.
    connect(QRol, &db::Dataset::rowChanged, this, [this] { RolChanged(); });
}

void TFrRechten::OnInit() {
    Bind(QRol);
    FrRechtInstel->Init();
}

// 0 stands for no role: LoadRolRecht then shows no rights and SaveRolRecht writes nothing.
int TFrRechten::CurrentRolId() const {
    if (!QRol->Active() || QRol->IsEmpty()) return 0;
    return QRol->FieldByName(QStringLiteral("Ident")).AsInteger();
}

void TFrRechten::OnActivate(bool active) {
    if (active) {
        // Opening the query moves its row, and each move would reach RolChanged. They are held
        // back so that the rights are loaded once, by the Activate call below.
        quiet_ = true;
        if (FData) FData->SetSQL(*QRol, QStringLiteral("Select * from rol order by Nr, Naam"));
        quiet_ = false;
        FrRechtInstel->Activate(true, CurrentRolId());
    } else {
        // Passes the role the marks were loaded for rather than the selected row, so a save cannot
        // write them to another role.
        FrRechtInstel->Activate(false, FrRechtInstel->CurrentRol);
        QRol->Close();
    }
}

// Moves are ignored while the list is being opened or a row is being edited; the role actions
// therefore call this again when they are done. Going from role 4 to 7 asks about the marks of 4
// and loads those of 7. A refresh that ends on the same role changes nothing and keeps unsaved
// marks.
void TFrRechten::RolChanged() {
    if (quiet_ || !Active() || QRol->InEditMode()) return;
    const int rol = CurrentRolId();
    if (rol != FrRechtInstel->CurrentRol) FrRechtInstel->SetRolRecht(rol);
}

void TFrRechten::AddRol() {
    if (!QRol->Active()) return;
    if (!FEditRol) FEditRol = new TFEditRol;
    // The search is halted while the dialog inserts and refreshes, and resumed afterwards with
    // Ident as the key field.
    FrSearch->Stop();
    FEditRol->Insert(*QRol);
    FrSearch->ReStart(QStringLiteral("Ident"));
    RolChanged();
}

void TFrRechten::CopyRol() {
    if (!QRol->Active()) return;
    if (!FEditRol) FEditRol = new TFEditRol;
    // The copy takes the stored rights: marks not yet saved are asked about first.
    FrRechtInstel->SaveRolRecht(FrRechtInstel->CurrentRol);
    const int copy = FEditRol->CopyRolId(*QRol);
    if (copy == 0) return;
    try {
        // The copy was written outside this query, so it must be refreshed before Locate can find
        // the new row.
        QRol->Refresh();
        QRol->Locate(QStringLiteral("Ident"), copy);
    } catch (const std::exception& e) {
        RechtenLog(QStringLiteral("TFrRechten.CopyRol"), RechtenWhat(e));
    }
    // Does nothing when Locate has already switched the rights; it catches the cases where the
    // signal was ignored or the refresh failed.
    RolChanged();
}

void TFrRechten::EditRol() {
    if (!QRol->Active()) return;
    if (!FEditRol) FEditRol = new TFEditRol;
    FEditRol->Edit(*QRol);
    RolChanged();
}

void TFrRechten::DeleteRol() {
    if (!QRol->Active() || QRol->IsEmpty()) return;
    if (!FEditRol) FEditRol = new TFEditRol;
    // Marks of the role are settled before it may go, so no save can follow for a deleted role.
    FrRechtInstel->SaveRolRecht(FrRechtInstel->CurrentRol);
    FEditRol->Delete(*QRol);
    // After a delete this loads the rights of the row that is now current, or clears the marks
    // when no role is left. After a refusal the role is unchanged and nothing is reloaded.
    RolChanged();
}

// ---------------------------------------------------------------------------------------------
// TFRechten

TFRechten::TFRechten(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("TFRechten"));
    setWindowTitle(QStringLiteral("Rechten instellingen"));
    // An empty place for the rights frame, which Start makes on first use, so that building the
    // window itself runs no queries.
    host_ = new QWidget(this);
    auto* hostLayout = new QVBoxLayout(host_);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    BClose = new QPushButton(QStringLiteral("Sluiten"), this);
    BClose->setObjectName(QStringLiteral("BClose"));
    BHelp = new QPushButton(QStringLiteral("Help"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    // Keeps Help from becoming the button that Enter presses; together with the two Enter settings
    // below, Enter neither moves between fields nor closes the window.
    BHelp->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BHelp);
    buttons->addStretch();
    buttons->addWidget(BClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(host_, 1);
    layout->addLayout(buttons);
    SetCancelButton(BClose);
    SetEnterNavigation(false);
    SetEnterAccepts(false);
    ResizeWithinScreen(1100, 600);
    connect(BHelp, &QPushButton::clicked, this, [] {
        if (FHelp) FHelp->ShowHelp(QStringLiteral("Algemene_functies/Rechten_instellen"));
    });
}

// Shows the window and returns when it is closed. The frame is made and initialised once and
// reused, so later openings read the roles and marks anew but keep the list of rights.
void TFRechten::Start() {
    if (!FrRechten) {
        FrRechten = new TFrRechten(host_);
        host_->layout()->addWidget(FrRechten);
        FrRechten->Init();
    }
    FrRechten->Activate(true);
    ShowModal();
    // ShowModal has returned, so the window is closed by now; this is where unsaved marks of the
    // last role are asked about and the queries are closed.
    FrRechten->Activate(false);
}
