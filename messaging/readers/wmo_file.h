// The steps every reader of received iWMO/iJW messages takes: the single instances it leans on,
// reading a message file within the parser's size cap, parsing it safely with the 3.2 check, and
// the header values read the same way everywhere.
#pragma once

#include "platform/xml/xml.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TFCvsComProc;
class TFEnum;
class TFObj_WMO;

namespace wmofile {

// Made on first use: a reader may run in a test without the program block.
TFObj_WMO& Wmo();
TFCvsComProc& ComProc();
TFEnum& Enums();
int Message(const QString& text, int dlgType, int msgType = 0);

// What a reader tells the user of a text that is no well-formed 3.2 message.
extern const QString kNotCorrect;

// The file's bytes; one over the parser's size cap is refused unread. Throws xml::XmlError with
// a Dutch text naming the file.
QByteArray ReadBytes(const QString& fileName);

// The message's code (414 for a WMO301, ...); 0 when it has none or it is not a number.
int BerichtCode(const xml::Node& root);

// The trimmed text of the element at path below root; "" when an element on the way is missing.
QString TextAt(const xml::Node& root, const QStringList& path);

// Parses received bytes into doc and checks the message is of version 3.2. On failure the
// parser's fault is logged under where, the user is told the file is not correct, and false is
// given.
bool ParseChecked(const QByteArray& data, xml::Document& doc, const QString& where);

// A message's own identity (Header/BerichtIdentificatie/Identificatie); "" when the text is not
// well-formed or has none.
QString IdentityOf(const QString& text);

// The commissioner of a municipality code, matched on its number ("363" is "0363"); 0 when none.
int OpdrOfGemCode(const QString& gemCode);

}  // namespace wmofile
