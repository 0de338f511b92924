// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/print/PrintQueue.h"

#include <QTest>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using Platform::PrintQueue;
using namespace std::chrono_literals;

namespace {

// A printer that holds every job until the test lets it go, as a print
// server that does not answer holds the worker.
class StuckPrinter {
public:
    PrintQueue::Printer Printer()
    {
        return [this](const PrintQueue::Job &job) {
            std::unique_lock lock(mutex_);
            printed_.push_back(job.image.pixel(0, 0));
            onCaller_ = onCaller_ || std::this_thread::get_id() == caller_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
        };
    }

    bool WaitStarted(size_t jobs)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return printed_.size() >= jobs; });
    }

    void Open()
    {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

    std::vector<QRgb> Printed()
    {
        const std::lock_guard lock(mutex_);
        return printed_;
    }

    bool RanOnCaller()
    {
        const std::lock_guard lock(mutex_);
        return onCaller_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<QRgb> printed_;
    bool open_ = false;
    bool onCaller_ = false;
    const std::thread::id caller_ = std::this_thread::get_id();
};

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
        auto token = std::make_shared<int>(0);
        const std::weak_ptr<int> held = token;
        auto *queue = new PrintQueue(
            [inner = printer.Printer(), token](const PrintQueue::Job &job) { inner(job); }, 30s);
        token.reset();
        queue->Submit(Page(Red), QString());
        QVERIFY(printer.WaitStarted(1));
        queue->Submit(Page(Green), QString());
        delete queue;
        QVERIFY(!held.expired());
        printer.Open();
        QTRY_VERIFY_WITH_TIMEOUT(held.expired(), 10000);
        QCOMPARE(printer.Printed(), std::vector<QRgb>{Red});
    }
};

QTEST_MAIN(TestPrintQueue)
#include "tst_printqueue.moc"
