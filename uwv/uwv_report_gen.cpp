// TFUWVReportGen: the UWV re-integration plan and end report from the kind's Word template.
#include "uwv/uwv_report_gen.h"

#include "core/procs/com_proc.h"
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "core/procs/progress.h"
#include "core/data/settings.h"
#include "core/data/user.h"
#include "documents/office/word_procs.h"
#include "documents/records/edit_doc.h"
#include "documents/records/edit_sign.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/office/docx_package.h"
#include "platform/ui/format.h"
#include "uwv/fr_uwv_traject.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

// Fills a Word template with a trajectory's data, has it signed and files the result. Both public
// calls note the trajectory and kind in members and go through Generate, which loads the joined
// row into QTraject, fetches the template to FileName and writes the numbered values that
// PlanFields or EndFields compute without touching Word. QTraject has to stay on that row until
// filing, while Query is reused for the small lookups, so its values must be taken out before the
// next one. The field numbers are fixed per kind and must match the templates.
TFUWVReportGen* FUWVReportGen = nullptr;

TFUWVReportGen* UWVReportGen() {
    if (!FUWVReportGen) FUWVReportGen = new TFUWVReportGen;
    return FUWVReportGen;
}

namespace uwv {

namespace {

QString Str(const db::Dataset& r, const QString& col) {
    const db::Field* f = r.FindField(col);
    return f && !f->IsNull() ? f->AsString() : QString();
}
// NULL reads as 0, which is also a choice of its own for several answers: a NULL E_EindSituatie
// counts as situation 0 and ticks the box for 0.
int Int(const db::Dataset& r, const QString& col) {
    const db::Field* f = r.FindField(col);
    return f && !f->IsNull() ? f->AsInteger() : 0;
}
double Num(const db::Dataset& r, const QString& col) {
    const db::Field* f = r.FindField(col);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}
QString Hours(double v) { return ui::FormatFloat(QStringLiteral("#,##0.0"), v); }
const QString kTick = QStringLiteral("1");

// Builds the fills of one document in field order of the blocks.
class Filler {
public:
    Filler(const db::Dataset& row, int kind) : r(row), kind_(kind) {}

    // Adds the field even when the text is empty, whereas an unticked box gets no entry at all and
    // stays as the template has it.
    void Text(int n, const QString& col) { f << qMakePair(n, Str(r, col)); }
    void Value(int n, const QString& v) { f << qMakePair(n, v); }
    void Tick(int n) { f << qMakePair(n, kTick); }
    void TickIf(int n, bool on) {
        if (on) Tick(n);
    }

