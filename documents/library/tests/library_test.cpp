// Tests of the library frame on MariaDB and the loopback sshd: the rights matrix, subjects and
// documents, the recycle bin, exports with hostile names, dragging, and the overview report.
#include "core/ui/edit_text.h"
#include "core/data/mess.h"
#include "core/data/rights.h"
#include "documents/library/bib_rep.h"
#include "documents/library/fr_bibliotheek.h"
#include "documents/library/tests/library_fixture.h"
#include "documents/mail/email.h"
#include "documents/records/recycle_bin.h"
#include "platform/db/query.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/modal_driver.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using libtest::kUser;
using libtest::LibraryTest;

// The tab captions from left to right, so a comparison checks both which sections are offered and
// their order.
QStringList TabTexts(const TFrBibliotheek& f) {
    QStringList out;
    for (int i = 0; i < f.TabSecties->count(); ++i) out << f.TabSecties->tabText(i);
    return out;
}

// Reads the names through the grid in row order, so comparing the result also checks the sorting.
// A closed query gives an empty list, as after Stop.
QStringList DocNames(TFrBibliotheek& f) {
    QStringList out;
    if (!f.QDocs->Active()) return out;
    for (int r = 0; r < f.QDocs->RecordCount(); ++r) out << f.GridDocs->Value(r, "DocName").toString();
    return out;
}

// A frame without a menu has a null pointer, shown as "-". The rights matrix uses the same sign
// for "no menu".
QString MenuName(const QMenu* m) { return m ? m->objectName() : QString("-"); }

// --- the rights ----------------------------------------------------------------------------------

struct RightsCase {
    // Names the case in the output and, with other characters replaced, in the test's own name. It
    // therefore has to be unique within the matrix.
    const char* name;
    // Whether the user has the right to the whole library, granted here as Recht::BibliotheekKMS,
    // next to the level per section.
    bool libRight;
    int level;  // the user's row in section 41; -1: no row
    // Sets the flag on the user as well as the one in FMetaData.
    bool admin;
    // The expected tabs in order. An empty list ends the test after the checks on menus and
    // adding, since there is no document to work with.
    QStringList tabs;
    // The objectName of the document menu, or "-" for none.
    const char* docsMenu;
    // Whether the menus exist at all. sectieMenu stands for two of them, the one on the tabs and
    // the one on the title.
    bool catMenu, sectieMenu;
    // Two separate outcomes: the library right lets a user add documents, yet changing one still
    // opens it read-only.
    bool canAdd, rwEdit;
};

// GoogleTest finds this by the argument's type and prints the case name in place of the raw bytes
// of the struct.
void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.name; }

// Joins the database fixture with the parameter, so each row of the matrix gets a fresh database
// state and its own SetUp and TearDown.
class LibraryRightsTest : public LibraryTest, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(LibraryRightsTest, TheLevelDecidesSectionsMenusAndActions) {
    const RightsCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Grant(c.libRight ? QList<int>{Recht::BibliotheekKMS} : QList<int>{}));
    // -1 writes no row, which is a different state from a row with level 0, even though the frame
    // shows no section in either case.
    if (c.level >= 0) SetLevel(41, c.level);
    FUser->UserData.Admin = c.admin;
    FMetaData->AdMin = c.admin;
    // Subject 412, "Kwaliteit", sorts before "Veiligheid" and is therefore current after Start. A
    // document under 411 wouldn't be in the list.
    SeedDoc(1, 4, 412, 41, "Brand.txt");

    // A row with level 0 already counts here, so that user gets the tab in the main window while
    // the frame behind it has no sections.
    EXPECT_EQ(TFrBibliotheek::ShowLibrary(4), c.libRight || c.level >= 0 || c.admin) << "tab of the main window";
    TFrBibliotheek f;
    // The arguments are library 4, source 4, master type 0 and not read-only. Init has to come
    // before Start, which loads the sections.
    f.Init(4, 4, 0, false, 1);
    f.Start(0, QString());
    EXPECT_EQ(TabTexts(f), c.tabs);
    EXPECT_EQ(MenuName(f.DocsMenu), QString(c.docsMenu));
    EXPECT_EQ(f.CatMenu != nullptr, c.catMenu);
    EXPECT_EQ(f.TabMenu != nullptr, c.sectieMenu);
    EXPECT_EQ(f.TitelMenu != nullptr, c.sectieMenu);
    EXPECT_EQ(f.CanAdd(), c.canAdd);
    if (c.tabs.isEmpty()) return;

    // "Document wijzigen": an edit copy only with level 2 or 3, else read-only.
    ASSERT_EQ(DocNames(f), QStringList{"Brand.txt"});
    // Both ways open the document once. The difference is the recorded sync, which happens only
    // for an edit copy.
    f.DocWijzigenClick();
    EXPECT_EQ(Synced().size(), c.rwEdit ? 1 : 0);
    EXPECT_EQ(Opened().size(), 1);

    // Dropped files: stored with the add right, refused with the rights message otherwise.
    if (!c.canAdd) messages->Expect("U heeft niet de juiste rechten om documenten toe te voegen!", ui::mrOk);
    // The file goes to the current subject and section with the frame's source and the logged-in
    // user, which gives 412/41/4/1 below.
    f.DropFiles({LocalFile("Nieuw.txt")});
    EXPECT_EQ(coretest::Count("documenten", "DocName='Nieuw.txt'"), c.canAdd ? 1 : 0);
    if (c.canAdd) {
        EXPECT_EQ(coretest::CustomerValue("select concat(Cat, '/', Detail, '/', Source, '/', Medw_Id) from documenten "
                                          "where DocName='Nieuw.txt'"),
                  QString("412/41/4/%1").arg(kUser));
    }
}

