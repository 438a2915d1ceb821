// office::Document: editing the WordprocessingML parts of a .docx with libxml2.
#include "platform/office/docx_document.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace office {

namespace {

// --- names ---------------------------------------------------------------------------------------

const char* const kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kWP = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const char* const kA = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char* const kPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
const char* const kMC = "http://schemas.openxmlformats.org/markup-compatibility/2006";
const char* const kW14 = "http://schemas.microsoft.com/office/word/2010/wordml";
const char* const kPR = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* const kCT = "http://schemas.openxmlformats.org/package/2006/content-types";
// Relationship types are this prefix plus one word, such as "image" or "settings". Rels hands out
// the full type, so comparisons need prefix and word together.
const QString kRelBase = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");

// Only casts: libxml2 takes unsigned characters. Nothing is copied, so the result lives no longer
// than s.
const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// Null gives a null QString, for which isEmpty() is true. A missing attribute and an empty one
// therefore look the same after Attr; HasAttr tells them apart.
QString Str(const xmlChar* s) { return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString(); }

// Local names are short ASCII: compared in line (the name a constant, the loop unrolled), most
// nodes differ at the first letter. Every walk asks this of each node several times.
[[gnu::always_inline]] inline bool NameIs(const xmlChar* name, const char* local) {
    // A name shorter than `local` stops here as well: its closing zero differs from the letter
    // expected, so nothing past its end is read.
    for (; *local; ++name, ++local)
        if (*name != xmlChar(*local)) return false;
    // The name must end here too, otherwise "pPr" would pass for "p".
    return *name == 0;
}

// Null, nodes that are not elements and elements without a namespace all give false, so callers
// can pass a sibling or parent pointer without testing it first.
[[gnu::always_inline]] inline bool Is(const xmlNode* n, const char* ns, const char* local) {
    // The local name first: it tells most nodes apart at its first letter, the namespace only
    // after its long common start.
    return n && n->type == XML_ELEMENT_NODE && NameIs(n->name, local) && n->ns && n->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(n->ns->href), ns) == 0;
}
[[gnu::always_inline]] inline bool IsW(const xmlNode* n, const char* local) { return Is(n, kW, local); }
bool IsElement(const xmlNode* n) { return n && n->type == XML_ELEMENT_NODE; }
bool InW(const xmlNode* n) { return IsElement(n) && n->ns && xmlStrEqual(n->ns->href, X(kW)); }
QString LocalName(const xmlNode* n) { return Str(n->name); }

// With ns null the attribute is looked up without a namespace, as package parts and drawing ids
// need. libxml2 returns an allocated copy of the value, which is converted and then freed here.
QString Attr(xmlNode* n, const char* ns, const char* local) {
    xmlChar* v = ns ? xmlGetNsProp(n, X(local), X(ns)) : xmlGetNoNsProp(n, X(local));
    const QString s = Str(v);
    if (v) xmlFree(v);
    return s;
}
bool HasAttr(xmlNode* n, const char* ns, const char* local) { return xmlHasNsProp(n, X(local), X(ns)) != nullptr; }

// Uses whatever declaration is in scope at n, also under another prefix. The given prefix counts
// only when there is none; the new declaration then goes on the root element, where it covers the
// whole part.
xmlNs* NsOf(xmlNode* n, const char* href, const char* prefix) {
    xmlNs* ns = xmlSearchNsByHref(n->doc, n, X(href));
    if (ns) return ns;
    return xmlNewNs(xmlDocGetRootElement(n->doc), X(href), X(prefix));
}

// The temporary UTF-8 bytes live until the call returns, and libxml2 copies the value. An
// attribute that is already there is overwritten, not doubled.
void SetW(xmlNode* n, const char* local, const QString& value) {
    xmlSetNsProp(n, NsOf(n, kW, "w"), X(local), reinterpret_cast<const xmlChar*>(value.toUtf8().constData()));
}
void UnsetW(xmlNode* n, const char* local) {
    if (xmlAttr* a = xmlHasNsProp(n, X(local), X(kW))) xmlRemoveProp(a);
}
// For attributes without a namespace: those of relationships and content types, and the id of a
// picture.
void SetPlain(xmlNode* n, const char* local, const QString& value) {
    xmlSetProp(n, X(local), reinterpret_cast<const xmlChar*>(value.toUtf8().constData()));
}

// A new element of the WordprocessingML namespace, not yet in the tree.
xmlNode* NewW(xmlDoc* doc, const char* local) {
    // The namespace is looked up from the root because a new node has no parent to search through.
    // The caller owns the node until it is linked into the tree.
    xmlNode* root = xmlDocGetRootElement(doc);
    xmlNs* ns = xmlSearchNsByHref(doc, root, X(kW));
    if (!ns) ns = xmlNewNs(root, X(kW), X("w"));
    return xmlNewDocNode(doc, ns, X(local), nullptr);
}

// xmlFreeNode does not unlink, so without the first call the neighbours and the parent would keep
// pointing at freed memory. The subtree goes with the node; pointers into it are dead afterwards.
void Remove(xmlNode* n) {
    xmlUnlinkNode(n);
    xmlFreeNode(n);
}

