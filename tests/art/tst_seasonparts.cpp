// SPDX-License-Identifier: GPL-3.0-or-later
#include "art/Artwork.h"
#include "page/FillAreas.h"
#include "page/PartKinds.h"

#include <QTest>
#include <map>
#include <set>

namespace {

// Row names for the seasons, indexed by the season number 0 to 3 that Page, LoadSeasonParts and
// every data function here use, so the order must match theirs.
const char *const Seasons[] = {"spring", "summer", "autumn", "winter"};

// The drawing's pixels the colouring window shows.
const QRect View(25, 25, 503, 431);
// Areas whose visible size is below this many pixels count as small: a speck must be one, and
// every white area at or above it must carry exactly one part.
constexpr int LargeArea = 20;

// Converted to 32-bit RGB so every pixel FillAreas reads is a plain QRgb.
QImage Page(int season)
{
    return Artwork::LoadSeasonDrawing(season)->convertToFormat(QImage::Format_RGB32);
}

// Masks off the top byte, so only the three colour channels must be 255: 0xFFFFFFFF and 0x00FFFFFF
// are white, 0xFFFEFFFF is not.
bool IsWhite(QRgb c)
{
    return (c & 0xFFFFFF) == 0xFFFFFF;
}

// How many of a kind a page shows: parts that share a number are one (the
// petals of a blossom, the halves of a leaf).
int CountOf(const std::vector<Artwork::SeasonPart> &parts, const QString &kind, const QString &scene = {})
{
    // The set drops repeated numbers, so parts numbered 1, 1, 1 and 2 count as 2; an empty scene
    // matches parts of any scene.
    std::set<int> numbers;
    for (const Artwork::SeasonPart &p : parts)
        if (p.kind == kind && (scene.isEmpty() || p.scene == scene))
            numbers.insert(p.number);
    return static_cast<int>(numbers.size());
}

} // namespace

// Checks the season part lists against the drawings, against their expected counts, and against
// the known kinds and scenes, and checks that the text reader rejects a flawed list whole.
class TestSeasonParts : public QObject {
    Q_OBJECT

    void seasons()
    {
        QTest::addColumn<int>("season");
        // One row per season, named from Seasons, shared by the tests that run once per page.
        for (int s = 0; s < 4; ++s)
            QTest::newRow(Seasons[s]) << s;
    }

private slots:
    void everyAreaHasOneName_data() { seasons(); }

    // Each white area of 20 pixels or more in view has exactly one part,
    // each part's point lies in a white area in view, and a speck is small.
    void everyAreaHasOneName()
    {
        QFETCH(int, season);
        const QImage page = Page(season);
        QVERIFY(!page.isNull());
        const FillAreas areas(page, View);
        const std::vector<Artwork::SeasonPart> parts = Artwork::LoadSeasonParts(season);
        QVERIFY(!parts.empty());

        // One counter per area number from FillAreas, so At must answer in 0 to Count() - 1 for
        // the indexing to hold.
        std::vector<int> names(static_cast<size_t>(areas.Count()), 0);
        std::map<QString, int> kinds;
        for (const Artwork::SeasonPart &p : parts) {
            // Names the failing part in each message, as in "roof 1 at 150,215".
            const QString where = QStringLiteral("%1 %2 at %3,%4").arg(p.kind).arg(p.number).arg(p.point.x()).arg(p.point.y());
            QVERIFY2(View.contains(p.point), qPrintable(where));
            const int area = areas.At(p.point);
            QVERIFY2(IsWhite(areas.Colour(area)), qPrintable(where));
            ++names[static_cast<size_t>(area)];
            // Checked right after each increment, so a second part in an already named area fails
            // on that part.
            QVERIFY2(names[static_cast<size_t>(area)] == 1, qPrintable(where + QStringLiteral(": a second name")));
            if (p.kind == QLatin1String("speck"))
                QVERIFY2(areas.VisibleSize(area) < LargeArea, qPrintable(where));
            ++kinds[p.kind];
        }
        // Second pass: only white areas of LargeArea pixels or more must be named; smaller white
        // areas and inked areas may have no part.
        int large = 0;
        for (int a = 0; a < areas.Count(); ++a) {
            if (!IsWhite(areas.Colour(a)) || areas.VisibleSize(a) < LargeArea)
                continue;
            ++large;
            // First gives a point inside the area only to say where the unnamed area lies.
            const QPoint first = areas.First(a);
            QVERIFY2(names[static_cast<size_t>(a)] == 1,
                     qPrintable(QStringLiteral("the area of %1 pixels at %2,%3 has no name")
                                    .arg(areas.VisibleSize(a))
                                    .arg(first.x())
                                    .arg(first.y())));
        }
        // std::map keeps kinds sorted, so the logged counts come out in the same order every run.
        QString counts;
        for (const auto &[kind, n] : kinds)
            counts += QStringLiteral(" %1 %2").arg(kind).arg(n);
        qInfo("%s: %d white areas of 20 pixels or more in view, %d parts:%s", Seasons[season], large,
              int(parts.size()), qPrintable(counts));
    }

