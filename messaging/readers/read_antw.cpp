// TFWMOBericht_ReadAntw: reading a received answer message (319) into the allocations.
#include "messaging/readers/read_antw.h"

#include "platform/xml/xml.h"

TFWMOBericht_ReadAntw* FWMOBericht_ReadAntw = nullptr;

TFWMOBericht_ReadAntw::TFWMOBericht_ReadAntw(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("FWMOBericht_ReadAntw"));
}

TFWMOBericht_ReadAntw::~TFWMOBericht_ReadAntw() {
    if (FWMOBericht_ReadAntw == this) FWMOBericht_ReadAntw = nullptr;
}

TFWMOBericht_ReadAntw* TFWMOBericht_ReadAntw::Instance() {
    if (!FWMOBericht_ReadAntw) FWMOBericht_ReadAntw = new TFWMOBericht_ReadAntw;
    return FWMOBericht_ReadAntw;
}

TFWMOBericht_ReadAntw::TAntwoord TFWMOBericht_ReadAntw::Parse(const xml::Node&) { return {}; }

bool TFWMOBericht_ReadAntw::Read_AntwoordBericht(const QString& Bericht, QString& RetourBericht, int& VerzoekId_) {
    VerzoekId_ = 0;
    const bool ok = DoRead(Bericht.toUtf8(), true, &RetourBericht);
    VerzoekId_ = VerzoekId;
    return ok;
}

bool TFWMOBericht_ReadAntw::Read_Antwoord(const QByteArray& Xml) { return DoRead(Xml, false, nullptr); }

bool TFWMOBericht_ReadAntw::DoRead(const QByteArray&, bool, QString*) {
    Changed = 0;
    ClientId = 0;
    VerzoekId = 0;
    return false;
}
