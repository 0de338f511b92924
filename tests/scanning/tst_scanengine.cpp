// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanning/ScanEngine.h"
#include "support/ManualClock.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using namespace std::chrono_literals;

// What the engine showed and did, in order: names highlighted, "-" for a
// highlight taken away, "!name" for an item acting.
struct Record {
    QStringList events;
    void Attach(ScanEngine &engine)
    {
        QObject::connect(&engine, &ScanEngine::Highlighted, &engine,
                         [this](const ScanItem &item) { events << item.name; });
        QObject::connect(&engine, &ScanEngine::Cleared, &engine, [this] { events << QStringLiteral("-"); });
    }
};

ScanItem Leaf(const QString &name, QStringList *acted, int key = -1)
{
    return ScanItem::Action(name, {}, [acted, name] { *acted << name; }, key);
}

// A, G1 {a, b, c}, G2 {G3 {x, y}, z}, B
ScanItems Tree(QStringList *acted)
{
    ScanItems g3{Leaf("x", acted, 5), Leaf("y", acted, 6)};
    ScanItems g2{ScanItem::Group("G3", {}, std::move(g3)), Leaf("z", acted, 7)};
    ScanItems g1{Leaf("a", acted, 2), Leaf("b", acted, 3), Leaf("c", acted, 4)};
    return {Leaf("A", acted, 1), ScanItem::Group("G1", {}, std::move(g1)), ScanItem::Group("G2", {}, std::move(g2)),
            Leaf("B", acted, 8)};
}

} // namespace

