#include "bench/BenchPreview.h"

#include "app/mErrors.h"
#include "browser/mTree.h"
#include "controls/LineNumberEdit.h"
#include "fixtures/UmodWriter.h"
#include "umod/ut_umods.h"
#include "viewers/fPreview.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <malloc.h>

namespace {

constexpr size_t kTextBytes = size_t(50) << 20;

long RssKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

double MiB(long kib) {
    return kib / 1024.0;
}

// An INI text of short lines, the costly case: one block per line.
std::string IniText() {
    std::string text;
    text.reserve(kTextBytes + 64);
    for (int line = 0; text.size() < kTextBytes; ++line)
        text += "Key" + std::to_string(line) + "=Value of line " + std::to_string(line) + "\r\n";
    return text;
}

// What Qt's document alone takes for the text, held and at its peak: the
// floor under the preview.
struct TMemory {
    long Held = 0;
    long Peak = 0;
};

TMemory DocumentMemory(const std::string& text) {
    malloc_trim(0);
    const long before = RssKiB();
    TMemory memory;
    {
        QTextDocument document;
        document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
        document.setUndoRedoEnabled(false);
        QTextCursor cursor(&document);
        for (size_t from = 0; from < text.size(); from += 1 << 16) {
            const size_t length = std::min<size_t>(1 << 16, text.size() - from);
            cursor.insertText(QString::fromUtf8(text.data() + from, static_cast<qsizetype>(length)));
            memory.Peak = std::max(memory.Peak, RssKiB() - before);
        }
        memory.Held = RssKiB() - before;
    }
    malloc_trim(0);
    return memory;
}

}  // namespace

void BenchPreview(const std::string& folder) {
    std::printf("Previewing a 50 MiB text entry of short lines (one run)\n");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "tarnwick-bench";
    char* argv[] = {name, nullptr};
    TApplication application(argc, argv);
    const std::string path = folder + "/text.umod";
    TMemory document;
    {
        const std::string text = IniText();
        TUmodWriter().Add("System\\Big.ini", text).Save(path);
        document = DocumentMemory(text);
    }
    malloc_trim(0);
    TUMOD archive;
    archive.Open(path);
    const std::vector<std::string_view> names = EntryNames(archive);
    TfrmPreview preview([&] {
        TPreviewSubject subject;
        subject.Archive = &archive;
        subject.EntryNames = &names;
        subject.HasRow = true;
        subject.Name = "Big.ini";
        subject.Folder = "System";
        return subject;
    });
    const long before = RssKiB();
    long peak = before;

    QElapsedTimer clock;
    clock.start();
    preview.show();
    const qint64 opening = clock.elapsed();
    // The longest time between two turns of the event loop is the longest
    // the window cannot answer.
    qint64 longest = opening, last = clock.elapsed();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
        peak = std::max(peak, RssKiB());
        if (!preview.Loading()) QCoreApplication::exit(0);
    });
    tick.start(0);
    QCoreApplication::exec();
    const qint64 total = clock.elapsed();
    const long held = RssKiB() - before;
    std::printf("  window up after %lld ms; longest wait of the window %lld ms (target: about 1000 at most)\n",
                static_cast<long long>(opening), static_cast<long long>(longest));
    std::printf("  all %d lines in after %.1f s\n", preview.SynMemo1->blockCount(), total / 1000.0);
    const long textKiB = static_cast<long>(kTextBytes / 1024);
    std::printf("  memory for %.0f MiB of text, held and at the peak: Qt's document alone %.0f and %.0f MiB, "
                "the preview %.0f and %.0f MiB\n",
                MiB(textKiB), MiB(document.Held), MiB(document.Peak), MiB(held), MiB(peak - before));
    std::printf("  the preview beyond Qt's document: %.2f times the text held, %.2f at the peak (target: about 1, "
                "the bytes kept for saving)\n",
                static_cast<double>(held - document.Held) / textKiB,
                static_cast<double>(peak - before - document.Peak) / textKiB);
    // Qt lays out every line again when the width changes, with a layout
    // object for each line; shown here, not a target.
    clock.restart();
    const long unwrapped = RssKiB();
    preview.CheckBox1->click();
    QCoreApplication::processEvents();
    std::printf("  switching word wrap on: %lld ms, %.0f MiB more\n\n", static_cast<long long>(clock.elapsed()),
                MiB(RssKiB() - unwrapped));
    preview.hide();
}
