// TNotesThread: the employee checks: birthdays, periodic raises, contract ends, career talks,
// certificates of conduct, forms for new employees, expiring registrations, diplomas without their
// document, planned meetings and open action points. They write notes only.
#include "notifications/daily/notes_thread.h"

#include "notifications/daily/check_values.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <exception>

namespace {

// QDate is invalid for 29 February in a common year, and then 28 February is used: a birth on
// 29-02-1992 gives 28-02-2025 but 29-02-2028. Birth must be valid, because an invalid date would
// also come out as 28 February; the caller tests that first.
QDate MwBirthday(const QDate& Birth, int Year) {
    const QDate d(Year, Birth.month(), Birth.day());
    return d.isValid() ? d : QDate(Year, 2, 28);
}

// Shared by CheckVerjaardagMedw and CheckMedw, so a column dropped here can break either. For
// longname, nullif turns an empty name part into null, which concat_ws skips together with its
// separator: 'Jan', '' and 'Smit' become 'Jan Smit' with a single space.
const QString kMwList = QStringLiteral(
    "select Ident, GebDate, PeriodiekDatum, OnbepaaldContract, BeginDatumContract, EindDatumContract, DatumVOG, "
    "trim(replace(concat_ws(' ', nullif(Roepnaam, ''), nullif(NaamTV, ''), nullif(Naam, '')), '  ', ' ')) as longname "
    "from medewerkers where Active = 1 order by Ident");

}  // namespace

// Compares this year's and next year's birthday of each active employee with a window of two days,
// and writes at most one note per employee in a run.
void TNotesThread::CheckVerjaardagMedw() {
    try {
        if (!SetSQL(*qWork1_, kMwList)) return;
        for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
            if (Stopping()) return;
            const QDate birth = dailycheck::Date(*qWork1_, "GebDate");
            if (!birth.isValid()) continue;
            // Today or tomorrow, over the turn of the year too.
            QDate day;
            // This year comes first, and next year is needed only around New Year. On 31-12-2025 a
            // birthday on 1 January gives 01-01-2025, which is past, and then 01-01-2026, which is
            // tomorrow and matches.
            for (int y : {today_.year(), today_.year() + 1}) {
                const QDate b = MwBirthday(birth, y);
                if (b >= today_ && b < today_.addDays(2)) {
                    day = b;
                    break;
                }
            }
            // A default QDate is invalid, so this means that neither year matched.
            if (!day.isValid()) continue;
            const int medw = qWork1_->FieldByName(QStringLiteral("Ident")).AsInteger();
            // The number of days in the text can only be 0 or 1, given the window above.
            UpdateMelding(10, 1, 10, 0, medw,
                          QStringLiteral("Verjaardag ") + qWork1_->FieldByName(QStringLiteral("longname")).AsString() +
                              QStringLiteral(": ") + dailycheck::Day(day) + QStringLiteral(" (over ") +
                              QString::number(today_.daysTo(day)) + QStringLiteral(" dag(en))."));
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.CheckVerjaardagMedw>: ") + dailycheck::What(e));
    }
}

