// The writes of the project participants: adding a client to a project, moving a participant with
// its hours, report and documents to another project, removing a participant and marking a
// participation active or ended. Each runs in one transaction with its history line, so a refusal
// leaves nothing half done (logged at level 2) and the caller tells the user.
#pragma once

#include <QString>

class TFData;

namespace ppt {

enum class DeelnResult { Done, AlreadyAdded, Failed };

inline const QString kAlreadyAdded = QStringLiteral("Deelnemer is al toegevoegd.");
inline const QString kDeelnNotSaved = QStringLiteral("De wijziging van de deelnemer is niet opgeslagen; er is niets gewijzigd.");

bool IsParticipant(TFData& Data, int ProjectId, int ClientId);
// The participation (first responsible: the user) and pPPT 1; AlreadyAdded changes nothing.
DeelnResult AddParticipant(TFData& Data, int ProjectId, int ClientId);
// The participant's hours (product 4), report and own documents of project From go to project To,
// with the participation and a history line. Only the participant's own documents (master type
// 13, source 0) move: a sales-trajectory log document with the same keys stays. A target the
// client already takes part in is refused (AlreadyAdded).
DeelnResult MoveParticipant(TFData& Data, int ClientId, int From, int To);
// The participation row RelIdent and the participant's hours of the project go; the client's last
// participation clears pPPT; reports and documents stay.
DeelnResult RemoveParticipant(TFData& Data, int RelIdent, int ClientId, int ProjectId, const QString& ProjectNaam);
bool SetActive(TFData& Data, int RelIdent, bool Actief);

}  // namespace ppt