// The result is a snapshot, so a caller may add or remove children while going through it. A null
// node gives an empty list.
std::vector<xmlNode*> Children(xmlNode* n) {
    std::vector<xmlNode*> out;
    for (xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (IsElement(c)) out.push_back(c);
    return out;
}
std::vector<xmlNode*> ChildrenW(xmlNode* n, const char* local) {
    std::vector<xmlNode*> out;
    for (xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (IsW(c, local)) out.push_back(c);
    return out;
}
xmlNode* FirstW(xmlNode* n, const char* local) {
    for (xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (IsW(c, local)) return c;
    return nullptr;
}

// xmlAddChild would append; a node that the schema wants in front has to go before the present
// first child, of whatever type that is.
void InsertFirst(xmlNode* parent, xmlNode* child) {
    if (parent->children) xmlAddPrevSibling(parent->children, child);
    else xmlAddChild(parent, child);
}

// The child element `local`, created right after the last of the children that the schema puts
// before it (or first) when it is missing. Word refuses parts whose children are out of order.
xmlNode* EnsureW(xmlNode* parent, const char* local, const QStringList& before) {
    if (xmlNode* c = FirstW(parent, local)) return c;
    xmlNode* node = NewW(parent->doc, local);
    // The scan does not stop at the first match but keeps the last. With children rStyle, rFonts
    // and sz, a new b goes after rFonts and so stays ahead of sz. Names that are not in `before`
    // have no influence.
    xmlNode* after = nullptr;
    for (xmlNode* c = parent->children; c; c = c->next)
        if (InW(c) && before.contains(LocalName(c))) after = c;
    // An empty `before` list ends in the other branch: that is how rPr, pPr and tcPr become the
    // first child of their parent.
    if (after) xmlAddNextSibling(after, node);
    else InsertFirst(parent, node);
    return node;
}

// Schema order of the run properties up to color, the last one set here. Through Before the one
// list serves them all: for "b" it gives the names up to rFonts, for "bCs" the same plus "b".
const QStringList kRPrOrder = {"ins", "del", "moveFrom", "moveTo", "rStyle", "rFonts", "b", "bCs", "i", "iCs",
                               "caps", "smallCaps", "strike", "dstrike", "outline", "shadow", "emboss",
                               "imprint", "noProof", "snapToGrid", "vanish", "webHidden", "color"};
// The name has to be in the list. For an unknown one indexOf gives -1, which mid() reads as "to
// the end", so the whole list would count as standing before it.
QStringList Before(const QStringList& order, const QString& name) { return order.mid(0, order.indexOf(name)); }
const QStringList kPPrBeforeJc = {"pStyle", "keepNext", "keepLines", "pageBreakBefore", "framePr", "widowControl",
                                  "numPr", "suppressLineNumbers", "pBdr", "shd", "tabs", "suppressAutoHyphens",
                                  "kinsoku", "wordWrap", "overflowPunct", "topLinePunct", "autoSpaceDE",
                                  "autoSpaceDN", "bidi", "adjustRightInd", "snapToGrid", "spacing", "ind",
                                  "contextualSpacing", "mirrorIndents", "suppressOverlap"};
// Built from the list above, so it must stay below it: constants at namespace scope are
// initialised in the order in which they stand in the file.
const QStringList kPPrBeforeRPr = kPPrBeforeJc + QStringList{"jc", "textDirection", "textAlignment",
                                                             "textboxTightWrap", "outlineLvl", "divId", "cnfStyle"};
// Gives borders and shading the same order whichever is set first. With tcW and shd present, a new
// tcBorders goes after tcW and thus ahead of shd.
const QStringList kTcPrOrder = {"cnfStyle", "tcW", "gridSpan", "hMerge", "vMerge", "tcBorders", "shd"};
// The settings that may precede documentProtection. ProtectReadOnly puts its element after the
// last of these it finds, or first when there are none.
const QStringList kSettingsBeforeProtection = {
    "writeProtection", "view", "zoom", "removePersonalInformation", "removeDateAndTime",
    "doNotDisplayPageBoundaries", "displayBackgroundShape", "printPostScriptOverText",
    "printFractionalCharacterWidth", "printFormsData", "embedTrueTypeFonts", "embedSystemFonts",
    "saveSubsetFonts", "saveFormsData", "mirrorMargins", "alignBordersAndEdges", "bordersDoNotSurroundHeader",
    "bordersDoNotSurroundFooter", "gutterAtTop", "hideSpellingErrors", "hideGrammaticalErrors",
    "activeWritingStyle", "proofState", "formsDesign", "attachedTemplate", "linkStyles",
    "stylePaneFormatFilter", "stylePaneSortMethod", "documentType", "mailMerge", "revisionView",
    "trackRevisions", "doNotTrackMoves", "doNotTrackFormatting"};

// Preorder walk; `visit` returns whether to go into the node's children. Fallback content of
// markup compatibility repeats the choice for old readers and is never searched.
template <class Visit>
void Walk(xmlNode* n, const Visit& visit) {
    // The next sibling is read after the visit, so a visitor must not remove the node it is given.
    // It may change what is inside that node, as ForRunProps does; callers that delete nodes
    // collect them first.
    for (xmlNode* c = n ? n->children : nullptr; c; c = c->next) {
        if (!IsElement(c)) continue;
        if (Is(c, kMC, "Fallback")) continue;
        if (visit(c)) Walk(c, visit);
    }
}

// An on/off property without a value means on, and Attr returns an empty string for a missing
// value, hence the first test. Any other spelling, "0" and "false" included, counts as off.
bool IsOn(const QString& val) {
    return val.isEmpty() || val == QStringLiteral("1") || val == QStringLiteral("true") || val == QStringLiteral("on");
}

// --- text of a paragraph ---------------------------------------------------------------------------

// Most texts are one text node: read in place, without the copy xmlNodeGetContent makes; null
// when the text is in pieces (CDATA, entities) or empty.
const xmlChar* TextInPlace(const xmlNode* n) {
    // The pointer belongs to the text node and is valid only until that text is changed or freed.
    return n->children && !n->children->next && n->children->type == XML_TEXT_NODE ? n->children->content : nullptr;
}

QString NodeText(xmlNode* n) {
    if (const xmlChar* in = TextInPlace(n)) return Str(in);
    xmlChar* c = xmlNodeGetContent(n);
    const QString s = Str(c);
    if (c) xmlFree(c);
    return s;
}

// The one way text gets into a w:t. Empty text leaves the element without children.
void SetNodeText(xmlNode* t, const QString& text) {
    xmlFreeNodeList(t->children);
    // xmlFreeNodeList frees the children but leaves the parent's pointers as they were; without
    // this reset xmlAddChild would link the new text behind a freed node.
    t->children = t->last = nullptr;
    if (!text.isEmpty()) {
        const QByteArray utf8 = text.toUtf8();
        // xmlNewDocText takes the string as plain characters, so an ampersand in a value needs no
        // escaping here; that happens when the tree is written out.
        xmlAddChild(t, xmlNewDocText(t->doc, reinterpret_cast<const xmlChar*>(utf8.constData())));
    }
    // Leading and trailing blanks must survive.
    xmlNodeSetSpacePreserve(t, 1);
}

// One piece of a paragraph's text, covering [start, start + len) in UTF-16 units of Para::text.
// Pieces follow each other without gaps: "ab", a tab and "c" give (0,2), (2,1) and (3,1). An empty
// w:t has len 0 and contains no position.
struct Seg {
    xmlNode* node;
    int start;
    int len;
    bool text;  // a w:t; otherwise a tab or break standing for one character
};

// A snapshot of a paragraph: its text and the nodes it came from. Once the tree is edited, offsets
// and node pointers may be out of date, so callers gather again before the next edit.
struct Para {
    xmlNode* p = nullptr;
    QString text;
    std::vector<Seg> segs;
};

// The texts of a paragraph's runs in order, handed to the sink as w:t nodes and as the tab or
// break a w:tab, w:br or w:cr stands for.
template <class Sink>
void ForEachText(xmlNode* n, Sink& sink) {
    // Gather and ReadText both go through this walk. What counts as text is decided here alone, so
    // the byte search and the positions of a replacement cannot drift apart.
    for (xmlNode* c = n->children; c; c = c->next) {
        if (!IsElement(c)) continue;
        // Deleted and moved-away text is no longer part of what the reader sees. A paragraph
        // nested in this one is left out because Paragraphs lists it by itself; otherwise its text
        // would be found twice.
        if (IsW(c, "p") || IsW(c, "pPr") || IsW(c, "rPr") || IsW(c, "del") || IsW(c, "moveFrom") ||
            Is(c, kMC, "Fallback"))
            continue;
        if (IsW(c, "r")) {
            // Only the run's direct children are read, so a drawing in a run adds no characters.
            // That is why a Node token has length 0.
            for (xmlNode* rc = c->children; rc; rc = rc->next) {
                if (IsW(rc, "t")) sink.Text(rc);
                else if (IsW(rc, "tab")) sink.Char(rc, '\t');
                else if (IsW(rc, "br") || IsW(rc, "cr")) sink.Char(rc, '\n');
            }
            continue;
        }
        ForEachText(c, sink);  // hyperlinks, insertions, smart tags, content controls, simple fields
    }
}

// Each piece's start is the length of the text before it is appended, which keeps text and pieces
// in step.
Para Gather(xmlNode* p) {
    struct Sink {
        Para& para;
        void Text(xmlNode* t) {
            const QString s = NodeText(t);
            para.segs.push_back({t, int(para.text.size()), int(s.size()), true});
            para.text += s;
        }
        void Char(xmlNode* n, char c) {
            para.segs.push_back({n, int(para.text.size()), 1, false});
            para.text += QLatin1Char(c);
        }
    };
    Para para;
    para.p = p;
    Sink sink{para};
    ForEachText(p, sink);
    return para;
}

// The paragraph's text (the one Gather reads) as the UTF-8 bytes libxml2 keeps: whether it holds a
// marker is a byte search, and only a paragraph that holds it is gathered.
void ReadText(xmlNode* p, std::string& text) {
    struct Sink {
        std::string& text;
        void Text(xmlNode* t) {
            if (const xmlChar* in = TextInPlace(t)) {
                text += reinterpret_cast<const char*>(in);
            } else if (xmlChar* c = xmlNodeGetContent(t)) {
                text += reinterpret_cast<const char*>(c);
                xmlFree(c);
            }
        }
        void Char(xmlNode*, char c) { text += c; }
    };
    // The caller's buffer is used again, so a renewed reading must first drop the old text.
    text.clear();
    Sink sink{text};
    ForEachText(p, sink);
}

// Paragraphs in document order, including those in table cells and text boxes; a nested paragraph
// comes after the one that holds it. Property elements hold no text paragraphs and are not
// entered.
std::vector<xmlNode*> Paragraphs(xmlNode* root) {
    std::vector<xmlNode*> out;
    Walk(root, [&](xmlNode* n) {
        if (IsW(n, "p")) out.push_back(n);
        return !IsW(n, "pPr") && !IsW(n, "rPr") && !IsW(n, "sectPr");
    });
    return out;
}

// --- values ---------------------------------------------------------------------------------------

struct Token {
    enum Kind { Text, Tab, Break, Node } kind;
    QString text;
    xmlNode* node = nullptr;  // for Node: built by the caller, owned by the tree once inserted
    // Must agree with what ForEachText counts: one character for a tab or break, none for an
    // inserted node. ReplaceIn uses the sum to continue behind the replacement.
    int Length() const { return kind == Text ? int(text.size()) : kind == Node ? 0 : 1; }
};

// Control characters and the two noncharacters at the end of the range. XML 1.0 does allow tab,
// line feed and carriage return; Tokenize deals with those before it asks.
bool Droppable(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFE || c == 0xFFFF;
}

// A value as text, tabs and breaks: "\r\n", "\r", "\n" and a vertical tab are line breaks,
// other control characters and unpaired surrogates are dropped.
std::vector<Token> Tokenize(const QString& value) {
    // "a\r\nb\tc" becomes Text a, Break, Text b, Tab, Text c. An empty value gives no tokens, so
    // that a replacement by it just removes the marker. Two Text tokens never follow each other,
    // which ReplaceRange relies on.
    std::vector<Token> out;
    QString text;
    auto flush = [&] {
        if (!text.isEmpty()) out.push_back({Token::Text, text});
        text.clear();
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (c == u'\r' || c == u'\n' || c == u'\v') {
            // Steps over the line feed of a "\r\n" pair, which would otherwise give a second
            // break.
            if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n') ++i;
            flush();
            out.push_back({Token::Break, {}});
        } else if (c == u'\t') {
            flush();
            out.push_back({Token::Tab, {}});
        } else if (QChar::isHighSurrogate(c)) {
            // A character outside the basic plane takes two units: both are copied and the second
            // is skipped. A high half without its partner falls through and is dropped.
            if (i + 1 < value.size() && QChar::isLowSurrogate(value[i + 1].unicode())) {
                text += value[i];
                text += value[++i];
            }
        } else if (QChar::isLowSurrogate(c) || Droppable(c)) {
            continue;
        } else {
            text += value[i];
        }
    }
    flush();
    return out;
}

// The result is not linked yet. For a Node token it is the caller's own node, not a copy, so such
// a token can be placed in a tree only once.
xmlNode* TokenNode(xmlDoc* doc, const Token& tok) {
    switch (tok.kind) {
        case Token::Text: {
            xmlNode* t = NewW(doc, "t");
            SetNodeText(t, tok.text);
            return t;
        }
        case Token::Tab: return NewW(doc, "tab");
        case Token::Break: return NewW(doc, "br");
        case Token::Node: return tok.node;
    }
    return nullptr;
}

// Returns a copy that the caller must link or free; null in gives null out, meaning a run without
// properties.
xmlNode* CopyRPr(xmlNode* from, xmlDoc* doc) {
    if (!from) return nullptr;
    xmlNode* copy = xmlDocCopyNode(from, doc, 1);
    // Paragraph-mark properties may carry revision marks that a run's properties cannot hold.
    for (xmlNode* c = copy->children; c;) {
        // The next sibling is fetched first because Remove may free c.
        xmlNode* next = c->next;
        if (IsW(c, "ins") || IsW(c, "del") || IsW(c, "moveFrom") || IsW(c, "moveTo") || IsW(c, "rPrChange")) Remove(c);
        c = next;
    }
    return copy;
}

// The properties are copied, so the template stays with its owner, and they are added before the
// content because rPr must be the first child of a run.
xmlNode* NewRun(xmlDoc* doc, xmlNode* rPrTemplate, const std::vector<Token>& tokens) {
    xmlNode* r = NewW(doc, "r");
    if (xmlNode* rPr = CopyRPr(rPrTemplate, doc)) xmlAddChild(r, rPr);
    for (const Token& tok : tokens) xmlAddChild(r, TokenNode(doc, tok));
    return r;
}

// Only elements count: a run that holds nothing but its properties and white space between tags is
// empty.
bool RunIsEmpty(xmlNode* r) {
    for (xmlNode* c = r->children; c; c = c->next)
        if (IsElement(c) && !IsW(c, "rPr")) return false;
    return true;
}

// Replaces the characters [s, e) of the paragraph by the tokens, inside the run where s lies.
// Returns the length the tokens take in the paragraph's text.
int ReplaceRange(const Para& para, int s, int e, const std::vector<Token>& tokens) {
    // Looks for the piece that contains position s. A w:t of length 0 contains none and is passed
    // over.
    size_t si = 0;
    while (si < para.segs.size() && !(para.segs[si].start <= s && s < para.segs[si].start + para.segs[si].len)) ++si;
    if (si == para.segs.size()) throw DocxError(QStringLiteral("text position not found"));
    xmlDoc* doc = para.p->doc;
    const Seg& first = para.segs[si];
    // The node where the range starts stays in place and receives the replacement, which therefore
    // takes on the formatting of the marker's first character.
    xmlNode* anchor = first.node;
    QString prefix, suffix;
    if (first.text) {
        prefix = NodeText(first.node).left(s - first.start);
    } else {
        // A tab or break cannot hold text, so an empty w:t is put in front of it to serve as
        // anchor; the tab or break itself then falls within the range and is removed below.
        anchor = NewW(doc, "t");
        xmlAddPrevSibling(first.node, anchor);
    }
    std::vector<xmlNode*> emptied;
    // Example: pieces "ab[[na" (0,6) and "me]]cd" (6,6) with marker "[[name]]" give s = 2 and e =
    // 10. The prefix is "ab", the second piece keeps what follows its first four characters, "cd",
    // and the replacement goes behind "ab".
    for (size_t k = si; k < para.segs.size() && para.segs[k].start < e; ++k) {
        const Seg& seg = para.segs[k];
        const int segEnd = seg.start + seg.len;
        if (k == si && first.text) {
            // The range ends within its first piece. The rest has to be saved now, because the
            // anchor's text is overwritten further down.
            if (e < segEnd) suffix = NodeText(seg.node).mid(e - seg.start);
            continue;
        }
        if (segEnd <= e) {
            // The parent is read before the node is freed.
            xmlNode* run = seg.node->parent;
            Remove(seg.node);
            emptied.push_back(run);
        } else if (seg.text) {
            // The last piece is covered only in part: its remaining text stays in its own run and
            // keeps that run's formatting.
            SetNodeText(seg.node, NodeText(seg.node).mid(e - seg.start));
        }
    }
    int length = 0;
    xmlNode* cur = anchor;
    // Done before the tokens, so that with an empty replacement the anchor is still cut back to
    // its prefix.
    SetNodeText(anchor, prefix);
    for (const Token& tok : tokens) {
        length += tok.Length();
        // A leading text token is joined to the prefix in the anchor itself. `cur` stays on the
        // anchor then, which works because no second Text token can follow directly; later tokens
        // are chained behind `cur`.
        if (tok.kind == Token::Text && cur == anchor) {
            SetNodeText(anchor, prefix + tok.text);
            continue;
        }
        xmlNode* node = TokenNode(doc, tok);
        xmlAddNextSibling(cur, node);
        cur = node;
    }
    // What followed the range in the same w:t comes after the inserted tokens: joined to the last
    // node if that is a text, otherwise in a w:t of its own, as after a break or picture.
    if (!suffix.isEmpty()) {
        if (IsW(cur, "t")) {
            SetNodeText(cur, NodeText(cur) + suffix);
        } else {
            xmlNode* t = NewW(doc, "t");
            SetNodeText(t, suffix);
            xmlAddNextSibling(cur, t);
        }
    }
    std::set<xmlNode*> removed;
    for (xmlNode* run : emptied)
        if (run != anchor->parent && IsW(run, "r") && !removed.count(run) && RunIsEmpty(run)) {
            removed.insert(run);
            Remove(run);
        }
    return length;
}

// Splits the run holding `child` at `offset` characters of it; the new run after it holds the
// rest of the child and every child after it, with a copy of the run's properties.
xmlNode* SplitRun(xmlNode* child, int offset) {
    // For "abc" and offset 1 the old run ends with "a" and the new one starts with "bc". At offset
    // 0 the old run keeps an empty w:t. The caller's `child` stays valid in either case.
    xmlNode* run = child->parent;
    xmlDoc* doc = run->doc;
    xmlNode* right = NewW(doc, "r");
    if (xmlNode* rPr = FirstW(run, "rPr")) xmlAddChild(right, xmlDocCopyNode(rPr, doc, 1));
    xmlNode* moveFrom = nullptr;
    if (IsW(child, "t")) {
        const QString text = NodeText(child);
        xmlNode* t = NewW(doc, "t");
        SetNodeText(t, text.mid(offset));
        SetNodeText(child, text.left(offset));
        xmlAddChild(right, t);
        moveFrom = child->next;
    } else {
        // A tab or break cannot be divided: at offset 0 it goes to the new run, otherwise it stays
        // and only what follows it moves.
        moveFrom = offset == 0 ? child : child->next;
    }
    while (moveFrom) {
        // Unlinking clears the node's sibling pointer, so the next one is remembered first.
        xmlNode* next = moveFrom->next;
        xmlUnlinkNode(moveFrom);
        xmlAddChild(right, moveFrom);
        moveFrom = next;
    }
    xmlAddNextSibling(run, right);
    return right;
}

// The direct child of `ancestor` that holds n: for a run within a hyperlink it is the hyperlink.
// Null when n does not lie below `ancestor`.
xmlNode* TopIn(xmlNode* n, xmlNode* ancestor) {
    while (n && n->parent != ancestor) n = n->parent;
    return n;
}

// --- XML of pictures and packages ---------------------------------------------------------------

xmlNode* ParseFragment(xmlDoc* target, const QByteArray& xml) {
    // The text is parsed as a document of its own, so it must declare every prefix it uses.
    xmlDoc* frag = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!frag) throw DocxError(QStringLiteral("internal XML fragment is malformed"));
    // The copy belongs to the target document, so the parsed one can be freed. It is not linked
    // yet; the caller has to place it.
    xmlNode* copy = xmlDocCopyNode(xmlDocGetRootElement(frag), target, 1);
    xmlFreeDoc(frag);
    return copy;
}

// Drawings are measured in English Metric Units: 914400 to the inch and so 12700 to the point. 72
// pt gives 914400.
qint64 Emu(double pt) { return qint64(std::llround(pt * 12700.0)); }

void PictureSize(const Picture& pic, double wPt, double hPt, double& w, double& h) {
    // A width or height of zero or less means "not given". With 400 by 200 pixels the ratio is
    // 0.5, so a width of 100 pt alone gives a height of 50 pt. With neither given the picture
    // keeps its own size, with both it may be distorted.
    const double ratio = pic.widthPx > 0 && pic.heightPx > 0 ? double(pic.heightPx) / pic.widthPx : 1.0;
    if (wPt <= 0 && hPt <= 0) {
        w = pic.widthPt;
        h = pic.heightPt;
    } else if (hPt <= 0) {
        w = wPt;
        h = wPt * ratio;
    } else if (wPt <= 0) {
        h = hPt;
        w = hPt / ratio;
    } else {
        w = wPt;
        h = hPt;
    }
}

// "word/document.xml" gives "word"; a part at the top of the package gives an empty string, which
// callers must not follow with a slash.
QString DirOf(const QString& part) {
    const int slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// "word/document.xml" gives "word/_rels/document.xml.rels". An empty part name gives
// "_rels/.rels", the relationships of the package itself, which Open uses to find the main part.
QString RelsOf(const QString& part) {
    const QString dir = DirOf(part);
    const QString file = part.mid(dir.isEmpty() ? 0 : dir.size() + 1);
    return (dir.isEmpty() ? QString() : dir + u'/') + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

// Part names in this code have no leading slash. From "word/document.xml", the target
// "media/a.png" gives "word/media/a.png", "../a.xml" gives "a.xml" and "/word/b.xml" gives
// "word/b.xml". A ".." above the top of the package is ignored.
QString Resolve(const QString& source, const QString& target) {
    QString path = target.startsWith(u'/') ? target.mid(1) : (DirOf(source).isEmpty() ? target : DirOf(source) + u'/' + target);
    QStringList out;
    for (const QString& seg : path.split(u'/')) {
        if (seg.isEmpty() || seg == QStringLiteral(".")) continue;
        if (seg == QStringLiteral("..")) {
            if (!out.isEmpty()) out.removeLast();
        } else {
            out << seg;
        }
    }
    return out.join(u'/');
}

// The starting point when AddRel needs relationships for a part that has none.
const char* const kEmptyRels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";

}  // namespace

// --- pictures --------------------------------------------------------------------------------------

Picture Picture::FromBytes(const QByteArray& bytes) {
    // The bytes are decoded even when they are stored unchanged: that is where size and resolution
    // come from, and what cannot be decoded is refused here.
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes) || image.isNull())
        throw DocxError(QStringLiteral("not a readable picture"));
    Picture pic;
    // PNG and JPEG are recognised by their first bytes and kept as they are, so a JPEG is not
    // compressed a second time. Other formats Qt can read are stored as PNG.
    if (bytes.startsWith("\x89PNG")) {
        pic.data = bytes;
        pic.extension = QStringLiteral("png");
    } else if (bytes.startsWith("\xFF\xD8\xFF")) {
        pic.data = bytes;
        pic.extension = QStringLiteral("jpeg");
    } else {
        QBuffer buffer(&pic.data);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) throw DocxError(QStringLiteral("picture cannot be converted"));
        pic.extension = QStringLiteral("png");
    }
    pic.widthPx = image.width();
    pic.heightPx = image.height();
    auto dpi = [](int dotsPerMeter) {
        // Stored as dots per metre: 96 dpi comes back as 96.012.
        const double d = std::round(dotsPerMeter * 0.0254);
        // A resolution outside 10 to 5000 dpi is taken as not filled in and replaced by 96.
        return d >= 10 && d <= 5000 ? d : 96.0;
    };
    // There are 72 points to the inch: 192 pixels at 96 dpi are 144 pt wide. Each direction uses
    // its own resolution.
    pic.widthPt = pic.widthPx * 72.0 / dpi(image.dotsPerMeterX());
    pic.heightPt = pic.heightPx * 72.0 / dpi(image.dotsPerMeterY());
    return pic;
}

