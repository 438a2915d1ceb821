// The kinds of a UWV re-integration trajectory (uwvtraject.Traject): their pick-list texts and
// the pick list's order, which is not the order of the numbers.
#pragma once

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

// Writes a failure of a screen's handler to the system log as "<where>: what".
void LogError(const char* where, const std::exception& e);
// The handler fn, with what it throws logged: the screen stays as it is.
std::function<void()> Guarded(const char* where, std::function<void()> fn);

}  // namespace uwv