    // The address goes into both 5 and 6. Employee(9) takes 9 to 12, which is why the order number
    // follows at 13.
    void PlanHeader(const Header& h) {
        Value(1, h.client);
        Value(2, h.bsn);
        Value(3, h.contact);
        Value(4, h.company);
        Value(5, h.address);
        Value(6, h.address);
        Value(7, h.postcode);
        Value(8, h.town);
        Employee(9, h);
        Value(13, h.orderNr);
    }
    void EndHeader(const Header& h) {
        Value(1, h.client);
        Value(2, h.bsn);
        Value(3, h.contact);
        Value(4, h.company);
        Employee(5, h);
        Value(9, h.orderNr);
    }
    // Takes four numbers from n whether or not it writes them: without an employee nothing is
    // written, and without a job title only n + 1 is skipped, so later fields keep their places.
    void Employee(int n, const Header& h) {
        if (!h.employeeFound) return;
        Value(n, h.employee);
        if (h.jobTitleFound) Value(n + 1, h.jobTitle);
        Value(n + 2, h.phone);
        Value(n + 3, h.email);
    }
    // Results with hours: the hours only beside a result; the total adds all five.
    void Results(int n, const QString& p) {
        // Takes eleven numbers: from n = 15, the pairs of result and hours fill 15/16 to 23/24 and
        // the total lands on 25. An empty result is still written, but its hours field is left
        // out.
        double total = 0;
        for (int i = 1; i <= 5; ++i) {
            const QString res = Str(r, p + QStringLiteral("Res%1").arg(i));
            const double hours = Num(r, p + QStringLiteral("ResUren%1").arg(i));
            total += hours;
            Value(n + 2 * (i - 1), res);
            if (!res.isEmpty()) Value(n + 2 * (i - 1) + 1, Hours(hours));
        }
        Value(n + 10, Hours(total));
    }
    void Course(int n) {
        int i = n;
        for (const char* c : {"R_BeginAct", "R_Afspraak", "R_Afwijking", "R_MaxDuur"}) Text(i++, QLatin1String(c));
    }
    // Usable only where the three fields are adjacent; the plans of kinds 0 and 1 have a gap
    // before R_VerwachtRes and write them one by one.
    void Expectations(int n) {
        int i = n;
        for (const char* c : {"R_VerwachtKlant", "R_Visie", "R_VerwachtRes"}) Text(i++, QLatin1String(c));
    }
    // Takes six numbers. With n = 34 and R_SpecTarief 0 only box 34 is ticked; any other value
    // ticks 35 and fills 36 to 39 from the R_Exp columns.
    void SpecialRate(int n) {
        if (Int(r, QStringLiteral("R_SpecTarief")) == 0) {
            Tick(n);
            return;
        }
        Tick(n + 1);
        Value(n + 2, Hours(Num(r, QStringLiteral("R_ExpUren"))));
        Text(n + 3, QStringLiteral("R_ExpMotiv"));
        Value(n + 4, ui::FormatFloat(QStringLiteral("#,##0.00"), Num(r, QStringLiteral("R_ExpTarief"))));
        Text(n + 5, QStringLiteral("R_ExpTariefMotiv"));
    }
    int Situation() const { return Int(r, QStringLiteral("E_EindSituatie")); }
    void EndSituation(int n) {
        TickIf(n, Situation() == 0);
        TickIf(n + 1, Situation() == 1);
    }
    // The reasons of the shown list, its last being "Anders, namelijk...".
    void EarlyReturn(int n, int reasons) {
        if (Situation() != 1) return;
        // With n = 12 and six reasons, reason 2 ticks 14, and reason 5 ticks 17 and puts its own
        // text in 18; 19 and 20 are filled either way. With four reasons the last box is 15 and
        // the texts are 16, 17 and 18. A number outside the list ticks nothing.
        const int reason = Int(r, QStringLiteral("E_RedenVoortijdig"));
        const int last = reasons - 1;
        if (reason >= 0 && reason < last) Tick(n + reason);
        if (reason == last) {
            Tick(n + last);
            Text(n + last + 1, QStringLiteral("E_RedenAndersNL"));
        }
        Text(n + last + 2, QStringLiteral("E_RedenToelichting"));
        Text(n + last + 3, QStringLiteral("E_RedenBesproken"));
    }
    // Follow-up advice: the kind's flags in order, then "Anders", the advice and (optionally) the
    // client's view.
    void Advice(int n, std::initializer_list<const char*> flags, bool clientView) {
        // Each flag has its box by position. With n = 43 and seven flags these are 43 to 49, i
        // ends at 50 for "Anders", and 51 to 53 hold its text, the advice and the client's view.
        int i = n;
        for (const char* c : flags) TickIf(i++, Int(r, QLatin1String(c)) == 1);
        if (Int(r, QStringLiteral("E_vvAnders")) == 1) {
            Tick(i);
            Text(i + 1, QStringLiteral("E_vvAndersNL"));
        }
        Text(i + 2, QStringLiteral("E_vvAdvies"));
        if (clientView) Text(i + 3, QStringLiteral("E_vvKlant"));
    }
    void Opinion(int n) {
        Text(n, QStringLiteral("E_klOordeel"));
        // m is the last number used before the two agreement boxes. Kind 0 from 38 has boxes 39
        // and 40 and the explanation at 41. Kinds 2 to 5 have the extra field E_klBereikt, so from
        // 49 the boxes are 51 and 52 and the explanation is 53.
        int m = n;
        if (kind_ >= 2 && kind_ <= 5) {
            Text(n + 1, QStringLiteral("E_klBereikt"));
            m = n + 1;
        }
        const int akkoord = Int(r, QStringLiteral("E_klAkkoord"));
        TickIf(m + 1, akkoord == 0);
        if (akkoord == 1) {
            Tick(m + 2);
            Text(m + 3, QStringLiteral("E_klToelichting"));
        }
    }
    void Goals(int n) {
        for (int i = 1; i <= 5; ++i) {
            const QString goal = Str(r, QStringLiteral("E_Res%1").arg(i));
            // An empty goal is skipped but keeps its four numbers, as the position is counted from
            // i: from n = 19, goal 2 has its text at 23, its boxes at 24 and 25 and its
            // explanation at 26.
            if (goal.isEmpty()) continue;
            const int at = n + 4 * (i - 1);
            Value(at, goal);
            Tick(Int(r, QStringLiteral("E_ResGehaald%1").arg(i)) == 0 ? at + 1 : at + 2);
            Text(at + 3, QStringLiteral("E_ResToelichting%1").arg(i));
        }
    }

