// TFEditUWVJob_Rapport: the assessment statistics of a period and their editing.
#include "uwv/uwv_beoordeling_rap.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/ui/edit_memo.h"
#include "core/data/mess.h"
#include "core/ui/sel_dates.h"
#include "core/procs/select_regio.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_date_edit.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/format.h"
#include "hours/uwv_kind.h"

#include <QDateTime>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Counts the signed jobcoach assessments of a period into one report row and lets the user edit
// that row's name, date, conclusion and actions. Insert asks for the period, posts a row holding
// it and calls BuildReport, which feeds the selected assessments to AssessmentStats::Add and has
// Write put the totals into the row. The counter tables tie the stored position of an answer to a
// report column, so they have to follow the answer order of the questionnaires. The report's
// dataset comes from the caller and is reached through DS, which Insert and Edit set first.
TFEditUWVJob_Rapport* FEditUWVJob_Rapport = nullptr;

TFEditUWVJob_Rapport& EditUWVJob_Rapport() {
    if (!FEditUWVJob_Rapport) FEditUWVJob_Rapport = new TFEditUWVJob_Rapport;
    return *FEditUWVJob_Rapport;
}

namespace uwv {

namespace {

const QChar kCR = QChar(13);

// A column that is missing reads like a null one, as an empty string, so an assessment without a
// matching trajectory can still be listed.
QString UwvBeoordelingRapStr(const db::Dataset& Row, const char* Column) {
    const db::Field* f = Row.FindField(QLatin1String(Column));
    return f && !f->IsNull() ? f->AsString() : QString();
}
double UwvBeoordelingRapNum(const db::Dataset& Row, const char* Column) {
    const db::Field* f = Row.FindField(QLatin1String(Column));
    return f && !f->IsNull() ? f->AsFloat() : 0;
}
QString DateText(const db::Dataset& Row, const char* Column) {
    const db::Field* f = Row.FindField(QLatin1String(Column));
    return f && !f->IsNull() ? f->AsDate().toString(QStringLiteral("dd-MM-yyyy")) : QString();
}
// Null, an invalid date and db::NoDate() all count as unsigned, and Add then leaves that
// questionnaire out altogether.
bool SignedOn(const db::Dataset& Row, const char* Column) {
    const db::Field* f = Row.FindField(QLatin1String(Column));
    if (!f || f->IsNull()) return false;
    const QDate d = f->AsDate();
    return d.isValid() && d != db::NoDate();
}

}  // namespace

// Add picks these by index, so their order is fixed. Within a question the counters follow the
// stored position: a 1 in wnGesprek goes to WN_Gesprek_Ja.
const QVector<AnswerCounters>& EmployeeCounters() {
    static const QVector<AnswerCounters> t{
        {"wnJcBegeleiding", {"WN_Begeleiding_Nee", "WN_Begeleiding_Bijna", "WN_Begeleiding_Ja"}},
        {"wnJcBereikbaarheid", {"WN_Bereikbaar_Nee", "WN_Bereikbaar_Bijna", "WN_Bereikbaar_Ja"}},
        {"wnNaarhetzin", {"WN_Zin_Nee", "WN_Zin_Bijna", "WN_Zin_Ja"}},
        {"wnGesprek", {"WN_Gesprek_Nee", "WN_Gesprek_Ja"}},
    };
    return t;
}

// Add relies on this order: 0 illness, 1 functioning, 2 to 6 the opinions, 7 to 10 the attention
// questions, 11 further support, 12 the talk. A question put in between moves the later ones, and
// the last would no longer be counted.
const QVector<AnswerCounters>& EmployerCounters() {
    static const QVector<AnswerCounters> t = [] {
        QVector<AnswerCounters> v{
            {"wgWnZiek", {"WG_Ziek_Nee", "WG_Ziek_Ja"}},
            {"wgWnFunct", {"WG_Functioneren_Nee", "WG_Functioneren_Enigszins", "WG_Functioneren_Ja", "WG_Functioneren_Boven"}},
        };
        static const char* const four[][5] = {
            {"wgJcWnContact", "WGMening_ContactWN_Onv", "WGMening_ContactWN_Matig", "WGMening_ContactWN_Vol", "WGMening_ContactWN_Goed"},
            {"wgJcWgContact", "WGMening_Contact_Onv", "WGMening_Contact_Matig", "WGMening_Contact_Vol", "WGMening_Contact_Goed"},
            {"wgJcBereikbaar", "WGMening_Bereikbaar_Onv", "WGMening_Bereikbaar_Matig", "WGMening_Bereikbaar_Vol", "WGMening_Bereikbaar_Goed"},
            {"wgJcBezoek", "WGMening_Bezoek_Onv", "WGMening_Bezoek_Matig", "WGMening_Bezoek_Vol", "WGMening_Bezoek_Goed"},
            {"wgJcBejegening", "WGMening_Bejegening_Onv", "WGMening_Bejegening_Matig", "WGMening_Bejegening_Vol", "WGMening_Bejegening_Goed"},
            {"wgJcWnPersOntw", "WGAandacht_Ontwikkeling_Onv", "WGAandacht_Ontwikkeling_Matig", "WGAandacht_Ontwikkeling_Vol",
             "WGAandacht_Ontwikkeling_Goed"},
            {"wgJcWnVaardigheden", "WGAandacht_Vaardigheid_Onv", "WGAandacht_Vaardigheid_Matig", "WGAandacht_Vaardigheid_Vol",
             "WGAandacht_Vaardigheid_Goed"},
            {"wgJcWerkomgeving", "WGAandacht_Omgeving_Onv", "WGAandacht_Omgeving_Matig", "WGAandacht_Omgeving_Vol",
             "WGAandacht_Omgeving_Goed"},
            {"wgJcLoopbaan", "WGAandacht_Loopbaan_Onv", "WGAandacht_Loopbaan_Matig", "WGAandacht_Loopbaan_Vol",
             "WGAandacht_Loopbaan_Goed"},
        };
        // Element 0 is the questionnaire's column, 1 to 4 are the counters for the stored
        // positions 0 to 3.
        for (const auto& q : four) v.append({q[0], {q[1], q[2], q[3], q[4]}});
        v.append({"wgOnderst", {"WG_Ondersteuning_Nee", "WG_Ondersteuning_JaMinder", "WG_Ondersteuning_JaGelijk",
                                "WG_Ondersteuning_JaMeer"}});
        v.append({"wgGesprek", {"WG_Gesprek_Nee", "WG_Gesprek_Ja"}});
        return v;
    }();
    return t;
}

// Bucket k holds the grades from k - 1 up to but not including k; bucket 10 takes 9 up to and
// including 10. So 6.9 gives 7, while 7 and 7.5 give 8. Outside 0 to 10 the result is 0, which Add
// takes as no bucket.
int GradeBucket(double g) {
    if (g < 0 || g > 10) return 0;
    if (g >= 9) return 10;
    for (int k = 1; k <= 9; ++k)
        if (g >= k - 1 && g < k) return k;
    return 0;
}

QString Grade1(double Value) { return ui::FormatFloat(QStringLiteral("##0.0"), Value); }

// An empty explanation adds nothing, not even blank lines. The separators come before the text,
// also before the first, so a filled collection starts with two of them.
void AppendExplanation(QString& Collection, const QString& Explanation) {
    if (Explanation.isEmpty()) return;
    Collection += kCR;
    Collection += kCR;
    Collection += Explanation;
}

// The stored position is the index into the counters: 2 in wgWnFunct raises WG_Functioneren_Ja.
// Null raises nothing, so the counters of a question can add up to less than the number of signed
// questionnaires.
void AssessmentStats::Answer(const db::Dataset& Row, const AnswerCounters& Question) {
    const db::Field* f = Row.FindField(QLatin1String(Question.source));
    if (!f || f->IsNull()) return;
    const int v = f->AsInteger();
    // -1 is "nothing selected": counted nowhere.
    if (v >= 0 && v < Question.counters.size()) Inc(QLatin1String(Question.counters[v]));
}

void AssessmentStats::Explain(const db::Dataset& Row, const char* Source, const char* Collection) {
    // Lower-casing makes different spellings of a column collect in one text. The entry is made
    // even when the explanation is empty, and Write then stores an empty string.
    QString& c = texts_[QString::fromLatin1(Collection).toLower()];
    AppendExplanation(c, UwvBeoordelingRapStr(Row, Source));
}

// The two halves of a row are judged apart, each by its own signature date: a row signed by the
// employee alone counts in the WN columns and leaves the WG ones as they were.
void AssessmentStats::Add(const db::Dataset& Row, const QString& ClientName) {
    const auto& wn = EmployeeCounters();
    const auto& wg = EmployerCounters();
    if (SignedOn(Row, "wnHandtekeningDate")) {
        Inc(QStringLiteral("WN_Aantal"));
        Answer(Row, wn[0]);
        Explain(Row, "wnJcBegeleidingToelichting", "WN_Begeleiding_Toelichting");
        Answer(Row, wn[1]);
        Explain(Row, "wnJcBereikbaarheidToelichting", "WN_Bereikbaar_Toelichting");
        // WNers and WNCijfers both gain a line for each signed questionnaire, so a client and the
        // grade given stand at the same line number in the two texts.
        Append(QStringLiteral("WNers"), ClientName + QStringLiteral("    (") + UwvBeoordelingRapStr(Row, "Aanvraagnummer") + QStringLiteral(":   ") +
                                            DateText(Row, "BeschikkingStart") + QStringLiteral("   t/m   ") +
                                            DateText(Row, "BeschikkingEind") + QStringLiteral(")") + kCR);
        const double grade = UwvBeoordelingRapNum(Row, "wnJcCijfer");
        Append(QStringLiteral("WNCijfers"), Grade1(grade) + kCR);
        // A grade of 7.5 adds a line to the list, raises WN_8 and adds 7.5 to the sum; a grade
        // outside 0 to 10 skips only the counter.
        if (const int k = GradeBucket(grade)) Inc(QStringLiteral("WN_%1").arg(k));
        wnSum_ += grade;
        Explain(Row, "wnJcCijferToelichting", "WN_Toelichting");
        Answer(Row, wn[2]);
        Explain(Row, "wnNaarhetzinToelichting", "WN_Zin_Toelichting");
        Answer(Row, wn[3]);
    }
    if (SignedOn(Row, "wgHandtekeningDate")) {
        Inc(QStringLiteral("WG_Aantal"));
        Answer(Row, wg[0]);
        Explain(Row, "wgWnZiekToelichting", "WG_Ziek_Toelichting");
        Answer(Row, wg[1]);
        Explain(Row, "wgWnFunctToelichting", "WG_Functioneren_Toelichting");
        // Indexes 2 to 6 are the opinions, which share the explanation after them; 7 to 10 do the
        // same for the attention questions.
        for (int i = 2; i < 7; ++i) Answer(Row, wg[i]);
        Explain(Row, "wgJcMeningToelichting", "WGMening_Toelichting");
        for (int i = 7; i < 11; ++i) Answer(Row, wg[i]);
        Explain(Row, "wgJcAandachtToelichting", "WGAandacht_Toelichting");
        // An employer without a name still takes its line, so names and grades stay aligned.
        Append(QStringLiteral("WGers"), UwvBeoordelingRapStr(Row, "WgNaam") + kCR);
        const double grade = UwvBeoordelingRapNum(Row, "wgJcCijfer");
        Append(QStringLiteral("WGCijfers"), Grade1(grade) + kCR);
        if (const int k = GradeBucket(grade)) Inc(QStringLiteral("wg_%1").arg(k));
        wgSum_ += grade;
        Explain(Row, "wgJcToelichting", "wg_Toelichting");
        Answer(Row, wg[11]);
        Explain(Row, "wgOnderstToelichting", "WG_Ondersteuning_Toelichting");
        Answer(Row, wg[12]);
    }
}

// Divides by the number of signed questionnaires, which Add raises together with the sum: grades 7
// and 8 give 15 / 2 = 7.5. With none signed the result is 0 and nothing is divided.
double AssessmentStats::Average(bool Employee) const {
    const int n = Count(Employee ? QStringLiteral("WN_Aantal") : QStringLiteral("WG_Aantal"));
    return n ? (Employee ? wnSum_ : wgSum_) / n : 0;
}

// Rep has to be in edit mode already, and the caller posts it. Columns for which nothing was
// collected are not touched; the two averages are written in any case.
void AssessmentStats::Write(db::Dataset& Rep) const {
    for (auto it = ints_.begin(); it != ints_.end(); ++it) Rep.FieldByName(it.key()).SetAsInteger(it.value());
    for (auto it = texts_.begin(); it != texts_.end(); ++it) Rep.FieldByName(it.key()).SetAsString(it.value());
    Rep.FieldByName(QStringLiteral("wnGemCijfer")).SetAsFloat(Average(true));
    Rep.FieldByName(QStringLiteral("wgGemCijfer")).SetAsFloat(Average(false));
}

}  // namespace uwv

