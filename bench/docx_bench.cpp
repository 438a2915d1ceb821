// Filling a DOCX template: the engine (open, replace 20 markers, save) against bare libzip and
// libxml2 doing the same by hand (parse the main part, replace the markers in its texts, write
// it and copy every other part as it is stored), for a template with a 2 MiB picture and for a
// text-only one. Compare the pairs' times (wall and CPU) within one run. Both run in a process
// set up as the program's is (db::InitProcess: the heap is kept for reuse, not handed back
// after every packed part).
//
//   build/bench/docx_bench
//
// The fills are kept out of line so that callgrind can count one side's instructions alone:
//   valgrind --tool=callgrind --toggle-collect='*::FillWithEngine(*' build/bench/docx_bench
//       --benchmark_filter='FillWithEngine>/picture:0' --benchmark_min_time=0.01
// (one command; FillBare likewise), divided by the number of fills the run made, which
// `callgrind_annotate --tree=caller` shows.
#include "platform/db/connection.h"
#include "platform/office/docx_document.h"
#include "platform/office/tests/docx_fixture.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace {

constexpr int kMarkers = 20;

QByteArray Marker(int i) { return "{veld" + QByteArray::number(i) + "}"; }

// The template: 60 paragraphs of text, every third one with a marker; with a picture part of
// 2 MiB of incompressible bytes (as a photo is) or without.
QString WriteTemplate(const QTemporaryDir& dir, bool picture) {
    QByteArray body;
    for (int i = 0; i < 60; ++i)
        body += docxtest::P(i % 3 == 0 ? "Veld " + QByteArray::number(i / 3) + ": " + Marker(i / 3) + " einde"
                                       : "Een gewone regel tekst van het sjabloon, nummer " + QByteArray::number(i));
    const QByteArray doc = docxtest::Xml(QByteArray("<w:document ") + docxtest::kDocNs + "><w:body>" + body +
                                         "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId8\"/>"
                                         "<w:footerReference w:type=\"default\" r:id=\"rId9\"/>"
                                         "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>");
    docxtest::Parts parts = docxtest::WordParts(doc, docxtest::P("Kop"), docxtest::P("Voet"));
    if (picture) {
        QByteArray photo(2 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator gen(42);
        gen.fillRange(reinterpret_cast<quint32*>(photo.data()), photo.size() / 4);
        parts << qMakePair(QStringLiteral("word/media/image1.jpeg"), photo);
    }
    const QString path = dir.filePath(picture ? "met_foto.docx" : "tekst.docx");
    if (!docxtest::WriteZip(path, parts)) throw std::runtime_error("cannot write the template");
    return path;
}

[[gnu::noinline]] void FillWithEngine(const QString& in, const QString& out) {
    office::Document doc;
    doc.Open(in);
    for (int i = 0; i < kMarkers; ++i)
        doc.Replace(QString::fromLatin1(Marker(i)), QStringLiteral("Waarde %1").arg(i), office::Story::Body, true);
    doc.Save(out);
}

void ReplaceInTexts(xmlNode* node) {
    for (xmlNode* n = node; n; n = n->next) {
        if (n->type == XML_TEXT_NODE && n->content && std::strchr(reinterpret_cast<const char*>(n->content), '{')) {
            QByteArray text(reinterpret_cast<const char*>(n->content));
            for (int i = 0; i < kMarkers; ++i) text.replace(Marker(i), "Waarde " + QByteArray::number(i));
            xmlNodeSetContent(n, reinterpret_cast<const xmlChar*>(text.constData()));
        }
        ReplaceInTexts(n->children);
    }
}

// The least a program must do, written as the engine writes: one part unpacked, parsed, changed
// and written, the rest copied as stored, the archive made in memory and written to the file once
// (libzip writing to a file itself would write a temporary file of its own first and then move it).
// The file is written new beside the document and renamed over it: a save that fails half way
// must not leave half a document where the user's letter was, so no careful program writes less.
[[gnu::noinline]] void FillBare(const QString& in, const QString& out) {
    int code = 0;
    zip_t* src = zip_open(QFile::encodeName(in).constData(), ZIP_RDONLY, &code);
    if (!src) throw std::runtime_error("open");
    const zip_int64_t mainIndex = zip_name_locate(src, "word/document.xml", 0);
    zip_stat_t st;
    zip_stat_index(src, zip_uint64_t(mainIndex), 0, &st);
    QByteArray xml(qsizetype(st.size), Qt::Uninitialized);
    zip_file_t* f = zip_fopen_index(src, zip_uint64_t(mainIndex), 0);
    zip_fread(f, xml.data(), st.size);
    zip_fclose(f);
    xmlDoc* doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    ReplaceInTexts(xmlDocGetRootElement(doc));
    xmlChar* mem = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc, &mem, &size, "UTF-8");
    xmlFreeDoc(doc);

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* archive = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(archive);
    zip_t* dst = zip_open_from_source(archive, ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!dst) throw std::runtime_error("create");
    const zip_int64_t count = zip_get_num_entries(src, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_source_t* part = i == mainIndex ? zip_source_buffer(dst, mem, zip_uint64_t(size), 0)
                                            : zip_source_zip(dst, src, zip_uint64_t(i), ZIP_FL_COMPRESSED, 0, -1);
        zip_file_add(dst, zip_get_name(src, zip_uint64_t(i), 0), part, ZIP_FL_ENC_UTF_8);
    }
    if (zip_close(dst) != 0) throw std::runtime_error("close");
    const QString temp = out + QStringLiteral(".tmp");
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || zip_source_open(archive) != 0)
        throw std::runtime_error("write");
    char chunk[1 << 16];
    for (zip_int64_t got; (got = zip_source_read(archive, chunk, sizeof chunk)) > 0;) file.write(chunk, got);
    zip_source_close(archive);
    zip_source_free(archive);
    file.close();
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(out).constData()) != 0)
        throw std::runtime_error("rename");
    xmlFree(mem);
    zip_discard(src);
}