// Levels 1 to 3 build up: reading, then adding and changing, then managing subjects and sections.
// They open one section each. The library right opens every section with all menus but makes no
// edit copies, and a level 1 row beside it takes nothing away. The administrator gets both.
INSTANTIATE_TEST_SUITE_P(
    Matrix, LibraryRightsTest,
    ::testing::Values(
        RightsCase{"no right and no level", false, -1, false, {}, "-", false, false, false, false},
        RightsCase{"level 0", false, 0, false, {}, "-", false, false, false, false},
        RightsCase{"level 1", false, 1, false, {"Protocollen"}, "PopupOpen", false, false, false, false},
        RightsCase{"level 2", false, 2, false, {"Protocollen"}, "PopupDocs", false, false, true, true},
        RightsCase{"level 3", false, 3, false, {"Protocollen"}, "PopupDocs", true, true, true, true},
        RightsCase{"library right", true, -1, false, {"Protocollen", "Werkinstructies"}, "PopupDocs", true, true, true,
                   false},
        RightsCase{"library right and level 1", true, 1, false, {"Protocollen", "Werkinstructies"}, "PopupDocs", true,
                   true, true, false},
        RightsCase{"administrator", false, -1, true, {"Protocollen", "Werkinstructies"}, "PopupDocs", true, true, true,
                   true}),
    [](const ::testing::TestParamInfo<RightsCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "library
        // right" becomes "library_right". The cast is needed because isalnum is undefined for
        // negative char values.
        std::string s = info.param.name;
        for (char& ch : s)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST_F(LibraryTest, AReadOnlyFrameTakesNoFilesAndOffersNoMenus) {
    ASSERT_NO_FATAL_FAILURE(Grant({Recht::BibliotheekFormulieren}));
    TFrBibliotheek f;
    // The fourth argument makes the frame read-only. It outranks the library right, which would
    // otherwise bring the menus and the right to add.
    f.Init(3, 4, 0, true, 1);
    f.Start(0, QString());
    EXPECT_EQ(TabTexts(f), QStringList{"Formulieren"});
    EXPECT_EQ(f.DocsMenu, nullptr);
    EXPECT_EQ(f.CatMenu, nullptr);
    f.DropFiles({LocalFile("Sjabloon.docx")});
    EXPECT_EQ(coretest::Count("documenten"), 0);
    // The drop is ignored without a word, unlike a drop by a user who lacks the right to add, who
    // gets a message.
    EXPECT_TRUE(messages->Texts().isEmpty());
}

// --- loading -------------------------------------------------------------------------------------

TEST_F(LibraryTest, SubjectsDocumentsAndTheAllSubjectsRow) {
    ASSERT_NO_FATAL_FAILURE(Grant({Recht::BibliotheekKMS}));
    // Documents 1 to 3 belong in the lists. Number 4 is marked deleted and number 5 has source 1
    // where the frame asks for 4, so neither may appear under any subject.
    SeedDoc(1, 4, 411, 41, "b-veilig.txt", 0, 0, 0, 0, "2024-01-01");
    SeedDoc(2, 4, 411, 41, "a-veilig.txt", 0, 0, 0, 0, "2024-03-01");
    SeedDoc(3, 4, 412, 41, "kwaliteit.txt");
    SeedDoc(4, 4, 411, 41, "weg.txt", 0, 0, 1);
    SeedDoc(5, 1, 411, 41, "ander-bron.txt");
    TFrBibliotheek f;
    f.Init(4, 4, 0, false, 1);
    f.Start(0, "sub");
    // The title is the library's name followed by the text given to Start.
    EXPECT_EQ(f.LTitel->text(), "KMS: sub");
    // The all-subjects row is last outside library 5; the first subject is current.
    ASSERT_EQ(f.QCat->RecordCount(), 3);
    // Sorted by name and not by id: "Kwaliteit" is 412 and still comes before "Veiligheid" with
    // 411.
    EXPECT_EQ(f.GridCat->Value(0, "Cat").toString(), "Kwaliteit");
    EXPECT_EQ(f.GridCat->Value(2, "Cat").toString(), TFrBibliotheek::kAllCats);
    EXPECT_EQ(DocNames(f), QStringList{"kwaliteit.txt"});
    // Record numbers count from 1, so this is "Veiligheid", grid row 1. Moving the subject query
    // is enough to reload the documents.
    f.QCat->SetRecNo(2);
    EXPECT_EQ(DocNames(f), (QStringList{"a-veilig.txt", "b-veilig.txt"}));
    // By date the newest comes first: a-veilig.txt is from March and b-veilig.txt from January.
    f.SortClick(true);
    EXPECT_EQ(DocNames(f), (QStringList{"a-veilig.txt", "b-veilig.txt"}));
    f.SortClick(false);
    // The third record is the all-subjects row. It drops the restriction to one subject but keeps
    // the ones on section, source and deleted.
    f.QCat->SetRecNo(3);
    EXPECT_TRUE(f.AllCatsRow());
    EXPECT_EQ(DocNames(f), (QStringList{"a-veilig.txt", "b-veilig.txt", "kwaliteit.txt"}));
    // Adding with the all-subjects row current asks for a subject first.
    messages->Expect("Selecteer eerst een onderwerp waar aan het document moet worden toegevoegd.", ui::mrOk);
    f.DropFiles({LocalFile("x.txt")});
    EXPECT_EQ(coretest::Count("documenten", "DocName='x.txt'"), 0);

    // The second tab: another section's subjects.
    f.TabSecties->setCurrentIndex(1);
    // Changing the tab reloads the subjects for section 42 and makes its first subject current.
    EXPECT_EQ(f.GridCat->Value(0, "Cat").toString(), "Dossiervoering");
    f.QDocs->Locate("Ident", 1);
    f.Stop();
    // Stop closes the document query, so the frame holds no open result until the next Start.
    EXPECT_FALSE(f.QDocs->Active());
}

TEST_F(LibraryTest, SubjectsAreAddedAndRenamedInTheCurrentSection) {
    // Level 3 on section 42 alone, so that is the one tab and new subjects can land nowhere else.
    SetLevel(42, 3);
    TFrBibliotheek f;
    f.Init(4, 4, 0, false, 1);
    f.Start(0, QString());
    ASSERT_EQ(TabTexts(f), QStringList{"Werkinstructies"});
    ui::ModalDriver driver;
    // The handler is registered before the click, because the click doesn't return until the
    // dialog is closed.
    driver.Expect("TFEditText", [](ui::Form& form) {
        ui::drive::Type(static_cast<TFEditText&>(form).EText, "Archief");
        ui::drive::Click(static_cast<TFEditText&>(form).BOK);
    });
    f.CatToevoegenClick();
    // The section comes from the current tab. The log rows are added to the failure text to show
    // which statement went wrong.
    EXPECT_EQ(coretest::Count("bib_cat", "Cat='Archief' and Sectie_Id=42"), 1) << LogRows().join("\n").toStdString();
    // "Archief" sorts before "Dossiervoering", so the reloaded list has it in front.
    EXPECT_EQ(f.GridCat->Value(0, "Cat").toString(), "Archief");
    // This lookup is a query of its own in FData. Unless it is reloaded as well, a new subject
    // can't be chosen in the editor.
    EXPECT_TRUE(FData->QENum_BibCat->Locate("Cat", "Archief")) << "the document editor's subject list knows it";
    // A cancelled subject leaves no row.
    driver.Expect("TFEditText", [](ui::Form& form) {
        ui::drive::Type(static_cast<TFEditText&>(form).EText, "Weg");
        ui::drive::Click(static_cast<TFEditText&>(form).BNOK);
    });
    f.CatToevoegenClick();
    // "Dossiervoering" from the fixture and "Archief" from above.
    EXPECT_EQ(coretest::Count("bib_cat", "Sectie_Id=42"), 2);
    // Renaming works on the current subject, so the row is made current first.
    f.QCat->Locate("Cat", "Archief");
    driver.Expect("TFEditText", [](ui::Form& form) {
        ui::drive::Type(static_cast<TFEditText&>(form).EText, "Archief 2024");
        ui::drive::Click(static_cast<TFEditText&>(form).BOK);
    });
    f.CatWijzigenClick();
    EXPECT_EQ(coretest::Count("bib_cat", "Cat='Archief 2024' and Sectie_Id=42"), 1);
    // The frame's own query has the new name and is still on the renamed row after the reload.
    EXPECT_EQ(f.QCat->FieldByName("Cat").AsString(), "Archief 2024");
}

TEST_F(LibraryTest, ALibraryWithoutSectionsOrSubjectsRefusesWithItsMessages) {
    // Rights to libraries 1 and 3, so that the refusals below come from the empty libraries and
    // not from a lack of rights.
    ASSERT_NO_FATAL_FAILURE(Grant({Recht::BibliotheekAdministratie, Recht::BibliotheekFormulieren}));
    TFrBibliotheek none;
    // The fixture gives library 1 no sections, so even a user with the right sees no tabs.
    none.Init(1, 4, 0, false, 1);
    none.Start(0, QString());
    EXPECT_EQ(none.TabSecties->count(), 0);
    messages->Expect(ui::MessageKind::Warning, "Er is geen sectie gedefinieerd. Je moet eerst een sectie toevoegen.",
                     ui::mrOk);
    none.CatToevoegenClick();

    // 311 is the only subject in section 31. The section stays, so the frame does get a tab this
    // time.
    CustomerExec("delete from bib_cat where Sectie_Id = 31");
    TFrBibliotheek empty;
    empty.Init(3, 4, 0, false, 1);
    empty.Start(0, QString());
    // The one record is the all-subjects row, which is there even when no subject exists.
    EXPECT_EQ(empty.QCat->RecordCount(), 1);
    messages->Expect("Er is geen onderwerp aanwezig om de documenten in op te slaan!", ui::mrOk);
    // Gives another message than choosing the all-subjects row does in a section with subjects,
    // because here there is nothing to select.
    empty.DropFiles({LocalFile("a.docx")});
    empty.DocToevoegenClick();  // does nothing
    EXPECT_EQ(coretest::Count("documenten"), 0);
}

TEST_F(LibraryTest, ThePersonalLibrarySortsByDateAndShowsOnlyItsOwner) {
    // Documents 1 and 2 belong to the user through master type 17 and master id 1. The third has
    // master id 2 and has to stay hidden, although section and subject are the same.
    SeedDoc(1, 1, 511, 51, "oud.pdf", 17, kUser, 0, 0, "2023-01-01");
    SeedDoc(2, 1, 511, 51, "nieuw.pdf", 17, kUser, 0, 0, "2024-05-01");
    SeedDoc(3, 1, 511, 51, "collega.pdf", 17, 2);
    SetLevel(51, 2);
    TFrBibliotheek f;
    f.Init(5, 1, 17, false, 2);
    f.Start(kUser, "Jan Jansen");
    // Set for this library without a click on the sort button.
    EXPECT_TRUE(f.SortDate);
    EXPECT_TRUE(f.AllCatsRow()) << "the all-subjects row comes first in library 5";
    // Newest first, 2024 before 2023. The owner filter also holds on the all-subjects row.
    EXPECT_EQ(DocNames(f), (QStringList{"nieuw.pdf", "oud.pdf"}));
    EXPECT_TRUE(f.ActFillin->isVisible());
}

// --- forms --------------------------------------------------------------------------------------

TEST_F(LibraryTest, ANewMarkerFormIsStoredAsAFormAndOpenedInTheMarkerEditor) {
    // Level 2 on section 31 is enough to make a new form.
    SetLevel(31, 2);
    SeedDoc(1, 4, 311, 31, "Oud.pdf");
    QList<int> edited;
    // A static hook that takes the place of the marker editor. The lambda refers to a local list,
    // so the hook has to be cleared before the test ends.
    TFrBibliotheek::EditMarkers = [&](int id) { edited << id; };
    TFrBibliotheek f;
    f.Init(3, 4, 0, false, 1);
    f.Start(0, QString());
    EXPECT_TRUE(f.ActNewForm->isVisible());
    EXPECT_FALSE(f.ActFillin->isVisible()) << "no fill-in inside the forms library";
    // "Formulier met markers wijzigen" only for a Word document.
    emit f.PopupDocs->aboutToShow();
    EXPECT_FALSE(f.ActEditForm->isVisible());
    ui::ModalDriver driver;
    driver.Expect("TFEditDoc", [](ui::Form& form) {
        auto& e = static_cast<TFEditDoc&>(form);
        EXPECT_FALSE(e.pForm->isHidden()) << "the form editor offers the form type";
        ui::drive::Click(e.BOK);
    });
    // The click makes a local file, stores it through the document editor and then hands the new
    // id to EditMarkers.
    f.NewFormClick();
    TFrBibliotheek::EditMarkers = nullptr;
    ASSERT_EQ(edited.size(), 1) << LogRows().join("\n").toStdString();
    const int id = edited.first();
    EXPECT_TRUE(coretest::CustomerValue(QString("select DocName from documenten where Ident=%1").arg(id))
                    .startsWith("Nieuw_formulier_"));
    // Source 4, subject 311, section 31: the place that was current when the button was pressed.
    EXPECT_EQ(coretest::CustomerValue(QString("select concat(Source, '/', Cat, '/', Detail) from documenten where "
                                              "Ident=%1")
                                          .arg(id)),
              "4/311/31");
    EXPECT_EQ(f.QDocs->FieldByName("Ident").AsInteger(), id) << "the new form is current";
    // The menu has to be prepared again, since the current row is now the new form and no longer
    // the PDF.
    emit f.PopupDocs->aboutToShow();
    EXPECT_TRUE(f.ActEditForm->isVisible());
    EXPECT_TRUE(QDir(TFCvsComProc::DocWorkFolder()).entryList({"Nieuw_formulier_*"}, QDir::Files).isEmpty())
        << "the local file is gone";
}

// --- deleting ------------------------------------------------------------------------------------

TEST_F(LibraryTest, DeletingASubjectKeepsItWhileAnotherOwnerStillUsesIt) {
    SetLevel(51, 3);
    // Three documents share subject 511: one of the user's own, one of the user's own in the
    // recycle bin, and one of a colleague.
    SeedDoc(1, 1, 511, 51, "eigen.pdf", 17, kUser);
    SeedDoc(2, 1, 511, 51, "prullenbak.pdf", 17, kUser, 1);
    SeedDoc(3, 1, 511, 51, "collega.pdf", 17, 2);
    TFrBibliotheek f;
    f.Init(5, 1, 17, false, 2);
    f.Start(kUser, "Jan Jansen");
    // Library 5 opens on the all-subjects row, so a real subject is made current before it can be
    // deleted.
    f.QCat->Locate("Ident", 511);
    ASSERT_EQ(f.CurrentCat(), 511);
    messages->Expect("Diploma verwijderen (denk er om alle documenten (ook uit de prullebak) worden definief "
                     "verwijderd) ?",
                     ui::mrYes);
    // Comes after the confirmation, once the user's own documents are gone and the colleague's is
    // found to be using the subject.
    messages->Expect("De documeten zijn verwijderd, maar het onderwerp kan niet verwijderd worden omdat het in een "
                     "andere Persoonlijk-bibliotheek gebruikt wordt!",
                     ui::mrOk);
    f.CatVerwijderenClick();
    // Both rows of owner 1 go, including the one in the recycle bin, and so do their files.
    // Nothing can bring them back.
    EXPECT_EQ(coretest::Count("documenten", "MasterId=1"), 0);
    EXPECT_FALSE(QFile::exists(ServerPath("Bib_0_Doc_17_1_1.bin")));
    EXPECT_FALSE(QFile::exists(ServerPath("Bib_0_Doc_17_1_2.bin")));
    // The colleague's row and file are untouched. Removing the subject as well would leave this
    // document pointing at a subject that no longer exists.
    EXPECT_EQ(coretest::Count("documenten", "Ident=3"), 1);
    EXPECT_TRUE(QFile::exists(ServerPath("Bib_0_Doc_17_2_3.bin")));
    EXPECT_EQ(coretest::Count("bib_cat", "Ident=511"), 1);

    // The other owner's turn: now the subject goes as well.
    FUser->UserData.Ident = 2;
    // Written directly, because SetLevel inserts rows for kUser.
    CustomerExec("insert into bib_recht (Sectie_Id, Medw_Id, Recht) values (51, 2, 3)");
    f.Start(2, "Els van den Berg");
    f.QCat->Locate("Ident", 511);
    messages->Expect("Diploma verwijderen (denk er om alle documenten (ook uit de prullebak) worden definief "
                     "verwijderd) ?",
                     ui::mrYes);
    // No second message this time: with the last document gone nothing holds the subject back.
    f.CatVerwijderenClick();
    EXPECT_EQ(coretest::Count("documenten"), 0);
    EXPECT_EQ(coretest::Count("bib_cat", "Ident=511"), 0);
}

TEST_F(LibraryTest, ASubjectStaysWhileAFileOfItsOwnCannotBeRemoved) {
    SetLevel(41, 3);
    SeedDoc(1, 4, 412, 41, "blijft.txt");
    // Without the file-store right the server file stays, and so do its row and the subject.
    FData->SetSQL(*FUser->QRolRecht, "select 3 as Rechten_Id");
    TFrBibliotheek f;
    f.Init(4, 4, 0, false, 1);
    f.Start(0, QString());
    // Shows that the subject to be deleted is the one holding the document, before the question is
    // answered.
    ASSERT_EQ(f.CurrentCat(), 412);
    messages->Expect("Kwaliteit verwijderen (denk er om alle documenten (ook uit de prullebak) worden definief "
                     "verwijderd) ?",
                     ui::mrYes);
    // The message names the file that could not be removed.
    messages->Expect(TFEditDoc::kNotRemoved.arg("blijft.txt"), ui::mrOk);
    f.CatVerwijderenClick();
    // Row, file and subject stay together. If the row went while the file stayed, nothing would
    // refer to that file any more.
    EXPECT_EQ(coretest::Count("documenten", "Ident=1"), 1);
    EXPECT_TRUE(QFile::exists(ServerPath("Bib_0_Doc_0_0_1.bin")));
    EXPECT_EQ(coretest::Count("bib_cat", "Ident=412"), 1);
}

TEST_F(LibraryTest, DeletedDocumentsGoToTheRecycleBin) {
    // Level 2 is enough to delete, since this sets a mark and destroys nothing.
    SetLevel(41, 2);
    SeedDoc(1, 4, 412, 41, "een.txt");
    SeedDoc(2, 4, 412, 41, "twee.txt");
    TFrBibliotheek f;
    f.Init(4, 4, 0, false, 1);
    f.Start(0, QString());
    ASSERT_EQ(DocNames(f).size(), 2);
    f.GridDocs->selectAll();
    messages->Expect("Geselecteerde documenten verwijderen?", ui::mrYes);
    f.DocVerwijderenClick();
    // The rows are kept with Deleted=1 and the files stay on the server, in contrast to deleting a
    // subject.
    EXPECT_EQ(coretest::Count("documenten", "Deleted=1"), 2);
    EXPECT_TRUE(QFile::exists(ServerPath("Bib_0_Doc_0_0_1.bin")));
    EXPECT_TRUE(DocNames(f).isEmpty());

    // The recycle bin lists this list's deleted documents.
    SeedDoc(3, 4, 421, 42, "andere-sectie.txt", 0, 0, 1);
    ui::ModalDriver driver;
    QStringList binned;
    // The bin is read while its window is open and then closed, which lets PrullenbakClick return.
    driver.Expect("TFPrullenbak", [&](ui::Form& form) {
        auto& bin = static_cast<TFPrullenbak&>(form);
        for (int r = 0; r < bin.QDoc->RecordCount(); ++r) binned << bin.DBGrid1->Value(r, "DocName").toString();
        bin.close();
    });
    f.PrullenbakClick();
    binned.sort();
    // andere-sectie.txt is deleted too, but lies in section 42 and so belongs to another list.
    EXPECT_EQ(binned, (QStringList{"een.txt", "twee.txt"}));
}

TEST_F(LibraryTest, MailingDownloadsTheDocumentsIntoTheComposeWindow) {
    // Level 1 will do: mailing reads the documents and changes nothing.
    SetLevel(41, 1);
    SeedDoc(1, 4, 412, 41, "Protocol.txt");
    // Sender settings for the compose window. The window is cancelled below, so no mail goes to
    // this host.
    CustomerExec("update syspar set EMailAdres='kms@orvat.test', EMailHost='localhost', EMailPort=25, "
                 "EMailUser='kms', EMailPW='geheim'");
    TFrBibliotheek f;
    f.Init(4, 4, 0, false, 1);
    f.Start(0, QString());
    ui::ModalDriver driver;
    QStringList attached;
    driver.Expect("FMailCompose", [&](ui::Form& form) {
        auto* list = form.findChild<QListWidget*>("LBAttachments");
        // If the list isn't found the loop doesn't run, and the comparison below fails instead of
        // the test crashing.
        for (int i = 0; list && i < list->count(); ++i) attached << QFileInfo(list->item(i)->text()).fileName();
        form.SetModalResult(ui::mrCancel);
    });
    f.MailClick();
    // The attachment carries the document's name and not the Bib_... name it has on the server.
    EXPECT_EQ(attached, QStringList{"Protocol.txt"});

    // A document whose file is gone: nothing to send.
    QFile::remove(ServerPath("Bib_0_Doc_0_0_1.bin"));
    // Two messages in this order: one for the file that can't be fetched, then one because nothing
    // is left to attach. The compose window doesn't open.
    messages->Expect("Het bestand is niet gevonden op de server!", ui::mrOk);
    messages->Expect("Geen documenten gevonden.", ui::mrOk);
    f.MailClick();
}

// --- dragging ------------------------------------------------------------------------------------

TEST_F(LibraryTest, DocumentsDragOntoSubjectsAndSubjectsOntoSections) {
    // Level 3 on the first section allows moving documents and subjects. Level 1 on the second
    // shows it as a tab but allows no managing there.
    SetLevel(41, 3);
    SetLevel(42, 1);
    SeedDoc(1, 4, 412, 41, "een.txt");
    SeedDoc(2, 4, 412, 41, "twee.txt");
    TFrBibliotheek f;
    f.Init(4, 4, 0, false, 1);
    f.Start(0, QString());
    ASSERT_EQ(f.CurrentCat(), 412);
    // Onto the all-subjects row nothing happens; onto "Veiligheid" both move.
    EXPECT_FALSE(f.DropDocsOnCat(2));
    // Subject rows count from 0: "Kwaliteit", "Veiligheid", then the all-subjects row as number 2,
    // which is no place to store a document.
    f.GridDocs->selectAll();
    EXPECT_TRUE(f.DropDocsOnCat(1));
    // The subject changes and the section stays, because both subjects are in section 41.
    EXPECT_EQ(coretest::Count("documenten", "Cat=411 and Detail=41"), 2);
    // The reload after the drop returns to the subject the documents came from, which is now
    // empty.
    EXPECT_EQ(f.CurrentCat(), 412) << "the subject list stays on its row";
    EXPECT_TRUE(DocNames(f).isEmpty());

    // The subject onto the second tab.
    EXPECT_FALSE(f.DropCatOnTab(7));
    // Tab 1 is section 42. A tab number that doesn't exist, such as 7, is refused and changes
    // nothing.
    EXPECT_TRUE(f.DropCatOnTab(1));
    EXPECT_EQ(coretest::CustomerValue("select Sectie_Id from bib_cat where Ident=412"), "42");
    // In a section with level 1 there is nothing to drag onto.
    f.TabSecties->setCurrentIndex(1);
    // The level that counts is the one of the current section, which is now 42.
    EXPECT_FALSE(f.DropCatOnTab(0));
}

// --- exports -------------------------------------------------------------------------------------

TEST(SafeExportNameTest, ANameNeverChoosesItsFolder) {
    // The rules behind the table: only the part after the last slash or backslash counts,
    // characters that file systems refuse turn into underscores, and dots and white space at the
    // ends go. If that leaves nothing the name is "document". So "map/" has an empty last part and
    // gives "document", and "..\\..\\Windows\\win.ini" keeps win.ini.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Rapport 2024.pdf", "Rapport 2024.pdf"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\Windows\\win.ini", "win.ini"},
        {"/tmp/abs.txt", "abs.txt"},
        {"..", "document"},
        {"...", "document"},
        {"map/", "document"},
        {"C:\\x\\y.doc", "y.doc"},
        {"a:b*c?d<e>f|g\"h.txt", "a_b_c_d_e_f_g_h.txt"},
        {"naam.\t", "naam"},
        {".verborgen", "verborgen"},
    };
    for (const auto& c : cases) EXPECT_EQ(TFrBibliotheek::SafeExportName(c.in), QString(c.out)) << c.in;
}

TEST_F(LibraryTest, ExportWritesOnlyIntoTheChosenFolder) {
    SetLevel(41, 3);
    QTemporaryDir outer;
    // The target lies inside another temporary folder, so a file written one level too high shows
    // up in the listing of the outer one.
    const QString folder = outer.filePath("export");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The document names carry paths in three notations, and the last two are equal. Each has its
    // own content, so a file can be traced back to its document.
    SeedDoc(1, 4, 412, 41, "../../buiten.txt", 0, 0, 0, 0, "2024-02-01", "een");
    SeedDoc(2, 4, 412, 41, "..\\omhoog.txt", 0, 0, 0, 0, "2024-02-01", "twee");
    SeedDoc(3, 4, 412, 41, "/etc/cron.txt", 0, 0, 0, 0, "2024-02-01", "drie");
    SeedDoc(4, 4, 412, 41, "gewoon.txt", 0, 0, 0, 0, "2024-02-01", "vier");
    SeedDoc(5, 4, 412, 41, "gewoon.txt", 0, 0, 0, 0, "2024-02-01", "vijf");
    TFrBibliotheek f;
    // Takes the place of the folder dialog.
    f.ChooseFolder = [&](QWidget*, const QString&) { return folder; };
    f.Init(4, 4, 0, false, 1);
    f.Start(0, QString());
    f.GridDocs->selectAll();
    messages->Expect("Wil je de geselecteerde document(en) exporteren naar " + folder + "?", ui::mrYes);
    f.ExportClick();
    // The outer folder still has one entry, so nothing was written beside the export folder.
    EXPECT_EQ(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"export"});
    // The second gewoon.txt gets a number instead of overwriting the first. It is listed first
    // because "(" sorts before ".".
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"buiten.txt", "cron.txt", "gewoon(2).txt", "gewoon.txt", "omhoog.txt"}));
    EXPECT_EQ(testsupport::ReadAll(folder + "/buiten.txt"), QByteArray("een"));
    // The selection is cleared after the export, so a following action doesn't work on the same
    // rows by accident.
    EXPECT_TRUE(f.GridDocs->SelectedRows().isEmpty());

    // A link that points out of the folder is never written through.
    const QString elsewhere = outer.filePath("elders.txt");
    // The target of the link doesn't exist. QFile::exists says false for such a link, so a plain
    // test for existence would take the name as free, and writing to it would create elders.txt
    // outside the folder.
    ASSERT_TRUE(QFile::link(elsewhere, folder + "/link.txt"));
    EXPECT_EQ(QFileInfo(TFrBibliotheek::ExportPath(folder, "link.txt")).fileName(), "link(2).txt");
    // The result starts from the resolved folder, since the temporary folder may itself be reached
    // through a link.
    EXPECT_EQ(TFrBibliotheek::ExportPath(folder, "nieuw.txt"), QFileInfo(folder).canonicalFilePath() + "/nieuw.txt");
    // A folder that doesn't exist has no resolved path, and the answer is an empty string instead
    // of a path to write to.
    EXPECT_EQ(TFrBibliotheek::ExportPath(outer.filePath("bestaat-niet"), "nieuw.txt"), QString());
    QFile::remove(folder + "/link.txt");

    // A subject export: a folder named after the subject, made unique.
    ASSERT_TRUE(QDir().mkpath(folder + "/Kwaliteit __ __"));
    // In the folder name each "/.." comes out as " __" and the blanks at the end go, which gives
    // "Kwaliteit __ __". That folder was made just above, so the export has to choose a new one
    // ending in "(1)".
    CustomerExec("update bib_cat set Cat = 'Kwaliteit/../..  ' where Ident = 412");
    // The name was changed directly in the database, so the frame has to read its subjects again.
    // The message below quotes the name as stored, not the cleaned one.
    f.LoadCats();
    messages->Expect("De documenten van onderwerp \"Kwaliteit/../..  \" zijn geexporteerd.", ui::mrOk);
    f.ExportCatClick();
    QStringList all;
    QDirIterator it(outer.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) all << QDir(outer.path()).relativeFilePath(it.next());
    all.sort();
    // All five documents land in the new folder, the two with equal names included.
    EXPECT_EQ(all.filter("export/Kwaliteit __ __(1)/").size(), 5) << all.join(", ").toStdString();
    for (const QString& p : all) EXPECT_TRUE(p.startsWith("export/")) << p.toStdString();
}