// Makes one pass over the active employees. The date tests stand apart from each other, so one
// employee can get several notes in the same run. Each date is checked for being filled in before
// it is used, as any of them may be missing.
void TNotesThread::CheckMedw() {
    try {
        if (!SetSQL(*qWork1_, kMwList)) return;
        for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
            if (Stopping()) return;
            const db::Query& Q = *qWork1_;
            const int medw = Q.FieldByName(QStringLiteral("Ident")).AsInteger();
            const QString name = Q.FieldByName(QStringLiteral("longname")).AsString();
            const QDate periodiek = dailycheck::Date(Q, "PeriodiekDatum");
            const QDate begin = dailycheck::Date(Q, "BeginDatumContract");
            // The contract test below has no lower limit: an end date that has passed still counts
            // while the employee is active and OnbepaaldContract is 0. The upper limit is strict,
            // so the first note comes 69 days ahead.
            const QDate eind = dailycheck::Date(Q, "EindDatumContract");
            const QDate vog = dailycheck::Date(Q, "DatumVOG");

            // Both limits are strict: the note runs from 27 days before the date to 6 days after
            // it. For 1 June that is 5 May up to and including 7 June.
            if (periodiek.isValid() && periodiek.addDays(-28) < today_ && today_ < periodiek.addDays(7))
                UpdateMelding(17, 0, 13, 0, medw,
                              QStringLiteral("Periodiek: Het periodiek van medewerker ") + name +
                                  QStringLiteral(" staat gepland op: ") + dailycheck::Day(periodiek) + QStringLiteral("."));
            // An empty end date is no end: it would be reminded as 01-01-2000 every day for ever.
            if (Q.FieldByName(QStringLiteral("OnbepaaldContract")).AsInteger() == 0 && !dailycheck::IsEmpty(eind) &&
                eind < today_.addDays(70))
                UpdateMelding(17, 0, 74, 0, medw,
                              QStringLiteral("Contract: Het contract van medewerker ") + name +
                                  QStringLiteral(" verloopt op: ") + dailycheck::Day(eind) + QStringLiteral("."));
            // Covers days 57 to 69 after the start of the contract. A start on 01-01-2025 gives
            // notes from 27 February to 11 March.
            if (begin.isValid() && today_ > begin.addDays(56) && today_ < begin.addDays(70))
                UpdateMelding(17, 0, 12, 0, medw,
                              QStringLiteral("Loopbaan gesprek: Met medewerker ") + name +
                                  QStringLiteral(" een gesprek plannen ivm Individueel keuzebudget en loopbaanbudget."));
            // Counted in calendar months from DatumVOG, from just after 59 months to 13 days past
            // 60 months. A date of 10-03-2021 is noted from 11-02-2026 to 23-03-2026.
            if (vog.isValid() && today_ > vog.addMonths(59) && today_ < vog.addMonths(60).addDays(14))
                UpdateMelding(10, 0, 154, 0, medw,
                              QStringLiteral("VOG verloopt: De VOG van medewerker ") + name + QStringLiteral(" verloopt op: ") +
                                  dailycheck::Day(vog) + QStringLiteral("."));
            // Everything below counts from the start date. A check that does not need it belongs
            // above this line, or employees without a start date would miss it.
            if (!begin.isValid()) continue;
            // Each entry pairs the first day of a window with the wording used in both texts. The
            // spans must stay plain Latin-1, as they are converted with fromLatin1.
            const struct {
                QDate from;
                const char* span;
            } kNew[] = {{begin.addDays(28), "4 weken"},
                        {begin.addDays(56), "8 weken"},
                        {begin.addDays(84), "12 weken"},
                        {begin.addMonths(6), "6 maanden"}};
            for (const auto& n : kNew) {
                // Each window is open for 13 days, from the day after its start date. With a start
                // on 1 January the one of 4 weeks runs from 30 January to 11 February. The windows
                // do not overlap, so at most one of them matches on a given day.
                if (!(today_ > n.from && today_ < n.from.addDays(14))) continue;
                const QString span = QString::fromLatin1(n.span);
                // Two notes per window: this one is addressed to the employee, and the next one is
                // a general note that carries the employee's number as its source.
                UpdateMedwMelding(16, 0, 143, 0, 0, medw,
                                  QStringLiteral("Nieuwe medewerker: Je bent ") + span +
                                      QStringLiteral(" in dienst. Wil je het formulier input nieuwe medewerkers invullen?"));
                UpdateMelding(10, 1, 9, 0, medw,
                              QStringLiteral("Nieuwe medewerker: Medewerker ") + name + QStringLiteral(" is ") + span +
                                  QStringLiteral(" in dienst. Het formulier input nieuwe medewerkers moet ingevuld worden."));
            }
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.CheckMedw>: ") + dailycheck::What(e));
    }
}

