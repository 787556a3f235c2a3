/*
 * Drives the main window through a start, a click on each sort arrow and two filter changes, and
 * times each until the table has painted. PaintWatch supplies the waiting: it runs the event loop
 * until a paint and records when the refresh timer ticked. Each step prints its figures and checks
 * the window's state, and the first failure ends the run with 1. The steps build on each other, as
 * the second filter step clears what the first one set.
 */
#include "WindowProbe.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "ProcessMemory.h"
#include "QuietDialogs.h"
#include "SortComponents.h"
#include "StringGrid.h"
#include "TfmMain.h"

namespace zelvane::bench {

namespace {

// The limit for one wait: 600000 ms, or ten minutes.
constexpr int kGiveUpMs = 600000;
constexpr std::size_t kFootprintFilter = 4;

// User plus system time of this process since it began, so the figure at the first paint includes
// the loading before main().
double ProcessCpu() {
    struct rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double SecondsSince(std::int64_t ns) {
    return static_cast<double>(MonotonicNs() - ns) * 1e-9;
}

// Runs the event loop until `widget` has finished a paint, and notes when a watched timer
// ticks: what the user sees is the painted table, not the model's state.
class PaintWatch : public QObject {
  public:
    PaintWatch(QWidget* widget, QObject* timer) {
        widget->installEventFilter(this);
        timer->installEventFilter(this);
    }

    // False when no paint came in time.
    bool waitForPaint() {
        QEventLoop loop;
        // Set only while a wait runs, so eventFilter() ignores paints at other times. It is
        // cleared again before the local loop goes away.
        loop_ = &loop;
        bool painted = true;
        // With the loop as its context object, the callback is dropped once the loop is destroyed,
        // so a late timeout cannot reach the locals it captured by reference.
        QTimer::singleShot(kGiveUpMs, &loop, [&] {
            painted = false;
            loop.quit();
        });
        loop.exec();
        loop_ = nullptr;
        return painted;
    }

    std::int64_t tickNs = 0;  // the timer's last tick
    double tickCpu = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Widgets can receive timer events of their own, so these are left out. A filter sees the
        // event before its receiver does, so the time is taken before the refresh work starts.
        if (event->type() == QEvent::Timer && !watched->isWidgetType()) {
            tickNs = MonotonicNs();
            tickCpu = ProcessCpu();
        } else if (event->type() == QEvent::Paint && loop_) {
            // Quits once this paint is done.
            QMetaObject::invokeMethod(loop_, &QEventLoop::quit, Qt::QueuedConnection);
        }
        // False passes the event on; otherwise the table would not paint and the timer would not
        // fire.
        return false;
    }

  private:
    QEventLoop* loop_ = nullptr;
};

bool Sorted(TfmMain& win, int sortMethod) {
    // The tag holds direction and column: 3 is column 3 ascending, 13 is column 3 descending.
    const bool descending = sortMethod > 10;
    const int column = sortMethod % 10;
    const TKComponent* prev = nullptr;
    bool sorted = true;
    win.document().forEachComponent([&](const TKComponent& c) {
        if (!c.Included) return;
        // Only neighbours among the included components are compared. Ascending order is broken
        // when Compare(previous, current) is true; for descending order the arguments swap.
        if (prev && (descending ? Compare(c, *prev, column) : Compare(*prev, c, column)))
            sorted = false;
        prev = &c;
    });
    return sorted;
}

int Fail(const std::string& what) {
    std::cerr << "window probe: " << what << '\n';
    return 1;
}

std::string Caption(std::size_t rows) {
    return std::to_string(rows) + " matching components.";
}

}  // namespace

std::int64_t MonotonicNs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int RunWindowProbe(int argc, char** argv, std::int64_t spawnNs, const std::string& root,
                   std::size_t expectedRows) {
    QApplication app(argc, argv);
    // Declared before the window that holds its address, so that it outlives the window on a
    // normal return.
    QuietDialogs dialogs;
    TfmMain win(root, &dialogs);
    // A Qt item view paints on its viewport, so the paint events arrive there and not at the grid
    // itself.
    PaintWatch watch(win.sgGrid->viewport(), win.tmRefresh);
    win.show();
    if (!watch.waitForPaint()) return Fail("the table never painted");
    // Both clocks are read before the checks, which therefore do not count towards the start.
    const double startWall = SecondsSince(spawnNs);
    const double startCpu = ProcessCpu();
    const auto rows = static_cast<std::size_t>(win.sgGrid->model()->rowCount());
    if (!dialogs.shown.empty()) return Fail("a box came up: " + dialogs.shown.front());
    if (!root.empty() &&
        (rows != expectedRows || win.lCompCount->text().toStdString() != Caption(expectedRows)))
        return Fail("the table or its count label after the start");
    std::printf("start %.6f %.6f %zu\n", startWall, startCpu, rows);
    std::printf("memory %ld %ld\n", MinorFaults(), PeakResidentKiB());
    // ZELVANE_PROBE_START_ONLY: stop after the start, to profile it alone.
    if (root.empty() || std::getenv("ZELVANE_PROBE_START_ONLY")) {
        std::fflush(stdout);
        return 0;
    }

    for (QToolButton* arrow : win.speedButtons) {
        const int tag = arrow->property("tag").toInt();
        const std::int64_t t0 = MonotonicNs();
        const double cpu0 = ProcessCpu();
        arrow->click();
        if (!watch.waitForPaint()) return Fail("no paint after a sort");
        // The figures are taken before Sorted() walks the whole document, so the check is not
        // timed.
        std::printf("sort %d %.6f %.6f\n", tag, SecondsSince(t0), ProcessCpu() - cpu0);
        if (win.sortMethod() != tag || !Sorted(win, tag)) return Fail("the sort by an arrow");
    }

    struct FilterStep {
        const char* name;
        const char* text;
    };
    for (const FilterStep& step :
         {FilterStep{"footprint-0603", "0603"}, FilterStep{"cleared", ""}}) {
        win.filterFields[kFootprintFilter]->setText(QString::fromUtf8(step.text));
        if (!watch.waitForPaint()) return Fail("no paint after the refresh timer");
        // A paint before the tick (the filter field's own) does not count.
        while (watch.tickNs == 0 || win.tmRefresh->isActive())
            if (!watch.waitForPaint()) return Fail("no paint after the refresh timer");
        // The tick is copied and reset, because the loop above takes zero to mean that this step's
        // tick is still to come.
        const std::int64_t tick = watch.tickNs;
        const double tickCpu = watch.tickCpu;
        watch.tickNs = 0;
        // The number of filtered rows is not known beforehand, so it is only held against the
        // label; with the filter cleared it must be every row.
        const auto shown = static_cast<std::size_t>(win.sgGrid->model()->rowCount());
        if (win.lCompCount->text().toStdString() != Caption(shown) ||
            (step.text[0] == '\0' && shown != expectedRows))
            return Fail("the table after the refresh timer");
        std::printf("filter %s %.6f %.6f %zu\n", step.name, SecondsSince(tick),
                    ProcessCpu() - tickCpu, shown);
    }
    // _exit() does not flush stdio buffers, so figures still held there would be lost without
    // this.
    std::fflush(stdout);
    // The records of a large hierarchy take long to free; the figures are out.
    ::_exit(dialogs.shown.empty() ? 0 : Fail("a box came up: " + dialogs.shown.front()));
}

}  // namespace zelvane::bench
