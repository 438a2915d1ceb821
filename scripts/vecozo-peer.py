#!/usr/bin/python3
"""A VECOZO message-service peer for the tests, on loopback.

HTTPS with a server certificate for the test host name; every connection must present a client
certificate of the test CA (subjects whose common name starts with --refused-prefix are dropped
right after the handshake). It serves the pull service (v2) and the push service (v3) on the
production and "/acc" paths, checks the SOAP action and the namespaces of each request, answers
the listing from a scripted queue, serves payload downloads (a ZIP, not a ZIP, 404, too slow),
records confirmations and unpacked submissions, and can play a municipality that answers a
submission with a status message, a retour, a 319 or a 301.

A plain HTTP control port (loopback) scripts it, JSON in and out:
  POST /reset                 forget queue, records and modes
  POST /config  {...}         modes: "submit": same|other|fault|http500|slow, "answer": ""|status|retour|319|301|325
                              (325: a submitted 323 is answered with every line awarded; with
                              "reject": a retour code, only its first line, the others rejected
                              with that code and left out of the awarded total),
                              "list": ok|fault|http500|slow, "confirm": ok|fault|slow, "seconds": the delay
                              of the slow modes (answered after the client gave up); "http500" and "slow"
                              of "submit" take and record the payload first
  Every submission is recorded (also the refused ones, with "refused"); a payload that is not
  well-formed XML, or an iWMO/iJW message without its Header, is refused with a fault.
  POST /queue   {"berichttype": "WMO", "messages": [{...}]}  -> {"urls": [...]}
  POST /payload {"url": "...", "payload": {...}}  replaces what a listed message's download serves
  GET  /state                 {"requests", "confirmed", "submissions", "queue"}
"""

import argparse
import base64
import io
import json
import os
import ssl
import sys
import threading
import time
import uuid
import zipfile
import xml.etree.ElementTree as ET
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

BASE = "http://schemas.vecozo.nl"
SOAP = "http://www.w3.org/2003/05/soap-envelope"
XSI = "http://www.w3.org/2001/XMLSchema-instance"
PULL = BASE + "/berichtuitwisseling/pull/v2"
PULL_MSG = BASE + "/berichtuitwisseling/pull/messages/v2"
PULL_TYPES = BASE + "/berichtuitwisseling/pull/types/v2"
PUSH = BASE + "/berichtuitwisseling/v3"
PUSH_MSG = BASE + "/berichtuitwisseling/messages/v3"
PUSH_TYPES = BASE + "/berichtuitwisseling/types/v3"
PUSH_HEADER = BASE + "/berichtuitwisseling/header/v3"

PULL_PATH = "/berichtenservice/pull/v2/soap12"
PUSH_PATH = "/berichtenservice/ontvangst/v3/soap12"
PULL_OPS = {"OphalenLijstBerichten", "BevestigOntvangstBericht"}
PUSH_OPS = {"IndienenBericht", "IndienenEersteDeelbericht", "IndienenVolgendDeelbericht"}

RETOUR_OF = {"305": "306", "307": "308", "315": "316", "317": "318"}


class SoapFault(Exception):
    def __init__(self, code, text):
        super().__init__(text)
        self.code = code
        self.text = text


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.reset()

    def reset(self):
        # A slow request still asleep from before the reset must not touch the new state.
        self.generation = getattr(self, "generation", 0) + 1
        self.queue = {}  # berichttype -> [message dict]
        self.payloads = {}  # id -> payload dict
        self.requests = []
        self.confirmed = []
        self.confirm_attempts = []
        self.submissions = []
        self.modes = {"submit": "same", "answer": "", "reject": "", "list": "ok", "confirm": "ok", "seconds": 5}


STATE = State()
ARGS = None


def q(ns, name):
    return "{%s}%s" % (ns, name)