    const db::Dataset& r;
    int kind_;
    Fills f;
};

// The order here is the order of the boxes, and the length decides where the fields after the
// flags fall: seven here, six in kAdviceModular. Moving an entry swaps boxes, and adding one
// shifts all that follows.
constexpr std::initializer_list<const char*> kAdviceWerkfit = {
    "E_vvZelf", "E_vvNaarwerk", "E_vvUWVNaarwerk", "E_vvScholing", "E_vvNiet", "E_vvBemiddeling", "E_vvBegeleiding"};
constexpr std::initializer_list<const char*> kAdviceModular = {"E_vvZelf",     "E_vvNaarwerk", "E_vvUWVNaarwerk",
                                                               "E_vvScholing", "E_vvNiet",     "E_vvWerkfit"};

}  // namespace

// A 0 makes GenReintPlan stop before it reads anything. A kind that gets a key here needs its case
// in PlanFields as well.
int PlanTemplate(int Traject) {
    switch (Traject) {
        case 0: return 11;
        case 1: return 10;
        case 2:
        case 3:
        case 5: return 13;
        case 4: return 12;
        default: return 0;
    }
}

// Kinds 2, 3 and 5 share one template; EndFields ticks box 21, 22 or 23 to tell them apart.
int EndTemplate(int Traject) {
    switch (Traject) {
        case 0: return 15;
        case 1: return 14;
        case 2:
        case 3:
        case 5: return 17;
        case 4: return 16;
        case 6: return 9;
        default: return 0;
    }
}

// With n = 60, layout 3 gives 60, 62, 62, 63, 65, 65: picture and date share one field there.
// Layout 2 runs on without gaps. Layout 1 passes over n + 1 and n + 5, and also serves any number
// other than 2 and 3.
SignFields SignLayout(int Layout, int n) {
    switch (Layout) {
        case 2: return {n, n + 1, n + 2, n + 3, n + 4, n + 5};
        case 3: return {n, n + 2, n + 2, n + 3, n + 5, n + 5};
        default: return {n, n + 2, n + 3, n + 4, n + 6, n + 7};
    }
}

// SignField is the number right after the last one the kind uses, so it has to move along when a
// block grows or shrinks. A kind without a plan returns no fields at all, not even the header, and
// SignField 0.
Fills PlanFields(const db::Dataset& Row, int Traject, const Header& H, const QSet<int>& StandardResults, int& SignField) {
    Filler x(Row, Traject);
    SignField = 0;
    x.PlanHeader(H);
    switch (Traject) {
        case 0:
            x.Text(14, QStringLiteral("R_Activiteiten"));
            x.Results(15, QStringLiteral("R_"));
            x.Course(26);
            x.Text(30, QStringLiteral("R_VerwachtKlant"));
            x.Text(31, QStringLiteral("R_Visie"));
            x.Text(33, QStringLiteral("R_VerwachtRes"));
            x.SpecialRate(34);
            SignField = 40;
            break;
        case 1:
            for (int i = 0; i < 3; ++i) x.TickIf(14 + i, StandardResults.contains(11 + i));
            x.Text(17, QStringLiteral("R_Activiteiten"));
            x.Results(18, QStringLiteral("R_"));
            x.Course(29);
            x.Text(33, QStringLiteral("R_VerwachtKlant"));
            x.Text(34, QStringLiteral("R_Visie"));
            x.Text(36, QStringLiteral("R_VerwachtRes"));
            x.SpecialRate(37);
            SignField = 43;
            break;
        case 4:
            x.Text(14, QStringLiteral("R_WerkSit"));
            x.Text(15, QStringLiteral("R_KlantTest"));
            x.Text(16, QStringLiteral("R_Aanpak"));
            x.Text(17, QStringLiteral("R_UWVAanpak"));
            x.Course(18);
            x.Expectations(22);
            SignField = 25;
            break;
        case 2:
        case 3:
        case 5:
            // This box tells which of the three kinds the shared template is for. Each kind then
            // fills its own range, 18 to 21, 22 to 25 or 26 to 28, and leaves the other two
            // unwritten; the common part resumes at 29.
            x.Tick(Traject == 2 ? 14 : Traject == 3 ? 15 : 16);
            x.Text(17, QStringLiteral("R_Toelichting"));
            if (Traject == 2) {
                x.Text(18, QStringLiteral("R_IntBelemmer"));
                x.Text(19, QStringLiteral("R_IntMogelijk"));
                x.Text(20, QStringLiteral("R_IntOndersteun"));
                x.Text(21, QStringLiteral("R_Activiteiten"));
            } else if (Traject == 3) {
                x.Text(22, QStringLiteral("R_DeelBelemmer"));
                x.Text(23, QStringLiteral("R_DeelMogelijk"));
                x.Text(24, QStringLiteral("R_DeelOndersteun"));
                x.Text(25, QStringLiteral("R_Activiteiten"));
            } else {
                x.Text(26, QStringLiteral("R_SchOpleiding"));
                x.Text(27, QStringLiteral("R_SchPeriode"));
                x.Text(28, QStringLiteral("R_SchBehoefte"));
            }
            x.Course(29);
            x.Results(33, QStringLiteral("R_"));
            x.Text(44, QStringLiteral("R_AanvullingKost"));
            x.Expectations(45);
            x.SpecialRate(48);
            SignField = 54;
            break;
        default: return {};
    }
    return x.f;
}

Fills EndFields(const db::Dataset& Row, int Traject, const Header& H, const QSet<int>& StandardResults, int& SignField) {
    Filler x(Row, Traject);
    SignField = 0;
    x.EndHeader(H);
    // A NULL reads as 0 and takes the first branch under kinds 0 and 6. Under kind 0 any other
    // value takes the second, while kind 6 wants exactly 1 for it.
    const int placement = Int(Row, QStringLiteral("E_Plaatsing"));
    switch (Traject) {
        case 0:
            x.EndSituation(10);
            x.EarlyReturn(12, 6);
            x.Results(21, QStringLiteral("E_"));
            // Box 32 stands for a placement, 33 for none.
            if (placement == 0) {
                x.Tick(32);
                x.Text(34, QStringLiteral("E_PLGegevens"));
            } else {
                x.Tick(33);
                x.Text(35, QStringLiteral("E_PLToelichting"));
                x.Text(36, QStringLiteral("E_PLAdvies"));
                x.Text(37, QStringLiteral("E_PLKlant"));
            }
            x.Opinion(38);
            SignField = 42;
            break;
        case 1: {
            // Kind 1 has three situations, 0 to 2, and so ticks its own boxes 10 to 12 in place of
            // EndSituation. EarlyReturn still reacts only to 1, while fields 38 to 53 belong to
            // every situation but 0.
            const int situation = x.Situation();
            for (int i = 0; i < 3; ++i) x.TickIf(10 + i, situation == i);
            if (situation == 0) {
                x.Text(13, QStringLiteral("E_EvalMoment"));
                x.Text(14, QStringLiteral("E_Vervolg"));
            }
            x.EarlyReturn(15, 6);
            for (int i = 0; i < 3; ++i) x.TickIf(24 + i, StandardResults.contains(11 + i));
            x.Results(27, QStringLiteral("E_"));
            if (situation != 0) {
                x.Text(38, QStringLiteral("E_Vordering"));
                const int reached = Int(Row, QStringLiteral("E_BereiktWF"));
                x.TickIf(39, reached == 0);
                x.TickIf(40, reached == 1);
                x.Text(41, QStringLiteral("E_WaaromWF"));
                x.Text(42, QStringLiteral("E_KlantWF"));
                x.Advice(43, kAdviceWerkfit, true);
            }
            x.Opinion(54);
            SignField = 58;
            break;
        }
        case 2:
        case 3:
        case 5: {
            x.EndSituation(10);
            x.EarlyReturn(12, 6);
            x.Tick(Traject == 2 ? 21 : Traject == 3 ? 22 : 23);
            x.Results(24, QStringLiteral("E_"));
            x.Text(35, QStringLiteral("E_Vordering"));
            const int reached = Int(Row, QStringLiteral("E_BereiktMod"));
            x.TickIf(36, reached == 0);
            x.TickIf(37, reached == 1);
            x.Text(38, QStringLiteral("E_ResMod"));
            x.Advice(39, kAdviceModular, true);
            x.Opinion(49);
            SignField = 54;
            break;
        }
        case 4: {
            x.EndSituation(10);
            x.EarlyReturn(12, 6);
            int i = 21;
            for (const char* c : {"E_PASituatie", "E_PAWerkvorm", "E_PAMogelijk", "E_PAWanneer", "E_PAKLMogelijk",
                                  "E_PAVaardig", "E_PALeven"})
                x.Text(i++, QLatin1String(c));
            x.Advice(28, kAdviceModular, false);
            x.Opinion(37);
            SignField = 42;
            break;
        }
        case 6:
            x.EndSituation(10);
            // Four reasons in place of six, so this block ends at 18 and the goals take 19 to 38.
            x.EarlyReturn(12, 4);
            x.Goals(19);
            x.Results(39, QStringLiteral("E_"));
            if (placement == 0) {
                x.Tick(50);
                x.Text(53, QStringLiteral("E_PLGegevens"));
                x.Text(54, QStringLiteral("E_PLAdvies"));
                x.Text(55, QStringLiteral("E_PLKlant"));
            } else if (placement == 1) {
                x.Tick(51);
                x.Text(52, QStringLiteral("E_PLToelichting"));
            }
            x.Opinion(56);
            SignField = 60;
            break;
        default: return {};
    }
    return x.f;
}

}  // namespace uwv

