// The steps the generic record editors share: saving and removing with a refusal reported.
#include "core/ui/edit_common.h"
#include "core/ui/edit_post.h"

#include "core/data/data_module.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace editdlg {

namespace {

void Refused(db::Dataset& Q, const char* where, const QString& text, const std::exception& e) {
    if (Q.InEditMode()) {
        try {
            Q.Cancel();
        } catch (...) {
            // An AbortError of a BeforeCancel: the buffer stays, the refusal is still reported.
        }
    }
    // A conflict: the dataset has read the row again; the user hears why nothing was stored.
    const auto* conflict = dynamic_cast<const db::WriteConflict*>(&e);
    if (FData) FData->SysLog(1, QLatin1String(where) + (conflict ? conflict->Detail() : QString::fromUtf8(e.what())));
    if (FMess) FMess->Message(conflict ? text + u' ' + conflict->Message() : text, 1);
}

}  // namespace

QString NotSavedText(const std::exception& e) {
    const auto* conflict = dynamic_cast<const db::WriteConflict*>(&e);
    return conflict ? kNotSaved + u' ' + conflict->Message() : kNotSaved;
}

bool Save(db::Dataset& Q) {
    try {
        if (Q.InEditMode()) Q.Post();
        return true;
    } catch (const std::exception& e) {
        Refused(Q, "<TFEdit.Save>: ", kNotSaved, e);
        return false;
    }
}

QString RefusalText(const std::exception& e) {
    // The server's own words are English: they go to the log (the callers log e), never to the user.
    const QString other = QStringLiteral("De database heeft de wijziging geweigerd.");
    const auto* db = dynamic_cast<const db::DbError*>(&e);
    if (!db) return other;
    // Told in the user's words already, as changed or as deleted on another workstation.
    if (dynamic_cast<const db::WriteConflict*>(db)) return db->Message();
    if (db->IsConnectionLost()) return QStringLiteral("De verbinding met de database is verbroken.");
    if (db->IsDuplicateKey()) return QStringLiteral("Deze gegevens bestaan al.");
    // A trigger's own text is the reason as the administrator wrote it.
    if (db->Code() == 1644 || db->SqlState() == QLatin1String("45000")) return db->Message();
    switch (db->Code()) {
    case 1142:
    case 1143:
    case 1290:
        return QStringLiteral("U heeft geen rechten om dit op te slaan.");
    case 1205:
    case 1213:
        return QStringLiteral("De gegevens worden op dit moment op een andere werkplek gewijzigd.");
    case 1406:
        return QStringLiteral("Een van de teksten is te lang.");
    case 1451:
    case 1452:
        return QStringLiteral("De gegevens horen bij andere gegevens die niet (meer) bestaan of nog gebruikt worden.");
    case 1264:
    case 1690:
        return QStringLiteral("Een van de getallen is te groot of te klein.");
    case 1048:
    case 1364:
        return QStringLiteral("Een verplicht gegeven is niet ingevuld.");
    case 1265:
    case 1292:
    case 1366:
        return QStringLiteral("Een van de gegevens heeft geen geldige waarde.");
    case 3819:
    case 4025:
        return QStringLiteral("Een van de gegevens voldoet niet aan de regels van de database.");
    default:
        return other;
    }
}

bool PostKeepingInput(db::Dataset& Q) {
    if (!Q.InEditMode()) return true;
    try {
        Q.Post();
        return true;
    } catch (const std::exception& e) {
        if (FData) FData->SysLog(1, QStringLiteral("<TFEdit.Post>: ") + QString::fromUtf8(e.what()));
        if (FMess) FMess->Message(kNotSaved + u' ' + RefusalText(e), 1);
        return false;
    }
}

bool PostWithRecords(db::Dataset& Q, const char* where, const std::function<void()>& records, QString* refusal) {
    if (!FData) return false;
    const QString notRecorded = QStringLiteral("De historie of de melding kon niet worden vastgelegd.");
    bool recorded = true;
    try {
        db::Transaction transaction(FData->DBConnection);
        // The writers of history lines and notifications leave a failure to the log.
        const int fails = FData->FailCount();
        if (records) records();
        recorded = FData->FailCount() == fails;
        if (!recorded) throw db::DbError(notRecorded);
        if (Q.InEditMode()) Q.Post();
        transaction.Commit();
        FData->FlushDeferredLog();
        return true;
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<%1>: %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
        FData->FlushDeferredLog();
        if (refusal) *refusal = recorded ? RefusalText(e) : notRecorded;
        return false;
    }
}

bool Remove(db::Dataset& Q) {
    try {
        Q.Delete();
        return true;
    } catch (const std::exception& e) {
        Refused(Q, "<TFEdit.Delete>: ", kNotDeleted, e);
        return false;
    }
}

bool EditRow(db::DataSource& source, db::Dataset& Q, const std::function<bool()>& show) {
    if (!Q.Active() || Q.IsEmpty()) return false;
    Q.CheckBrowseMode();
    Attach attach(source, Q);
    Q.Edit();
    const bool accepted = show();
    if (accepted) {
        const QVariant id = Q.FieldByName(QStringLiteral("Ident")).Value();
        try {
            if (Q.InEditMode()) Q.Post();
        } catch (const db::WriteConflict& e) {
            // The dialog decided from the row as it was: the user opens it again on the row as
            // it is now (the dataset has read it again).
            Refused(Q, "<TFEdit.Post>: ", kNotSaved, e);
            Q.Refresh();
            if (!id.isNull()) Q.Locate(QStringLiteral("Ident"), id);
            return false;
        }
        Q.Refresh();
        if (!id.isNull()) Q.Locate(QStringLiteral("Ident"), id);
    } else if (Q.InEditMode()) {
        Q.Cancel();
    }
    return accepted;
}

bool InsertRow(db::Dataset& Q, const std::function<void(db::Dataset&)>& fill, const std::function<bool()>& edit) {
    Q.Append();
    try {
        if (fill) fill(Q);
    } catch (...) {
        Q.Cancel();
        throw;
    }
    if (!Save(Q)) return false;
    const db::Bookmark row = Q.GetBookmark();
    const bool accepted = edit();
    if (!accepted) {
        if (Q.InEditMode()) Q.Cancel();
        if (Q.BookmarkValid(row)) {
            Q.GotoBookmark(row);
            Remove(Q);
        }
    }
    return accepted;
}

bool ReadTypedAmount(QLineEdit* edit, std::optional<db::Currency>& amount) {
    amount.reset();
    try {
        const QString plain = ui::FieldLink::TypedNumberValue(edit->text());
        if (plain.isEmpty()) return true;
        amount = db::Currency::FromString(plain);
        return true;
    } catch (const ui::InputError& e) {
        if (FMess) FMess->Message(e.Message(), 1);
    } catch (const db::CurrencyError&) {
        if (FMess) FMess->Message(QLatin1Char('"') + edit->text().trimmed() + QStringLiteral("\" is geen geldig bedrag."), 1);
    }
    edit->setFocus();
    edit->selectAll();
    return false;
}

}  // namespace editdlg