def esc(text):
    return (str(text).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;"))


def zip_bytes(text, name=None):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(name or (str(uuid.uuid4()) + ".xml"), text.encode("utf-8"))
    return buf.getvalue()


def add_payload(spec):
    pid = uuid.uuid4().hex
    STATE.payloads[pid] = dict(spec or {"kind": "zip", "text": ""})
    return "https://%s:%d/download/%s" % (ARGS.host, ARGS.port, pid)


def queue_message(btype, m):
    """Adds one listed message; m holds the metadata fields the tests set."""
    entry = {
        "ontvangen_op": m.get("ontvangen_op", "2026-12-01T10:00:00+01:00"),
        "afzender_rol": m.get("afzender_rol", "Gemeente"),
        "afzender_code": m.get("afzender_code", "0363"),
        "berichttype": btype,
        "subtype": m.get("subtype", btype + "301"),
        "actie": m.get("actie", "Toewijzen"),
        "conversatie_id": m.get("conversatie_id", str(uuid.uuid4())),
        "traceer_id": m.get("traceer_id", str(uuid.uuid4())),
        "als_antwoord_op": m.get("als_antwoord_op", ""),
    }
    entry["url"] = add_payload(m.get("payload"))
    STATE.queue.setdefault(btype, []).append(entry)
    return entry["url"]


def metadata_xml(e):
    code = "<t:Code>%s</t:Code>" % esc(e["afzender_code"]) if e["afzender_code"] else ""
    antw = "<t:AlsAntwoordOp>%s</t:AlsAntwoordOp>" % esc(e["als_antwoord_op"]) if e["als_antwoord_op"] else ""
    # Upper-case ids: the client must lower them.
    return (
        "<t:BerichtMetadata>"
        "<t:Basisgegevens><t:OntvangenOp>%s</t:OntvangenOp>"
        "<t:Payload><t:URL>%s</t:URL><t:Grootte>0</t:Grootte>"
        "<t:Checksum><t:Algoritme>SHA256</t:Algoritme><t:Waarde>00</t:Waarde></t:Checksum></t:Payload>"
        "</t:Basisgegevens>"
        "<t:Routeringgegevens><t:Afzender><t:Rol>%s</t:Rol>%s</t:Afzender>"
        "<t:Geadresseerden><t:Relatie><t:Rol>Zorgaanbieder</t:Rol><t:Code>12345678</t:Code></t:Relatie></t:Geadresseerden>"
        "<t:Berichttype>%s</t:Berichttype><t:Berichtsubtype>%s</t:Berichtsubtype>"
        "<t:Berichtversie>3</t:Berichtversie><t:Berichtsubversie>2</t:Berichtsubversie><t:Actie>%s</t:Actie>"
        "</t:Routeringgegevens>"
        "<t:Referentiegegevens><t:ConversatieId>%s</t:ConversatieId><t:TraceerId>%s</t:TraceerId>%s"
        "</t:Referentiegegevens>"
        "</t:BerichtMetadata>"
        % (esc(e["ontvangen_op"]), esc(e["url"]), esc(e["afzender_rol"]), code, esc(e["berichttype"]),
           esc(e["subtype"]), esc(e["actie"]), esc(e["conversatie_id"].upper()), esc(e["traceer_id"].upper()), antw)
    )


def envelope(body, extra_ns=""):
    return ('<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="%s"%s><soap:Body>%s</soap:Body>'
            "</soap:Envelope>" % (SOAP, extra_ns, body)).encode("utf-8")


def fault_xml(code, text):
    return envelope("<soap:Fault><soap:Code><soap:Value>soap:%s</soap:Value></soap:Code>"
                    '<soap:Reason><soap:Text xml:lang="nl">%s</soap:Text></soap:Reason></soap:Fault>' % (code, esc(text)))


def need(node, path, what):
    found = node.find(path)
    if found is None:
        raise SoapFault("Sender", "ontbreekt: " + what)
    return found


def text_of(node, path):
    found = node.find(path)
    return None if found is None else (found.text or "")


def answer_text(kind, sub):
    num = sub[-3:]
    if kind == "status":
        return ('<?xml version="1.0" encoding="UTF-8"?><MeldingCollection><Melding><Code>AF001</Code>'
                "<Omschrijving>Bericht afgekeurd</Omschrijving><Toelichting>Ongeldige gemeentecode</Toelichting>"
                "</Melding></MeldingCollection>")
    return ('<?xml version="1.0" encoding="UTF-8"?><Bericht><Header><BerichtCode>%s</BerichtCode></Header>'
            "<Toelichting>Gemeente Ëdam</Toelichting></Bericht>" % esc(num))


def slow():
    """Answers after the client has given up; the lock is let go meanwhile."""
    seconds = float(STATE.modes.get("seconds", 5))
    generation = STATE.generation
    STATE.lock.release()
    try:
        time.sleep(seconds)
    finally:
        STATE.lock.acquire()
    if STATE.generation != generation:
        raise SoapFault("Receiver", "de testpartner is intussen opnieuw gestart")


def payload_refusal(payload):
    """Why VECOZO would refuse a payload: not well-formed, or without its message's header."""
    try:
        root = ET.fromstring(payload.strip().encode("utf-8"))
    except ET.ParseError as e:
        return "bericht is geen geldige XML: %s" % e
    # A message of the standards has its header in its own namespace.
    ns = root.tag[1:].partition("}")[0] if root.tag.startswith("{") else ""
    if ns.startswith("http://www.istandaarden.nl/") and root.find(q(ns, "Header")) is None:
        return "bericht heeft geen Header"
    return ""


def declaration_answer(payload, reject=""):
    """The 325 of a submitted 323: the whole message accepted ("0200") and every line awarded, or
    with reject (a retour code) only the first line, the others rejected with that code; the
    awarded total is what the awarded lines ask."""
    root = ET.fromstring(payload.strip().encode("utf-8"))
    ns = root.tag[1:].partition("}")[0]
    base = ns.rsplit("/", 2)[0] + "/basisschema/schema"
    youth = "/ijw/" in ns
    ans = ns.replace("323", "325")
    pre = "jw325" if youth else "wmo325"
    bpre = "ijw" if youth else "iwmo"

    def t(node, path):
        parts = [q(base if p.startswith("@") else ns, p.lstrip("@")) for p in path.split("/")]
        found = node.find("/".join(parts))
        return "" if found is None else (found.text or "")

    header = root.find(q(ns, "Header"))
    decl = root.find(q(ns, "Declaratie"))
    identity = t(header, "BerichtIdentificatie/@Identificatie")
    total = t(decl, "TotaalIngediendBedrag/@TotaalBedrag")
    dc = t(decl, "TotaalIngediendBedrag/@DebetCredit")
    m = lambda name, inner: "<%s:%s>%s</%s:%s>" % (pre, name, inner, pre, name)
    b = lambda name, inner: "<%s:%s>%s</%s:%s>" % (bpre, name, inner, bpre, name)
    clients = ""
    awarded, lines = 0, 0
    for c in decl.find(q(ns, "Clienten")).findall(q(ns, "Client")):
        prest = ""
        for p in c.find(q(ns, "Prestaties")).findall(q(ns, "Prestatie")):
            ref = t(p, "ProductReferentie/@ReferentieNummer")
            code = reject if reject and lines > 0 else "0200"
            lines += 1
            if code == "0200":
                cents = int(t(p, "IngediendBedrag/@Bedrag") or "0")
                awarded += -cents if t(p, "IngediendBedrag/@DebetCredit") == "C" else cents
            prest += m("Prestatie", m("ProductReferentie", b("ReferentieNummer", esc(ref))) +
                       m("RetourCodes", m("RetourCode", esc(code))))
        clients += m("Client", m("Bsn", esc(t(c, "Bsn"))) + m("Prestaties", prest))
    amount = b("TotaalBedrag", esc(total)) + b("DebetCredit", esc(dc))
    given = (b("TotaalBedrag", str(abs(awarded))) + b("DebetCredit", "C" if awarded < 0 else "D")) if reject else amount
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<%s:Bericht xmlns:%s="%s" xmlns:%s="%s">' % (pre, bpre, base, pre, ans) +
            m("Header", m("BerichtCode", "491" if youth else "485") + m("BerichtVersie", "3") + m("BerichtSubversie", "2") +
              m("Afzender", esc(t(header, "Ontvanger"))) + m("Ontvanger", esc(t(header, "Afzender"))) +
              m("BerichtIdentificatie", b("Identificatie", "A-" + esc(identity)) +
                b("Dagtekening", time.strftime("%Y-%m-%d"))) +
              m("DeclaratieIdentificatie", b("Identificatie", esc(identity)) +
                b("Dagtekening", esc(t(decl, "DeclaratieDagtekening")))) +
              m("RetourCodes", m("RetourCode", "0200"))) +
            m("DeclaratieAntwoord", m("DeclaratieNummer", esc(t(decl, "DeclaratieNummer"))) +
              m("TotaalIngediendBedrag", amount) + m("TotaalToegekendBedrag", given) + m("Clienten", clients)) +
            "</%s:Bericht>\n" % pre)