namespace {

QString UwvReportGenWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }
QString Today() { return QStringLiteral("Datum: ") + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")); }

// A Word 97-2003 file (by name or by its compound-file signature) cannot be filled here.
bool IsBinaryWord(const QString& path) {
    if (QFileInfo(path).suffix().compare(QStringLiteral("doc"), Qt::CaseInsensitive) == 0) return true;
    // Catches a binary document under another extension. A file that cannot be opened counts as
    // not binary and is left to the open check in Generate. f closes on return, before Generate
    // removes the copy.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("\xD0\xCF\x11\xE0", 4);
}

void StepProgress() {
    if (FProgress && FProgress->Running()) FProgress->Step();
}
// Checks Running first, so a second call does nothing: Generate calls it again after SignBlock has
// already stopped the window.
void StopProgress() {
    if (FProgress && FProgress->Running()) FProgress->Stop();
}

}  // namespace

// Both queries are children of this object and go with it. Image1 is a widget and cannot have a
// plain QObject as its parent, so the destructor deletes it.
TFUWVReportGen::TFUWVReportGen(QObject* parent) : QObject(parent) {
    QTraject = new db::Query(this);
    Query = new db::Query(this);
    Image1 = new QLabel;
}

TFUWVReportGen::~TFUWVReportGen() { delete Image1; }

