// The code tables and constant text arrays, with their exact texts and table order.
#include "core/data/enum.h"

// Constant-initialised (QStringView over literals), so they are usable from any static
// initialiser without an order problem.

constexpr TEnum LstDienstKort[8] = {
    {true, 0, u"0", u"OZL"},
    {true, 6, u"0", u"OMD"},
    {true, 1, u"0", u"Con"},
    {true, 2, u"0", u"Job"},
    {true, 7, u"0", u"Traject"},
    {true, 3, u"0", u"UWV"},
    {true, 5, u"0", u"UWVJob"},
    {true, 4, u"0", u"Project"},
};

// Rows stand in display order, not number order: the first row carries 3 and the third carries 0.
// A row's position therefore cannot serve as its number, and a stored number has to be looked up.
constexpr TEnum LstClientSelectie[4] = {
    {true, 3, u"0", u"Alle cliënten"},
    {true, 2, u"0", u"Alle eigen cliënten"},
    {true, 0, u"0", u"Primaire cliënten"},
    {true, 1, u"0", u"Secundaire cliënten"},
};

// The first four rows repeat LstClientSelectie with the same numbers and texts, so 2 names the
// same choice in both tables. The archive row takes the next free number, 4; keep the two tables
// in step when one changes.
constexpr TEnum LstClientSelectieArchief[5] = {
    {true, 3, u"0", u"Alle cliënten"},
    {true, 2, u"0", u"Alle eigen cliënten"},
    {true, 0, u"0", u"Primaire cliënten"},
    {true, 1, u"0", u"Secundaire cliënten"},
    {true, 4, u"0", u"Cliënten archief"},
};

// The rows of LstClientSelectie without number 3. The remaining numbers are kept, so position 0
// holds 2, position 1 holds 0 and position 2 holds 1.
constexpr TEnum LstEigenClienten[3] = {
    {true, 2, u"0", u"Alle eigen cliënten"},
    {true, 0, u"0", u"Primaire cliënten"},
    {true, 1, u"0", u"Secundaire cliënten"},
};

// The numbers 0 to 8 each occur once, in mixed order. Number 7 stands for the group its text
// names, which is 0, 1 and 3 in this table. That is no closed range: 2 (Afgewezen) lies between
// them, so a test such as "at most 3" would take in a rejected case.
constexpr TEnum LstFase[9] = {
    {true, 7, u"0", u"Actueel (intake + aanvraag + actief)"},
    {true, 8, u"0", u"Niet Actueel"},
    {true, 0, u"0", u"Intake"},
    {true, 1, u"0", u"Aanvraag"},
    {true, 3, u"0", u"Actief"},
    {true, 4, u"0", u"Beëindigd"},
    {true, 2, u"0", u"Afgewezen"},
    {true, 5, u"0", u"Wachtlijst"},
    {true, 6, u"0", u"Alle fases"},
};

// The three summarising rows of LstFase, with equal numbers and texts. A number chosen from this
// table keeps its meaning when it is looked up in LstFase.
constexpr TEnum LstFaseAlle[3] = {
    {true, 7, u"0", u"Actueel (intake + aanvraag + actief)"},
    {true, 8, u"0", u"Niet Actueel"},
    {true, 6, u"0", u"Alle fases"},
};

// Number and code text are separate here and one does not follow from the other: 1 goes with "04",
// 2 with "16" and 3 with "14". Just the last two rows, 82 and 83, have the same value in both.
constexpr TEnum LstEenheid[6] = {
    {true, 0, u"01", u"minuten"},
    {true, 1, u"04", u"uren"},
    {true, 2, u"16", u"dagdeel"},
    {true, 3, u"14", u"etmaal"},
    {true, 82, u"82", u"stuks(o)"},
    {true, 83, u"83", u"euros"},
};

// Number and code text agree, but 3 and 5 are not used. Position 3 thus holds 6, and looping from
// 1 to 4 over the numbers would miss it.
constexpr TEnum LstFrequentie[4] = {
    {true, 1, u"1", u"per dag"},
    {true, 2, u"2", u"per week"},
    {true, 4, u"4", u"per maand"},
    {true, 6, u"6", u"per looptijd"},
};