def municipality_answer(sub_record):
    kind = STATE.modes.get("answer") or ""
    if not kind:
        return
    h = sub_record["headers"]
    btype, sub = h["Berichttype"], h["Berichtsubtype"]
    num = sub[len(btype):]
    if kind == "status":
        subtype, actie = sub, "Afkeuren"
    elif kind == "retour":
        subtype, actie = btype + RETOUR_OF.get(num, num), "Retour"
    elif kind == "319":
        subtype, actie = btype + "319", "AntwoordVerzoek"
    elif kind == "325":
        if num != "323":
            return
        subtype, actie = btype + "325", "DeclarerenRetour"
    else:
        subtype, actie = btype + "301", "Toewijzen"
    queue_message(btype, {
        "subtype": subtype, "actie": actie, "afzender_rol": "Gemeente", "afzender_code": h["GemeenteCode"],
        "conversatie_id": h["ConversatieId"], "als_antwoord_op": h["TraceerId"],
        "payload": {"kind": "zip", "text": declaration_answer(sub_record["payload"], STATE.modes.get("reject") or "")
                    if kind == "325"
                    else answer_text(kind, subtype)},
    })


def handle_pull(op, root, body_op, record):
    if op == "OphalenLijstBerichten":
        mode = STATE.modes.get("list", "ok")
        if mode == "slow":
            slow()
        if mode == "fault":
            raise SoapFault("Receiver", "Lijst tijdelijk niet beschikbaar")
        if mode == "http500":
            return 500, b"<html>interne fout</html>", "text/html"
        request = need(body_op, q(PULL, "Request"), "pull:Request")
        zoekpad = need(request, q(PULL_MSG, "Zoekpad"), "Zoekpad (pull messages namespace)")
        xtype = zoekpad.get(q(XSI, "type"), "")
        if not xtype.endswith("ZoekpadOpBerichttype"):
            raise SoapFault("Sender", "onbekend zoekpad: " + xtype)
        btype = text_of(zoekpad, q(PULL_TYPES, "Berichttype"))
        record["berichttype"] = btype
        if not btype:
            raise SoapFault("Sender", "ontbreekt: Berichttype (pull types namespace)")
        sub = text_of(zoekpad, q(PULL_TYPES, "Berichtsubtype"))
        record["berichtsubtype"] = sub
        items = [e for e in STATE.queue.get(btype, []) if sub is None or e["subtype"] == sub]
        result = "".join(metadata_xml(e) for e in items)
        body = ('<p:OphalenLijstBerichtenResponse xmlns:p="%s" xmlns:t="%s"><p:OphalenLijstBerichtenResult>%s'
                "</p:OphalenLijstBerichtenResult></p:OphalenLijstBerichtenResponse>" % (PULL, PULL_TYPES, result))
        return 200, envelope(body), "application/soap+xml; charset=utf-8"
    request = need(body_op, q(PULL, "Request"), "pull:Request")
    trace = text_of(request, q(PULL_MSG, "TraceerId"))
    if not trace:
        raise SoapFault("Sender", "ontbreekt: TraceerId (pull messages namespace)")
    mode = STATE.modes.get("confirm", "ok")
    STATE.confirm_attempts.append(trace)
    if mode == "fault":
        raise SoapFault("Receiver", "Bevestiging tijdelijk niet mogelijk")
    if mode == "slow":
        slow()
    for btype, items in STATE.queue.items():
        for e in items:
            if e["traceer_id"].lower() == trace:
                items.remove(e)
                STATE.confirmed.append(trace)
                body = ('<p:BevestigOntvangstBerichtResponse xmlns:p="%s"><p:BevestigOntvangstBerichtResult/>'
                        "</p:BevestigOntvangstBerichtResponse>" % PULL)
                return 200, envelope(body), "application/soap+xml; charset=utf-8"
    raise SoapFault("Sender", "onbekend TraceerId: " + trace)