QString TFUWVReportGen::BinaryTemplateText() {
    return QStringLiteral("Het template is een Word 97-2003 document (.doc). Dat formaat kan hier niet worden ingevuld; "
                          "sla het template op als Word document (.docx) en zet het opnieuw in de templates.");
}

QString TFUWVReportGen::NotSignerText(const QString& Employee) {
    return QStringLiteral("Alleen de verantwoordelijke medewerker") +
           (Employee.isEmpty() ? QString() : QStringLiteral(" (") + Employee + u')') +
           QStringLiteral(" kan dit formulier met de eigen handtekening ondertekenen. Er is geen handtekening geplaatst.");
}

// OpenRow, StandardResults and File read these members, so they are set before Generate runs. The
// kind is checked first, so nothing is loaded or asked for a kind without a plan.
void TFUWVReportGen::GenReintPlan(int TrajectId_, int Traject_) {
    TrajectId = TrajectId_;
    Traject = Traject_;
    if (uwv::PlanTemplate(Traject) == 0) return;
    Generate(true);
}

void TFUWVReportGen::GenEindRapport(int TrajectId_, int Traject_) {
    TrajectId = TrajectId_;
    Traject = Traject_;
    if (uwv::EndTemplate(Traject) == 0) return;
    Generate(false);
}

