// TFVecozoBerichten: the message window ("WMO/JW berichten beheren" in the general functions menu)
// around the outbox and inbox frame TFrVecozoBerichten, with the details window TFEditBericht.
// SetBericht queues an outgoing message whether or not the window was opened.
//
// Fetching (berichten/fr_vecozo_verwerk.cpp): "Vecozo berichten ophalen" (shown only when the
// provider's certificate is there, refused while a fetch or a send runs) lists the messages of the
// families the settings enable (WMO, JW), refreshing both lists first so each message is matched
// against the rows as they are now, and hands each subtype to one processing. Status messages
// ("Afkeuren" of 302, 305, 307, 315, 317, 320) mark the outbox row they answer rejected (3) with
// their notices in its log and undo what the rejected message started (a 305's start, a 307's stop,
// a request's status). Retours (306, 308, 316, 318) set that row's status from the retour code (4
// for a code other than "0200" or "8001", else 2, or 1 for a request) and are filed in the client's
// dossier, also when no outbox row matches (the user is told so). Allocations (301) land in the
// inbox to be read in on the user's command. Answers (319) go through the answer reader, mark the
// request's outbox row rejected (5) or under investigation (6), and their 320 is submitted in the
// answer's conversation; an answer that sets no status still finds its request by its reference.
// Declaration answers (323, 325) and unknown subtypes are neither downloaded nor confirmed: they
// stay listed at VECOZO for the declarations tab.
//
// The receipt is confirmed only once a message has been dealt with: a failed download is not
// confirmed, so the next fetch brings it again and completes its row (nor is an allocation with an
// unexpected action: the user is told to look it up on the VECOZO site and import it by hand). A
// message dated before the link's start date ("Vecozo_Vanaf"), a status message, retour or answer
// with an unexpected action, and an answer the reader refuses or that is addressed to another
// provider are confirmed without changing anything; a message without a readable date is processed
// rather than dropped unseen. The fetch time is kept only when every listing succeeded (a failed
// WMO listing skips the JW one). A received message is stored once: its inbox row is found by trace
// id, and vecozo_in.Traceer_Uniek (the trace id, NULL when empty) has a unique index, added only to
// a database that holds no message twice. A retour is matched to the outbox row by the trace id it
// answers, else by the identity stored in vecozo_out.BerichtId when the row was queued, and filed
// under what that row was about (its allocation for a 305/307, its client for a request); an
// identity is never taken apart.
//
// Reading in (berichten/fr_vecozo_inlezen.cpp, InlezenToewijzing for each selected 301 row) reads
// the allocation through TFWMOBericht_ReadToewijzing and submits its 302 at once in the message's
// conversation, addressed to the row's commissioner, else the message's sender; a row without a
// conversation (put in by hand) has its 302 queued in the outbox instead, and a row read in whose
// 302 did not go out may be read in again for the 302 only. A payload still stored as it came
// (base64 of a ZIP) is unpacked first. An allocation being read in and a fetched answer addressed
// to another AGB code than the provider's are refused, naming the provider and its code. A retour's
// identity comes from outside: cleaned, it names only a file in the work folder.
//
// Sending (VerzendBericht) stores the conversation and trace id on the row before the call; refused
// clears the new ids again; not known keeps them, logs it on the row and tells the user to check
// the VECOZO site, and the retry sends the same message under the same ids. The user gets one
// message per row. The answers 302 and 320 are kept in vecozo_antwoord (keyed by the trace id
// answered and the subtype) with their trace id, conversation and payload before they are
// submitted, the 320 in the answer's own transaction; taken marks them sent, refused removes them,
// not known keeps them: each fetch first submits the kept ones again under the same ids, and
// reading a row in again for its 302 sends the kept one.
//
// The developers' maintenance panel (startup/onderhoud_berichten.cpp, "WMO/JW Bericht uit file
// ophalen") feeds messages saved from VECOZO (the envelope file and its "_WMOJW" payload file,
// parsed without DTD, entities or network) through the same processing (VerwerkTest*, confirmation
// included) without showing the window; a file without a subtype is reported on its console, a
// declaration answer listed as not processed.
#pragma once

#include "platform/ui/form.h"

#include <QString>

class QPushButton;
class QToolButton;
class QWidget;
class TFrVecozoBerichten;
struct TBericht;

// The message window "Vecozo berichten verzenden en ontvangen": hosts the outbox and inbox frame,
// made at the first Init of the run. The writers queue their outgoing iWMO/iJW messages through
// SetBericht, which works whether or not the window has been opened in this run.
class TFVecozoBerichten : public ui::Form {
    Q_OBJECT
public:
    explicit TFVecozoBerichten(QWidget* parent = nullptr);

    // Stores one message in the outbox (status 0 Aangemaakt); true when the row was inserted.
    static bool SetBericht(const QString& Bericht, const QString& BType, const QString& Naam, int ClientId,
                           int IndId, int OpdrId);

    // The first call of the run makes the frame and initialises it; later calls do nothing.
    void Init();
    // Init, the frame's lists, then the window, not modal.
    void Start();
    void BInfoClick();

    // A message read from disk through the processing of a fetched one; the caller calls Init
    // first.
    void VerwerkTestAfkeur(const TBericht& RetourBericht, const QString& Bericht);
    void VerwerkTestRetour(const TBericht& RetourBericht, const QString& Bericht);
    void VerwerkTestToewijzing(const TBericht& ToewijzingBericht, const QString& Bericht);
    void VerwerkTestAntwoord(const TBericht& AntwoordBericht, const QString& Bericht);

    TFrVecozoBerichten* Frame() const { return frame_; }
    QWidget* PClient;
    QToolButton* BInfo;
    QPushButton* BOK;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void FormClose();
    TFrVecozoBerichten* frame_ = nullptr;
};

extern TFVecozoBerichten* FVecozoBerichten;