    void countsMatchTheDrawing_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<int>("count");
        // Kind and scene pairs every page has exactly one of.
        const char *const everyPage[][2] = {
            {"sky", "sky"},   {"wall", "house"}, {"roof", "house"},         {"door", "house"},
            {"trunk", "tree"}, {"front-hill", "hills"}, {"back-hill", "hills"}, {"ground", "hills"},
        };
        for (int s = 0; s < 4; ++s) {
            for (const auto &[kind, scene] : everyPage)
                QTest::addRow("%s %s", Seasons[s], kind) << s << QString::fromLatin1(kind) << QString::fromLatin1(scene) << 1;
            QTest::addRow("%s windows", Seasons[s]) << s << QStringLiteral("window") << QStringLiteral("house") << 2;
            // Clouds per season: the nested choice gives summer (1) none, spring (0) one, and
            // autumn and winter two.
            QTest::addRow("%s clouds", Seasons[s]) << s << QStringLiteral("cloud") << QStringLiteral("sky")
                                                    << (s == 1 ? 0 : s == 0 ? 1 : 2);
        }
        // Spring: 7 blossoms in the crown, 7 on the front hill and 5 on the back hill.
        QTest::newRow("spring crown") << 0 << "crown" << "tree" << 1;
        // With no scene the count runs across all scenes, so this row must equal the tree row plus
        // the hills row: 7 + 12 = 19.
        QTest::newRow("spring blossoms") << 0 << "petal" << "" << 19;
        QTest::newRow("spring blossoms in the tree") << 0 << "petal" << "tree" << 7;
        QTest::newRow("spring blossoms on the hills") << 0 << "petal" << "hills" << 12;
        QTest::newRow("summer crown") << 1 << "crown" << "tree" << 1;
        QTest::newRow("summer apples") << 1 << "apple" << "tree" << 5;
        QTest::newRow("summer sun") << 1 << "sun" << "sky" << 1;
        // Two of the seven rays lie wholly under the frame.
        QTest::newRow("summer rays") << 1 << "ray" << "sky" << 7 - 2;
        // The leaf the right frame cuts is inked solid.
        QTest::newRow("autumn leaves on the branches") << 2 << "leaf-branch" << "tree" << 3 - 1;
        QTest::newRow("autumn falling leaves") << 2 << "leaf-falling" << "tree" << 3;
        QTest::newRow("autumn leaves on the ground") << 2 << "leaf-ground" << "hills" << 4;
        QTest::newRow("winter snowflakes") << 3 << "snowflake" << "sky" << 26;
        // Autumn and winter have neither kind in any scene: the empty scene matches all of them.
        for (int s : {2, 3}) {
            QTest::addRow("%s crown", Seasons[s]) << s << QStringLiteral("crown") << QString() << 0;
            QTest::addRow("%s sky pieces", Seasons[s]) << s << QStringLiteral("sky-piece") << QString() << 0;
        }
        // Kinds that belong to another season must not appear on this page.
        QTest::newRow("spring apples") << 0 << "apple" << "" << 0;
        QTest::newRow("summer petals") << 1 << "petal" << "" << 0;
        QTest::newRow("winter leaves") << 3 << "leaf-falling" << "" << 0;
        QTest::newRow("autumn snowflakes") << 2 << "snowflake" << "" << 0;
    }

    void countsMatchTheDrawing()
    {
        QFETCH(int, season);
        QFETCH(QString, kind);
        QFETCH(QString, scene);
        QFETCH(int, count);
        const std::vector<Artwork::SeasonPart> parts = Artwork::LoadSeasonParts(season);
        QVERIFY(!parts.empty());
        // Counts distinct numbers, so a blossom of several petal parts counts once.
        QCOMPARE(CountOf(parts, kind, scene), count);
    }

    void everyPartHasItalianWords_data() { seasons(); }

    void everyPartHasItalianWords()
    {
        QFETCH(int, season);
        for (const Artwork::SeasonPart &p : Artwork::LoadSeasonParts(season)) {
            // Every kind must be known to PartKinds and every scene must have a name, so no part
            // reaches a child unnamed.
            QVERIFY2(PartKinds::Find(p.kind), qPrintable(p.kind));
            QVERIFY2(!PartKinds::SceneName(p.scene).isEmpty(), qPrintable(p.scene));
        }
    }

    void damagedListGivesNoNames_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("parts");
        // A comment line is skipped and both records are read; the rows from here on expect the
        // whole list dropped as soon as any line is flawed, even after a good first line.
        QTest::newRow("good") << QByteArray("# a comment\nroof house 1 150 215\npetal hills 3 80 430\n") << 2;
        QTest::newRow("no final newline") << QByteArray("roof house 1 150 215") << 1;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("a field missing") << QByteArray("roof house 1 150 215\ndoor house 1 233\n") << 0;
        QTest::newRow("a field too many") << QByteArray("roof house 1 150 215 9\n") << 0;
        QTest::newRow("unknown scene") << QByteArray("roof garden 1 150 215\n") << 0;
        QTest::newRow("number zero") << QByteArray("roof house 0 150 215\n") << 0;
        QTest::newRow("negative point") << QByteArray("roof house 1 -150 215\n") << 0;
        QTest::newRow("kind in capitals") << QByteArray("Roof house 1 150 215\n") << 0;
        QTest::newRow("carriage returns") << QByteArray("roof house 1 150 215\r\n") << 0;
        QTest::newRow("cut short") << QByteArray("roof house 1 150 215\ndoor hou") << 0;
        // The explicit length of 24 keeps the zero byte and the two after it; 21 bytes of good
        // line plus 3.
        QTest::newRow("binary") << QByteArray("roof house 1 150 215\n\x00\xff\x10", 24) << 0;
    }

    void damagedListGivesNoNames()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, parts);
        const std::vector<Artwork::SeasonPart> read = Artwork::ReadSeasonParts(text);
        QCOMPARE(int(read.size()), parts);
        // Every accepted row starts with the same roof record, so its fields are checked field by
        // field.
        if (parts > 0) {
            QCOMPARE(read[0].kind, QStringLiteral("roof"));
            QCOMPARE(read[0].scene, QStringLiteral("house"));
            QCOMPARE(read[0].number, 1);
            QCOMPARE(read[0].point, QPoint(150, 215));
        }
    }

    void outOfRangeSeasonHasNoParts()
    {
        QVERIFY(Artwork::LoadSeasonParts(-1).empty());
        // Just outside the range 0 to 3 on either side.
        QVERIFY(Artwork::LoadSeasonParts(4).empty());
    }
};

QTEST_MAIN(TestSeasonParts)
#include "tst_seasonparts.moc"
