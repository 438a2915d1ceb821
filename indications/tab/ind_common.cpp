// Small shared steps of the indications page and its dialogs.
#include "indications/tab/ind_common.h"

#include "core/bg_procs.h"
#include "core/edit_hist.h"
#include "core/notes.h"

namespace indtab {

QString ZpStr(int ZP) {
    switch (ZP) {
    case 0: return QStringLiteral("OZL");
    case 6: return QStringLiteral("OMD");
    case 1: return QStringLiteral("Contract");
    case 2: return QStringLiteral("Job");
    default: return {};
    }
}

QDateTime Today() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }

void Melding(int Product, int Cat, int ClientId, int Source, const QDateTime& Datum, const QString& Text) {
    if (!FNotes) FNotes = new TFNotes;
    FNotes->InsertMelding(TFBGProcs::ProdToNG(Product), 0, Cat, ClientId, Source, Datum, Text);
}

void Hist(int ClientId, const QString& Oms, int Cat, const QString& Opmerking) {
    if (!FEditHist) FEditHist = new TFEditHist;
    FEditHist->InsertItem(ClientId, HisClient, Today(), Oms, Cat, Opmerking);
}

}  // namespace indtab