// The number is 0 in all eleven rows, so it cannot tell them apart; the code text can, as no code
// occurs twice. Codes are texts of two characters: "02" for Overlijden does not match "2".
constexpr TEnum LstRedenEindeWMO[11] = {
    {true, 0, u"19", u"Levering volgens plan beeindigd"},
    {true, 0, u"36", u"Geinitieerd door de gemeente"},
    {true, 0, u"37", u"Inverband met wijzigingsverzoek"},
    {true, 0, u"20", u"Levering is tijdelijk beëindigd"},
    {true, 0, u"21", u"Levering is eenzijdig door client beeindigd"},
    {true, 0, u"22", u"Levering is eenzijdig door aanbieder beeindigd"},
    {true, 0, u"23", u"Levering is in overeenstemming voortijdig beeindigd"},
    {true, 0, u"31", u"Verhuizing naar een andere gemeente"},
    {true, 0, u"38", u"Overstap naar andere aanbieder"},
    {true, 0, u"39", u"Uitstroom naar ander domein"},
    {true, 0, u"02", u"Overlijden"},
};

// The code text is unique, the number is not: 37, 36, 20, 34 and 02 share number 2. Going from
// number to row is therefore ambiguous. Codes also differ from LstRedenEindeWMO: "31" is a planned
// end here and a move to another municipality there, so a code has to be read with its own table.
constexpr TEnum LstRedenEindeJW[9] = {
    {true, 1, u"31", u"Levering is volgens plan beëindigd"},
    {true, 2, u"37", u"In verband met wijzigingsverzoek"},
    {true, 2, u"36", u"Geinitieerd door de gemeente"},
    {true, 2, u"20", u"Levering is tijdelijk beëindigd"},
    {true, 3, u"32", u"Voortijdig afgesloten: eenzijdig door de cliënt"},
    {true, 4, u"33", u"Voortijdig afgesloten: eenzijdig door de aanbieder"},
    {true, 2, u"34", u"Voortijdig afgesloten: in overeenstemming"},
    {true, 5, u"35", u"Voortijdig afgesloten: wegens externe omstandigheden"},
    {true, 2, u"02", u"Overlijden"},
};

// Number 0 throughout, so the two-character code identifies the row. The codes run from "01" to
// "18" without a gap, but "01" stands third, after "02" and "03"; from position 3 on, the code is
// the position plus one.
constexpr TEnum LstProductCatWMO[18] = {
    {true, 0, u"02", u"Begeleiding"},
    {true, 0, u"03", u"Persoonlijke verzorging"},
    {true, 0, u"01", u"Hulp bij het huishouden"},
    {true, 0, u"04", u"Kortdurend verblijf"},
    {true, 0, u"05", u"Woondiensten"},
    {true, 0, u"06", u"Overige ondersteuning"},
    {true, 0, u"07", u"Dagbesteding"},
    {true, 0, u"08", u"Vervoerdiensten"},
    {true, 0, u"09", u"Overige groepsgerichte ondersteuning"},
    {true, 0, u"10", u"Overige maatwerk arrangementen"},
    {true, 0, u"11", u"Rolstoelen"},
    {true, 0, u"12", u"Vervoervoorzieningen"},
    {true, 0, u"13", u"Woonvoorzieningen"},
    {true, 0, u"14", u"Overige hulpmiddelen"},
    {true, 0, u"15", u"Beschermd wonen"},
    {true, 0, u"16", u"Opvang"},
    {true, 0, u"17", u"Spoedopvang"},
    {true, 0, u"18", u"Overige beschermd wonen en opvang"},
};

