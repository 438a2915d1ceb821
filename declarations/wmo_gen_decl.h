// TFWMO_GenDecl: ties the hours of the weekly registrations (and the first and last part of a
// whole-duration product) to the declaration line that declares them, and undoes that tie.
#pragma once

#include <QDateTime>
#include <QObject>

// One instance, FWMO_GenDecl, for the whole run; code that may run without the program block
// uses Instance(). Database failures are raised to the caller (db::DbError or std::runtime_error).
class TFWMO_GenDecl : public QObject {
    Q_OBJECT
public:
    explicit TFWMO_GenDecl(QObject* parent = nullptr);

    static TFWMO_GenDecl* Instance();

    // For an indication in a time unit: marks the open registrations of the client, product and
    // indication in BDate..EDate (by date) declared by DeclId until ToDeclare hours are covered,
    // splitting the registration that crosses the amount; the rows after it are released. For a
    // whole-duration product in pieces or money: records DeclId as the indication's first, else
    // last declared part. ToDeclare -1 declares nothing.
    void SetDeclared(const QDateTime& BDate, const QDateTime& EDate, int ClientId, int Product, int IndId, int DeclId,
                     bool ReisTijdDecl, bool IndTijdDecl, double ToDeclare);
    // Undoes the marks of declaration line DeclId; nothing for 0.
    void ResetDeclared(int DeclId);

    // The marker that starts the description of a registration split off by a partial declaration.
    static QString CopyMarker();

private:
    // Moves Hours of registration RowId to a new open copy, taking them off its direct, then
    // indirect, then (when they count) travel hours.
    void SplitRegistration(int RowId, double Hours, bool ReisTijdDecl);
};

extern TFWMO_GenDecl* FWMO_GenDecl;