TEST_F(LibraryTest, ASectionExportHasAFolderPerSubject) {
    ASSERT_NO_FATAL_FAILURE(Grant({Recht::BibliotheekKMS}));
    QTemporaryDir outer;
    SeedDoc(1, 4, 411, 41, "a.txt");
    SeedDoc(2, 4, 412, 41, "b.txt");
    SeedDoc(3, 4, 412, 41, "weg.txt", 0, 0, 1);
    TFrBibliotheek f;
    f.ChooseFolder = [&](QWidget*, const QString&) { return outer.path(); };
    f.Init(4, 4, 0, false, 1);
    f.Start(0, QString());
    messages->Expect("De documenten van sectie \"Protocollen\" zijn geexporteerd.", ui::mrOk);
    // Exports by subject and needs no selection, so documents of subjects that aren't current come
    // along too.
    f.ExportSectieClick();
    QStringList all;
    QDirIterator it(outer.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) all << QDir(outer.path()).relativeFilePath(it.next());
    // QDirIterator promises no order, so the paths are sorted before they are compared.
    all.sort();
    // Section, subject, document. The deleted weg.txt is left out.
    EXPECT_EQ(all, (QStringList{"Protocollen/Kwaliteit/b.txt", "Protocollen/Veiligheid/a.txt"}));
}

