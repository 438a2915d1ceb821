// TFGetText2: asks for one line of text.
#include "clients/dossier_parts/get_text2.h"

TFGetText2* FGetText2 = nullptr;

TFGetText2::TFGetText2(QWidget* parent) : TFGetText(parent) { setObjectName(QStringLiteral("TFGetText2")); }
