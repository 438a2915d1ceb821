// The descriptions of the seven service client lists and their statement.
#include "clients/lists/dienst_lijst.h"

#include "clients/dossier/fr_con_dienst.h"
#include "clients/dossier/fr_dienst.h"
#include "clients/dossier/fr_uwv_dienst.h"
#include "clients/dossier/fr_uwv_job_dienst.h"
#include "clients/lists/client_list_sql.h"

#include <QStringList>

namespace dienstlijst {

namespace {

// The status columns, left to right, with the service's column prefix and flag in the
// all-clients query.
struct StatusColumn {
    // The name of the finished text column, and the key by which Texts chooses the wording.
    const char* column;
    // Must equal the prefix used by the all-clients query, since "Status" is appended to it;
    // ListSql also compares it with the list's Prefix to recognise the list's own service.
    const char* prefix;
    const char* flag;
};
// ListSql emits one text column per entry in this order. Prefix and flag are read from the inner
// query, so each pair has to exist there.
const StatusColumn kColumns[] = {
    {"strOZL", "zin", "pZin"}, {"strOMD", "omd", "pOMD"}, {"strCon", "pgb", "pPGB"},       {"strJob", "job", "pJob"},
    {"strAlg", "alg", "pAlg"}, {"strUWV", "uwv", "pUWV"}, {"strUWVJob", "uwvjob", "pUWVJob"},
};

// The position is the status number, 0 'Intake' up to 4 'Beëindigd'; inserting a text in the
// middle would shift the meaning of stored statuses.
const QStringList kPlain{"Intake", "Aanvraag", "Afgewezen", "Actief", "Beëindigd"};

// Returns the texts of one column, indexed by status. OZL and OMD have a sixth text for status 5;
// the two UWV columns use their own wording unless the list asks for the plain one. ListSql and
// StatusText both take their words from here, which keeps them in step.
QStringList Texts(const TDienstLijst& d, const QString& column) {
    if (column == QLatin1String("strOZL") || column == QLatin1String("strOMD"))
        return kPlain + QStringList{QStringLiteral("Wachtlijst")};
    if (column == QLatin1String("strUWV") && !d.PlainUWVTexts)
        return {"Intake", "Opdracht", "Afgewezen", "Beschikking", "Gereed"};
    if (column == QLatin1String("strUWVJob") && !d.PlainUWVTexts)
        return {"Intake", "Aanvraag", "Afgewezen", "Beschikking", "Beeindigd"};
    return kPlain;
}

// Makes a text an SQL literal by doubling quotes inside it: a'b becomes 'a''b'.
QString Quoted(const QString& text) { return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// First name, prefix and surname of an employee joined by single blanks; empty without a row.
QString EmployeeName(const QString& alias) {
    // The coalesce calls are needed because concat returns NULL as soon as one part is NULL. An
    // empty prefix leaves two blanks, which replace reduces to one, and trim removes the blank
    // left by a missing first name.
    return QStringLiteral("case when %1.Ident is null then '' else trim(replace(concat(coalesce(%1.Roepnaam, ''), ' ', "
                          "coalesce(%1.NaamTV, ''), ' ', %1.Naam), '  ', ' ')) end")
        .arg(alias);
}

// Each entry starts from the defaults that item sets, and the lines after it adjust l.last().
// Those lines must therefore stay between their own entry and the next append, or they would
// change another service.
QList<TDienstLijst> Make() {
    auto item = [](int product, const char* frame, const char* table, const char* flag, const char* name,
                   const char* caption, const char* label, const char* help, const char* alert, const char* hist) {
        TDienstLijst d;
        d.Product = product;
        d.FrameName = QString::fromUtf8(frame);
        d.Table = QString::fromUtf8(table);
        d.Flag = QString::fromUtf8(flag);
        // The table name doubles as column prefix; this is what lets ListSql match a list with its
        // entry in kColumns.
        d.Prefix = d.Table;
        d.Name = QString::fromUtf8(name);
        d.Caption = QString::fromUtf8(caption);
        d.Label = QString::fromUtf8(label);
        d.Help = QString::fromUtf8(help);
        d.AlertTitle = QString::fromUtf8(alert);
        d.HistText = QString::fromUtf8(hist);
        d.BackHint = QStringLiteral("Terug naar cliënten");
        d.EditCaption = QStringLiteral("Cliëntgegevens wijzigen");
        d.FaseAfterAdd = 0;
        d.PlanRow = false;
        d.GotoLog = false;
        d.MainOpdr = false;
        d.PlainUWVTexts = false;
        d.HideClIdent = false;
        d.Functies = true;
        d.ExtraColumn = Extra::None;
        // A service whose frame lives in a higher subsystem is found as that subsystem
        // registered it at start; without one the list opens no dossier.
        d.Member = [product](QWidget* parent) -> TFrDienst* {
            // Looked up when a frame is asked for, not when the list is made, so a subsystem may
            // register after the first call of All. The result may be null, and a caller has to
            // allow for that.
            const DossierMemberFactory* made = FindDossierMember(product);
            return made ? (*made)(parent) : nullptr;
        };
        return d;
    };
    QList<TDienstLijst> l;
    // The first argument is the product number by which alerts and ForProduct find a service. It
    // is independent of the position: the entries run 0, 6, 1, 2, 7, 3, 5.
    l << item(0, "FrOZL", "zin", "pZin", "OZL", " OZL-Cliënten", "OZL (WMO/JW)",
              "Zelt:_WMO_-_Jeugdzorg/Ondersteuning_Zelfstandig_Leven_(OZL)", "Signaleringen OZL-Client: ",
              "Cliënt is verwijderd uit de dienst 'OZL'.");
    l.last().FaseAfterAdd = 7;
    // MainOpdr makes ListSql read s.Main_Opdr_Id, so it may be set only for a service whose table
    // has that column.
    l.last().PlanRow = l.last().GotoLog = l.last().MainOpdr = true;
    l.last().EditCaption = QStringLiteral("Clientgegevens wijzigen");
    // Replaces the registered lookup from item, since this frame's class is known here. The
    // entries for Jobcoaching and Traject keep the lookup.
    l.last().Member = [](QWidget* parent) -> TFrDienst* { return new TFrOZLDienst(parent); };

    l << item(6, "FrOMD", "omd", "pOMD", "OMD", " OMD-Cliënten", "OMD (WMO/JW)",
              "Zelt:_WMO_-_Jeugdzorg/Ondersteuning_Maatschappelijke_Deelname_(OMD)", "Signaleringen OMD-Client: ",
              "Cliënt is verwijderd uit de dienst 'OMD'.");
    l.last().FaseAfterAdd = 7;
    l.last().PlanRow = l.last().GotoLog = l.last().MainOpdr = true;
    l.last().Member = [](QWidget* parent) -> TFrDienst* { return new TFrOMDDienst(parent); };

    l << item(1, "FrCon", "pgb", "pPGB", "Contract", " Contract-Cliënten", "Contract",
              "Zelt:_Contracten_(PGB,_Onder_aanneming)", "Signaleringen Con-Client: ",
              "Cliënt is verwijderd uit de dienst 'Contract'.");
    l.last().PlanRow = true;
    // Selects the additional column that ListSql appends for this list, here the contract type.
    l.last().ExtraColumn = Extra::ConType;
    l.last().Member = [](QWidget* parent) -> TFrDienst* { return new TFrConDienst(parent); };

    l << item(2, "FrJob", "job", "pJob", "Jobcoaching", " Job coaching-Cliënten", "Job coaching", "Zelt:_Jobcoaching",
              "Signaleringen Job-Client: ", "Cliënt is verwijderd uit de dienst \"Jobcoaching\".");
    // With PlainUWVTexts the UWV columns in this list read 'Aanvraag' and 'Actief' for 1 and 3
    // instead of 'Opdracht' or 'Beschikking'.
    l.last().PlainUWVTexts = l.last().HideClIdent = true;
    l.last().Functies = false;

    l << item(7, "FrAlg", "alg", "pAlg", "Traject", " Traject-Cliënten", "Algemeen traject", "Zelt:_Algemeen_traject",
              "Signaleringen Traject-Client: ", "Cliënt is verwijderd uit de dienst 'Algemeen traject'.");
    l.last().MainOpdr = true;
    l.last().ExtraColumn = Extra::TrajectOms;

    l << item(3, "FrUWV", "uwv", "pUWV", "UWV", " UWV Re-integratie cliënten", "UWV Re-integratie",
              "Zelt:_UWV_re-integratie", "Signaleringen UWV-Client: ",
              "Cliënt is verwijderd uit de dienst 'UWV Reintegratie'.");
    l.last().ExtraColumn = Extra::Ordernrs;
    l.last().Member = [](QWidget* parent) -> TFrDienst* { return new TFrUWVDienst(parent); };

    l << item(5, "FrUWVJob", "uwvjob", "pUWVJob", "UWV Jobcoaching", " UWV job coaching-Cliënten", "UWV jobcoaching",
              "Zelt:_UWV_jobcoaching", "Signaleringen UWVJob-Client: ",
              "Cliënt is verwijderd uit de dienst 'UWV Jobcoaching'.");
    l.last().BackHint = QStringLiteral("Terug");
    l.last().Member = [](QWidget* parent) -> TFrDienst* { return new TFrUWVJobDienst(parent); };
    return l;
}

}  // namespace

const QList<TDienstLijst>& All() {
    // Built at the first call and kept for the rest of the run, so the pointers ForProduct returns
    // into it stay valid.
    static const QList<TDienstLijst> lists = Make();
    return lists;
}

// Searches by product number, not by position; an unknown number gives null, which the caller must
// check.
const TDienstLijst* ForProduct(int Product) {
    for (const TDienstLijst& d : All())
        if (d.Product == Product) return &d;
    return nullptr;
}

QString StatusText(const TDienstLijst& d, const QString& column, int status) {
    // A status outside the list gives an empty text. Status 3 gives the fixed word here; the check
    // for a running indication exists only in ListSql.
    return Texts(d, column).value(status);
}

// The alias a is the derived table in ListSql, so these clauses fit that statement. Value 1 and
// unknown values fall to the surname order; the other orders use the surname to settle equal keys.
QString OrderSql(int sortType) {
    switch (sortType) {
    case 0: return QStringLiteral("order by a.RoepNaam, a.AchterNaam");
    case 2: return QStringLiteral("order by a.Kenmerk, a.AchterNaam");
    case 3: return QStringLiteral("order by a.Kenmerk2, a.AchterNaam");
    default: return QStringLiteral("order by ") + clientlist::SurnameOrderSql(QStringLiteral("a"));
    }
}

// Wraps the all-clients query as derived table a and joins the list's own service table as s. The
// region condition lands inside the inner query, so it has to use that query's aliases such as cl,
// whereas the order is applied outside and uses a.
QString ListSql(const TDienstLijst& d, const QString& regionCondition, const QString& order) {
    // The all-clients query gives every service's status and the project text; this list adds
    // its own service row, its status texts, alert marker, commissioner and responsibles.
    const QString inner = clientlist::AllServicesSql(
        QStringLiteral("where cl.Active=1 and cl.%1<>0 and %2").arg(d.Flag, regionCondition), QString());
    // Of the status texts only strPPT is taken over from the inner query; the seven service
    // columns are built again below with this list's wording.
    QStringList cols{QStringLiteral(
        "a.clIdent, a.clName, a.GebDatum, a.BSN, a.Kenmerk, a.Kenmerk2, a.Regio, a.Regio_Id, a.email as eMail, "
        "a.Mailing, a.RoepNaam, a.AchterNaam, a.AchterNaamTV, a.EMailContactPers, a.Ouder1EMail, a.Ouder2EMail, "
        "a.pZin, a.pOMD, a.pPGB, a.pJob, a.pAlg, a.pUWV, a.pUWVJob, a.pPPT, a.strPPT")};
    // The own service's fields appear under their plain names, so a reader needs no prefix and can
    // treat the seven lists alike.
    cols << QStringLiteral("s.Status");
    for (int n = 1; n <= 5; ++n) cols << QStringLiteral("s.Verantw%1_Id").arg(n);
    cols << QStringLiteral("s.Vervanger");
    for (int n = 2; n <= 5; ++n) cols << QStringLiteral("s.Vervanger%1").arg(n);
    for (int n = 1; n <= 3; ++n) cols << QStringLiteral("s.Team%1_Id").arg(n);

    // Compared inclusively, so an indication counts on its first and last day; deleted ones do not
    // count. It refers to a.clIdent and is evaluated for each client.
    const QString current = QStringLiteral(
        "exists (select 1 from indhistory ih where ih.Client_Id=a.clIdent and ih.Deleted=0 and "
        "curdate() between ih.BeginDate and ih.EndDate)");
    for (const StatusColumn& c : kColumns) {
        const QString column = QLatin1String(c.column);
        const QStringList texts = Texts(d, column);
        QString e = QStringLiteral("case when a.%1<>0 then case a.%2Status").arg(QLatin1String(c.flag), QLatin1String(c.prefix));
        // The index is the status code. For strOZL the expression starts as "case when a.pZin<>0
        // then case a.zinStatus when 0 then 'Intake'", and the final "end end" closes both levels;
        // a client without the service gets NULL.
        for (int s = 0; s < texts.size(); ++s) {
            QString text = Quoted(texts[s]);
            // The list's own service: active without an indication running today.
            if (s == 3 && c.prefix == d.Prefix && (d.Product == 0 || d.Product == 6))
                text = QStringLiteral("if(%1, 'Actief', 'Geen ind.')").arg(current);
            e += QStringLiteral(" when %1 then %2").arg(s).arg(text);
        }
        cols << e + QStringLiteral(" end end as ") + column;
    }
    // Looks at alerts of this product alone, whereas the marker in the inner query covers several
    // services. No rows gives an empty text, one set alert '!', and only cleared ones '-'.
    cols << QStringLiteral(
                "(select case when count(*)=0 then '' when max(al.Alert<>0)=1 then '!' else '-' end from alerts al "
                "where al.Source_Id=a.clIdent and al.Product=%1) as AlertStr")
                .arg(d.Product);
    // The column exists in every list, empty where the service has no commissioner, so readers can
    // rely on it. The coalesce covers a client whose commissioner is not found.
    cols << (d.MainOpdr ? QStringLiteral("coalesce(op.Naam, '') as OpdrNaam") : QStringLiteral("'' as OpdrNaam"));
    // m1 and m2 are the employee joins added at the end of the statement, for the first and second
    // responsible.
    cols << EmployeeName(QStringLiteral("m1")) + QStringLiteral(" as LongName");
    cols << EmployeeName(QStringLiteral("m2")) + QStringLiteral(" as LongName2");
    switch (d.ExtraColumn) {
    case Extra::ConType:
        // Takes the indication running today with the highest Ident. Both a missing indication and
        // a ContractType other than 0 or 1 yield NULL, which becomes '---'.
        cols << QStringLiteral(
            "coalesce((select case ih.ContractType when 0 then 'PGB' when 1 then 'OA' end from indhistory ih "
            "where ih.Client_Id=a.clIdent and ih.Deleted=0 and ih.ZinPGB=1 and curdate() between ih.BeginDate and "
            "ih.EndDate order by ih.Ident desc limit 1), '---') as strConType");
        break;
    case Extra::TrajectOms:
        // The trajectory with the latest begin date counts, and the higher Ident on equal dates.
        // No trajectory, or a kind that is not found, gives an empty text.
        cols << QStringLiteral(
            "coalesce((select so.Oms from algtraject t left join alg_soort so on so.Ident=t.Soort_Id "
            "where t.Client_Id=a.clIdent order by t.BeginDate desc, t.Ident desc limit 1), '') as TrajectOms");
        break;
    case Extra::Ordernrs:
        // Every trajectory once, the newest assignment first.
        cols << QStringLiteral(
            "coalesce(left((select group_concat(t.OrderNr order by t.OpdrachtDate desc, t.Ident desc separator ', ') "
            "from uwvtraject t where t.Client_Id=a.clIdent and t.OrderNr<>''), 255), '') as Ordernrs");
        break;
    case Extra::None: break;
    }

    // The arg call applies to the last literal alone, so percent signs in the inner query or the
    // columns are not taken for placeholders. The join with s is an inner one: a client flagged
    // for the service but without a row in its table is not listed.
    QString sql = QStringLiteral("select ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" from (") + inner +
                  QStringLiteral(") a join %1 s on s.Client_Id=a.clIdent").arg(d.Table);
    // A missing or deleted first responsible leaves the client listed, with an empty name.
    sql += QStringLiteral(" left join medewerkers m1 on m1.Ident=s.Verantw1_Id");
    sql += QStringLiteral(" left join medewerkers m2 on m2.Ident=s.Verantw2_Id");
    // Tied to the same flag as the OpdrNaam column above; op may be selected only when this join
    // is present.
    if (d.MainOpdr) sql += QStringLiteral(" left join opdrachtgevers op on op.Ident=s.Main_Opdr_Id");
    // An empty order leaves the clause out, and the rows then come in no guaranteed order.
    if (!order.isEmpty()) sql += QLatin1Char(' ') + order;
    return sql;
}

}  // namespace dienstlijst