def handle_push(op, root, body_op, path):
    if op != "IndienenBericht":
        raise SoapFault("Sender", "niet ondersteund: " + op)
    header = need(root, q(SOAP, "Header"), "soap:Header")
    conv = need(header, q(PUSH, "ConversatieHeader"), "v2:ConversatieHeader")
    rout = need(header, q(PUSH, "RouteringHeader"), "v2:RouteringHeader")
    ctx = need(header, q(PUSH, "VerwerkingscontextHeader"), "v2:VerwerkingscontextHeader")
    aspects = {}
    for a in ctx.findall(q(PUSH_HEADER, "Aspect")):
        aspects[text_of(a, q(PUSH_TYPES, "Sleutel"))] = text_of(a, q(PUSH_TYPES, "Waarde"))
    afz = need(rout, q(PUSH_HEADER, "Afzender"), "v21:Afzender")
    rel = need(rout, q(PUSH_HEADER, "Geadresseerden") + "/" + q(PUSH_TYPES, "Relatie"), "v21:Geadresseerden/v22:Relatie")
    h = {
        "ConversatieId": text_of(conv, q(PUSH_HEADER, "ConversatieId")),
        "TraceerId": text_of(conv, q(PUSH_HEADER, "TraceerId")),
        "AlsAntwoordOp": text_of(conv, q(PUSH_HEADER, "AlsAntwoordOp")),
        "AfzenderRol": text_of(afz, q(PUSH_TYPES, "Rol")),
        "AfzenderCode": text_of(afz, q(PUSH_TYPES, "Code")),
        "GemeenteRol": text_of(rel, q(PUSH_TYPES, "Rol")),
        "GemeenteCode": text_of(rel, q(PUSH_TYPES, "Code")),
        "Berichttype": text_of(rout, q(PUSH_HEADER, "Berichttype")),
        "Berichtsubtype": text_of(rout, q(PUSH_HEADER, "Berichtsubtype")),
        "Berichtversie": text_of(rout, q(PUSH_HEADER, "Berichtversie")),
        "Berichtsubversie": text_of(rout, q(PUSH_HEADER, "Berichtsubversie")),
        "Actie": text_of(rout, q(PUSH_HEADER, "Actie")),
        "Referentie": header.find(q(PUSH, "ReferentieHeader")) is not None,
    }
    if not h["ConversatieId"] or not h["TraceerId"]:
        raise SoapFault("Sender", "ontbreekt: ConversatieId of TraceerId (push header namespace)")
    request = need(body_op, q(PUSH, "Request"), "v2:Request")
    bericht = need(request, q(PUSH_MSG, "Bericht"), "v23:Bericht")
    xtype = bericht.get(q(XSI, "type"), "")
    prefix, _, local = xtype.rpartition(":")
    if local != "DataBinary":
        raise SoapFault("Sender", "onverwacht berichttype: " + xtype)
    data = text_of(bericht, q(PUSH_MSG, "Data")) or ""
    try:
        raw = base64.b64decode(data, validate=True)
        with zipfile.ZipFile(io.BytesIO(raw)) as z:
            names = z.namelist()
            payload = z.read(names[0]).decode("utf-8")
            compress = z.infolist()[0].compress_type
    except Exception as e:  # noqa: BLE001 - any damage is the sender's fault
        raise SoapFault("Sender", "Data is geen ZIP in base64: %s" % e)
    record = {"path": path, "headers": h, "aspects": aspects, "entries": names, "payload": payload,
              "deflate": compress == zipfile.ZIP_DEFLATED}
    STATE.submissions.append(record)
    refusal = payload_refusal(payload)
    if refusal:
        record["refused"] = refusal
        raise SoapFault("Sender", refusal)
    mode = STATE.modes.get("submit", "same")
    if mode == "fault":
        record["refused"] = "fault"
        raise SoapFault("Receiver", "Bericht kan niet worden verwerkt")
    if mode == "http500":
        return 500, b"<html>interne fout</html>", "text/html"
    if mode == "slow":
        slow()
    answer_conv = h["ConversatieId"] if mode == "same" else str(uuid.uuid4())
    municipality_answer(record)
    body = ('<v2:IndienenBerichtResponse xmlns:v2="%s" xmlns:v23="%s"><v2:IndienenBerichtResult>'
            "<v23:ConversatieId>%s</v23:ConversatieId><v23:TraceerId>%s</v23:TraceerId>"
            "</v2:IndienenBerichtResult></v2:IndienenBerichtResponse>" % (PUSH, PUSH_MSG, answer_conv, uuid.uuid4()))
    return 200, envelope(body), "application/soap+xml; charset=utf-8"