// --- the overview report -------------------------------------------------------------------------

TEST_F(LibraryTest, TheOverviewPrintsSectionAndSubjectOnceWithTheRevisionDate) {
    SeedDoc(1, 4, 411, 41, "Brand.txt");
    SeedDoc(2, 4, 411, 41, "Ontruiming.txt");
    SeedDoc(3, 4, 421, 42, "Dossier.txt");
    SeedDoc(4, 4, 411, 41, "Verwijderd.txt", 0, 0, 1);
    TFBibRep rep;
    // Library 4, source 4, no owner, and the title to print. Open returns whether there is
    // anything to show.
    ASSERT_TRUE(rep.Open(4, 4, 0, 0, "KMS"));
    // The text is taken before Close, while the report's data is still open.
    const QString dump = rep.QuickRep().Generate()->TextDump();
    rep.Close();
    EXPECT_THAT(dump.toStdString(), ::testing::HasSubstr("Rev. datum"));
    // Two documents share this section and subject, yet each name is printed once. This needs the
    // rows to arrive grouped, because a name that returned later would be printed again.
    EXPECT_EQ(dump.count("Protocollen"), 1) << dump.toStdString();
    EXPECT_EQ(dump.count("Veiligheid"), 1);
    EXPECT_EQ(dump.count("Werkinstructies"), 1);
    // SeedDoc gives each document the same revision date, so three hits means one for each row
    // that isn't deleted.
    EXPECT_EQ(dump.count("30-06-2025"), 3) << "the revision date of every row";
    EXPECT_FALSE(dump.contains("Verwijderd.txt"));
    // By name within a subject, and the sections one after the other.
    EXPECT_LT(dump.indexOf("Brand.txt"), dump.indexOf("Ontruiming.txt"));
    EXPECT_LT(dump.indexOf("Ontruiming.txt"), dump.indexOf("Dossier.txt"));
    // "Overzicht printen" shows it in the preview under the frame's title.
    {
        // Opening the report directly needed no right, but the frame shows no sections without
        // one.
        ASSERT_NO_FATAL_FAILURE(Grant({Recht::BibliotheekKMS}));
        TFrBibliotheek f;
        f.Init(4, 4, 0, false, 1);
        f.Start(0, QString());
        ui::ModalDriver driver;
        driver.Expect("FPreview", [](ui::Form& form) {
            // A cast to a reference throws when another form turns up, so a wrong window can't
            // pass unnoticed.
            auto& preview = dynamic_cast<report::PreviewForm&>(form);
            EXPECT_TRUE(preview.Model().TextDump().contains("Ontruiming.txt"));
            form.SetModalResult(ui::mrCancel);
        });
        f.PrintClick();
    }
    // A second generation starts afresh.
    ASSERT_TRUE(rep.Open(4, 4, 0, 0, "KMS"));
    // The same report object is used again. What it remembered about names already printed must
    // not carry over, or this count would no longer be 1.
    EXPECT_EQ(rep.QuickRep().Generate()->TextDump().count("Protocollen"), 1);
    rep.Close();
}