Picture Picture::FromFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw DocxError(QStringLiteral("cannot read picture ") + path);
    // Checked before reading, so that a file over the limit is not loaded into memory first.
    if (f.size() > Package::MaxPartSize) throw DocxError(QStringLiteral("picture too large: ") + path);
    return FromBytes(f.readAll());
}

// Goes by way of PNG bytes, so that data, extension and sizes are set in one place, FromBytes.
Picture Picture::FromImage(const QImage& image) {
    if (image.isNull()) throw DocxError(QStringLiteral("empty picture"));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw DocxError(QStringLiteral("picture cannot be converted"));
    return FromBytes(png);
}

// --- the document ----------------------------------------------------------------------------------

struct Document::Impl {
    Package pkg;
    // Name of the main document part, without a leading slash. Relationships for the body,
    // headers, footers and settings start from it.
    QString main;
    // Parsed parts, owned here and freed by Reset. Once a part is in this map its tree is what
    // counts, not the bytes in the package.
    std::map<QString, xmlDoc*> docs;
    // Parts whose tree differs from the package. Save writes out just these, so an edit that
    // forgets Touch is lost on saving while other parts keep their bytes.
    std::set<QString> dirty;
    // From the hash of a picture's bytes to the media part that holds them, for pictures embedded
    // since the document was opened.
    std::map<QString, QString> mediaByHash;
    // Highest picture id in use; -1 means that the parts have not been searched yet.
    int lastDocPrId = -1;

    ~Impl() { Reset(); }
    void Reset() {
        // The map holds plain pointers, so the trees must be freed before it is cleared.
        for (auto& [name, doc] : docs) xmlFreeDoc(doc);
        docs.clear();
        dirty.clear();
        mediaByHash.clear();
        // These entries point into the trees just freed, so they have to go as well.
        texts.clear();
        lastDocPrId = -1;
        pkg.Clear();
        main.clear();
    }