// Does nothing when either table is absent from the database. That test stands outside the try
// block, so an exception from it would reach the caller.
void TNotesThread::CheckMedwReg() {
    if (!HasTable(QStringLiteral("medw_reg")) || !HasTable(QStringLiteral("registraties"))) return;
    try {
        // A registration without an end date does not expire.
        if (!SetSQL(*qWork1_,
                    QStringLiteral("select r.Ident, r.Medw_Id, r.EndDate, g.Oms from medw_reg r "
                                   "join registraties g on g.Ident = r.Source_Id join medewerkers m on m.Ident = r.Medw_Id "
                                   "where m.Active = 1 and r.EndDate < :Today + interval 42 day and r.EndDate > :Empty "
                                   "order by m.Naam, r.Medw_Id, r.EndDate, r.Ident"),
                    {{QStringLiteral("Today"), today_}, {QStringLiteral("Empty"), db::NoDate()}}))
            return;
        // The rows hold end dates up to 41 days ahead and also those already past, as the query's
        // only lower limit is the empty date. The cursor on qWork1_ stays open through the loop,
        // so the helpers called in it must not run their own statements on that query.
        for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
            if (Stopping()) return;
            const db::Query& Q = *qWork1_;
            const int medw = Q.FieldByName(QStringLiteral("Medw_Id")).AsInteger();
            const QString oms = Q.FieldByName(QStringLiteral("Oms")).AsString();
            const QString end = dailycheck::Day(dailycheck::Date(Q, "EndDate"));
            // The general note has the registration's own Ident as source, whereas the note to the
            // employee below passes 0 there.
            UpdateMelding(17, 0, 26, 0, Q.FieldByName(QStringLiteral("Ident")).AsInteger(),
                          QStringLiteral("Registratie: Van medewerker") + GetMedwName(medw) +
                              QStringLiteral(" verloopt de registratie '") + oms + QStringLiteral("'  op ") + end +
                              QStringLiteral("."));
            UpdateMedwMelding(17, 0, 26, 0, 0, medw,
                              QStringLiteral("Registratie: Jouw registratie '") + oms + QStringLiteral("' verloopt op ") +
                                  end + QStringLiteral("."));
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.CheckMedwReg>: ") + dailycheck::What(e));
    }
}

void TNotesThread::CheckMedwDipl() {
    if (!HasTable(QStringLiteral("medw_dipl")) || !HasTable(QStringLiteral("diplomas"))) return;
    try {
        // Takes diplomas dated up to 13 days ahead, or earlier, that need a document and have
        // none. In documenten, Client_Id is matched with the employee and MasterId with the
        // diploma, for Source 1 and Detail 9. A deleted document does not count, so removing it
        // brings the diploma back into the list.
        if (!SetSQL(*qWork1_,
                    QStringLiteral("select d.Ident, d.Medw_Id, g.Oms from medw_dipl d join diplomas g on g.Ident = d.Source_Id "
                                   "join medewerkers m on m.Ident = d.Medw_Id "
                                   "where m.Active = 1 and d.Datum < :Today + interval 14 day and d.DocNvt = 0 "
                                   "and not exists (select 1 from documenten x where x.Client_Id = d.Medw_Id "
                                   "and x.MasterId = d.Ident and x.Source = 1 and x.Detail = 9 and x.Deleted = 0) "
                                   "order by m.Naam, d.Ident"),
                    {{QStringLiteral("Today"), today_}}))
            return;
        for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
            if (Stopping()) return;
            const db::Query& Q = *qWork1_;
            UpdateMelding(17, 0, 16, 0, Q.FieldByName(QStringLiteral("Ident")).AsInteger(),
                          QStringLiteral("Diploma/Certificaat: Van medewerker ") +
                              GetMedwName(Q.FieldByName(QStringLiteral("Medw_Id")).AsInteger()) +
                              QStringLiteral(" is het document van Diploma/Certificaat '") +
                              Q.FieldByName(QStringLiteral("Oms")).AsString() +
                              QStringLiteral("' nog niet in orvat opgeslagen."));
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        Log(1, QStringLiteral("<TNotesThread.CheckMedwDipl>: ") + dailycheck::What(e));
    }
}

void TNotesThread::CheckMedwGesprek() {
    // No guard of its own: an error here ends the run.
    if (!HasTable(QStringLiteral("medw_gesprek"))) return;
    // The statement is set up by hand here, without the SetSQL helper, so the shared query is
    // closed first.
    qWork1_->Close();
    qWork1_->SetSQL(QStringLiteral("select g.Ident, g.Medw_Id, g.Datum, g.Mngt_Id from medw_gesprek g "
                                   "join medewerkers m on m.Ident = g.Medw_Id where m.Active = 1 and g.Gereed = 0 "
                                   "order by g.Datum, g.Ident"));
    // Other checks bind values such as Today on this same query. This statement has no parameters,
    // so old values are cleared before it is opened.
    qWork1_->Params().ClearValues();
    qWork1_->Open();
    for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
        if (Stopping()) return;
        const QDate datum = dailycheck::Date(*qWork1_, "Datum");
        // The window lies on both sides of today: on 15 March it takes meetings from 2 to 28
        // March. The filter is here and not in the query, so all open meetings of active employees
        // are read.
        if (!datum.isValid() || qAbs(today_.daysTo(datum)) > 13) continue;
        // Addressed to Mngt_Id, the one who holds the meeting; the employee in Medw_Id is only
        // named in the text.
        UpdateMedwMelding(17, 0, 15, 0, 0, qWork1_->FieldByName(QStringLiteral("Mngt_Id")).AsInteger(),
                          QStringLiteral("Medewerker overleg: Er staat een overleg gepland met medewerker ") +
                              GetMedwName(qWork1_->FieldByName(QStringLiteral("Medw_Id")).AsInteger()) +
                              QStringLiteral(" voor ") + dailycheck::Day(datum) + QStringLiteral("."));
    }
    qWork1_->Close();
}

