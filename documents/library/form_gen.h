// TFFormGen: the form generator: a template picked from the forms library, its markers filled in
// (tables, then headers, footers and body) and the result stored as a new document of its owner.
//
// Tables first, then header, footer and body markers on the DOCX engine; sub-markers parsed by
// bracket pairs; a .doc template or a failed fill-in stores nothing.
#pragma once

#include "documents/forms/form_tag_values.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class TFFormGen : public QObject {
    Q_OBJECT
public:
    explicit TFFormGen(QObject* parent = nullptr);
    ~TFFormGen() override;

    // Lets the user pick a template of TagInfo.FormType, fills it (not for form type 0) and
    // stores it through the document service with the editor shown; then opens it for editing.
    // The new document's Ident; 0 when cancelled or anything failed (nothing is then stored).
    int FillinSaveForm(TTagInfo TagInfo, int MasterId, int MasterType, int Cat, int Area, int Source, int Detail,
                       const QString& Prefix, bool BibDoc);
    // Picks and fills a template and leaves the filled local file, opened with the desktop's
    // program. True when a filled file was opened.
    bool FillinForm(TTagInfo TagInfo);
    static void ClearTagInfo(TTagInfo& TagInfo) { ::ClearTagInfo(TagInfo); }

    // The fill-in run over the local .docx File for a template of form type TemplateFormType:
    // true when it held markers. The document stays open in the Word service.
    bool FillIn(const QString& File, int TemplateFormType);

    // The template picker; tests set their own. Unset: the form template picker.
    std::function<int(int FormType)> PickTemplate;

    TTagInfo TagInfo;
    TFFormTagValues* Values;
    int NoTags = 0;
    QString FormName;
    // The template's documenten row, read when it was picked.
    int DocFormType = 0;
    QString DocBestand;
    QString DocDocName;

    static inline const QString kNoMarkers = QStringLiteral("Dit formulier bevat geen markers.");
    static inline const QString kBinaryDoc = QStringLiteral(
        "Dit formulier is een Word 97-2003 document (.doc) en kan niet ingevuld worden. Sla het sjabloon op als "
        ".docx en voeg het opnieuw toe aan de bibliotheek.");
    static inline const QString kFillFailed =
        QStringLiteral("Het formulier \"%1\" kon niet ingevuld worden. Er is niets opgeslagen.");
    static QString NotFilledText(int NoTags);

private:
    // The picker and the download of the chosen template into FormName; false without one.
    bool FetchTemplate();
    void ExpandTables();
    void ExpandTable(int Table);
    // Repeats the region text M (as found between the braces) with the parent value.
    void ExpandRegion(const QString& M, int Parent);
    int RowKey(const TTagListRow& Row, const QString& Column) const;
};

extern TFFormGen* FFormGen;
// The single instance, created on first use where the program block has not made it.
TFFormGen& FormGen();
