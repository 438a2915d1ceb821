// TFOnderhoud: "OZL-Ondersteuning2": the OZL support needs and personal-plan texts moved to the
// life-area model. The lists are built once; each client after them in a transaction of its own,
// so a refused row costs that client only, and a client already converted is left alone.
#include "core/data/data_module.h"
#include "core/data/mess.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "startup/onderhoud.h"

#include <QHash>
#include <QMap>

namespace {

// Converts OZL data in two stages. The first turns enum_ob rows into a tree of wmo_ob,
// wmo_ob_kenmerk and wmo_ob_subkenmerk, or looks that tree up when it exists, and fills a map from
// old to new Idents. The second goes through the clients, uses that map to translate their plan
// selections into wmo_pp_ob, and joins their plan fields, latest evaluation and goals into texts
// for lg_item. A failed statement throws, so the scope of its transaction is left before Commit.
// Query1 drives the outer loops while Query2 and Query3 serve the reads nested inside them.
constexpr int kOzlError = 1;

// Carries no text, unlike a std::exception, whose message is written to SysLog where it is caught.
// Catching this type only marks the lists or the client as not converted.
struct OzlStepFailed {};

// The texts built here break their lines with a carriage return alone, so new pieces of text must
// use this constant to match the rest.
const QString kOzlCR = QStringLiteral("\r");

// An empty value drops the label too, so callers can join fields without testing them first. "Tel:
// " with "123" gives "Tel: 123" and one line break.
QString OzlShort(const QString& label, const QString& value) {
    return value.isEmpty() ? QString() : label + value + kOzlCR;
}
// For longer texts: the label gets a line of its own, then the value, then a blank line.
// "Mantelzorg: " with "zus" becomes the label, a break, "zus" and two breaks.
QString OzlLong(const QString& label, const QString& value) {
    return value.isEmpty() ? QString() : label + kOzlCR + value + kOzlCR + kOzlCR;
}
// Relies on OzlShort and OzlLong returning nothing for empty values: if a section has no filled
// field, lines is empty and the heading disappears with it.
QString OzlBlock(const QString& heading, const QString& lines) {
    return lines.isEmpty() ? QString() : heading + kOzlCR + lines + kOzlCR;
}

// The level labels of list 1 and 2, by level 0 to 3.
QString OzlLevelLabel(int list, int level) {
    // Indexed without a range check, so list must be 1 or 2 and level 0 to 3. The label is stored
    // in wmo_ob_kenmerk and is also part of the search when a later run looks the row up; changing
    // a text here makes existing rows unfindable.
    static const char* const labels[2][4] = {{"Niveau 1", "Niveau 1A", "Niveau 1B", "Niveau 1C"},
                                             {"Niveau 2", "Niveau 2A", "Niveau 2B", "Niveau 3C"}};
    return QLatin1String(labels[list - 1][level]);
}

// This name is written to wmo_ob and searched again later. The name of list 1 also decides whether
// the lists count as built, so a different text would send the next run into the branch that
// empties the new tables.
QString OzlListName(int list) { return QStringLiteral("Ondersteuning zelfstandig leven %1").arg(list); }


}  // namespace

QString TFOnderhoud::OzlQuestion() {
    return QStringLiteral("De ondersteuningsbehoeften en de teksten van de persoonlijke plannen (OZL) omzetten naar "
                          "leefgebieden?");
}