def parse_action(content_type):
    parts = [p.strip() for p in (content_type or "").split(";")]
    if not parts or parts[0].lower() != "application/soap+xml":
        raise SoapFault("Sender", "Content-Type is geen application/soap+xml: %s" % content_type)
    params = {}
    for p in parts[1:]:
        k, _, v = p.partition("=")
        params[k.strip().lower()] = v.strip().strip('"')
    if params.get("charset", "").lower() != "utf-8":
        raise SoapFault("Sender", "charset is geen utf-8")
    if "action" not in params:
        raise SoapFault("Sender", "action ontbreekt in Content-Type")
    return params["action"]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "vecozo-peer"

    def setup(self):
        self.request.settimeout(30)
        self.request.do_handshake()
        cert = self.request.getpeercert() or {}
        cn = ""
        for rdn in cert.get("subject", ()):
            for k, v in rdn:
                if k == "commonName":
                    cn = v
        if ARGS.refused_prefix and cn.startswith(ARGS.refused_prefix):
            raise ConnectionAbortedError("certificaat geweigerd: " + cn)
        super().setup()

    def log_message(self, fmt, *args):
        sys.stderr.write("vecozo-peer: %s\n" % (fmt % args))

    def send(self, status, body, ctype):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if not self.path.startswith("/download/"):
            return self.send(404, b"niet gevonden", "text/plain")
        with STATE.lock:
            p = STATE.payloads.get(self.path[len("/download/"):])
        kind = (p or {}).get("kind", "404")
        if kind == "404" or p is None:
            return self.send(404, b"niet gevonden", "text/plain")
        if kind == "http500":
            return self.send(500, b"interne fout", "text/plain")
        if kind == "notzip":
            return self.send(200, b"dit is geen zip-archief", "application/octet-stream")
        if kind == "empty":
            return self.send(200, b"", "application/octet-stream")
        if kind == "slow":
            time.sleep(float(p.get("seconds", 5)))
        self.send(200, zip_bytes(p.get("text", "")), "application/zip")

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length)
        path = self.path
        acc = path.startswith("/acc/")
        plain = path[4:] if acc else path
        service = "pull" if plain == PULL_PATH else "push" if plain == PUSH_PATH else None
        if service is None:
            return self.send(404, b"niet gevonden", "text/plain")
        record = {"path": path, "service": service, "acc": acc, "action": None, "operation": None}
        with STATE.lock:
            STATE.requests.append(record)
            try:
                action = parse_action(self.headers.get("Content-Type"))
                record["action"] = action
                try:
                    root = ET.fromstring(raw)
                except ET.ParseError as e:
                    raise SoapFault("Sender", "geen geldige XML: %s" % e)
                if root.tag != q(SOAP, "Envelope"):
                    raise SoapFault("Sender", "geen SOAP 1.2-envelop: " + root.tag)
                body = need(root, q(SOAP, "Body"), "soap:Body")
                if len(body) != 1:
                    raise SoapFault("Sender", "Body moet precies een element bevatten")
                op_el = body[0]
                ns, _, op = op_el.tag[1:].partition("}")
                record["operation"] = op
                want_ns, ops = (PULL, PULL_OPS) if service == "pull" else (PUSH, PUSH_OPS)
                if ns != want_ns or op not in ops:
                    raise SoapFault("Sender", "onbekende operatie %s in %s" % (op, ns))
                if action != want_ns + "/" + op:
                    raise SoapFault("Sender", "SOAP-action %s past niet bij %s" % (action, op))
                if service == "pull":
                    status, out, ctype = handle_pull(op, root, op_el, record)
                else:
                    status, out, ctype = handle_push(op, root, op_el, path)
            except SoapFault as f:
                record["fault"] = f.text
                status, out, ctype = 500, fault_xml(f.code, f.text), "application/soap+xml; charset=utf-8"
        self.send(status, out, ctype)