    // Parses a part at its first use and then returns the same tree until Reset. Node pointers
    // thus stay valid between calls as long as the nodes themselves are not removed.
    xmlDoc* Xml(const QString& name) {
        auto it = docs.find(name);
        if (it != docs.end()) return it->second;
        xmlDoc* doc = ParseXml(pkg.Read(name), name);
        docs[name] = doc;
        return doc;
    }
    xmlDoc* XmlOrNew(const QString& name, const char* empty) {
        // A part created earlier in this session may exist only as a tree, so the package alone
        // does not tell whether it is there.
        if (!pkg.Has(name) && !docs.count(name)) {
            docs[name] = ParseXml(QByteArray(empty), name);
            // Marked as changed at once, because the package does not contain this part until Save
            // writes it.
            dirty.insert(name);
            return docs[name];
        }
        return Xml(name);
    }
    void Touch(const QString& name) { dirty.insert(name); }
    xmlNode* Root(const QString& name) { return xmlDocGetRootElement(Xml(name)); }
    xmlNode* Body() {
        // Throws instead of returning null, so callers use the result without a test.
        xmlNode* body = FirstW(Root(main), "body");
        if (!body) throw DocxError(QStringLiteral("document has no body"));
        return body;
    }

    // One relationship. `part` is the target resolved to a part name and stays empty for an
    // external target, which lies outside the package.
    struct Rel {
        QString id, type, target, part;
        bool external = false;
    };
    std::vector<Rel> Rels(const QString& part) {
        std::vector<Rel> out;
        const QString name = RelsOf(part);
        // No relationship part simply means no relationships and is not an error. The second test
        // finds one that was made since the last save.
        if (!pkg.Has(name) && !docs.count(name)) return out;
        for (xmlNode* c : Children(Root(name))) {
            if (!Is(c, kPR, "Relationship")) continue;
            Rel rel{Attr(c, nullptr, "Id"), Attr(c, nullptr, "Type"), Attr(c, nullptr, "Target"), {}, false};
            rel.external = Attr(c, nullptr, "TargetMode") == QStringLiteral("External");
            if (!rel.external) rel.part = Resolve(part, rel.target);
            out.push_back(rel);
        }
        return out;
    }
    QString AddRel(const QString& part, const QString& type, const QString& target) {
        const QString name = RelsOf(part);
        xmlDoc* doc = XmlOrNew(name, kEmptyRels);
        xmlNode* root = xmlDocGetRootElement(doc);
        // Existing ids are left alone, since the part's content refers to them. The loop takes the
        // first free number: with rIdOrvat1 in use the new one is rIdOrvat2.
        std::set<QString> ids;
        for (xmlNode* c : Children(root)) ids.insert(Attr(c, nullptr, "Id"));
        QString id;
        for (int n = 1;; ++n) {
            id = QStringLiteral("rIdOrvat") + QString::number(n);
            if (!ids.count(id)) break;
        }
        // Takes the root's namespace; Rels skips elements that are not in the one for
        // relationships.
        xmlNode* rel = xmlNewDocNode(doc, root->ns, X("Relationship"), nullptr);
        SetPlain(rel, "Id", id);
        SetPlain(rel, "Type", type);
        SetPlain(rel, "Target", target);
        xmlAddChild(root, rel);
        Touch(name);
        return id;
    }

    // A content type is registered per extension, compared without regard to case. An entry that
    // exists is kept as it is, and a second one for the same extension is not added.
    void EnsureContentType(const QString& extension, const QString& type) {
        const QString name = QStringLiteral("[Content_Types].xml");
        xmlNode* root = Root(name);
        for (xmlNode* c : Children(root))
            if (Is(c, kCT, "Default") && Attr(c, nullptr, "Extension").compare(extension, Qt::CaseInsensitive) == 0) return;
        xmlNode* def = xmlNewDocNode(root->doc, root->ns, X("Default"), nullptr);
        SetPlain(def, "Extension", extension);
        SetPlain(def, "ContentType", type);
        InsertFirst(root, def);
        Touch(name);
    }
    void AddOverride(const QString& part, const QString& type) {
        // Names one part, where a Default covers an extension. It appends without looking for an
        // earlier entry, so it is meant for a part that has just been created.
        const QString name = QStringLiteral("[Content_Types].xml");
        xmlNode* root = Root(name);
        xmlNode* o = xmlNewDocNode(root->doc, root->ns, X("Override"), nullptr);
        // This list writes part names with a leading slash; the rest of the code keeps them
        // without.
        SetPlain(o, "PartName", u'/' + part);
        SetPlain(o, "ContentType", type);
        xmlAddChild(root, o);
        Touch(name);
    }

    // Header or footer parts in the order the sections name them, then any others.
    QStringList Story(office::Story story) {
        if (story == Story::Body) return {main};
        const char* ref = story == Story::Headers ? "headerReference" : "footerReference";
        const QString type = kRelBase + (story == Story::Headers ? QStringLiteral("header") : QStringLiteral("footer"));
        std::map<QString, QString> byId;
        QStringList all;
        // Only targets that are really in the package are used, so a dangling reference does not
        // stop an operation on the headers or footers.
        for (const Rel& rel : Rels(main))
            if (rel.type == type && !rel.external && pkg.Has(rel.part)) {
                byId[rel.id] = rel.part;
                if (!all.contains(rel.part)) all << rel.part;
            }
        QStringList out;
        // Sections refer to their headers and footers by relationship id. A part that several
        // sections share is listed once, at its first mention, so it is not edited or read twice.
        Walk(Root(main), [&](xmlNode* n) {
            if (IsW(n, ref)) {
                const QString part = byId.count(Attr(n, kR, "id")) ? byId[Attr(n, kR, "id")] : QString();
                if (!part.isEmpty() && !out.contains(part)) out << part;
                return false;
            }
            return true;
        });
        // Parts that have a relationship but are named by no section come last, so a replacement
        // reaches them too.
        for (const QString& part : all)
            if (!out.contains(part)) out << part;
        return out;
    }

    // The parts are searched once, at the first request; from then on it is counting. If the
    // highest id found is 7, the calls return 8, 9 and so on.
    int NextDocPrId() {
        if (lastDocPrId < 0) {
            // Must be set before the search: std::max then starts from 0, and a document without
            // pictures begins at 1. An id that is not a number reads as 0.
            lastDocPrId = 0;
            QStringList parts = Story(Story::Body) + Story(Story::Headers) + Story(Story::Footers);
            for (const QString& part : parts)
                Walk(Root(part), [&](xmlNode* n) {
                    if (Is(n, kWP, "docPr")) lastDocPrId = std::max(lastDocPrId, Attr(n, nullptr, "id").toInt());
                    return true;
                });
        }
        return ++lastDocPrId;
    }

    // The picture as a part of its own, related to `part`; the relationship id.
    QString Embed(const QString& part, const Picture& pic) {
        // The same picture used twenty times is stored once. The hash serves only to recognise
        // equal bytes.
        const QString hash = QString::fromLatin1(QCryptographicHash::hash(pic.data, QCryptographicHash::Sha1).toHex());
        QString media;
        auto it = mediaByHash.find(hash);
        if (it != mediaByHash.end()) {
            media = it->second;
        } else {
            const QString dir = DirOf(main);
            media = pkg.FreeName((dir.isEmpty() ? QString() : dir + u'/') + QStringLiteral("media/orvat_image"),
                                 u'.' + pic.extension);
            // Media goes straight into the package: it has no tree, so it is not marked as
            // changed.
            pkg.Write(media, pic.data);
            mediaByHash[hash] = media;
            EnsureContentType(pic.extension, pic.extension == QStringLiteral("png") ? QStringLiteral("image/png")
                                                                                 : QStringLiteral("image/jpeg"));
        }
        const QString type = kRelBase + QStringLiteral("image");
        // A relationship that already leads from this part to the picture is used again, so a
        // picture repeated in one part needs a single id.
        for (const Rel& rel : Rels(part))
            if (rel.type == type && rel.part == media) return rel.id;
        const QString dir = DirOf(part);
        // Relative when the media lies below the part's own folder: "word/media/a.png" seen from
        // "word/header1.xml" becomes "media/a.png". Otherwise the full name with a leading slash,
        // which Resolve reads from the top of the package.
        const QString target = !dir.isEmpty() && media.startsWith(dir + u'/') ? media.mid(dir.size() + 1) : u'/' + media;
        return AddRel(part, type, target);
    }