// Again the number is 0 in each row and the code decides. Two blocks follow each other, "40" to
// "55" and then "31" to "38", so the table is not sorted by code. None of these codes occurs in
// LstProductCatWMO, whose codes end at "18".
constexpr TEnum LstProductCatJW[24] = {
    {true, 0, u"40", u"Persoonlijke verzorging"},
    {true, 0, u"41", u"Dagbehandeling"},
    {true, 0, u"42", u"Vervoerdienst"},
    {true, 0, u"43", u"Jeugdhulp verblijf (incl behandeling)"},
    {true, 0, u"44", u"Jeugdhulp verblijf (excl behandeling)"},
    {true, 0, u"45", u"Jeugdhulp ambulant"},
    {true, 0, u"46", u"Jeugdhulp crisis"},
    {true, 0, u"47", u"Jeugdreclasering"},
    {true, 0, u"48", u"Jeugdbescherming"},
    {true, 0, u"49", u"Activiteiten in het preventief justitieel kader"},
    {true, 0, u"50", u"Maatwerkarrangement jeugd"},
    {true, 0, u"51", u"Generalistische basis-ggz"},
    {true, 0, u"52", u"Specialistische ggz"},
    {true, 0, u"53", u"Kindergeneeskunde"},
    {true, 0, u"54", u"Jeugd-ggz"},
    {true, 0, u"55", u"Landelijk ingekochte zorg"},
    {true, 0, u"31", u"Zonder verblijf: uitgevoerd door wijk- of buurdteam"},
    {true, 0, u"32", u"Zonder verblijf: ambulante jeugdhulp op locatie van de aanbieder"},
    {true, 0, u"33", u"Zonder verblijf: daghulp op locatie van de aanbieder"},
    {true, 0, u"34", u"Zonder verblijf: jeugdhulp in het netwerk van de jeugdige"},
    {true, 0, u"35", u"Met verblijf: pleegzorg"},
    {true, 0, u"36", u"Met verblijf: gezinsgericht"},
    {true, 0, u"37", u"Met verblijf: gesloten plaatsing"},
    {true, 0, u"38", u"Met verblijf: overige residentieel"},
};

// The number is the position plus one, while the code follows its own order: number 1 has "04" and
// number 2 has "01". The tens digit splits the forms: "01" to "04" are without verblijf, "11" to
// "14" with it.
constexpr TEnum LstJeugdhulpVorm[8] = {
    {true, 1, u"04", u"Jeugdhulp zonder verblijf, jeugdhulp in het netwerk van de jeugdige"},
    {true, 2, u"01", u"Jeugdhulp zonder verblijf, uitgevoerd door het wijk- of buurtteam"},
    {true, 3, u"02", u"Jeugdhulp zonder verblijf, ambulante jeugdhulp op locatie van de aanbieder"},
    {true, 4, u"03", u"Jeugdhulp zonder verblijf, daghulp op locatie van de aanbieder"},
    {true, 5, u"11", u"Jeugdhulp met verblijf, pleegzorg"},
    {true, 6, u"12", u"Jeugdhulp met verblijf, gezinsgericht"},
    {true, 7, u"13", u"Jeugdhulp met verblijf, gesloten plaatsing"},
    {true, 8, u"14", u"Jeugdhulp met verblijf, anders dan bovenstaand"},
};

// The number is the value of the code, but the count starts at 2 and the last row breaks the
// order. Up to 11 the position is the number minus 2; after that 13 is at position 10, 14 at 11
// and 12 at 12.
constexpr TEnum LstRedenWijziging[13] = {
    {true, 2, u"02", u"Cliënt overleden"},
    {true, 3, u"03", u"Contractwijziging"},
    {true, 4, u"04", u"Herbeoordeling: verlenging toewijzing"},
    {true, 5, u"05", u"Herbeoordeling: verkorting toewijzing"},
    {true, 6, u"06", u"Uitstroom naar ander domein"},
    {true, 7, u"07", u"Verhuizing naar een andere gemeente"},
    {true, 8, u"08", u"Wijziging leveringsvorm"},
    {true, 9, u"09", u"Overstap naar andere aanbieder"},
    {true, 10, u"10", u"Overgang naar nieuwe bekostigingssystematiek"},
    {true, 11, u"11", u"Gemeentelijke herindeling"},
    {true, 13, u"13", u"Verwijderd"},
    {true, 14, u"14", u"Administratieve correctie"},
    {true, 12, u"12", u"Geinitieerd door de aanbieder"},
};

