// Temporary: replaced by the 315/317 writer.
#include "indications/requests/verzoek_util.h"
namespace verzoek {
QString WriteVOT(db::Query&, db::Query&, int, bool) { return {}; }
QString WriteVOW(db::Query&, db::Query&, int, bool) { return {}; }
}