class TestScanEngine : public QObject {
    Q_OBJECT

private slots:
    // Reaching an item by waiting for each highlight on its way and
    // selecting it shows as many highlights as the count says: the first
    // of each level one, the next two.
    void stepsToAnItem_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<int>("steps");
        QTest::newRow("first at the top") << QStringList{"A"} << 1;
        QTest::newRow("last at the top") << QStringList{"B"} << 4;
        QTest::newRow("first in a group") << QStringList{"G1", "a"} << 3;
        QTest::newRow("last in a group") << QStringList{"G1", "c"} << 5;
        QTest::newRow("two levels down") << QStringList{"G2", "G3", "y"} << 6;
        QTest::newRow("after a group") << QStringList{"G2", "z"} << 5;
    }

    void stepsToAnItem()
    {
        QFETCH(QStringList, path);
        QFETCH(int, steps);
        QStringList acted;
        ManualClock clock;
        ScanEngine engine(clock, [&] { return Tree(&acted); });
        int shown = 0;
        connect(&engine, &ScanEngine::Highlighted, this, [&] { ++shown; });
        engine.Start();
        for (const QString &name : path) {
            for (int guard = 0; engine.Current()->name != name; ++guard) {
                QVERIFY2(guard < 10, qPrintable(name));
                clock.Advance(engine.Step());
            }
            engine.Select();
        }
        QCOMPARE(acted, QStringList{path.last()});
        QCOMPARE(shown, steps);

        // The count the figures are made of agrees.
        const std::vector<ScanEngine::Reach> reach = ScanEngine::StepsToItems(Tree(&acted));
        const auto it = std::find_if(reach.begin(), reach.end(), [&](const ScanEngine::Reach &r) {
            return QStringList(r.path.begin(), r.path.end()) == path;
        });
        QVERIFY(it != reach.end());
        QCOMPARE(it->steps, steps);
        QCOMPARE(reach.size(), size_t(8)); // every item, none of the groups
    }

    // The highlight steps on its own at the step time, round the top for
    // ever; in a group, two rounds, then the group again and on from it.
    void roundsAndGoingUp()
    {
        QStringList acted;
        ManualClock clock;
        ScanEngine engine(clock, [&] { return Tree(&acted); });
        Record record;
        record.Attach(engine);
        engine.Start();
        QCOMPARE(record.events, QStringList{"A"});
        clock.Advance(1499ms);
        QCOMPARE(record.events, QStringList{"A"});
        clock.Advance(1ms);
        QCOMPARE(record.events, (QStringList{"A", "G1"}));
        clock.Advance(3 * 1500ms);
        QCOMPARE(record.events, (QStringList{"A", "G1", "G2", "B", "A"}));
        clock.Advance(1500ms);
        engine.Select(); // into G1
        clock.Advance(6 * 1500ms);
        QCOMPARE(record.events.mid(5), (QStringList{"G1", "a", "b", "c", "a", "b", "c", "G1"}));
        clock.Advance(1500ms);
        QCOMPARE(record.events.last(), QStringLiteral("G2"));
        QVERIFY(acted.isEmpty());

        // Two levels down, each level left after its own two rounds.
        record.events.clear();
        engine.Select();               // G2: G3 z
        engine.Select();               // G3: x y
        clock.Advance(4 * 1500ms);     // y x y, then G3 again
        clock.Advance(4 * 1500ms);     // z G3 z, then G2 again
        QCOMPARE(record.events,
                 (QStringList{"G3", "x", "y", "x", "y", "G3", "z", "G3", "z", "G2"}));
    }

    // Frozen, as while the switch is down, the highlight stays for as long
    // as it takes; a selection then is of it, and the scan goes on from
    // there. Unfrozen without one, it gets a whole step again.
    void freeze()
    {
        QStringList acted;
        ManualClock clock;
        ScanEngine engine(clock, [&] { return Tree(&acted); });
        Record record;
        record.Attach(engine);
        engine.Start();
        clock.Advance(1400ms);
        engine.Freeze();
        clock.Advance(10s);
        QCOMPARE(record.events, QStringList{"A"});
        engine.Unfreeze();
        clock.Advance(1499ms);
        QCOMPARE(record.events, QStringList{"A"});
        clock.Advance(1ms);
        QCOMPARE(record.events, (QStringList{"A", "G1"}));

        clock.Advance(1499ms);
        engine.Freeze();
        clock.Advance(1s);
        engine.Select(); // into G1
        QVERIFY(!engine.IsFrozen());
        clock.Advance(1500ms);
        QCOMPARE(record.events, (QStringList{"A", "G1", "a", "b"}));

        // Frozen between a selection and the top: nothing to select, and
        // the top comes a step after the switch is up.
        engine.Select();
        QCOMPARE(acted, QStringList{"b"});
        engine.Freeze();
        clock.Advance(3s);
        engine.Select();
        QVERIFY(!engine.Current());
        clock.Advance(1500ms);
        QCOMPARE(record.events.last(), QStringLiteral("A"));
        QCOMPARE(acted, QStringList{"b"});
    }

    // An item does what it does with the highlight gone; after one step
    // without a highlight the scan begins again at the top, as the top is
    // then.
    void selectionThenTheTopAgain()
    {
        QStringList acted;
        int tops = 0;
        ManualClock clock;
        ScanEngine engine(clock, [&] {
            ++tops;
            ScanItems items = Tree(&acted);
            if (tops > 1) // the selection changed what the top holds
                items.insert(items.begin(), Leaf("new", &acted));
            return items;
        });
        Record record;
        record.Attach(engine);
        QStringList atSelection;
        connect(&engine, &ScanEngine::Selecting, this, [&] { atSelection = record.events; });
        engine.Start();
        engine.Select();
        QCOMPARE(acted, QStringList{"A"});
        QCOMPARE(atSelection, (QStringList{"A", "-"}));
        QVERIFY(!engine.Current());
        engine.Select(); // a tap in the pause selects nothing
        QCOMPARE(acted, QStringList{"A"});
        clock.Advance(1499ms);
        QCOMPARE(record.events, (QStringList{"A", "-"}));
        clock.Advance(1ms);
        QCOMPARE(record.events, (QStringList{"A", "-", "new"}));
        QCOMPARE(engine.CurrentPath(), std::vector<int>{0});
    }

    // An item that waits for an answer (a question with its own buttons)
    // is scanned meanwhile at the question's top; when the answer comes
    // and the item ends, the scan goes on at the top as it then is.
    void itemWaitingInALoopOfItsOwn()
    {
        QStringList acted;
        bool asking = false;
        ManualClock clock;
        ScanEngine *scan = nullptr;
        const auto question = [&] {
            asking = true;
            clock.Advance(1500ms); // the question's top comes
            QCOMPARE(scan->Current()->name, QStringLiteral("No"));
            scan->Select();
            asking = false;
        };
        ScanEngine engine(clock, [&] {
            if (asking)
                return ScanItems{Leaf("No", &acted), Leaf("Si", &acted)};
            return ScanItems{ScanItem::Action("Esci", {}, question), Leaf("Other", &acted)};
        });
        scan = &engine;
        engine.Start();
        engine.Select();
        QCOMPARE(acted, QStringList{"No"});
        QVERIFY(!engine.Current());
        clock.Advance(1500ms);
        QCOMPARE(engine.Current()->name, QStringLiteral("Esci"));
    }

    // A top with nothing in it (a window still opening) is asked again each
    // step; a group with nothing in it is not entered.
    void nothingToScan()
    {
        QStringList acted;
        bool ready = false;
        ManualClock clock;
        ScanEngine engine(clock, [&] {
            if (!ready)
                return ScanItems{};
            return ScanItems{ScanItem::Group("Empty", {}, ScanItems{}), Leaf("A", &acted)};
        });
        Record record;
        record.Attach(engine);
        engine.Start();
        clock.Advance(3000ms);
        QVERIFY(record.events.isEmpty());
        ready = true;
        clock.Advance(1500ms);
        QCOMPARE(record.events, QStringList{"Empty"});
        engine.Select();
        QCOMPARE(record.events, (QStringList{"Empty", "Empty"}));
        QCOMPARE(engine.CurrentPath(), std::vector<int>{0});
    }

    void stopTakesTheHighlightAway()
    {
        QStringList acted;
        ManualClock clock;
        ScanEngine engine(clock, [&] { return Tree(&acted); });
        Record record;
        record.Attach(engine);
        engine.Start();
        engine.Stop();
        clock.Advance(10s);
        engine.Select();
        QCOMPARE(record.events, (QStringList{"A", "-"}));
        QVERIFY(!engine.IsRunning());
        QVERIFY(acted.isEmpty());
    }

    // The pace moves by a quarter second between one and three seconds,
    // and a change counts from the moment it is made.
    void pace_data()
    {
        QTest::addColumn<QString>("presses"); // f faster, s slower
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("lastChanged");
        QTest::newRow("as it starts") << "" << 1500 << true;
        QTest::newRow("faster") << "f" << 1250 << true;
        QTest::newRow("fastest") << "ff" << 1000 << true;
        QTest::newRow("no faster than a second") << "fff" << 1000 << false;
        QTest::newRow("slower") << "s" << 1750 << true;
        QTest::newRow("slowest") << "ssssss" << 3000 << true;
        QTest::newRow("no slower than three seconds") << "sssssss" << 3000 << false;
        QTest::newRow("there and back") << "ffsss" << 1750 << true;
    }

    void pace()
    {
        QFETCH(QString, presses);
        QFETCH(int, step);
        QFETCH(bool, lastChanged);
        QStringList acted;
        ManualClock clock;
        ScanEngine engine(clock, [&] { return Tree(&acted); });
        engine.Start();
        clock.Advance(700ms);
        bool changed = true;
        for (const QChar c : presses)
            changed = c == QLatin1Char('f') ? engine.Faster() : engine.Slower();
        QCOMPARE(changed, lastChanged);
        QCOMPARE(engine.Step().count(), step);
        // Unchanged, the step that began at the start goes on.
        const int left = presses.isEmpty() ? step - 700 : step;
        clock.Advance(std::chrono::milliseconds(left - 1));
        QCOMPARE(engine.Current()->name, QStringLiteral("A"));
        clock.Advance(1ms);
        QCOMPARE(engine.Current()->name, QStringLiteral("G1"));
    }
};

QTEST_GUILESS_MAIN(TestScanEngine)
#include "tst_scanengine.moc"