// Sets the connection on each run, as the constructor does not. The left joins keep the trajectory
// when its client or uwv row is missing; those columns are then NULL. False means that SetSQL
// failed or found no row.
bool TFUWVReportGen::OpenRow() {
    for (db::Query* q : {QTraject, Query}) q->SetConnection(&FData->DBConnection);
    return FData->SetSQL(*QTraject,
                         QStringLiteral("select t.*, t.Ident trIdent, c.Voorletters, c.AchternaamTv, c.Achternaam, c.BSN, "
                                        "u.Verantw1_Id from uwvtraject t left join clienten c on c.Ident = t.Client_Id "
                                        "left join uwv u on u.Client_Id = t.Client_Id where t.Ident = :T"),
                         {{QStringLiteral("T"), TrajectId}}) &&
           !QTraject->IsEmpty();
}

bool TFUWVReportGen::HoursAgreed() {
    const double planned = QTraject->FieldByName(QStringLiteral("BegeleidingsUren")).AsFloat();
    // The five values are added as doubles, where 0.1 + 0.2 is not exactly 0.3, hence the
    // tolerance in the test below. A planned 12.5 against 10.0 + 2.5 passes; against 10.0 + 3.0
    // the user is asked.
    double sum = 0;
    for (int i = 1; i <= 5; ++i) sum += QTraject->FieldByName(QStringLiteral("R_ResUren%1").arg(i)).AsFloat();
    // Hours are kept to tenths; a difference below that is rounding.
    if (std::abs(sum - planned) < 0.005) return true;
    const QString text = sum > planned ? QStringLiteral("Het aantal begeleidingsuren is groter dan aangegeven in het werkplan! "
                                                         "Het re-integratieplan toch printen?")
                                       : QStringLiteral("Het aantal begeleidingsuren is kleiner dan aangegeven in het werkplan! "
                                                        "Het re-integratieplan toch printen?");
    return FMess->Message(text, 3, 1) == 6;
}

uwv::Header TFUWVReportGen::ReadHeader() {
    uwv::Header h;
    const db::Dataset& r = *QTraject;
    auto s = [&r](const char* c) {
        const db::Field* f = r.FindField(QLatin1String(c));
        return f && !f->IsNull() ? f->AsString() : QString();
    };
    h.client = TFCvsComProc::MakeSepString(QStringLiteral(" "), s("Voorletters"), s("AchternaamTv"), s("Achternaam"));
    h.bsn = s("BSN");
    h.orderNr = s("OrderNr");
    if (FData->SetSQL(*Query, QStringLiteral("select Naam from opdr_cp where Ident = :C"),
                      {{QStringLiteral("C"), QTraject->FieldByName(QStringLiteral("Cp_Id")).AsInteger()}}) &&
        !Query->IsEmpty())
        h.contact = Query->FieldByName(QStringLiteral("Naam")).AsString();
    try {
        if (FSettings) {
            h.company = FSettings->BdrNaam();
            h.address = FSettings->BdrAdres();
            h.postcode = FSettings->BdrPc();
            h.town = FSettings->BdrPlaats();
        }
    } catch (const std::exception& e) {
        // Without the settings row the company fields stay empty; the rest is still worth filling.
        FData->SysLog(1, QStringLiteral("<TFUWVReportGen.Header>: ") + UwvReportGenWhat(e));
    }
    const int medw = QTraject->FieldByName(QStringLiteral("Verantw1_Id")).AsInteger();
    if (medw > 0 && TFCvsComProc::GetMedw(*Query, medw)) {
        h.employeeFound = true;
        h.employee = Query->FieldByName(QStringLiteral("VlName")).AsString();
        const db::Field* tel = Query->FindField(QStringLiteral("TelWerk"));
        h.phone = tel ? tel->AsString() : QString();
        const db::Field* mail = Query->FindField(QStringLiteral("EMailWerk"));
        h.email = mail ? mail->AsString() : QString();
        // Taken out before the next SetSQL, which puts another result into Query; the same goes
        // for the name, phone and email above.
        const int functie = Query->FieldByName(QStringLiteral("Functie")).AsInteger();
        if (FData->SetSQL(*Query, QStringLiteral("select Functie from enum_functies where Ident = :F"),
                          {{QStringLiteral("F"), functie}}) &&
            !Query->IsEmpty()) {
            h.jobTitleFound = true;
            h.jobTitle = Query->FieldByName(QStringLiteral("Functie")).AsString();
        }
    }
    return h;
}