    xmlNode* Drawing(const QString& part, const Picture& pic, double wPt, double hPt) {
        // Returns the w:drawing without linking it. It must end up in `part` and nowhere else: the
        // relationship id in it has meaning only there.
        double w = 0, h = 0;
        PictureSize(pic, wPt, hPt, w, h);
        const QString rid = Embed(part, pic);
        const int id = NextDocPrId();
        const QString cx = QString::number(Emu(w)), cy = QString::number(Emu(h));
        // All five prefixes are declared on the element because ParseFragment reads the text by
        // itself. The two halves are filled in separately, so %1 and %2 mean namespaces in the
        // first and sizes in the second.
        const QString xml =
            QStringLiteral("<w:drawing xmlns:w=\"%1\" xmlns:wp=\"%2\" xmlns:a=\"%3\" xmlns:pic=\"%4\" xmlns:r=\"%5\">"
                           "<wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">")
                .arg(kW, kWP, kA, kPic, kR) +
            QStringLiteral("<wp:extent cx=\"%1\" cy=\"%2\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
                           "<wp:docPr id=\"%3\" name=\"Afbeelding %3\"/>"
                           "<wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>"
                           "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                           "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"Afbeelding %3\"/><pic:cNvPicPr/></pic:nvPicPr>"
                           "<pic:blipFill><a:blip r:embed=\"%4\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
                           "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%1\" cy=\"%2\"/></a:xfrm>"
                           "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
                           "</a:graphicData></a:graphic></wp:inline></w:drawing>")
                .arg(cx, cy, QString::number(id), rid);
        return ParseFragment(Xml(part), xml.toUtf8());
    }

    // A copy that may stand beside its original: no second bookmark, paragraph id or picture id.
    void Sanitize(xmlNode* copy) {
        std::vector<xmlNode*> drop;
        // Its own recursion instead of Walk: this one starts with the node itself and also goes
        // into Fallback content, whose ids would be doubled just the same.
        std::function<void(xmlNode*)> visit = [&](xmlNode* n) {
            if (IsW(n, "bookmarkStart") || IsW(n, "bookmarkEnd")) {
                drop.push_back(n);
                return;
            }
            if (xmlAttr* a = xmlHasNsProp(n, X("paraId"), X(kW14))) xmlRemoveProp(a);
            if (xmlAttr* a = xmlHasNsProp(n, X("textId"), X(kW14))) xmlRemoveProp(a);
            // Picture ids are to be unique in the document, so a copied picture takes the next
            // free number.
            if (Is(n, kWP, "docPr")) SetPlain(n, "id", QString::number(NextDocPrId()));
            for (xmlNode* c = n->children; c; c = c->next)
                if (IsElement(c)) visit(c);
        };
        visit(copy);
        for (xmlNode* n : drop) Remove(n);
    }
    xmlNode* Copy(xmlNode* n) {
        xmlNode* c = xmlDocCopyNode(n, n->doc, 1);
        Sanitize(c);
        return c;
    }

    // The texts of a part's paragraphs, read once for a run of replacements (twenty markers read
    // them once, not twenty times); a replacement reads its paragraph again, and any other
    // operation drops them all (Document::Begin). A replacement adds or removes no paragraph.
    struct Texts {
        // The tree the texts were read from; null in a new entry, which makes TextsOf read them.
        // It also keeps a part without paragraphs from being read at each call.
        xmlDoc* doc = nullptr;
        std::vector<std::pair<xmlNode*, std::string>> paragraphs;
    };
    std::map<QString, Texts> texts;

    Texts& TextsOf(const QString& part) {
        Texts& t = texts[part];
        xmlDoc* doc = Xml(part);
        if (t.doc != doc) {
            t.paragraphs.clear();
            for (xmlNode* p : Paragraphs(xmlDocGetRootElement(doc))) {
                t.paragraphs.emplace_back(p, std::string());
                ReadText(p, t.paragraphs.back().second);
            }
            // Set last: if reading breaks off halfway, the entry still counts as not read.
            t.doc = doc;
        }
        return t;
    }

    // Replaces the marker in one part and returns the number of hits; with `all` false it stops
    // after the first in this part. A marker can be spread over several runs but not over two
    // paragraphs.
    int ReplaceIn(const QString& part, const QString& marker, const std::function<std::vector<Token>()>& tokens,
                  bool all) {
        int count = 0;
        const QByteArray bytes = marker.toUtf8();
        try {
            for (auto& [p, text] : TextsOf(part).paragraphs) {
                // A quick test on the stored bytes. Only paragraphs that pass it are gathered,
                // which is the costly step.
                if (text.find(bytes.constData(), 0, size_t(bytes.size())) == std::string::npos) continue;
                int from = 0;
                bool changed = false;
                for (;;) {
                    // Gathered again for each hit, since the previous replacement changed nodes
                    // and offsets.
                    const Para para = Gather(p);
                    const int at = int(para.text.indexOf(marker, from, Qt::CaseSensitive));
                    if (at < 0) break;
                    changed = true;
                    // `tokens` is called per hit and not once beforehand, because a picture node
                    // can be placed only once.
                    const int length = ReplaceRange(para, at, at + int(marker.size()), tokens());
                    Touch(part);
                    ++count;
                    if (!all) break;
                    // Continues behind the inserted text. Without this, a value that contains its
                    // own marker would be replaced without end: marker "X" and value "aXb" at 0
                    // give length 3, so the search goes on at 3.
                    from = at + length;
                }
                // The stored text must match the tree again, or the next marker would be searched
                // in the old text.
                if (changed) ReadText(p, text);
                if (count && !all) break;
            }
        } catch (...) {
            texts.erase(part);  // a replacement broken off may have changed its paragraph
            throw;
        }
        return count;
    }

    // --- form fields ---
    struct Field {
        // A complex field is a row of runs: one with the begin mark, the field code, one with the
        // separate mark, the result, and one with the end mark. The first three pointers are the
        // runs with the marks, not the marks themselves.
        xmlNode* begin = nullptr;  // runs
        xmlNode* separate = nullptr;
        xmlNode* end = nullptr;
        xmlNode* ffData = nullptr;
    };
    std::vector<Field> Fields() {
        std::vector<Field> all;
        // Stack of fields that have begun and not ended. Fields can be nested, so a separate or
        // end mark belongs to the one opened last.
        std::vector<size_t> open;
        Walk(Body(), [&](xmlNode* n) {
            if (!IsW(n, "fldChar")) return true;
            const QString type = Attr(n, kW, "fldCharType");
            if (type == QStringLiteral("begin")) {
                all.push_back({n->parent, nullptr, nullptr, FirstW(n, "ffData")});
                open.push_back(all.size() - 1);
            } else if (type == QStringLiteral("separate")) {
                // Only the first separate mark counts, and a stray one outside a field is ignored.
                if (!open.empty() && !all[open.back()].separate) all[open.back()].separate = n->parent;
            } else if (type == QStringLiteral("end")) {
                if (!open.empty()) {
                    all[open.back()].end = n->parent;
                    open.pop_back();
                }
            }
            return false;
        });
        // Fields without form data, such as page numbers, and fields without an end are left out.
        // The rest keep the order of their begin marks; the public form field numbers count in
        // this list.
        std::vector<Field> out;
        for (const Field& f : all)
            if (f.ffData && f.end) out.push_back(f);
        return out;
    }
    Field FieldAt(int index) {
        // Numbers start at 1. The list is built anew at each call, so the pointers in it belong to
        // the document as it is now.
        const std::vector<Field> all = Fields();
        if (index < 1 || index > int(all.size()))
            throw DocxError(QStringLiteral("the document has no form field %1 (it has %2)").arg(index).arg(all.size()));
        return all[size_t(index - 1)];
    }
    // Does not look inside runs, so the runs of a text box are not in the list.
    std::vector<xmlNode*> Runs() {
        std::vector<xmlNode*> out;
        Walk(Body(), [&](xmlNode* n) {
            if (IsW(n, "r")) {
                out.push_back(n);
                return false;
            }
            return true;
        });
        return out;
    }
    // Runs strictly between a and b in document order (or from a to b with `inclusive`).
    std::vector<xmlNode*> RunsBetween(xmlNode* a, xmlNode* b, bool inclusive) {
        // Works on the flat list of runs and not on siblings, so a field whose result stretches
        // over several paragraphs is covered too.
        std::vector<xmlNode*> out;
        bool in = false;
        for (xmlNode* r : Runs()) {
            if (r == a) {
                in = true;
                if (inclusive) out.push_back(r);
                continue;
            }
            if (r == b) {
                if (inclusive) out.push_back(r);
                break;
            }
            if (in) out.push_back(r);
        }
        return out;
    }
    // Puts the tokens as the field's result, in the formatting of the old result.
    void SetResult(const Field& f, const std::vector<Token>& tokens) {
        xmlDoc* doc = f.begin->doc;
        xmlNode* separate = f.separate;
        if (!separate) {
            separate = NewW(doc, "r");
            if (xmlNode* rPr = FirstW(f.begin, "rPr")) xmlAddChild(separate, xmlDocCopyNode(rPr, doc, 1));
            xmlNode* fc = NewW(doc, "fldChar");
            SetW(fc, "fldCharType", QStringLiteral("separate"));
            xmlAddChild(separate, fc);
            xmlAddPrevSibling(f.end, separate);
        }
        // Collected before the new run goes in. The new run also lies between separate and end and
        // would otherwise be removed with the old ones.
        const std::vector<xmlNode*> old = RunsBetween(separate, f.end, false);
        // The formatting comes from the first old run that has properties, else from the run with
        // the begin mark.
        xmlNode* rPr = nullptr;
        for (xmlNode* r : old)
            if ((rPr = FirstW(r, "rPr"))) break;
        if (!rPr) rPr = FirstW(f.begin, "rPr");
        xmlNode* run = NewRun(doc, rPr, tokens);
        xmlAddPrevSibling(f.end, run);
        // Only now, because rPr points into one of these runs until NewRun has copied it.
        for (xmlNode* r : old) Remove(r);
        Touch(main);
    }

    // --- tables ---
    std::vector<xmlNode*> Tables() {
        // Does not look inside a table, so a nested table is neither counted nor numbered.
        std::vector<xmlNode*> out;
        Walk(Body(), [&](xmlNode* n) {
            if (IsW(n, "tbl")) {
                out.push_back(n);
                return false;
            }
            return true;
        });
        return out;
    }
    xmlNode* Table(int t) {
        // Table, row and column numbers start at 1 throughout, and one that is out of range
        // throws. Row and Cell build on this check.
        const std::vector<xmlNode*> all = Tables();
        if (t < 1 || t > int(all.size())) throw DocxError(QStringLiteral("the document has no table %1").arg(t));
        return all[size_t(t - 1)];
    }
    xmlNode* Row(int t, int r) {
        const std::vector<xmlNode*> rows = ChildrenW(Table(t), "tr");
        if (r < 1 || r > int(rows.size())) throw DocxError(QStringLiteral("table %1 has no row %2").arg(t).arg(r));
        return rows[size_t(r - 1)];
    }
    xmlNode* Cell(int t, int r, int c) {
        // Columns are counted in cells and not in grid columns: a cell that spans two grid columns
        // is one column here.
        const std::vector<xmlNode*> cells = ChildrenW(Row(t, r), "tc");
        if (c < 1 || c > int(cells.size()))
            throw DocxError(QStringLiteral("table %1 row %2 has no column %3").arg(t).arg(r).arg(c));
        return cells[size_t(c - 1)];
    }
    // Paragraphs are joined with "\r", the character on which SetCellText splits them again. Only
    // the cell's own paragraphs are read, not those of a table within the cell.
    QString CellText(xmlNode* tc) {
        QStringList parts;
        for (xmlNode* p : ChildrenW(tc, "p")) parts << Gather(p).text;
        return parts.join(u'\r');
    }
    void SetCellText(xmlNode* tc, const QString& text) {
        // Replaces the whole content of the cell, nested tables and pictures included. Cell
        // properties, the first paragraph's properties and the text formatting found there are
        // kept.
        xmlDoc* doc = tc->doc;
        xmlNode* first = FirstW(tc, "p");
        // A cell must hold at least one paragraph, so one is made when it is missing.
        if (!first) {
            first = NewW(doc, "p");
            xmlAddChild(tc, first);
        }
        xmlNode* rPr = nullptr;
        // Takes the first run in the cell that has properties; once found, the walk goes no
        // deeper.
        Walk(tc, [&](xmlNode* n) {
            if (!rPr && IsW(n, "r")) rPr = FirstW(n, "rPr");
            return !rPr;
        });
        xmlNode* pPr = FirstW(first, "pPr");
        // A cell without formatted text may still carry formatting on its paragraph mark, which is
        // what typing in the empty cell would use.
        if (!rPr && pPr) rPr = FirstW(pPr, "rPr");
        // Copied because the run it belongs to is removed in the next two loops.
        xmlNode* rPrCopy = rPr ? xmlDocCopyNode(rPr, doc, 1) : nullptr;
        for (xmlNode* c = tc->children; c;) {
            xmlNode* next = c->next;
            if (c != first && !IsW(c, "tcPr")) Remove(c);
            c = next;
        }
        for (xmlNode* c = first->children; c;) {
            xmlNode* next = c->next;
            if (!IsW(c, "pPr")) Remove(c);
            c = next;
        }
        // A lone "\r" starts a paragraph; "\r\n" is a line break.
        QStringList paragraphs;
        QString cur;
        // "a\rb\r\nc" gives two paragraphs, "a" and "b\r\nc". The second keeps its "\r\n", which
        // Tokenize turns into one line break.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\r' && !(i + 1 < text.size() && text[i + 1] == u'\n')) {
                paragraphs << cur;
                cur.clear();
            } else {
                cur += text[i];
            }
        }
        // The last piece is added even when it is empty, so empty text still leaves one empty
        // paragraph.
        paragraphs << cur;
        xmlNode* p = first;
        for (qsizetype k = 0; k < paragraphs.size(); ++k) {
            if (k > 0) {
                xmlNode* next = NewW(doc, "p");
                // pPr belongs to the first paragraph, which was kept above, so it is still valid
                // here; each further paragraph gets a copy.
                if (pPr) xmlAddChild(next, xmlDocCopyNode(pPr, doc, 1));
                xmlAddNextSibling(p, next);
                p = next;
            }
            const std::vector<Token> tokens = Tokenize(paragraphs[k]);
            if (!tokens.empty()) xmlAddChild(p, NewRun(doc, rPrCopy, tokens));
        }
        // It was never linked into the tree, and NewRun made its own copies.
        if (rPrCopy) xmlFreeNode(rPrCopy);
        Touch(main);
    }
    // Every run of the cell, and each paragraph's mark, get the run property.
    void ForRunProps(xmlNode* tc, const std::function<void(xmlNode* rPr)>& apply) {
        // Missing property elements are created at the place the schema wants. Setting the mark as
        // well gives an empty cell its formatting too. Runs and pPr are not entered, so the rPr
        // just created is not visited again.
        Walk(tc, [&](xmlNode* n) {
            if (IsW(n, "r")) {
                apply(EnsureW(n, "rPr", {}));
                return false;
            }
            if (IsW(n, "p")) apply(EnsureW(EnsureW(n, "pPr", {}), "rPr", kPPrBeforeRPr));
            return !IsW(n, "pPr");
        });
        Touch(main);
    }
    xmlNode* TcPr(xmlNode* tc) { return EnsureW(tc, "tcPr", {}); }

    // Finds the settings by their relationship and not by a fixed name. With `create` false a
    // document without settings gives null, is not changed, and `name` stays as it was.
    xmlNode* SettingsPart(bool create, QString* name) {
        const QString type = kRelBase + QStringLiteral("settings");
        for (const Rel& rel : Rels(main))
            if (rel.type == type && !rel.external) {
                *name = rel.part;
                return Root(rel.part);
            }
        if (!create) return nullptr;
        const QString dir = DirOf(main);
        *name = (dir.isEmpty() ? QString() : dir + u'/') + QStringLiteral("settings.xml");
        // The usual name can be taken by a part that has no settings relationship; that part is
        // not overwritten.
        if (pkg.Has(*name)) *name = pkg.FreeName((dir.isEmpty() ? QString() : dir + u'/') + QStringLiteral("settings"), ".xml");
        const QByteArray xml = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                          "<w:settings xmlns:w=\"") + kW + "\"/>";
        // A new part needs three things: its content, a relationship from the main part, and an
        // entry in the content types. The content exists only as a tree for now, and Touch makes
        // Save write it.
        docs[*name] = ParseXml(xml, *name);
        Touch(*name);
        AddRel(main, type, DirOf(*name) == dir ? name->mid(dir.isEmpty() ? 0 : dir.size() + 1) : u'/' + *name);
        AddOverride(*name, QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"));
        return Root(*name);
    }
};

