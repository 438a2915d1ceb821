// A small reader of the MIME messages the mail builder writes, for tests that read stored mail back.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>

namespace testsupport {

// Turns raw MIME bytes back into headers, bodies and text. ParseMime splits one entity into
// headers and a still encoded body, and MimeLeaves calls it again for each section of a multipart,
// flattening nested ones into one list. Decoding is left to the caller: Decoded undoes the
// transfer encoding of a body, and DecodeWords turns a raw header value into text. Both use the
// quoted-printable decoder, which drops a soft line break and turns =C3=A9 into the two bytes C3
// A9.
inline QByteArray DecodeQuotedPrintable(const QByteArray& in) {
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '=') {
            out += in[i];
        } else if (in.mid(i + 1, 2) == "\r\n") {
            i += 2;
        } else {
            out += static_cast<char>(in.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        }
    }
    return out;
}

// RFC 2047 words (B and Q); whitespace between two encoded words is dropped.
inline QString DecodeWords(const QByteArray& value) {
    static const QRegularExpression word(QStringLiteral(R"(=\?([^?]+)\?([BbQq])\?([^?]*)\?=)"));
    QString out;
    qsizetype pos = 0;
    bool lastWasWord = false;
    // Latin-1 maps each byte to one character, so match offsets in this string are also offsets in
    // value.
    auto it = word.globalMatch(QString::fromLatin1(value));
    while (it.hasNext()) {
        const auto m = it.next();
        const QString between = QString::fromLatin1(value.mid(pos, m.capturedStart() - pos));
        if (!(lastWasWord && between.trimmed().isEmpty())) out += between;
        const QByteArray text = m.captured(3).toLatin1();
        // An underscore in a Q word means a space; replacing it before decoding keeps an encoded
        // =5F as a real underscore.
        const QByteArray bytes = m.captured(2).toUpper() == u"B"
                                     ? QByteArray::fromBase64(text)
                                     : DecodeQuotedPrintable(QByteArray(text).replace('_', ' '));
        out += QString::fromUtf8(bytes);
        pos = m.capturedEnd();
        lastWasWord = true;
    }
    return out + QString::fromLatin1(value.mid(pos));
}

struct MimeEntity {
    QList<QPair<QByteArray, QByteArray>> headers;  // name lower-cased, value unfolded
    QByteArray body;

    // Gives the first header of that name, or empty when there is none; name must be lower case,
    // as the stored names are.
    QByteArray Header(const QByteArray& name) const {
        for (const auto& h : headers)
            if (h.first == name) return h.second;
        return {};
    }
    int Count(const QByteArray& name) const {
        int n = 0;
        for (const auto& h : headers) n += h.first == name;
        return n;
    }
    bool HasHeader(const QByteArray& name) const { return Count(name) > 0; }
    QByteArray Param(const QByteArray& header, const QByteArray& param) const {
        const QRegularExpression re(QStringLiteral(R"re(;\s*%1="?([^";]*)"?)re").arg(QString::fromLatin1(param)),
                                    QRegularExpression::CaseInsensitiveOption);
        const auto m = re.match(QString::fromLatin1(Header(header)));
        return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
    }
    // Without the header this is empty, so MimeLeaves takes the entity as a leaf.
    QByteArray Type() const { return Header("content-type").split(';').first().trimmed().toLower(); }
    // The body with its transfer encoding undone.
    QByteArray Decoded() const {
        const QByteArray cte = Header("content-transfer-encoding").toLower();
        if (cte == "base64") return QByteArray::fromBase64(QByteArray(body).replace("\r\n", ""));
        if (cte == "quoted-printable") return DecodeQuotedPrintable(body);
        return body;
    }
};

inline MimeEntity ParseMime(const QByteArray& raw) {
    MimeEntity e;
    const qsizetype split = raw.indexOf("\r\n\r\n");
    // With no blank line the whole input is read as headers and the body stays empty.
    const QByteArray head = split < 0 ? raw : raw.left(split);
    e.body = split < 0 ? QByteArray() : raw.mid(split + 4);
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (l.isEmpty()) continue;
        // A folded line keeps its leading blank, which separates it from the text it continues.
        if ((l[0] == ' ' || l[0] == '\t') && !e.headers.isEmpty()) {
            e.headers.last().second += l;
            continue;
        }
        const qsizetype colon = l.indexOf(':');
        e.headers.append({l.left(colon).toLower(), l.mid(colon + 1).trimmed()});
    }
    return e;
}

// The leaf parts of a message, in order.
inline QList<MimeEntity> MimeLeaves(const MimeEntity& e) {
    if (!e.Type().startsWith("multipart/")) return {e};
    QList<MimeEntity> out;
    const QByteArray delimiter = "\r\n--" + e.Param("content-type", "boundary");
    // The added line break lets a delimiter at the very start of the body match.
    const QByteArray joined = "\r\n" + e.body;
    qsizetype pos = joined.indexOf(delimiter);
    while (pos >= 0) {
        const qsizetype start = pos + delimiter.size();
        if (joined.mid(start, 2) == "--") break;
        const qsizetype next = joined.indexOf(delimiter, start);
        // With boundary b the delimiter is 5 bytes: found at 0, start is 5 and the part begins at
        // 7, past the line break. The line break before the next delimiter belongs to that
        // delimiter, not to this part.
        out += MimeLeaves(ParseMime(joined.mid(start + 2, next - start - 2)));
        pos = next;
    }
    return out;
}

}  // namespace testsupport
