// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/print/PrintQueue.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

using Platform::PrintQueue;
using namespace std::chrono_literals;

namespace {

// A printer that holds every job until the test lets it go, as a print
// server that does not answer holds the worker. What the worker uses is
// shared with it, and let go of when the printer goes: a test that ends
// early, on a failed check, leaves no worker stuck on a printer gone.
class StuckPrinter {
public:
    ~StuckPrinter() { Open(); }

    PrintQueue::Printer Printer()
    {
        return [shared = shared_](const PrintQueue::Job &job) {
            std::unique_lock lock(shared->mutex);
            shared->printed.push_back(job.image.pixel(0, 0));
            shared->onCaller = shared->onCaller || std::this_thread::get_id() == shared->caller;
            shared->changed.notify_all();
            shared->changed.wait(lock, [&] { return shared->open; });
        };
    }

    bool WaitStarted(size_t jobs)
    {
        std::unique_lock lock(shared_->mutex);
        return shared_->changed.wait_for(lock, 10s, [&] { return shared_->printed.size() >= jobs; });
    }

    void Open()
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->open = true;
        shared_->changed.notify_all();
    }

    std::vector<QRgb> Printed()
    {
        const std::lock_guard lock(shared_->mutex);
        return shared_->printed;
    }

    bool RanOnCaller()
    {
        const std::lock_guard lock(shared_->mutex);
        return shared_->onCaller;
    }

    // Whether a worker still holds the printer.
    bool Held() const { return shared_.use_count() > 1; }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<QRgb> printed;
        bool open = false;
        bool onCaller = false;
        const std::thread::id caller = std::this_thread::get_id();
    };
    const std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// Whether the thread sleeps in the kernel, as a thread in a wait does.
bool Asleep(pid_t thread)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype name = line.lastIndexOf(')'); // the state follows the thread's name
    return name >= 0 && line.mid(name + 2, 1) == "S";
}

QImage Page(QRgb colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

const QRgb Red = qRgb(255, 0, 0), Green = qRgb(0, 255, 0), Blue = qRgb(0, 0, 255), White = qRgb(255, 255, 255);

} // namespace

class TestPrintQueue : public QObject {
    Q_OBJECT

private slots:
    // While the printer is stuck on one job, presses never wait and never
    // pile up: one picture waits, the newest.
    void pressesWhileStuck()
    {
        StuckPrinter printer;
        PrintQueue queue(printer.Printer(), 30s);
        queue.Submit(Page(Red), QString());
        QVERIFY(printer.WaitStarted(1));
        queue.Submit(Page(Green), QString());
        queue.Submit(Page(Blue), QString());
        queue.Submit(Page(White), QString());
        QVERIFY(!queue.WaitIdle(0ms));
        printer.Open();
        QVERIFY(queue.WaitIdle(10s));
        QCOMPARE(printer.Printed(), (std::vector<QRgb>{Red, White}));
        QVERIFY(!printer.RanOnCaller());
    }

    // A picture that waited longer than the limit for the worker is dropped.
    void lateJobDropped_data()
    {
        QTest::addColumn<int>("waitedSeconds");
        QTest::addColumn<bool>("printed");
        QTest::newRow("within the limit") << 29 << true;
        QTest::newRow("past the limit") << 31 << false;
    }

    void lateJobDropped()
    {
        QFETCH(int, waitedSeconds);
        QFETCH(bool, printed);
        std::atomic<PrintQueue::Clock::rep> ticks{0};
        const PrintQueue::Now now = [&ticks] { return PrintQueue::Clock::time_point(PrintQueue::Clock::duration(ticks.load())); };
        StuckPrinter printer;
        PrintQueue queue(printer.Printer(), 30s, now);
        queue.Submit(Page(Red), QString());
        QVERIFY(printer.WaitStarted(1));
        queue.Submit(Page(Green), QString());
        ticks += std::chrono::duration_cast<PrintQueue::Clock::duration>(std::chrono::seconds(waitedSeconds)).count();
        printer.Open();
        QVERIFY(queue.WaitIdle(10s));
        QCOMPARE(printer.Printed(), printed ? (std::vector<QRgb>{Red, Green}) : (std::vector<QRgb>{Red}));
    }

    // Ending while the printer is stuck does not wait for it; the waiting
    // picture is dropped, and the worker lets go once its job returns.
    void destroyedWhileStuck()
    {
        StuckPrinter printer;
        auto queue = std::make_unique<PrintQueue>(printer.Printer(), 30s);
        queue->Submit(Page(Red), QString());
        QVERIFY(printer.WaitStarted(1));
        queue->Submit(Page(Green), QString());
        queue.reset();
        QVERIFY(printer.Held());
        printer.Open();
        QTRY_VERIFY_WITH_TIMEOUT(!printer.Held(), 10000);
        QCOMPARE(printer.Printed(), std::vector<QRgb>{Red});
    }

    // Waiting for the queue to empty ends once the printer returns, not
    // when the time asked for runs out: the printer returns only once the
    // wait is under way, and the wait ends well within its time.
    void idleWaitEndsWhenThePrinterReturns()
    {
        StuckPrinter printer;
        PrintQueue queue(printer.Printer(), 30s);
        queue.Submit(Page(Red), QString());
        QVERIFY(printer.WaitStarted(1));
        const pid_t waiter = gettid();
        std::thread opener([&printer, waiter] {
            QDeadlineTimer deadline(10s);
            while (!Asleep(waiter) && !deadline.hasExpired())
                std::this_thread::yield();
            printer.Open();
        });
        const auto timeout = 10s;
        QElapsedTimer waited;
        waited.start();
        const bool idle = queue.WaitIdle(timeout);
        const qint64 ms = waited.elapsed();
        opener.join();
        QVERIFY(idle);
        QVERIFY2(ms < std::chrono::milliseconds(timeout).count() / 2,
                 qPrintable(QStringLiteral("idle after %1 ms").arg(ms)));
    }

    // Waiting for the queue to empty gives up after the time asked, while
    // the printer is still stuck, rather than when the printer returns.
    void idleWaitEndsAtItsTimeout()
    {
        StuckPrinter printer;
        PrintQueue queue(printer.Printer(), 30s);
        queue.Submit(Page(Red), QString());
        QVERIFY(printer.WaitStarted(1));
        // The printer returns once the wait has given up, or after 3 s: a
        // wait that outlasts its time many times over sees it return.
        std::mutex mutex;
        std::condition_variable changed;
        bool returned = false;
        std::thread late([&] {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, 3s, [&] { return returned; });
            printer.Open();
        });
        QElapsedTimer waited;
        waited.start();
        const bool idle = queue.WaitIdle(100ms);
        const qint64 ms = waited.elapsed();
        {
            const std::lock_guard lock(mutex);
            returned = true;
        }
        changed.notify_all();
        late.join();
        QVERIFY2(!idle, qPrintable(QStringLiteral("idle after %1 ms").arg(ms)));
        QVERIFY2(ms >= 100, qPrintable(QStringLiteral("gave up after %1 ms").arg(ms)));
        QVERIFY(queue.WaitIdle(10s));
    }
};

QTEST_MAIN(TestPrintQueue)
#include "tst_printqueue.moc"