// Number and code agree in value, and 7 is not used: the last row, at position 6, has 8. The code
// keeps its leading zero, so 8 has to be written as "08" to match.
constexpr TEnum LstVerwijzer[7] = {
    {true, 1, u"01", u"Gemeente"},
    {true, 2, u"02", u"Huisarts"},
    {true, 3, u"03", u"Jeugdarts"},
    {true, 4, u"04", u"Gecertificeerde instelling"},
    {true, 5, u"05", u"Medisch specialist"},
    {true, 6, u"06", u"Zelfverwijzer/geen verwijzer"},
    {true, 8, u"08", u"Rechter, Raad van de kinderbescherming of officier van justitie"},
};

// Codes have one character and no leading zero, unlike those of LstVerwijzer: "1", not "01". The
// number is the position plus one for all nine rows.
constexpr TEnum LstRedenAfwijzing[9] = {
    {true, 1, u"1", u"Geen wijziging maar nieuwe aanvraag"},
    {true, 2, u"2", u"Past niet binnen budget"},
    {true, 3, u"3", u"Geen contract"},
    {true, 4, u"4", u"Past niet binnen contract"},
    {true, 5, u"5", u"Andere gemeente"},
    {true, 6, u"6", u"Stapeling"},
    {true, 7, u"7", u"Zorginhoudelijke afkeur"},
    {true, 8, u"8", u"Woonplaatsbeginsel"},
    {true, 9, u"9", u"Leeftijdgrens is bereikt"},
};

// The first text is "0" in each row, so the number alone identifies a status. Number 9 (Tijdelijk
// gestopt) stands before 7 and 8, so a larger number does not mean a later row.
constexpr TEnum LstIndStatus[10] = {
    {true, 0, u"0", u"Aangemaakt"},
    {true, 1, u"0", u"Verzoek"},
    {true, 2, u"0", u"Verzoek(o)"},
    {true, 3, u"0", u"Toegewezen"},
    {true, 4, u"0", u"Gestart"},
    {true, 5, u"0", u"Wijzigen"},
    {true, 6, u"0", u"Wijzigen(o)"},
    {true, 9, u"0", u"Tijdelijk gestopt"},
    {true, 7, u"0", u"Gestopt"},
    {true, 8, u"0", u"Afgewezen"},
};

// Number 1 has no row; from the second row on, the number is the position plus one. The numbers
// are not those of LstIndStatus: Afgewezen is 5 here and 8 there.
constexpr TEnum LstVerzoekStatus[6] = {
    {true, 0, u"0", u"Aangemaakt"},
    {true, 2, u"0", u"Akkoord"},
    {true, 3, u"0", u"Ingediend"},
    {true, 4, u"0", u"Onderzoek"},
    {true, 5, u"0", u"Afgewezen"},
    {true, 6, u"0", u"Gehonoreerd"},
};

// The last row pairs number 0 with code "4", while the other three have equal number and code.
// Writing the number out as text would give "0" for Overige, a code this table does not hold.
constexpr TEnum LstAfwijzingClient[4] = {
    {true, 1, u"1", u"Gekozen voor ander bureau"},
    {true, 2, u"2", u"Opdrachtgever niet akkoord"},
    {true, 3, u"3", u"Cliënt heeft zich teruggetrokken"},
    {true, 0, u"4", u"Overige"},
};