// Returns the clients that could not be converted. An empty result does not prove that anything
// was converted: it also comes back when the question is declined, or when the lists or the client
// list cannot be handled.
QList<int> TFOnderhoud::OzlOndersteuning2() {
    QList<int> failed;
    if (!FData) return failed;
    if (!Confirm(OzlQuestion())) return failed;
    ShowConsole();
    // Tests both the result of the call and the data module's fail count against the value taken
    // before the work began. Throwing ends the nested loops at once and keeps Commit from being
    // reached.
    auto check = [](bool done, int failsBefore) {
        if (!done || FData->FailCount() != failsBefore) throw OzlStepFailed{};
    };
    auto str = [](db::Query* q, const char* name) { return q->FieldByName(QLatin1String(name)).AsString(); };

    // The lists are there when the first one is: a second run only maps onto them.
    bool built = false;
    if (!FData->SetSQL(*Query, QStringLiteral("select count(*) from wmo_ob where Nr=1 and Oms=:Oms"),
                       {{QStringLiteral("Oms"), OzlListName(1)}}))
        return failed;
    // A count(*) gives one row even when nothing matches, so the first field can be read without
    // testing for an empty result.
    built = Query->Fields(0).AsInteger() > 0;
    Query->Close();

    // enum_ob Ident -> the wmo_ob_subkenmerk it became.
    QHash<int, qint64> sub;
    // One walk with two modes, so that numbering is the same in both: with create it inserts each
    // row and takes its new Ident, without it the rows of an earlier run are looked up. Either way
    // sub ends up filled. Query1 stays open on the old rows, which is why the lookups go through
    // Query2.
    auto walkLists = [&](bool create) {
        sub.clear();
        const int fails = FData->FailCount();
        for (int list = 1; list <= 2; ++list) {
            qint64 obId = 0;
            if (create) {
                check(FData->WriteQuery(QStringLiteral("insert into wmo_ob (Nr, Oms) values (:Nr, :Oms)"),
                                        {{QStringLiteral("Nr"), list}, {QStringLiteral("Oms"), OzlListName(list)}}),
                      fails);
                // Taken straight after the insert, before the next insert can replace it; the rows
                // one level down refer to this Ident.
                obId = FData->GetLastIdent();
            } else {
                check(Read(*Query2, QStringLiteral("select Ident from wmo_ob where Nr=:Nr and Oms=:Oms order by Ident"),
                                 {{QStringLiteral("Nr"), list}, {QStringLiteral("Oms"), OzlListName(list)}}),
                      fails);
                // A list that is not found gives 0 instead of an error. If there are several, the
                // order by Ident picks the oldest number.
                obId = Query2->IsEmpty() ? 0 : Query2->Fields(0).AsLargeInt();
            }
            // Numbers the levels that have rows, not the levels themselves. With rows at level 0,
            // 1 and 3 the kenmerken get Nr 0, 1 and 2, because the empty level 2 uses no number.
            int counter = 0;
            for (int level = 0; level <= 3; ++level) {
                check(Read(*Query1, QStringLiteral("select Ident, Oms from enum_ob where Num=:Num and Niveau=:Niveau "
                                                         "and deleted=0 order by Nr, Ident"),
                                 {{QStringLiteral("Num"), list}, {QStringLiteral("Niveau"), level}}),
                      fails);
                // Must come before the counter goes up; otherwise an empty level would leave a gap
                // in the numbering.
                if (Query1->IsEmpty()) continue;
                if (level > 0) ++counter;
                // The insert and the lookup share these parameters, so a later run searches for
                // exactly the number and label that were written.
                const db::Params kenmerk{{QStringLiteral("OB_Id"), obId},
                                         {QStringLiteral("Nr"), counter},
                                         {QStringLiteral("Oms"), OzlLevelLabel(list, level)}};
                qint64 kenmerkId = 0;
                if (create) {
                    check(FData->WriteQuery(QStringLiteral("insert into wmo_ob_kenmerk (OB_Id, Nr, Oms) values (:OB_Id, :Nr, :Oms)"),
                                            kenmerk),
                          fails);
                    kenmerkId = FData->GetLastIdent();
                } else {
                    check(Read(*Query2, QStringLiteral("select Ident from wmo_ob_kenmerk where OB_Id=:OB_Id and Nr=:Nr "
                                                             "and Oms=:Oms order by Ident"),
                                     kenmerk),
                          fails);
                    kenmerkId = Query2->IsEmpty() ? 0 : Query2->Fields(0).AsLargeInt();
                }
                // Position within this level, counted from 1 in the order Nr, Ident of the query
                // above. It replaces the old Nr, which may have gaps or duplicates.
                int nr = 0;
                for (Query1->First(); !Query1->Eof(); Query1->Next()) {
                    const db::Params row{{QStringLiteral("Kenmerk_Id"), kenmerkId},
                                         {QStringLiteral("Nr"), ++nr},
                                         {QStringLiteral("Oms"), str(Query1, "Oms")}};
                    qint64 subId = 0;
                    if (create) {
                        check(FData->WriteQuery(QStringLiteral("insert into wmo_ob_subkenmerk (Kenmerk_Id, Nr, Oms) values "
                                                               "(:Kenmerk_Id, :Nr, :Oms)"),
                                                row),
                              fails);
                        subId = FData->GetLastIdent();
                    } else if (kenmerkId > 0) {
                        // The lookup goes by position and not by text: the third row read here
                        // maps to the subkenmerk with Nr 3. It therefore depends on the old rows
                        // still coming in the order they had when the lists were built.
                        check(Read(*Query2, QStringLiteral("select Ident from wmo_ob_subkenmerk where "
                                                                 "Kenmerk_Id=:Kenmerk_Id and Nr=:Nr order by Ident"),
                                         {{QStringLiteral("Kenmerk_Id"), kenmerkId}, {QStringLiteral("Nr"), nr}}),
                              fails);
                        subId = Query2->IsEmpty() ? 0 : Query2->Fields(0).AsLargeInt();
                    }
                    // Rows without a counterpart stay out of the map, and the client loop then
                    // passes over selections that point to them.
                    if (subId > 0) sub.insert(Query1->Fields(0).AsInteger(), subId);
                }
            }
        }
        Query1->Close();
        Query2->Close();
    };

    bool listsOk = true;
    try {
        if (built) {
            walkLists(false);
        } else {
            // Emptying and rebuilding share one transaction, so a failure halfway leaves the
            // tables as they were.
            db::Transaction transaction(FData->DBConnection);
            const int fails = FData->FailCount();
            // The client tables lg_item and wmo_pp_ob are emptied as well, since their rows hold
            // Idents of list rows that are replaced here. This branch is entered only when list 1
            // does not exist yet.
            for (const char* t : {"leefgebieden", "lg_item", "wmo_ob", "wmo_ob_kenmerk", "wmo_ob_subkenmerk", "wmo_pp_ob"})
                check(FData->WriteQuery(QStringLiteral("delete from ") + QLatin1String(t)), fails);
            // The old Naam becomes Oms unchanged. The goals depend on that: they find their new
            // life area by comparing the old name with Oms.
            check(FData->WriteQuery(QStringLiteral("insert into leefgebieden (Nr, Oms) select Nr, Naam from "
                                                   "enum_leefgebieden order by Nr, Ident")),
                  fails);
            walkLists(true);
            transaction.Commit();
        }
    } catch (const OzlStepFailed&) {
        listsOk = false;
    } catch (const std::exception& e) {
        FData->SysLog(1, QStringLiteral("<TFOnderhoud.OzlOndersteuning2>: ") + QString::fromUtf8(e.what()));
        listsOk = false;
    }
    // Without a complete map the selections cannot be translated, so no client is started.
    if (!listsOk) {
        Display(QStringLiteral("*** OZL-Ondersteuning2: leefgebieden en ondersteuningsbehoeften niet omgezet"));
        FMess->Message(QStringLiteral("De omzetting is niet uitgevoerd; er is niets gewijzigd."), kOzlError);
        return failed;
    }

    qint64 overige = 0;
    // This life area receives the general plan text of each client. If it is missing, overige
    // stays 0 and only the selections are converted.
    if (FData->SetSQL(*Query, QStringLiteral("select Ident from leefgebieden where Oms='Overige' order by Ident")) &&
        !Query->IsEmpty())
        overige = Query->Fields(0).AsLargeInt();
    Query->Close();
    if (overige == 0) Display(QStringLiteral("*** OZL-Ondersteuning2: geen leefgebied \"Overige\", planteksten niet omgezet"));

    // The clients: those with a plan and those with plan selections.
    if (!Read(*Query, QStringLiteral("select Client_Id from persoonlijkplan where Client_Id>0 union "
                                              "select pob.Client_Id from persoonlijkplan_ob pob join persoonlijkplan pp "
                                              "on pp.Ident=pob.Detail_Id where pp.Product is not null order by 1"))) {
        Display(QStringLiteral("*** OZL-Ondersteuning2: de plannen zijn niet gelezen"));
        FMess->Message(QStringLiteral("De plannen zijn niet omgezet: ze konden niet worden gelezen."), kOzlError);
        return failed;
    }
    // Copied out of the result first, because the loop below uses Query again for its check on
    // each client. The union in the select has already removed duplicates, so a client with both a
    // plan and selections comes up once.
    QList<int> clients;
    for (Query->First(); !Query->Eof(); Query->Next()) clients << Query->Fields(0).AsInteger();
    Query->Close();

    int converted = 0, skipped = 0;
    // Taken once, so that the items of one run carry the same date even when it passes midnight.
    const QDate today = QDate::currentDate();
    for (int clientId : clients) {
        const db::Params client{{QStringLiteral("Client_Id"), clientId}};
        // Converted already (an earlier run): it has rows of the new model.
        if (!FData->SetSQL(*Query, QStringLiteral("select (select count(*) from wmo_pp_ob where Client_Id=:Client_Id) + "
                                                  "(select count(*) from lg_item where Client_Id=:Client_Id)"),
                           client)) {
            // When it cannot be established whether the client was converted, nothing is written
            // for it and it is reported as failed.
            failed << clientId;
            continue;
        }
        // The select adds two counts, so rows in either table are enough: 0 selections and 4 items
        // give 4, and the client is skipped.
        const bool done = Query->Fields(0).AsInteger() > 0;
        Query->Close();
        if (done) {
            ++skipped;
            continue;
        }
        // Counts rows in both new tables. A client that ends with 0 had nothing to convert and
        // appears in neither total of the closing line.
        int written = 0;
        bool ok = true;
        try {
            db::Transaction transaction(FData->DBConnection);
            const int fails = FData->FailCount();
            check(Read(*Query1, QStringLiteral("select pob.Detail_Id, pob.Client_Id, pob.Source_Id, pp.Product from "
                                                     "persoonlijkplan_ob pob join persoonlijkplan pp on pp.Ident=pob.Detail_Id "
                                                     "where pob.Client_Id=:Client_Id and pp.Product is not null "
                                                     "order by pob.Source_Id, pob.Ident"),
                             client),
                  fails);
            for (Query1->First(); !Query1->Eof(); Query1->Next()) {
                const int source = Query1->FieldByName(QStringLiteral("Source_Id")).AsInteger();
                // A selection can point to an enum_ob row that was left out of the walk, for
                // instance one marked deleted. That is not a failure; the other selections still
                // go through.
                if (!sub.contains(source)) continue;
                // Source_Id changes meaning here: it was the Ident in enum_ob and becomes the
                // Ident in wmo_ob_subkenmerk. Product is taken from the plan that the selection
                // belongs to.
                check(FData->WriteQuery(QStringLiteral("insert into wmo_pp_ob (Detail_Id, Client_Id, Source_Id, Product) "
                                                       "values (:Detail_Id, :Client_Id, :Source_Id, :Product)"),
                                        {{QStringLiteral("Detail_Id"), Query1->FieldByName(QStringLiteral("Detail_Id")).AsInteger()},
                                         {QStringLiteral("Client_Id"), clientId},
                                         {QStringLiteral("Source_Id"), sub.value(source)},
                                         {QStringLiteral("Product"), Query1->FieldByName(QStringLiteral("Product")).AsInteger()}}),
                      fails);
                ++written;
            }
            Query1->Close();

            if (overige > 0) {
                // Used for the general text as well as for the goals. It throws on failure through
                // check, so callers need not look at a result.
                auto addItem = [&](qint64 lgId, int product, const QString& text) {
                    check(FData->WriteQuery(QStringLiteral("insert into lg_item (Lg_Id, Client_Id, Product, Datum, Beschrijving) "
                                                           "values (:Lg_Id, :Client_Id, :Product, :Datum, :Beschrijving)"),
                                            {{QStringLiteral("Lg_Id"), lgId},
                                             {QStringLiteral("Client_Id"), clientId},
                                             {QStringLiteral("Product"), product},
                                             {QStringLiteral("Datum"), today},
                                             {QStringLiteral("Beschrijving"), text}}),
                          fails);
                    ++written;
                };
                check(Read(*Query1, QStringLiteral("select * from persoonlijkplan where Client_Id=:Client_Id "
                                                         "order by Product, Ident"),
                                 client),
                      fails);
                for (Query1->First(); !Query1->Eof(); Query1->Next()) {
                    const int product = Query1->FieldByName(QStringLiteral("Product")).AsInteger();
                    const db::Params plan{{QStringLiteral("Client_Id"), clientId}, {QStringLiteral("Product"), product}};
                    // Picks one evaluation per plan. Sorting on Deleted first prefers one that is
                    // not deleted, whatever its date; after that the latest Datum and then the
                    // highest Ident win.
                    check(Read(*Query2, QStringLiteral("select * from eval where Client_Id=:Client_Id and "
                                                             "Product=:Product order by Deleted, Datum desc, Ident desc "
                                                             "limit 1"),
                                     plan),
                          fails);
                    const bool hasEval = !Query2->IsEmpty();
                    // Without an evaluation this gives an empty text, which the Ozl helpers then
                    // leave out. It reads from Query2, so it can be used only until that query is
                    // closed or reused.
                    auto ev = [&](const char* name) { return hasEval ? str(Query2, name) : QString(); };

                    QString hulp;
                    // A plan marked NoHulp loses the whole section, the evaluation of the help
                    // included.
                    if (Query1->FieldByName(QStringLiteral("NoHulp")).AsInteger() == 0) {
                        for (int k = 1; k <= 3; ++k) {
                            // Builds the column name from the contact number: contact 2 with "Tel"
                            // reads cp2_Tel.
                            auto cp = [&](const char* col) {
                                return Query1->FieldByName(QStringLiteral("cp%1_%2").arg(k).arg(QLatin1String(col))).AsString();
                            };
                            hulp += OzlShort(QStringLiteral("Naam: "), cp("Naam")) +
                                    OzlShort(QStringLiteral("Organisatie: "), cp("Organisatie")) +
                                    OzlShort(QStringLiteral("Adres: "), cp("Adres")) + OzlShort(QStringLiteral("Tel: "), cp("Tel")) +
                                    OzlShort(QStringLiteral("Functie: "), cp("Functie"));
                            // The e-mail line adds a blank line after the contact; a contact
                            // without one is followed directly by the next.
                            if (!cp("EMail").isEmpty()) hulp += OzlShort(QStringLiteral("Email: "), cp("EMail")) + kOzlCR;
                        }
                        hulp += OzlLong(QStringLiteral("Evaluatie hulpverlening: "), ev("HulpStand"));
                    }
                    QString med;
                    if (Query1->FieldByName(QStringLiteral("Med")).AsInteger() == 1)
                        med = OzlLong(QStringLiteral("Medicatie gebruik: "), str(Query1, "MedGebruik")) +
                              OzlLong(QStringLiteral("Evaluatie medicatie gebruik: "), ev("MedGebruik")) +
                              OzlLong(QStringLiteral("Evaluatie medicatie gebruik; Wat gaan we doen: "), ev("MedDoen"));
                    const QString situatie =
                        OzlLong(QStringLiteral("Huidige situatie: "), str(Query1, "HuidigeSituatie")) +
                        OzlLong(QStringLiteral("Biografische schets: "), str(Query1, "BioSchets")) +
                        OzlLong(QStringLiteral("Wettelijke voorzieningen?: "), str(Query1, "WetVoorzieningen")) +
                        OzlLong(QStringLiteral("Mantelzorg: "), str(Query1, "Mantelzorg")) +
                        OzlLong(QStringLiteral("Eigenkracht: "), str(Query1, "EigenKracht")) +
                        OzlLong(QStringLiteral("Algemene voorzieningen: "), str(Query1, "AlgVoorzieningen"));
                    const QString diagnose =
                        hasEval ? OzlLong(QStringLiteral("Evaluatie diagnose/behandeling: "), ev("DiaBehandeling")) +
                                      OzlLong(QStringLiteral("Evaluatie diagnose huidige stand van zaken: "), ev("DiaStand"))
                                : QString();
                    // The evaluation texts have been copied into strings by now, and Query2 is
                    // needed for the goals.
                    Query2->Close();
                    const QString text = OzlBlock(QStringLiteral("*** Gegevens Hulpverlening ***"), hulp) +
                                         OzlBlock(QStringLiteral("*** Gegevens Medicatie ***"), med) +
                                         OzlBlock(QStringLiteral("*** Huidige situatie ***"), situatie) +
                                         OzlBlock(QStringLiteral("*** Evaluatie diagnose ***"), diagnose);
                    // A plan with no filled field gives no item, so no empty row is stored.
                    if (!text.isEmpty()) addItem(overige, product, text);

                    // The goals, one item per old life area with its header and its goals.
                    check(Read(*Query2, QStringLiteral("select hd.Lg_Id, elg.Naam, hd.HuidigeSituatie, hd.Activiteiten, "
                                                             "hd.Evaluatie, d.Ident Doel_Id, d.Doel, d.Evaluatie DoelEval "
                                                             "from hoofddoelen hd join enum_leefgebieden elg on elg.Ident=hd.Lg_Id "
                                                             "left join doel d on d.HD_Id=hd.Ident and d.Product=hd.Product "
                                                             "where hd.Client_Id=:Client_Id and hd.Product=:Product "
                                                             "order by hd.Lg_Id, hd.Ident, d.Nr, d.Ident"),
                                     plan),
                          fails);
                    qint64 target = overige;
                    // Stands for no area read yet, so the first flush, on the first row, writes
                    // nothing.
                    int area = -1;
                    QString areaName, areaText;
                    // Writes the area collected so far. It sees the variables by reference, so it
                    // has to run before area, areaName and areaText take the values of the next
                    // area.
                    auto flush = [&] {
                        if (area >= 0 && !areaText.isEmpty())
                            addItem(target, product,
                                    QStringLiteral("orvat: GEGEVENS LEEFGEBIED  EN DOELEN VAN ") + areaName.toUpper() + kOzlCR +
                                        kOzlCR + areaText);
                    };
                    for (Query2->First(); !Query2->Eof(); Query2->Next()) {
                        const int lg = Query2->FieldByName(QStringLiteral("Lg_Id")).AsInteger();
                        // The rows are sorted on Lg_Id, so a change of value means that the
                        // previous area is complete.
                        if (lg != area) {
                            flush();
                            area = lg;
                            areaName = str(Query2, "Naam");
                            check(Read(*Query3, QStringLiteral("select Ident from leefgebieden where Oms=:Oms "
                                                                     "order by Ident"),
                                             {{QStringLiteral("Oms"), areaName}}),
                                  fails);
                            if (!Query3->IsEmpty()) target = Query3->Fields(0).AsLargeInt();
                            Query3->Close();
                            areaText = OzlLong(QStringLiteral("*** Huidige situatie: "), str(Query2, "HuidigeSituatie")) +
                                       OzlLong(QStringLiteral("*** Wat gaan we doen?: "), str(Query2, "Activiteiten")) +
                                       OzlLong(QStringLiteral("*** Leefgebied evaluatie: "), str(Query2, "Evaluatie"));
                            if (!areaText.isEmpty()) areaText += kOzlCR;
                        }
                        const QString doel = str(Query2, "Doel");
                        const QString eval = str(Query2, "DoelEval");
                        // The left join gives an area without goals one row with an empty Doel,
                        // which adds nothing. A goal named just "Overige" is kept only if it has
                        // an evaluation.
                        if (doel.isEmpty() || (doel == QLatin1String("Overige") && eval.isEmpty())) continue;
                        // Goal "Koken" with evaluation "Lukt" gives the line "*** DOEL: Koken",
                        // then "*** EVALUATIE DOEL: Koken: ", then "Lukt" and a blank line.
                        areaText += QStringLiteral("*** DOEL: ") + doel + kOzlCR;
                        if (!eval.isEmpty())
                            areaText += QStringLiteral("*** EVALUATIE DOEL: ") + doel + QStringLiteral(": ") + kOzlCR + eval + kOzlCR + kOzlCR;
                    }
                    // The last area has no following row to trigger its writing, so it is written
                    // here.
                    flush();
                    Query2->Close();
                }
                Query1->Close();
            }
            transaction.Commit();
        } catch (const OzlStepFailed&) {
            ok = false;
        } catch (const std::exception& e) {
            FData->SysLog(1, QStringLiteral("<TFOnderhoud.OzlOndersteuning2>: ") + QString::fromUtf8(e.what()));
            ok = false;
        }
        // A throw can leave these open halfway through a loop. They are closed on both outcomes,
        // before the next client uses them.
        for (db::Query* q : {Query1, Query2, Query3}) q->Close();
        if (!ok) {
            Display(QStringLiteral("*** Client %1 niet omgezet").arg(clientId));
            failed << clientId;
        } else if (written > 0) {
            ++converted;
        }
    }
    Display(QStringLiteral("*** OZL-Ondersteuning2: %1 clienten omgezet, %2 al omgezet").arg(converted).arg(skipped));
    // A new run retries just these clients because the check at the top of the loop skips those
    // that already have rows in the new tables.
    if (!failed.isEmpty()) {
        QStringList ids;
        for (int id : failed) ids << QString::number(id);
        FMess->Message(QStringLiteral("Niet omgezet (er is niets van gewijzigd): client ") + ids.join(QStringLiteral(", ")) +
                           QStringLiteral(". Nogmaals uitvoeren zet alleen deze clienten om."),
                       kOzlError);
    }
    return failed;
}