QSet<int> TFUWVReportGen::StandardResults() {
    QSet<int> keys;
    if (Traject != 1) return keys;
    if (FData->SetSQL(*Query,
                      QStringLiteral("select r.Source_Id from uwv_res r left join uwv_resultaat d on d.Ident = r.Source_Id "
                                     "and d.Traject = :K where r.Traject_Id = :T"),
                      {{QStringLiteral("K"), Traject}, {QStringLiteral("T"), TrajectId}}))
        for (Query->First(); !Query->Eof(); Query->Next()) keys.insert(Query->FieldByName(QStringLiteral("Source_Id")).AsInteger());
    return keys;
}

// Runs after the other fields are written. The employee's part comes first, as Image1 is used
// again for the client's signature. A refusal or a missing stored signature leaves out the
// employee's date and picture and goes on with the client's part.
void TFUWVReportGen::SignBlock(int Layout, int First, const uwv::Header& H) {
    TFWordProcs& w = *WordProcs();
    const uwv::SignFields s = uwv::SignLayout(Layout, First);
    if (H.employeeFound) w.SetField(s.employee, H.employee);
    // The progress window takes every click while it runs: the questions come after it.
    StopProgress();
    if (FMess->Message(QStringLiteral("Wil je zelf het formulier digitaal ondertekenen?"), 3, 1) == 6) {
        // Only the responsible employee signs with the stored signature, never someone else.
        const int medw = QTraject->FieldByName(QStringLiteral("Verantw1_Id")).AsInteger();
        if (medw <= 0 || !FUser || FUser->UserData.Ident != medw) {
            FMess->Message(NotSignerText(H.employee), 2);
        } else if (FData->SetSQL(*Query, QStringLiteral("select HandTekening from medewerkersign where Medw_Id = :M"),
                                 {{QStringLiteral("M"), medw}}) &&
                   !Query->IsEmpty() && TFCvsComProc::SetQToImage(*Query, QStringLiteral("HandTekening"), Image1)) {
            // In layout 3 date and picture have the same number: the date is written first, the
            // picture second.
            w.SetField(s.employeeDate, Today());
            w.SetImgField(s.employeePicture, Image1, 0, 0);
        }
    }
    w.SetField(s.client, H.client);
    if (FMess->Message(QStringLiteral("Wil je het formulier door de cliënt digitaal laten ondertekenen?"), 3, 1) != 6) return;
    // Saved and opened again from the file, as the client signs on the pad.
    w.CloseDoc(true);
    // The outcome is judged by the document now held: there must be one, and it must be this file.
    // Otherwise the throw ends in Generate's catch, and no signature lands in another document.
    w.OpenDocRW(FileName, false);
    if (!w.HasDoc() || QFileInfo(w.GetDocPath()) != QFileInfo(FileName))
        throw office::DocxError(QStringLiteral("the filled document could not be opened again: ") + FileName);
    w.SetField(s.clientDate, Today());
    if (!FEditSign) FEditSign = new TFEditSign;
    bool empty = true;
    QString signer = H.client;
    if (FEditSign->GetSign(Image1, empty, signer, false) && !empty) w.SetImgField(s.clientPicture, Image1, 0, 0);
}