// The numbers 0 to 12 each occur once, but 11 and 12 stand among the lower ones. Position 5 holds
// 11 and position 6 holds 5, so use the number for the right and the position for the display
// order.
constexpr TEnum LstRechtCat[13] = {
    {true, 0, u"0", u"Basis zelt"},
    {true, 1, u"0", u"Diensten"},
    {true, 2, u"0", u"WMO/JW zelt"},
    {true, 3, u"0", u"Con zelt"},
    {true, 4, u"0", u"Job zelt"},
    {true, 11, u"0", u"Traject zelt"},
    {true, 5, u"0", u"UWV zelt"},
    {true, 6, u"0", u"UWVJob zelt"},
    {true, 7, u"0", u"Projecten zelt"},
    {true, 12, u"0", u"HR zelt"},
    {true, 8, u"0", u"KMS zelt"},
    {true, 9, u"0", u"Admin zelt"},
    {true, 10, u"0", u"Contract beheer zelt"},
};

// 13 and 14 have no row and the highest number is 17, so an array of 16 entries indexed by number
// is too small. The service numbers match LstDienstKort except for Traject: 11 here, 7 there,
// while 7 means WMO in this table.
constexpr TEnum LstNoteGroep[16] = {
    {true, 0, u"0", u"OZL"},
    {true, 6, u"0", u"OMD"},
    {true, 7, u"0", u"WMO"},
    {true, 1, u"0", u"Contract"},
    {true, 2, u"0", u"JOB"},
    {true, 11, u"0", u"Traject"},
    {true, 3, u"0", u"UWV"},
    {true, 5, u"0", u"UWVJob"},
    {true, 4, u"0", u"Project"},
    {true, 9, u"0", u"Clienten"},
    {true, 10, u"0", u"Medewerkers"},
    {true, 17, u"0", u"HR"},
    {true, 12, u"0", u"KMS"},
    {true, 8, u"0", u"Mediatheek"},
    {true, 15, u"0", u"Contractbeheer"},
    {true, 16, u"0", u"Overige"},
};

// Number 2 has no row. There are nineteen rows and the highest number is also 19, one past the
// last position. The services have their own numbers, 10 to 17, which are not those of
// LstDienstKort: OMD-dienst is 11 here and OMD is 6 there.
constexpr TEnum LstTagGroep[19] = {
    {true, 0, u"0", u"Algemeen"},
    {true, 1, u"0", u"Clienten"},
    {true, 4, u"0", u"Gebruiker"},
    {true, 5, u"0", u"1st Verantw"},
    {true, 19, u"0", u"Regievoerder"},
    {true, 6, u"0", u"Medewerkers"},
    {true, 7, u"0", u"Werkgevers"},
    {true, 8, u"0", u"Opdrachtgevers"},
    {true, 18, u"0", u"Trajecten"},
    {true, 3, u"0", u"Facturen"},
    {true, 9, u"0", u"Vaste waarden"},
    {true, 10, u"0", u"OZL-dienst"},
    {true, 11, u"0", u"OMD-dienst"},
    {true, 12, u"0", u"Con-dienst"},
    {true, 13, u"0", u"Job-dienst"},
    {true, 17, u"0", u"Traject-dienst"},
    {true, 14, u"0", u"UWV-dienst"},
    {true, 15, u"0", u"UWVJob-dienst"},
    {true, 16, u"0", u"Project-dienst"},
};

// The number is unique, the first text is not: the first seven rows have "0", and the OZL and OMD
// forms share "1". Traject has "10" although its number is 13, so neither value can be worked out
// from the other.
constexpr TEnum LstFormSoort[15] = {
    {true, 0, u"0", u"Formulier zonder markers"},
    {true, 1, u"0", u"Algemeen formulier"},
    {true, 2, u"0", u"Medewerker formulier"},
    {true, 3, u"0", u"Opdrachtgever formulier"},
    {true, 14, u"0", u"Factuur formulier"},
    {true, 4, u"0", u"Werkgever formulier"},
    {true, 5, u"0", u"Clienten formulier"},
    {true, 6, u"1", u"OZL-formulier"},
    {true, 7, u"1", u"OMD-formulier"},
    {true, 8, u"2", u"Con-formulier"},
    {true, 9, u"3", u"Job-formulier"},
    {true, 13, u"10", u"Traject-formulier"},
    {true, 10, u"4", u"UWV-formulier"},
    {true, 11, u"5", u"UWVJob-formulier"},
    {true, 12, u"6", u"Project-formulier"},
};