Document::Document() : d(std::make_unique<Impl>()) {}
Document::~Document() = default;

void Document::Open(const QString& path) {
    // Everything is loaded and checked in a new Impl, which replaces the old one at the end. An
    // exception on the way leaves the document that was open untouched.
    auto next = std::make_unique<Impl>();
    next->pkg.Load(path);
    if (!next->pkg.Has(QStringLiteral("[Content_Types].xml")))
        throw DocxError(QStringLiteral("not a Word document package (.docx): ") + path);
    // The empty name stands for the package itself: its relationships tell which part is the main
    // document, wherever that part is placed.
    for (const Impl::Rel& rel : next->Rels(QString()))
        if (rel.type == kRelBase + QStringLiteral("officeDocument") && !rel.external) next->main = rel.part;
    if (next->main.isEmpty() || !next->pkg.Has(next->main))
        throw DocxError(QStringLiteral("no main document part in ") + path);
    if (!IsW(next->Root(next->main), "document")) throw DocxError(QStringLiteral("not a Word document: ") + path);
    // Parsed already here, because embedding a picture or adding settings needs it later on.
    next->Root(QStringLiteral("[Content_Types].xml"));
    // Called for its check: a document without a body is refused on opening.
    next->Body();
    d = std::move(next);
    open_ = true;
    modified_ = false;
}

void Document::CreateEmpty() {
    // Builds the parts Open asks for: content types, the package's relationships, and a main part
    // with one empty paragraph and the page setup. The section properties stand last in the body,
    // where AppendToBody expects them.
    auto next = std::make_unique<Impl>();
    next->pkg.Write(QStringLiteral("[Content_Types].xml"),
                    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                    "<Override PartName=\"/word/document.xml\" "
                    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                    "</Types>");
    next->pkg.Write(QStringLiteral("_rels/.rels"),
                    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" "
                    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                    "Target=\"word/document.xml\"/></Relationships>");
    next->pkg.Write(QStringLiteral("word/document.xml"),
                    QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document xmlns:w=\"") +
                        kW + "\" xmlns:r=\"" + kR +
                        "\"><w:body><w:p/><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                        "<w:pgMar w:top=\"1417\" w:right=\"1417\" w:bottom=\"1417\" w:left=\"1417\" w:header=\"708\" "
                        "w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>");
    next->main = QStringLiteral("word/document.xml");
    d = std::move(next);
    open_ = true;
    // Nothing has been saved yet, so the new document counts as changed, unlike one that was
    // opened.
    modified_ = true;
}

void Document::Save(const QString& path) {
    if (!open_) throw DocxError(QStringLiteral("no document open"));
    // The trees stay in use after being written out, so editing can go on after saving.
    for (const QString& name : d->dirty) d->pkg.Write(name, SerializeXml(d->Xml(name)));
    // The package has the new bytes by now. If writing the file fails, a second attempt still
    // saves them, and modified_ stays true.
    d->dirty.clear();
    d->pkg.Save(path);
    modified_ = false;
}

// First call of the public operations. Only Replace passes true and keeps the stored paragraph
// texts; other operations may add or remove paragraphs, to which those texts hold pointers.
void Document::Begin(bool replacing) {
    if (!open_) throw DocxError(QStringLiteral("no document open"));
    if (!replacing) d->texts.clear();
}

// --- text ------------------------------------------------------------------------------------------

int Document::Replace(const QString& marker, const QString& value, Story story, bool all) {
    Begin(true);
    // An empty marker matches at each position and says nothing about where to put the value.
    if (marker.isEmpty()) return 0;
    const std::vector<Token> tokens = Tokenize(value);
    int count = 0;
    // The value is split up once and the tokens are copied per hit. That works here because
    // Tokenize makes no Node tokens.
    for (const QString& part : d->Story(story)) count += d->ReplaceIn(part, marker, [&] { return tokens; }, all);
    if (count) modified_ = true;
    return count;
}

QString Document::Text(Story story) {
    // Paragraphs and parts are both joined with "\r", while line breaks within a paragraph appear
    // as "\n".
    Begin();
    QStringList parts;
    for (const QString& part : d->Story(story)) {
        QStringList paragraphs;
        for (xmlNode* p : Paragraphs(d->Root(part))) paragraphs << Gather(p).text;
        parts << paragraphs.join(u'\r');
    }
    return parts.join(u'\r');
}

QStringList Document::CollectTags(QChar begin, QChar end, Story story) {
    Begin();
    QStringList out;
    for (const QString& part : d->Story(story)) {
        QStringList paragraphs;
        for (xmlNode* p : Paragraphs(d->Root(part))) paragraphs << Gather(p).text;
        // Joined into one text, so a tag may begin in one paragraph and end in another; it then
        // contains a "\r".
        const QString text = paragraphs.join(u'\r');
        // The search goes on directly after the begin character and not after the end, so a begin
        // character within a tag starts another: "[a[b]" gives "a[b" and "b". Duplicates are kept.
        for (qsizetype i = text.indexOf(begin); i >= 0; i = text.indexOf(begin, i + 1)) {
            const qsizetype j = text.indexOf(end, i + 1);
            // With no end character after this position there is none for later begin characters
            // either.
            if (j < 0) break;
            out << text.mid(i + 1, j - i - 1);
        }
    }
    return out;
}

bool Document::Contains(const QString& text, Story story) {
    Begin();
    // Looks at one paragraph at a time: text that runs over a paragraph boundary is not found, in
    // contrast to CollectTags.
    for (const QString& part : d->Story(story))
        for (xmlNode* p : Paragraphs(d->Root(part)))
            if (Gather(p).text.contains(text, Qt::CaseSensitive)) return true;
    return false;
}

int Document::ReplaceWithPicture(const QString& marker, const Picture& picture, Story story, bool all, double widthPt) {
    Begin();
    if (marker.isEmpty()) return 0;
    int count = 0;
    // A new drawing is made for each hit, tied to the part it goes into; the picture data itself
    // is stored once by Embed. Height 0 lets the height follow from the width.
    for (const QString& part : d->Story(story))
        count += d->ReplaceIn(part, marker,
                              [&] { return std::vector<Token>{{Token::Node, {}, d->Drawing(part, picture, widthPt, 0)}}; },
                              all);
    if (count) modified_ = true;
    return count;
}

