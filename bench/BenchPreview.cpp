// Tarnwick, a browser and installer for UMOD archives.
// Copyright (C) 2026 The Tarnwick developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/BenchPreview.h"

#include "bench/BenchGoals.h"
#include "browser/mTree.h"
#include "controls/TextView.h"
#include "fixtures/UmodWriter.h"
#include "umod/ut_umods.h"
#include "viewers/fPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <functional>
#include <malloc.h>

namespace {

// Opens a large generated INI entry in a real preview window and measures the memory held once it
// is loaded and the longest gap between turns of the event loop. BenchPreview describes the
// session as a list of steps, and LongestWait runs them from a timer inside the event loop, so the
// window's own events are handled between them. A QApplication must exist beforehand.
constexpr size_t kTextBytes = size_t(50) << 20;

// Resident memory of this process. The number follows the six characters of the label; stol skips
// the blanks before it and stops at the unit. Without such a line the result is -1.
long RssKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// An INI text of short lines, the costly case: one line per 32 bytes.
std::string IniText() {
    std::string text;
    // The last line may start just below the limit and run past it. Lines here reach at most 34
    // bytes, so 64 spare bytes avoid a reallocation.
    text.reserve(kTextBytes + 64);
    for (int line = 0; text.size() < kTextBytes; ++line)
        text += "Key" + std::to_string(line) + "=Value of line " + std::to_string(line) + "\r\n";
    return text;
}

// sendEvent delivers the key directly and returns once it is handled, so its cost falls within the
// calling step.
void Press(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// Runs the steps one after another, each in its own turn of the event loop,
// a step again while it says so, and tells the longest time between two
// turns: the longest the window could not answer.
qint64 LongestWait(const std::vector<std::function<bool()>>& steps) {
    QElapsedTimer clock;
    clock.start();
    qint64 longest = 0, last = 0;
    size_t step = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (step < steps.size() && !steps[step]()) ++step;
        // The gap holds this step and whatever the loop handled since the previous tick. Ticks
        // ending at 40, 55 and 175 ms give gaps of 40, 15 and 120, so 120 is kept.
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
        if (step == steps.size()) QCoreApplication::exit(0);
    });
    // With a zero interval the timer fires again as soon as the pending events are handled.
    tick.start(0);
    QCoreApplication::exec();
    return longest;
}

}  // namespace

void BenchPreview(const std::string& folder) {
    std::printf("Previewing a 50 MiB text entry of short lines\n");
    const std::string path = folder + "/text.umod";
    TUmodWriter().Add("System\\Big.ini", IniText()).Save(path);
    // Gives the memory freed after building the text back to the system. Otherwise the preview
    // could reuse it and the growth measured below would look too small.
    malloc_trim(0);
    TUMOD archive;
    archive.Open(path);
    const std::vector<std::string_view> names = EntryNames(archive);
    // The archive and the names are captured by reference; declared earlier, they outlive the
    // window.
    TfrmPreview preview([&] {
        TPreviewSubject subject;
        subject.Archive = &archive;
        subject.EntryNames = &names;
        subject.HasRow = true;
        subject.Name = "Big.ini";
        subject.Folder = "System";
        return subject;
    });
    preview.resize(692, 528);
    // Read once the window is built but not yet shown, so that its construction is not counted as
    // text.
    const long before = RssKiB();
    long held = 0;
    QElapsedTimer clock;
    qint64 loaded = 0;
    // Makes a step that presses the key once per turn. `done` lives in the closure and keeps its
    // count between turns; `count` and `key` are copied because the step runs after this call has
    // returned.
    const auto pages = [&](int count, int key) {
        return [&, count, key, done = 0]() mutable {
            Press(preview.SynMemo1, key);
            // repaint draws at once, where update would only schedule it, so the painting is timed
            // with the key.
            preview.SynMemo1->viewport()->repaint();
            return ++done < count;
        };
    };
    clock.start();
    const qint64 longest = LongestWait({
        [&] {
            preview.show();
            return false;
        },
        [&] {
            // Returning true repeats the step in the next turn, which leaves the loop free to go
            // on loading.
            if (preview.Loading()) return true;
            loaded = clock.elapsed();
            held = RssKiB() - before;
            return false;
        },
        [&] {
            preview.CheckBox1->click();
            preview.SynMemo1->viewport()->repaint();
            return false;
        },
        pages(20, Qt::Key_PageDown),
        [&] {
            // Starts the upward paging from the middle, with text above to page through.
            preview.SynMemo1->verticalScrollBar()->setValue(preview.SynMemo1->LineCount() / 2);
            preview.SynMemo1->viewport()->repaint();
            return false;
        },
        pages(20, Qt::Key_PageUp),
        [&] {
            preview.CheckBox1->click();
            preview.SynMemo1->viewport()->repaint();
            return false;
        },
    });
    // Both sides are in KiB: the text is 51,200, so 76,800 held gives exactly 1.5, which still
    // meets the goal.
    const double ratio = static_cast<double>(held) / static_cast<double>(kTextBytes / 1024);
    std::printf("  all %d lines in after %.1f s, shown from the first piece on\n", preview.SynMemo1->LineCount(),
                loaded / 1000.0);
    std::printf("  memory held for the text: %.0f MiB, %.2f times the text (goal: at most 1.5)\n", held / 1024.0,
                ratio);
    std::printf("  longest the window did not answer, while reading, wrapping, paging and unwrapping: %lld ms "
                "(goal: at most 100)\n\n",
                static_cast<long long>(longest));
    char measured[128];
    std::snprintf(measured, sizeof measured, "a 50 MiB text in the preview: %.2fx the text held, %lld ms longest wait",
                  ratio, static_cast<long long>(longest));
    ReportGoal(measured, "at most 1.5x the text, 100 ms", ratio <= 1.5 && longest <= 100);
    preview.hide();
}