class TlsServer(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, addr, context):
        self.context = context
        super().__init__(addr, Handler)

    def get_request(self):
        sock, addr = self.socket.accept()
        # The handshake runs on the connection's own thread (Handler.setup).
        return self.context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), addr

    def handle_error(self, request, client_address):
        sys.stderr.write("vecozo-peer: connection %s: %s\n" % (client_address, sys.exc_info()[1]))


class ControlHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def reply(self, obj, status=200):
        body = json.dumps(obj, ensure_ascii=False).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path != "/state":
            return self.reply({"error": "unknown"}, 404)
        with STATE.lock:
            self.reply({"requests": STATE.requests, "confirmed": STATE.confirmed,
                        "confirm_attempts": STATE.confirm_attempts, "submissions": STATE.submissions,
                        "queue": STATE.queue, "modes": STATE.modes})

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        data = json.loads(self.rfile.read(length) or b"{}")
        with STATE.lock:
            if self.path == "/reset":
                STATE.reset()
                return self.reply({})
            if self.path == "/config":
                STATE.modes.update(data)
                return self.reply(STATE.modes)
            if self.path == "/payload":
                pid = str(data.get("url", "")).rsplit("/", 1)[-1]
                if pid not in STATE.payloads:
                    return self.reply({"error": "unknown url"}, 404)
                STATE.payloads[pid] = dict(data.get("payload") or {"kind": "zip", "text": ""})
                return self.reply({})
            if self.path == "/queue":
                urls = [queue_message(data.get("berichttype", "WMO"), m) for m in data.get("messages", [])]
                return self.reply({"urls": urls})
        self.reply({"error": "unknown"}, 404)