void Document::RepeatRegion(const QString& begin, const QString& end, int times) {
    // The region runs from the start of the begin marker to the end of the end marker. The markers
    // are repeated with it, so `times` copies stand in the document afterwards, each with its own
    // markers.
    Begin();
    if (begin.isEmpty() || end.isEmpty()) throw DocxError(QStringLiteral("empty region marker"));
    if (times < 1) throw DocxError(QStringLiteral("a region is repeated at least once"));
    const std::vector<xmlNode*> paragraphs = Paragraphs(d->Root(d->main));
    int startPara = -1, startAt = -1, endPara = -1, endAt = -1;
    // The first occurrence of each marker is sought separately, and the loop ends when both are
    // found.
    for (int i = 0; i < int(paragraphs.size()) && (startPara < 0 || endPara < 0); ++i) {
        const QString text = Gather(paragraphs[size_t(i)]).text;
        // The test on startPara comes first, so startAt is not overwritten by later paragraphs
        // once the marker is found.
        if (startPara < 0 && (startAt = int(text.indexOf(begin))) >= 0) startPara = i;
        if (endPara < 0 && (endAt = int(text.indexOf(end))) >= 0) endPara = i;
    }
    if (startPara < 0) throw DocxError(QStringLiteral("region start not found: ") + begin);
    if (endPara < 0) throw DocxError(QStringLiteral("region end not found: ") + end);
    // From here on endAt is the position just after the end marker.
    endAt += int(end.size());
    // In one paragraph the end marker may not overlap the begin marker either. For "x[[a]]y"
    // startAt is 1 and endAt 6, which is at least 1 + 2, so it passes.
    if (endPara < startPara || (endPara == startPara && endAt < startAt + int(begin.size())))
        throw DocxError(QStringLiteral("region end lies before its start: ") + end);
    xmlNode* ps = paragraphs[size_t(startPara)];
    xmlNode* pe = paragraphs[size_t(endPara)];
    // The copying below steps from sibling to sibling, so both paragraphs must have the same
    // parent.
    if (ps != pe && ps->parent != pe->parent)
        throw DocxError(QStringLiteral("region crosses a table or text box boundary: ") + begin);
    // Placed after the checks, so wrong markers are reported even when there is nothing to repeat.
    if (times == 1) return;

    // At the border of two pieces the position belongs to both. With pieces (0,2) and (2,1),
    // position 2 gives the first when looking for an end and the second when looking for a start.
    // The split then falls behind the last, or before the first, character of the region.
    auto segAt = [](const Para& para, int pos, bool atEnd) -> const Seg* {
        for (const Seg& seg : para.segs)
            if (atEnd ? (seg.start < pos && pos <= seg.start + seg.len) : (seg.start <= pos && pos < seg.start + seg.len))
                return &seg;
        return nullptr;
    };
    // The end boundary first: splitting there leaves the start position where it was.
    const Para pend = Gather(pe);
    const Seg* es = segAt(pend, endAt, true);
    if (!es) throw DocxError(QStringLiteral("region end not found"));
    // SplitRun leaves the part up to the region's end in the old run, so this one is the last run
    // of the region.
    xmlNode* endRun = es->node->parent;
    SplitRun(es->node, endAt - es->start);
    // Gathered again because the split may have changed the paragraph's pieces.
    const Para pstart = Gather(ps);
    const Seg* ss = segAt(pstart, startAt, false);
    if (!ss) throw DocxError(QStringLiteral("region start not found"));
    xmlNode* startOld = ss->node->parent;
    xmlNode* startRun = SplitRun(ss->node, startAt - ss->start);
    // When start and end lay in the same run, the second split moved the region's text into the
    // new run, so the end has moved along.
    if (endRun == startOld) endRun = startRun;
    // Copying works on whole children of the paragraph. If a boundary lies within a hyperlink, the
    // entire hyperlink belongs to the region.
    xmlNode* topStart = TopIn(startRun, ps);
    xmlNode* topEnd = TopIn(endRun, pe);
    if (!topStart || !topEnd) throw DocxError(QStringLiteral("region boundary not found"));

    if (ps == pe) {
        std::vector<xmlNode*> nodes;
        // Listed before anything is copied; otherwise the loop would meet its own copies.
        for (xmlNode* n = topStart; n; n = n->next) {
            nodes.push_back(n);
            if (n == topEnd) break;
        }
        xmlNode* after = topEnd;
        for (int k = 1; k < times; ++k)
            for (xmlNode* n : nodes) {
                xmlNode* c = d->Copy(n);
                xmlAddNextSibling(after, c);
                after = c;
            }
    } else {
        // Word's paste of a selection over paragraphs: the copy's first paragraph joins the end of
        // the region, its last paragraph joins the text after it.
        std::vector<xmlNode*> tail;  // of the start paragraph, from the region start
        // Example with times = 2: "A [b", "m", "e] Z" becomes "A [b", "m", "e][b", "m", "e] Z".
        // Here the tail is "[b", the middle "m", the head "e]" and the rest " Z".
        for (xmlNode* n = topStart; n; n = n->next) tail.push_back(n);
        std::vector<xmlNode*> middle;
        for (xmlNode* n = ps->next; n && n != pe; n = n->next)
            if (IsElement(n)) middle.push_back(n);
        xmlDoc* doc = pe->doc;
        xmlNode* rest = NewW(doc, "p");  // the end paragraph after the region
        if (xmlNode* pPr = FirstW(pe, "pPr")) xmlAddChild(rest, xmlDocCopyNode(pPr, doc, 1));
        // Moves what follows the region out of the end paragraph, so that copies can be joined
        // directly to the region's end.
        for (xmlNode* n = topEnd->next; n;) {
            xmlNode* next = n->next;
            xmlUnlinkNode(n);
            xmlAddChild(rest, n);
            n = next;
        }
        xmlAddNextSibling(pe, rest);
        // Must be copied after the rest has been taken out and before the first tail is added,
        // since it is the pattern for the end paragraph of each copy.
        xmlNode* head = xmlDocCopyNode(pe, doc, 1);  // the end paragraph up to the region end
        xmlNode* last = pe;
        for (int k = 1; k < times; ++k) {
            // `last` is the end paragraph of the previous copy, so the tail continues there on the
            // same line.
            for (xmlNode* n : tail) xmlAddChild(last, d->Copy(n));
            xmlNode* cur = last;
            for (xmlNode* m : middle) {
                xmlNode* c = d->Copy(m);
                xmlAddNextSibling(cur, c);
                cur = c;
            }
            xmlNode* h = d->Copy(head);
            xmlAddNextSibling(cur, h);
            last = h;
        }
        // Only copies of it were linked into the tree, so it is freed by itself.
        xmlFreeNode(head);
        // The text after the region goes to the last copy. The paragraph properties stay behind,
        // since that paragraph has its own, and are removed with the helper paragraph.
        for (xmlNode* n = rest->children; n;) {
            xmlNode* next = n->next;
            if (!IsW(n, "pPr")) {
                xmlUnlinkNode(n);
                xmlAddChild(last, n);
            }
            n = next;
        }
        Remove(rest);
    }
    d->Touch(d->main);
    modified_ = true;
}

// --- form fields -----------------------------------------------------------------------------------

int Document::FormFieldCount() {
    Begin();
    return int(d->Fields().size());
}

FieldKind Document::FormFieldKind(int index) {
    Begin();
    // The kind follows from the child element in the form data. A field with neither a check box
    // nor a list counts as text.
    const Impl::Field f = d->FieldAt(index);
    if (FirstW(f.ffData, "checkBox")) return FieldKind::CheckBox;
    if (FirstW(f.ffData, "ddList")) return FieldKind::DropDown;
    return FieldKind::Text;
}

QString Document::FormFieldText(int index) {
    Begin();
    const Impl::Field f = d->FieldAt(index);
    // Without a separate mark the field has no result part, which reads as empty text.
    if (!f.separate) return {};
    QString text;
    for (xmlNode* r : d->RunsBetween(f.separate, f.end, false))
        for (xmlNode* c = r->children; c; c = c->next) {
            if (IsW(c, "t")) text += NodeText(c);
            else if (IsW(c, "tab")) text += u'\t';
            else if (IsW(c, "br") || IsW(c, "cr")) text += u'\n';
        }
    return text;
}

bool Document::FormFieldChecked(int index) {
    Begin();
    xmlNode* box = FirstW(d->FieldAt(index).ffData, "checkBox");
    if (!box) throw DocxError(QStringLiteral("form field %1 is no check box").arg(index));
    // `checked` is the current state and goes before `default`, the state on a reset. Present
    // without a value, either one means on.
    if (xmlNode* c = FirstW(box, "checked")) return IsOn(Attr(c, kW, "val"));
    if (xmlNode* c = FirstW(box, "default")) return HasAttr(c, kW, "val") ? IsOn(Attr(c, kW, "val")) : true;
    return false;
}

void Document::SetFormFieldText(int index, const QString& text) {
    Begin();
    // Also throws when there is no field with this number.
    if (FormFieldKind(index) != FieldKind::Text) throw DocxError(QStringLiteral("form field %1 is no text field").arg(index));
    d->SetResult(d->FieldAt(index), Tokenize(text));
    modified_ = true;
}

void Document::SetFormFieldChecked(int index, bool checked) {
    Begin();
    xmlNode* box = FirstW(d->FieldAt(index).ffData, "checkBox");
    if (!box) throw DocxError(QStringLiteral("form field %1 is no check box").arg(index));
    xmlNode* c = FirstW(box, "checked");
    if (!c) {
        c = NewW(box->doc, "checked");
        // Appended at the end: the schema puts `checked` after the size and the default.
        xmlAddChild(box, c);
    }
    SetW(c, "val", checked ? QStringLiteral("1") : QStringLiteral("0"));
    d->Touch(d->main);
    modified_ = true;
}

void Document::DeleteFormField(int index) {
    Begin();
    const Impl::Field f = d->FieldAt(index);
    // Removes marks, field code and result together, as well as fields nested in it. The
    // paragraphs themselves stay, and later fields get lower numbers.
    for (xmlNode* r : d->RunsBetween(f.begin, f.end, true)) Remove(r);
    d->Touch(d->main);
    modified_ = true;
}

void Document::SetFormFieldPicture(int index, const Picture& picture, double widthPt, double heightPt) {
    Begin();
    if (FormFieldKind(index) != FieldKind::Text) throw DocxError(QStringLiteral("form field %1 is no text field").arg(index));
    // The pointers remain valid while the drawing is made: that reads the body but changes only
    // relationships, content types and media.
    const Impl::Field f = d->FieldAt(index);
    d->SetResult(f, {{Token::Node, {}, d->Drawing(d->main, picture, widthPt, heightPt)}});
    modified_ = true;
}

// --- tables ----------------------------------------------------------------------------------------

int Document::TableCount() {
    Begin();
    return int(d->Tables().size());
}

// Returns the number of the table that holds the bookmark, or else of the first table within the
// bookmark's range; 0 when there is none.
int Document::TableOfBookmark(const QString& name) {
    Begin();
    const std::vector<xmlNode*> tables = d->Tables();
    auto indexOf = [&](xmlNode* tbl) {
        for (size_t i = 0; i < tables.size(); ++i)
            if (tables[i] == tbl) return int(i) + 1;
        return 0;
    };
    int result = 0;
    bool found = false, done = false;
    QString id;
    Walk(d->Body(), [&](xmlNode* n) {
        // Walk cannot be stopped early, so after the result is known this merely keeps it from
        // going deeper.
        if (done) return false;
        if (!found && IsW(n, "bookmarkStart") && Attr(n, kW, "name") == name) {
            found = true;
            id = Attr(n, kW, "id");
            xmlNode* top = nullptr;
            // Climbs to the top and keeps the last table met, the outermost one, because only
            // outer tables have a number.
            for (xmlNode* a = n->parent; a; a = a->parent)
                if (IsW(a, "tbl")) top = a;
            if (top) {
                result = indexOf(top);
                done = true;
            }
            return false;
        }
        // The bookmark began before a table and has not ended yet, so this table lies in its
        // range.
        if (found && IsW(n, "tbl")) {
            result = indexOf(n);
            done = true;
            return false;
        }
        // Start and end mark share an id. Reaching the end before a table leaves the result at 0.
        if (found && IsW(n, "bookmarkEnd") && Attr(n, kW, "id") == id) {
            done = true;
            return false;
        }
        return true;
    });
    return result;
}

