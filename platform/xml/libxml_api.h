// The libxml2 (XML) functions the program calls, opened at their first use (platform/sys/lazy_library.h).
// A call of one not listed here fails to link: add it to the list.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlmemory.h>
#include <libxml/globals.h>

#include "platform/sys/lazy_library.h"

// libxml2's settings are per thread where it has threads: reached through functions then.
#ifdef LIBXML_THREAD_ENABLED
#define ORVAT_XML_GLOBALS(X) X(__xmlIndentTreeOutput) X(__xmlTreeIndentString)
#else
#define ORVAT_XML_GLOBALS(X) X(xmlIndentTreeOutput) X(xmlTreeIndentString)
#endif
#define ORVAT_XML_FUNCTIONS(X) \
    ORVAT_XML_GLOBALS(X) X(xmlAddChild) \
    X(xmlAddNextSibling) X(xmlAddPrevSibling) X(xmlBufferContent) \
    X(xmlBufferCreate) X(xmlBufferFree) X(xmlBufferLength) \
    X(xmlCtxtGetLastError) X(xmlCtxtReadMemory) X(xmlDocCopyNode) \
    X(xmlDocDumpFormatMemoryEnc) X(xmlDocDumpMemoryEnc) X(xmlDocGetRootElement) \
    X(xmlDocSetRootElement) X(xmlFree) X(xmlFreeDoc) \
    X(xmlFreeNode) X(xmlFreeNodeList) X(xmlFreeParserCtxt) \
    X(xmlGetLastError) X(xmlGetNoNsProp) X(xmlGetNsProp) \
    X(xmlHasNsProp) X(xmlInitParser) X(xmlNewChild) \
    X(xmlNewDoc) X(xmlNewDocNode) X(xmlNewDocText) \
    X(xmlNewNs) X(xmlNewParserCtxt) X(xmlNewTextChild) \
    X(xmlNodeGetContent) X(xmlNodeSetSpacePreserve) X(xmlReadMemory) \
    X(xmlRemoveProp) X(xmlResetLastError) X(xmlSaveClose) \
    X(xmlSaveDoc) X(xmlSaveToBuffer) X(xmlSearchNsByHref) \
    X(xmlSetNs) X(xmlSetNsProp) X(xmlSetProp) \
    X(xmlStrEqual) X(xmlUnlinkNode)

namespace lib {
ORVAT_LAZY_LIBRARY(XmlApi, Xml, ORVAT_XML_FUNCTIONS)

// xmlFree is libxml2's release function, a variable of the library: what it returned goes back there.
inline void XmlFree(void* memory) { (*Xml().xmlFree)(memory); }

// Saved documents indented by `indent` per level (in this thread, where libxml2 has threads).
inline void SetIndentedOutput(const char* indent) {
#ifdef LIBXML_THREAD_ENABLED
    *Xml().__xmlIndentTreeOutput() = 1;
    *Xml().__xmlTreeIndentString() = indent;
#else
    *Xml().xmlIndentTreeOutput = 1;
    *Xml().xmlTreeIndentString = indent;
#endif
}
}  // namespace lib