def main():
    global ARGS
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--control-port", type=int, required=True)
    p.add_argument("--host", required=True, help="the test host name of the server certificate")
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--ca", required=True, help="CA of the accepted client certificates")
    p.add_argument("--refused-prefix", default="")
    p.add_argument("--owned", action="store_true",
                   help="port 0 picks free ports; prints \"ready PORT CONTROL\" on stdout once listening and "
                        "ends when stdin closes (the test binary that started it ended)")
    ARGS = p.parse_args()
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.minimum_version = ssl.TLSVersion.TLSv1_2
    ctx.load_cert_chain(ARGS.cert, ARGS.key)
    ctx.load_verify_locations(ARGS.ca)
    ctx.verify_mode = ssl.CERT_REQUIRED
    server = TlsServer(("127.0.0.1", ARGS.port), ctx)
    control = ThreadingHTTPServer(("127.0.0.1", ARGS.control_port), ControlHandler)
    control.daemon_threads = True
    # The payload URLs name the port really bound (port 0 asks the system for a free one).
    ARGS.port = server.server_address[1]
    ARGS.control_port = control.server_address[1]
    threading.Thread(target=control.serve_forever, daemon=True).start()
    sys.stderr.write("vecozo-peer: listening on %d (control %d)\n" % (ARGS.port, ARGS.control_port))
    if ARGS.owned:
        def owner_gone():
            # EOF on stdin: the owner closed its end or ended, also by a crash.
            while sys.stdin.buffer.read(4096):
                pass
            os._exit(0)
        threading.Thread(target=owner_gone, daemon=True).start()
        sys.stdout.write("ready %d %d\n" % (ARGS.port, ARGS.control_port))
        sys.stdout.flush()
    server.serve_forever()


if __name__ == "__main__":
    main()