int Document::RowCount(int table) {
    Begin();
    return int(ChildrenW(d->Table(table), "tr").size());
}

int Document::ColumnCount(int table) {
    Begin();
    xmlNode* tbl = d->Table(table);
    // The grid is preferred because rows with merged cells have fewer cells. Without a usable grid
    // the widest row decides.
    if (xmlNode* grid = FirstW(tbl, "tblGrid")) {
        const int n = int(ChildrenW(grid, "gridCol").size());
        if (n > 0) return n;
    }
    int n = 0;
    for (xmlNode* tr : ChildrenW(tbl, "tr")) n = std::max(n, int(ChildrenW(tr, "tc").size()));
    return n;
}

QString Document::CellText(int table, int row, int column) {
    Begin();
    return d->CellText(d->Cell(table, row, column));
}

void Document::SetCellText(int table, int row, int column, const QString& text) {
    Begin();
    d->SetCellText(d->Cell(table, row, column), text);
    modified_ = true;
}

int Document::AppendRow(int table) {
    Begin();
    const std::vector<xmlNode*> rows = ChildrenW(d->Table(table), "tr");
    if (rows.empty()) throw DocxError(QStringLiteral("table %1 has no rows").arg(table));
    // Copying the last row keeps its height, borders, widths and text formatting; the cells are
    // then emptied one by one.
    xmlNode* copy = d->Copy(rows.back());
    xmlAddNextSibling(rows.back(), copy);
    for (xmlNode* tc : ChildrenW(copy, "tc")) d->SetCellText(tc, QString());
    d->Touch(d->main);
    modified_ = true;
    return int(rows.size()) + 1;
}

void Document::CopyRow(int table, int row) {
    Begin();
    xmlNode* tr = d->Row(table, row);
    // The copy goes above the original: it takes over the number `row`, and the original becomes
    // row + 1.
    xmlAddPrevSibling(tr, d->Copy(tr));
    d->Touch(d->main);
    modified_ = true;
}

void Document::SetColumnWidth(int table, int column, double widthPt) {
    Begin();
    xmlNode* tbl = d->Table(table);
    if (column < 1 || column > ColumnCount(table)) throw DocxError(QStringLiteral("table %1 has no column %2").arg(table).arg(column));
    // Table widths are in twentieths of a point: 72.25 pt becomes 1445.
    const QString twips = QString::number(std::llround(widthPt * 20.0));
    // Set in the grid and in the cells both, so the two do not contradict each other.
    if (xmlNode* grid = FirstW(tbl, "tblGrid")) {
        const std::vector<xmlNode*> cols = ChildrenW(grid, "gridCol");
        if (column <= int(cols.size())) SetW(cols[size_t(column - 1)], "w", twips);
    }
    for (xmlNode* tr : ChildrenW(tbl, "tr")) {
        const std::vector<xmlNode*> cells = ChildrenW(tr, "tc");
        // Rows may have fewer cells than the table has columns, for instance through merging;
        // those rows are skipped.
        if (column > int(cells.size())) continue;
        xmlNode* tcW = EnsureW(d->TcPr(cells[size_t(column - 1)]), "tcW", Before(kTcPrOrder, "tcW"));
        SetW(tcW, "w", twips);
        SetW(tcW, "type", QStringLiteral("dxa"));
    }
    d->Touch(d->main);
    modified_ = true;
}

void Document::SetCellBold(int table, int row, int column, bool bold) {
    Begin();
    d->ForRunProps(d->Cell(table, row, column), [&](xmlNode* rPr) {
        // bCs is the same property for complex scripts such as Arabic and Hebrew, which do not
        // look at b.
        for (const char* name : {"b", "bCs"}) {
            xmlNode* b = EnsureW(rPr, name, Before(kRPrOrder, QString::fromLatin1(name)));
            // On is the element without a value. Off is written as 0 instead of removing the
            // element, so it also overrides bold from a style.
            if (bold) UnsetW(b, "val");
            else SetW(b, "val", QStringLiteral("0"));
        }
    });
    modified_ = true;
}

void Document::SetCellShading(int table, int row, int column, const QString& fill, const QString& textColor) {
    Begin();
    xmlNode* tc = d->Cell(table, row, column);
    // An empty fill or text colour means "leave as it is"; one can be set without the other.
    if (!fill.isEmpty()) {
        xmlNode* shd = EnsureW(d->TcPr(tc), "shd", Before(kTcPrOrder, "shd"));
        // No pattern over the background, so that only the fill colour shows.
        SetW(shd, "val", QStringLiteral("clear"));
        SetW(shd, "color", QStringLiteral("auto"));
        SetW(shd, "fill", fill);
    }
    if (!textColor.isEmpty())
        d->ForRunProps(tc, [&](xmlNode* rPr) { SetW(EnsureW(rPr, "color", Before(kRPrOrder, "color")), "val", textColor); });
    d->Touch(d->main);
    modified_ = true;
}

void Document::SetCellBorder(int table, int row, int column, Border border, bool visible, bool doubleLine) {
    Begin();
    xmlNode* borders = EnsureW(d->TcPr(d->Cell(table, row, column)), "tcBorders", Before(kTcPrOrder, "tcBorders"));
    const char* name = "top";
    // The left and right borders may also be written as start and end. If the cell already uses
    // that name it is changed in place, so that one side does not get two elements.
    const char* alias = nullptr;
    QStringList before;
    switch (border) {
        case Border::Top: break;
        // The schema order is top, left, bottom, right, and `before` names what precedes this side
        // under both spellings. A new left border in a cell with only a bottom border therefore
        // comes first.
        case Border::Left: name = "left", alias = "start", before = {"top"}; break;
        case Border::Bottom: name = "bottom", before = {"top", "left", "start"}; break;
        case Border::Right: name = "right", alias = "end", before = {"top", "left", "start", "bottom"}; break;
    }
    xmlNode* b = alias ? FirstW(borders, alias) : nullptr;
    if (!b) b = EnsureW(borders, name, before);
    // An invisible border is written as "nil" instead of left out: without an element the cell
    // would show the border of the table.
    SetW(b, "val", visible ? (doubleLine ? QStringLiteral("double") : QStringLiteral("single")) : QStringLiteral("nil"));
    // Border widths are in eighths of a point, so this is half a point.
    SetW(b, "sz", QStringLiteral("4"));
    SetW(b, "space", QStringLiteral("0"));
    SetW(b, "color", QStringLiteral("auto"));
    d->Touch(d->main);
    modified_ = true;
}

void Document::SetCellAlignment(int table, int row, int column, Alignment alignment) {
    Begin();
    // Justified text is called "both" in the file format. Values other than centre, right and
    // justify end up as left.
    const QString val = alignment == Alignment::Center  ? QStringLiteral("center")
                        : alignment == Alignment::Right ? QStringLiteral("right")
                        : alignment == Alignment::Justify ? QStringLiteral("both")
                                                          : QStringLiteral("left");
    // Only the cell's own paragraphs are aligned, not those of a table within it.
    for (xmlNode* p : ChildrenW(d->Cell(table, row, column), "p"))
        SetW(EnsureW(EnsureW(p, "pPr", {}), "jc", kPPrBeforeJc), "val", val);
    d->Touch(d->main);
    modified_ = true;
}

// --- appending -------------------------------------------------------------------------------------

namespace {
// The section properties must remain the last element of the body, so a new paragraph goes in
// front of them; without them it is appended.
void AppendToBody(xmlNode* body, xmlNode* p) {
    xmlNode* last = nullptr;
    for (xmlNode* c = body->children; c; c = c->next)
        if (IsElement(c)) last = c;
    if (last && IsW(last, "sectPr")) xmlAddPrevSibling(last, p);
    else xmlAddChild(body, p);
}
}  // namespace

void Document::AppendParagraph(const QString& text) {
    Begin();
    xmlNode* body = d->Body();
    xmlNode* p = NewW(body->doc, "p");
    // Line ends in the text become line breaks within this one paragraph. Empty text gives a
    // paragraph without runs, an empty line.
    const std::vector<Token> tokens = Tokenize(text);
    if (!tokens.empty()) xmlAddChild(p, NewRun(body->doc, nullptr, tokens));
    AppendToBody(body, p);
    d->Touch(d->main);
    modified_ = true;
}

void Document::AppendPictureParagraph(const Picture& picture, double widthPt, double heightPt) {
    Begin();
    xmlNode* body = d->Body();
    // Made for the main part, because that is where the paragraph goes and where the relationship
    // id must be known.
    xmlNode* drawing = d->Drawing(d->main, picture, widthPt, heightPt);
    xmlNode* p = NewW(body->doc, "p");
    xmlAddChild(p, NewRun(body->doc, nullptr, {{Token::Node, {}, drawing}}));
    AppendToBody(body, p);
    d->Touch(d->main);
    modified_ = true;
}

// --- protection ------------------------------------------------------------------------------------

void Document::ProtectReadOnly() {
    Begin();
    QString name;
    // Creates the settings part if the document has none; `name` receives its part name for Touch.
    // An old protection element is then replaced as a whole, so none of its attributes stay
    // behind.
    xmlNode* settings = d->SettingsPart(true, &name);
    while (xmlNode* old = FirstW(settings, "documentProtection")) Remove(old);
    xmlNode* p = EnsureW(settings, "documentProtection", kSettingsBeforeProtection);
    SetW(p, "edit", QStringLiteral("readOnly"));
    SetW(p, "enforcement", QStringLiteral("1"));
    d->Touch(name);
    modified_ = true;
}

bool Document::IsProtectedReadOnly() {
    Begin();
    QString name;
    // With `create` false, so asking does not change the document; no settings part means not
    // protected.
    xmlNode* settings = d->SettingsPart(false, &name);
    xmlNode* p = settings ? FirstW(settings, "documentProtection") : nullptr;
    // The presence of `enforcement` is tested separately because IsOn takes an empty string as on:
    // without that test, a protection that is defined but not enforced would count as active.
    return p && Attr(p, kW, "edit") == QStringLiteral("readOnly") && HasAttr(p, kW, "enforcement") &&
           IsOn(Attr(p, kW, "enforcement"));
}

}  // namespace office