// Reads the open actions through qWork1_ and looks up the name that goes with each one through
// qWork2_. Two queries are needed because the list is still being read during the lookup.
void TNotesThread::CheckActies() {
    try {
        // MeldDagen sets for each action how early its notes begin: with Datum 20 May and
        // MeldDagen 5 it is selected from 15 May. There is no end to the period, so the action
        // stays selected until Gereed is set.
        if (!SetSQL(*qWork1_,
                    QStringLiteral("select Ident, Medw_Id, ActieType, Source_Id, Datum, MeldDagen, Omschrijving from acties "
                                   "where Gereed = 0 and Datum is not null and Datum - interval MeldDagen day <= :Today "
                                   "order by Datum, Ident"),
                    {{QStringLiteral("Today"), today_}}))
            return;
        for (qWork1_->First(); !qWork1_->Eof(); qWork1_->Next()) {
            if (Stopping()) return;
            const db::Query& Q = *qWork1_;
            const int type = Q.FieldByName(QStringLiteral("ActieType")).AsInteger();
            const int source = Q.FieldByName(QStringLiteral("Source_Id")).AsInteger();
            const QString datum = dailycheck::Day(dailycheck::Date(Q, "Datum"));
            const QString oms = Q.FieldByName(QStringLiteral("Omschrijving")).AsString();
            QString lookup;
            // ActieType decides which table Source_Id points into. Type 2 holds a wgtraject row
            // and reaches the employer through it. Type 3 and unknown types leave lookup empty,
            // and are noted without a name.
            switch (type) {
                case 0: lookup = QStringLiteral("select Naam from werkgevers where Ident = :Id"); break;
                case 1: lookup = QStringLiteral("select Naam from ppt where Ident = :Id"); break;
                case 2:
                    lookup = QStringLiteral("select w.Naam from wgtraject t join werkgevers w on w.Ident = t.Wg_Id "
                                            "where t.Ident = :Id");
                    break;
                case 4: lookup = QStringLiteral("select Naam from opdrachtgevers where Ident = :Id"); break;
                default: break;
            }
            QString name;
            if (!lookup.isEmpty()) {
                const bool found = SetSQL(*qWork2_, lookup, {{QStringLiteral("Id"), source}});
                // The name is copied out before the Close below, while the row can still be read.
                if (found) name = qWork2_->FieldByName(QStringLiteral("Naam")).AsString();
                qWork2_->Close();
                // Without the name the action gets no note today.
                if (!found) continue;
            }
            // Shared ending for types 0 to 4. The default text builds its own, because it puts the
            // description before the date.
            const QString open = QStringLiteral(" is nog niet gereed (") + datum + QStringLiteral("): ") + oms;
            QString text;
            // Must stay in step with the switch above: a new type whose text uses name also needs
            // a lookup there, or the name stays empty.
            switch (type) {
                case 0: text = QStringLiteral("Actiepunt: De actie van werkgever ") + name + open; break;
                case 1: text = QStringLiteral("Actiepunt: De actie van project ") + name + open; break;
                case 2: text = QStringLiteral("Actiepunt: De traject-actie van werkgever") + name + open; break;
                case 3: text = QStringLiteral("Actiepunt: De persoonlijke-actie") + open; break;
                case 4: text = QStringLiteral("Actiepunt: De actie van opdrachtgever ") + name + open; break;
                default:
                    text = QStringLiteral("Actiepunt: De actie ") + oms + QStringLiteral(" is nog niet gereed (") + datum +
                           QStringLiteral(").");
                    break;
            }
            // Goes to the employee who has the action, with the action's Ident as source.
            UpdateMedwMelding(16, 0, 15, 0, Q.FieldByName(QStringLiteral("Ident")).AsInteger(),
                              Q.FieldByName(QStringLiteral("Medw_Id")).AsInteger(), text);
        }
        qWork1_->Close();
    } catch (const std::exception& e) {
        // A failed lookup that throws also ends up here, and the actions after it are not handled
        // in this run.
        Log(1, QStringLiteral("<TNotesThread.CheckActies>: ") + dailycheck::What(e));
    }
}