// --- the form --------------------------------------------------------------------------------------

TFEditUWVJob_Rapport::TFEditUWVJob_Rapport(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("FEditUWVJob_Rapport"));
    setWindowTitle(QStringLiteral("UWVJob beoordeligsrapport"));
    resize(560, 460);
    QSel = new db::Query(this);
    EOms = new ui::DBEdit(this);
    EOms->setObjectName(QStringLiteral("EOms"));
    EOms->SetDataSource(&DS);
    EOms->SetDataField(QStringLiteral("Oms"));
    EDatum = new ui::DBDateEdit(this);
    EDatum->setObjectName(QStringLiteral("EDatum"));
    EDatum->SetDataSource(&DS);
    EDatum->SetDataField(QStringLiteral("Datum"));
    const QString hint = QStringLiteral("Dubbel-klik voor grote teksten om de texteditor te openen.");
    auto memo = [&](const char* name, const char* field) {
        auto* m = new ui::DBMemo(this);
        m->setObjectName(QLatin1String(name));
        m->SetDataSource(&DS);
        m->SetDataField(QLatin1String(field));
        m->setToolTip(hint);
        m->viewport()->installEventFilter(this);
        // eventFilter reads this name back to tell which of the two memos was double-clicked.
        m->viewport()->setProperty("column", QLatin1String(field));
        return m;
    };
    MConclusie = memo("MConclusie", "Conclusie");
    MActies = memo("MActies", "Acties");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Rapportnaam:"), EOms);
    form->addRow(QStringLiteral("Rapportdatum:"), EDatum);
    form->addRow(QStringLiteral("Conclusie:"), MConclusie);
    form->addRow(QStringLiteral("Acties:"), MActies);
    BOK = new QPushButton(QStringLiteral("Accepteren"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BNOK = new QPushButton(QStringLiteral("Annuleren"), this);
    BNOK->setObjectName(QStringLiteral("BNOK"));
    SetAcceptButton(BOK);
    SetCancelButton(BNOK);
    SetFirstControl(EOms);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BNOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
}

// The dataset comes from the caller, so it is only detached and neither closed nor deleted.
TFEditUWVJob_Rapport::~TFEditUWVJob_Rapport() { DS.SetDataSet(nullptr); }

// Proposes the twelve full months before the current one: on 15 March, Tot is the last day of
// February and Van is 1 March of the year before.
void TFEditUWVJob_Rapport::ProposedPeriod(const QDate& Today, QDate& Van, QDate& Tot) {
    const QDate first(Today.year(), Today.month(), 1);
    Tot = first.addDays(-1);
    Van = first.addYears(-1);
}

// True means that the row with the period is stored, also when the counting fails after that.
// Cancelling the choice of dates returns false before a row is added.
bool TFEditUWVJob_Rapport::Insert(db::Dataset& Q) {
    DS.SetDataSet(&Q);
    QDate van, tot;
    ProposedPeriod(QDate::currentDate(), van, tot);
    if (!FSelDates) FSelDates = new TFSelDates;
    if (!FSelDates->GetDate(van, tot, QStringLiteral("Beoordelingsperiode"))) return false;
    try {
        // The row is posted before the counting, because BuildReport reads the period back from it
        // through DS.
        Q.Append();
        Q.FieldByName(QStringLiteral("Datum")).SetAsDateTime(QDateTime::currentDateTime());
        Q.FieldByName(QStringLiteral("VanDatum")).SetAsDate(van);
        Q.FieldByName(QStringLiteral("TotDatum")).SetAsDate(tot);
        Q.Post();
    } catch (const std::exception& e) {
        uwv::LogError("TFEditUWVJob_Rapport.Insert", e);
        if (Q.InEditMode()) Q.Cancel();
        FMess->Message(QStringLiteral("Het beoordelingsrapport is niet opgeslagen."), 1);
        return false;
    }
    if (!BuildReport())
        FMess->Message(QStringLiteral("De beoordelingen konden niet worden geteld. Het rapport bevat alleen de periode; "
                                      "verwijder het en genereer het opnieuw."),
                       1);
    QSel->Close();
    return true;
}

// Works on the current row of DS, which must already hold VanDatum and TotDatum. The row goes into
// edit only after all assessments are counted, so a failure while reading leaves it as it was.
bool TFEditUWVJob_Rapport::BuildReport() {
    db::Dataset* rep = DS.DataSet();
    if (!FData || !rep || !rep->Active() || rep->IsEmpty()) return false;
    const QDate van = rep->FieldByName(QStringLiteral("VanDatum")).AsDate();
    const QDate tot = rep->FieldByName(QStringLiteral("TotDatum")).AsDate();
    QSel->SetConnection(&FData->DBConnection);
    // This text is placed directly behind the date condition, so it has to bring its own "and".
    // Without FObj_Regio no region is filtered out.
    const QString regio = FObj_Regio ? FObj_Regio->RegioFilter(QStringLiteral("c.Regio_Id")) : QString();
    try {
        // EndDate decides to which period an assessment belongs: both bounds are included, and a
        // row without an EndDate is not selected. The left joins themselves drop no assessment
        // whose trajectory or client is missing.
        FData->SetSQL(*QSel,
                           QStringLiteral("select b.*, t.Aanvraagnummer, t.BeschikkingStart, t.BeschikkingEind "
                                          "from uwvjob_beoordeling b left join uwvjobtraject t on t.Ident = b.Ind_Id "
                                          "left join clienten c on c.Ident = b.Client_Id "
                                          "where b.EndDate between :V and :T") +
                               regio + QStringLiteral(" order by b.Ident"),
                           {{QStringLiteral("V"), van}, {QStringLiteral("T"), tot}});
        // A query that did not open is a failure, unlike a period without assessments, which goes
        // on and gets averages of 0.
        if (!QSel->Active()) return false;
        if (!FCvsComProc) FCvsComProc = new TFCvsComProc;
        uwv::AssessmentStats stats;
        for (QSel->First(); !QSel->Eof(); QSel->Next())
            stats.Add(*QSel, FCvsComProc->GetClientNameVl(QSel->FieldByName(QStringLiteral("Client_Id")).AsInteger()));
        rep->Edit();
        stats.Write(*rep);
        QString oms = QStringLiteral("UWV Job-coaching rapport van ") + van.toString(QStringLiteral("dd-MM-yyyy")) +
                      QStringLiteral(" t/m ") + tot.toString(QStringLiteral("dd-MM-yyyy"));
        if (FObj_Regio && FObj_Regio->RegiosExists()) oms += QStringLiteral(" (") + FObj_Regio->GetRegioLong() + QStringLiteral(")");
        rep->FieldByName(QStringLiteral("Oms")).SetAsString(oms);
        rep->Post();
        return true;
    } catch (const std::exception& e) {
        uwv::LogError("TFEditUWVJob_Rapport.BuildReport", e);
        if (rep->InEditMode()) rep->Cancel();
        return false;
    }
}

// Returns true only when the user accepted and no post failed. DS is detached after the dialog, so
// the form does not hold on to the caller's dataset.
bool TFEditUWVJob_Rapport::Edit(db::Dataset& Q) {
    // Cleared first, so that an acceptance from an earlier showing cannot count for this one.
    Accept = false;
    if (!Q.Active() || Q.IsEmpty()) return false;
    DS.SetDataSet(&Q);
    Q.Edit();
    ShowModal();
    const bool accepted = Accept;
    try {
        if (accepted && Q.InEditMode())
            Q.Post();
        else if (Q.InEditMode())
            Q.Cancel();
    } catch (const std::exception& e) {
        uwv::LogError("TFEditUWVJob_Rapport.Edit", e);
        if (Q.InEditMode()) Q.Cancel();
        FMess->Message(QStringLiteral("De wijzigingen van het beoordelingsrapport zijn niet opgeslagen."), 1);
        DS.SetDataSet(nullptr);
        return false;
    }
    DS.SetDataSet(nullptr);
    return accepted;
}

void TFEditUWVJob_Rapport::Delete(db::Dataset& Q) {
    if (!Q.Active() || Q.IsEmpty()) return;
    // Only answer 6 goes on to the delete. If that fails, it is logged and told here and the
    // caller gets no exception.
    if (FMess->Message(DeleteQuestion(), 3, 1) != 6) return;
    try {
        Q.Delete();
    } catch (const std::exception& e) {
        uwv::LogError("TFEditUWVJob_Rapport.Delete", e);
        FMess->Message(QStringLiteral("Het beoordelingsrapport is niet verwijderd."), 1);
    }
}

bool TFEditUWVJob_Rapport::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        const QString column = watched->property("column").toString();
        // A double click on anything but these two memos gives no memo and goes on to the base
        // class.
        ui::DBMemo* memo = column == QLatin1String("Conclusie") ? MConclusie : column == QLatin1String("Acties") ? MActies : nullptr;
        if (memo && !memo->isReadOnly() && DS.DataSet()) {
            memo->CommitEdit();
            if (!FEditMemo) FEditMemo = new TFEditMemo;
            FEditMemo->EditDSField(&DS, column, column + QStringLiteral(":"));
            // Edit posts only a row that is in edit mode, so the row is put back into it here when
            // it is no longer so after the editor.
            if (DS.DataSet() && DS.DataSet()->Active() && !DS.DataSet()->InEditMode()) DS.DataSet()->Edit();
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}
