/*
 * Instantiates the on-demand libxml2 loader for the functions its header lists.
 */
#include "platform/xml/libxml_api.h"

#include "orvat_sonames.h"

namespace lib {
ORVAT_LAZY_LIBRARY_DEFINE(XmlApi, Xml, ORVAT_XML_FUNCTIONS, ORVAT_SONAME_LIBXML2)
}  // namespace lib