// Number 0 is the row without a registration, shown as "---"; it is a real row and can be looked
// up like the other.
constexpr TEnum LstRegistratie[2] = {
    {true, 0, u"0", u"---"},
    {true, 1, u"0", u"SKJ"},
};

// HBO Master has 8 and stands before Universiteit with 7. Comparing numbers thus ranks the two the
// other way round than the table shows them.
constexpr TEnum LstOpleiding[9] = {
    {true, 0, u"0", u"Overige"},
    {true, 1, u"0", u"MBO1"},
    {true, 2, u"0", u"MBO2"},
    {true, 3, u"0", u"MBO3"},
    {true, 4, u"0", u"MBO4"},
    {true, 5, u"0", u"HBO"},
    {true, 6, u"0", u"HBO+"},
    {true, 8, u"0", u"HBO Master"},
    {true, 7, u"0", u"Universiteit"},
};

// Number and position are equal, with three letters to a level: the level is the number divided by
// 3, plus 1, and the remainder gives the letter. Number 7 gives 2 + 1 = 3 and remainder 1, so
// "3B".
constexpr TEnum LstNiveau[12] = {
    {true, 0, u"0", u"1A"},
    {true, 1, u"0", u"1B"},
    {true, 2, u"0", u"1C"},
    {true, 3, u"0", u"2A"},
    {true, 4, u"0", u"2B"},
    {true, 5, u"0", u"2C"},
    {true, 6, u"0", u"3A"},
    {true, 7, u"0", u"3B"},
    {true, 8, u"0", u"3C"},
    {true, 9, u"0", u"4A"},
    {true, 10, u"0", u"4B"},
    {true, 11, u"0", u"4C"},
};

// 99 marks a kind that still has to be filled in, and 0 is the real choice Overige. A zero must
// therefore not be read as "nothing chosen". The first text is a short word for the kind, not a
// numeric code.
constexpr TEnum LstMIMSoort[10] = {
    {true, 99, u"Invullen", u"Nog Invullen"},
    {true, 1, u"Ongeval", u"Bedrijfsongeval"},
    {true, 2, u"Onveilige", u"Signalering onveilige situatie"},
    {true, 6, u"Suïcidaliteit", u"Suïcidaliteit"},
    {true, 3, u"Accident", u"Prik of snij accident"},
    {true, 4, u"Agressie", u"Agressie"},
    {true, 5, u"Intimidatie", u"(Seksuele) Intimidatie – pesten - discriminatie"},
    {true, 7, u"Leverancier", u"Leverancier"},
    {true, 8, u"Klacht", u"Klacht"},
    {true, 0, u"Overige", u"Overige"},
};

// Uses 99 and 0 as LstMIMSoort does, but the numbers between have other meanings: 4 is Calamiteit
// here and Agressie there. Beyond the first row, the first text is "0" and says nothing.
constexpr TEnum LstMICSoort[7] = {
    {true, 99, u"Invullen", u"Nog Invullen"},
    {true, 1, u"0", u"Fout"},
    {true, 2, u"0", u"Ongeluk"},
    {true, 3, u"0", u"Bijna ongeluk"},
    {true, 4, u"0", u"Calamiteit"},
    {true, 5, u"0", u"Zorgelijke situatie"},
    {true, 0, u"0", u"Overige"},
};

// Has the 99 row as well, but no row for 0, so a zero finds no text here.
constexpr TEnum LstIncidentType[4] = {
    {true, 99, u"Invullen", u"Nog Invullen"},
    {true, 1, u"0", u"Incident"},
    {true, 2, u"0", u"Klacht"},
    {true, 3, u"0", u"Signaal"},
};

