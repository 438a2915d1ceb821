// The kinds of a UWV re-integration trajectory (uwvtraject.Traject): their pick-list texts and
// the pick list's order, which is not the order of the numbers; and the look-ups in the invoice
// list both UWV trajectory pages share.
// It lives below the tasks and the UWV pages because the journal and the task definitions show
// the kinds too.
//
// Also the status texts, and Guarded, the UWV pages' handler wrapper that logs what a handler
// throws.
#pragma once

#include "platform/db/connection.h"

#include <QString>

#include <array>
#include <exception>
#include <functional>

namespace uwv {

constexpr int kKinds = 7;

// The pick-list text of a kind ("Naar Werk", ...); "" for a number outside 0..6.
QString KindText(int Traject);
// The kinds in pick-list order.
constexpr std::array<int, kKinds> kPickOrder{1, 0, 6, 2, 3, 4, 5};
// The status text of uwvtraject.Status; "" for another number.
QString StatusText(int Status);
// An SQL case expression giving KindText of column Field (the number is trusted, the texts fixed).
QString KindCase(const QString& Field);

// The number of an invoice in the invoice list (credit invoices too) that names the trajectory
// and product, "" for none; with Where only among the factuur rows that also meet it (its
// parameters in Params). Throws when the list cannot be read. Inside a transaction that has
// locked the trajectory row, no invoice can come between this answer and the commit.
QString InvoiceInList(int Product, int TrajectId, const QString& Where = {}, const db::Params& Params = {});

// A condition on factuur: the invoice has no credit invoice (one that has is cancelled by it).
inline const QString kNotCredited =
    QStringLiteral("not exists (select 1 from factuur credit where credit.Debit_Id = factuur.Ident)");

// The warning (a question) before another invoice of a kind that is still in the invoice list.
QString KeptInvoiceText(const QString& FactNr);

// Writes a failure of a screen's handler to the system log as "<where>: what".
void LogError(const char* where, const std::exception& e);
// The handler fn, with what it throws logged: the screen stays as it is.
std::function<void()> Guarded(const char* where, std::function<void()> fn);

}  // namespace uwv