// Expects the document to be closed and QTraject to be still on the row. Ins gets the copy by
// FileName; an id of 0 counts as failure, and the user is then told where the filled copy is.
void TFUWVReportGen::File(bool Plan) {
    const int client = QTraject->FieldByName(QStringLiteral("Client_Id")).AsInteger();
    if (!FEditDoc) FEditDoc = new TFEditDoc;
    const int id = FEditDoc->Ins(client, TrajectId, TFrUWVTraject::kMasterType, Plan ? kPlanCat : kEndCat,
                                 TFrUWVTraject::kDocArea, TFrUWVTraject::kDocSource, TFrUWVTraject::kDocDetail, 0,
                                 QStringLiteral("Cl"), FileName, false, false, false, false);
    if (id == 0)
        FMess->Message((Plan ? QStringLiteral("Het re-integratieplan") : QStringLiteral("De eindrapportage")) +
                           QStringLiteral(" is niet in orvat opgeslagen. Het ingevulde document staat in ") + FileName +
                           QStringLiteral("."),
                       0);
}

// Row, hours, template and file format are checked in turn, each able to end the run before a
// document is opened. From the opening on, a failure goes to the catch: logged, window stopped,
// document closed, user told, nothing filed.
void TFUWVReportGen::Generate(bool Plan) {
    if (!FData) return;
    const QString where = Plan ? QStringLiteral("<TFUWVReportGen.GenPlan>: ") : QStringLiteral("<TFUWVReportGen.GenEindRapport>: ");
    bool found = false;
    try {
        found = OpenRow();
    } catch (const std::exception& e) {
        FData->SysLog(1, where + UwvReportGenWhat(e));
    }
    if (!found) return;
    // Asked before the progress window starts, since that would take the clicks. Kind 4 is left
    // out, as its plan has no result hours.
    if (Plan && Traject != 4 && !HoursAgreed()) return;
    if (!FProgress) FProgress = new TFProgress;
    FProgress->Start(10, Plan ? QStringLiteral("Genereer het re-integratieplan ...") : QStringLiteral("Genereer de eindrapportage ..."));
    FileName = TFCvsComProc::DownLoadTemp(Plan ? uwv::PlanTemplate(Traject) : uwv::EndTemplate(Traject));
    if (FileName.isEmpty()) {
        StopProgress();
        FMess->Message(NoTemplateText(), 1);
        return;
    }
    if (IsBinaryWord(FileName)) {
        StopProgress();
        QFile::remove(FileName);
        FMess->Message(BinaryTemplateText(), 1);
        return;
    }
    TFWordProcs& w = *WordProcs();
    try {
        w.OpenDocRW(FileName, false);
        if (!w.HasDoc() || QFileInfo(w.GetDocPath()) != QFileInfo(FileName))
            throw office::DocxError(QStringLiteral("the template could not be opened: ") + FileName);
        const uwv::Header h = ReadHeader();
        StepProgress();
        int sign = 0;
        const QSet<int> results = StandardResults();
        const uwv::Fills fills =
            Plan ? uwv::PlanFields(*QTraject, Traject, h, results, sign) : uwv::EndFields(*QTraject, Traject, h, results, sign);
        int done = 0;
        // Writes in list order. With 40 fills the progress moves five times here.
        for (const auto& [nr, value] : fills) {
            w.SetField(nr, value);
            if (++done % 8 == 0) StepProgress();
        }
        // All plans use layout 1, as do the end reports of kinds 0, 1 and 4. For kind 5 the plan
        // gets 1 and the end report 2; the end report of kind 6 gets 3.
        const int layout = Plan || Traject == 0 || Traject == 1 || Traject == 4 ? 1 : Traject == 6 ? 3 : 2;
        SignBlock(layout, sign, h);
        StopProgress();
        // Saved before it is shown, so the filled copy is on disk even when the user declines to
        // file it below.
        w.SaveDoc();
        w.ShowAllDoc(true);
    } catch (const std::exception& e) {
        FData->SysLog(1, where + UwvReportGenWhat(e));
        StopProgress();
        w.CloseDoc(true);
        FMess->Message(Plan ? QStringLiteral("Er is een fout opgetreden tijdens het genereren van het re-integratieplan!")
                            : QStringLiteral("Er is een fout opgetreden tijdens het genereren van de eindrapportage!"),
                       1);
        return;
    }
    if (FMess->Message(Plan ? QStringLiteral("Het re-integratieplan opslaan in orvat en afsluiten?")
                            : QStringLiteral("De eindrapportage opslaan in orvat en afsluiten?"),
                       3, 1) != 6)
        return;
    // Closed first, because File hands over the copy by its path.
    w.CloseDoc(true);
    File(Plan);
}