TEST_F(LibraryTest, TheOverviewOfAPersonalLibraryListsOnlyItsOwner) {
    SeedDoc(1, 1, 511, 51, "eigen.pdf", 17, kUser, 0, 0, "2024-04-03");
    SeedDoc(2, 1, 511, 51, "collega.pdf", 17, 2);
    TFBibRep rep;
    // The same call with an owner: master type 17 and the user's id limit the rows to that person.
    ASSERT_TRUE(rep.Open(5, 1, 17, kUser, "Persoonlijk: Jan Jansen"));
    const QString dump = rep.QuickRep().Generate()->TextDump();
    rep.Close();
    EXPECT_TRUE(dump.contains("Persoonlijk: Jan Jansen"));
    EXPECT_TRUE(dump.contains("Ingeboekt"));
    // This library prints the document date, 2024-04-03, under "Ingeboekt", where the other one
    // prints the revision date.
    EXPECT_TRUE(dump.contains("03-04-2024"));
    EXPECT_TRUE(dump.contains("eigen.pdf"));
    EXPECT_FALSE(dump.contains("collega.pdf"));
    // Without documents there is nothing to show.
    EXPECT_FALSE(rep.Open(4, 4, 0, 0, "KMS"));
    // With nothing to print this returns without a preview. No handler is registered for one here.
    rep.Print(4, 4, 0, 0, "KMS");
}

}  // namespace