template <void (*Fill)(const QString&, const QString&)>
void BM_Fill(benchmark::State& state) {
    QTemporaryDir dir;
    const QString in = WriteTemplate(dir, state.range(0) != 0);
    const QString out = dir.filePath("uit.docx");
    for (auto _ : state) Fill(in, out);
    state.counters["out_KiB"] = double(QFile(out).size()) / 1024;
}

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Both fills in turns, one of each per iteration and the order swapped every time, so that both
// meet the same state of a loaded machine; the CPU time of each summed and their ratio given.
// The separate pairs above swing with the machine between runs far more than the ratio does.
void BM_InTurns(benchmark::State& state) {
    QTemporaryDir dir;
    const QString in = WriteTemplate(dir, state.range(0) != 0);
    const QString outEngine = dir.filePath("uit_engine.docx"), outBare = dir.filePath("uit_bare.docx");
    double engine = 0, bare = 0;
    bool engineFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool runEngine = (k == 0) == engineFirst;
            const double t0 = CpuSeconds();
            if (runEngine) FillWithEngine(in, outEngine);
            else FillBare(in, outBare);
            (runEngine ? engine : bare) += CpuSeconds() - t0;
        }
        engineFirst = !engineFirst;
    }
    const double n = double(state.iterations());
    state.counters["engine_ms"] = engine / n * 1e3;
    state.counters["bare_ms"] = bare / n * 1e3;
    state.counters["ratio"] = bare > 0 ? engine / bare : 0;
}

}  // namespace

BENCHMARK(BM_InTurns)->ArgName("picture")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_TEMPLATE(BM_Fill, FillWithEngine)->ArgName("picture")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_TEMPLATE(BM_Fill, FillBare)->ArgName("picture")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

int main(int argc, char** argv) {
    db::InitProcess();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