// Number 3 is the one row with an absolute date; the others name a date to count from. The two
// that depend on another task are 4 and 2, in that order.
constexpr TEnum LstTaakDatumRel[6] = {
    {true, 5, u"0", u"T.o.v. aanmelddatum"},
    {true, 0, u"0", u"T.o.v. trajectstart"},
    {true, 1, u"0", u"T.o.v. trajecteind"},
    {true, 4, u"0", u"T.o.v. plandatum andere taak"},
    {true, 2, u"0", u"T.o.v. gereeddatum andere taak"},
    {true, 3, u"0", u"Absolute datum"},
};

// The first row has number 1 and the second 0, so preselecting the first row is not the same as
// preselecting number 0.
constexpr TEnum LstUWVTraject[7] = {
    {true, 1, u"0", u"WerkFit maken"},
    {true, 0, u"0", u"Naar Werk"},
    {true, 6, u"0", u"Werkbehoud"},
    {true, 2, u"0", u"Participatie"},
    {true, 3, u"0", u"Deelname"},
    {true, 4, u"0", u"Assessment"},
    {true, 5, u"0", u"Scholing"},
};

// Shares its low numbers with LstUWVTraject but not their meaning: 1 is Contract here and WerkFit
// maken there.
constexpr TEnum LstUWVJobTraject[2] = {
    {true, 0, u"0", u"Plaatsing"},
    {true, 1, u"0", u"Contract"},
};

// These arrays have no numbers, so a text is known by its position or by its wording alone. The
// bound is written by hand: a thirteenth text does not compile, while taking one out without
// lowering it leaves an empty view at the end.
constexpr QStringView TxtInkomen[12] = {
    u"---", u"Salaris", u"WW", u"WAJONG", u"Participatiewet", u"WIA/WAO", u"Studiefinanciering", u"IAOW",
    u"ZW (ziektewet)", u"AOW/Pensioen", u"Studietoeslag", u"Stagevergoeding",
};

// Overlaps TxtBewind in subject, not in positions: WSNP is at 3 in both, but Budgetbeheer is at 4
// here and Vrijwillig budgetbeheer at 1 there.
constexpr QStringView TxtSchuldhulp[6] = {
    u"Geen stadsbank betrokken", u"Minnelijk traject", u"Gerechtelijke bewindvoering", u"WSNP",
    u"Budgetbeheer", u"Intakefase",
};

constexpr QStringView TxtBewind[4] = {
    u"Geen bewindvoerder betrokken", u"Vrijwillig budgetbeheer", u"Gerechtelijk bewind", u"WSNP",
};

// Whole sentences, closing full stop included, so a caller that adds its own punctuation would
// double it.
constexpr QStringView TxtDiagnose[2] = {
    u"Ondersteuningsbehoefte aan de orde zonder vastgestelde diagnose.",
    u"Geen diagnose bekend, psychodiagnostisch onderzoek volgt.",
};

constexpr QStringView TxtLeeftijdGroep[2] = {u"Jeugd", u"Volwassen"};

constexpr QStringView TxtFinanciering[2] = {u"PGB", u"Onderaanneming"};

// Positions 3 and 4 hold the same statement.
constexpr QStringView TxtRegieverklaring[6] = {
    u"",
    u"De vakbekwame, niet geregistreerde professional is regievoerder en daarmee eindverantwoordelijke voor "
    u"de geleverde ondersteuning.",
    u"De geregistreerde professional is regievoerder in de casus en daarmee eindverantwoordelijke voor de "
    u"geleverde ondersteuning.",
    u"De geregistreerde professional is regievoerder in de casus en daarmee eindverantwoordelijke voor de "
    u"geleverde ondersteuning. De niet-geregistreerde professional is uitvoerend betrokken onder "
    u"verantwoordelijkheid van de geregistreerde professional.",
    u"De geregistreerde professional is regievoerder in de casus en daarmee eindverantwoordelijke voor de "
    u"geleverde ondersteuning. De niet-geregistreerde professional is uitvoerend betrokken onder "
    u"verantwoordelijkheid van de geregistreerde professional.",
    u"De geregistreerde professional is regievoerder in de casus, daarnaast is een specialistisch behandelaar "
    u"betrokken.",
};
