// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/PageWords.h"
#include "page/PartKinds.h"

#include <QTest>
#include <set>

class TestPartKinds : public QObject {
    Q_OBJECT

private slots:
    // A colour agrees with the part's gender.
    void nameThenColour_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QString>("said");
        QTest::newRow("roof, white") << "roof" << qRgb(255, 255, 255) << "Il tetto, bianco";
        QTest::newRow("roof, red") << "roof" << qRgb(255, 0, 0) << "Il tetto, rosso";
        QTest::newRow("door, red") << "door" << qRgb(255, 0, 0) << "La porta, rossa";
        QTest::newRow("leaf on the ground, yellow") << "leaf-ground" << qRgb(255, 255, 0) << "Una foglia a terra, gialla";
        QTest::newRow("snowflake, blue") << "snowflake" << qRgb(0, 0, 192) << "Un fiocco di neve, blu";
        QTest::newRow("crown, green") << "crown" << qRgb(0, 192, 0) << "La chioma dell'albero, verde";
        // A colour the code has no name for leaves only the part's name, with no comma or colour
        // word after it.
        QTest::newRow("a colour with no name") << "apple" << qRgb(1, 2, 3) << "Una mela";
        // A kind with no entry gives an empty string, whatever the colour.
        QTest::newRow("unknown kind") << "chimney" << qRgb(255, 0, 0) << "";
    }

    void nameThenColour()
    {
        QFETCH(QString, kind);
        QFETCH(QRgb, colour);
        QFETCH(QString, said);
        QCOMPARE(PageWords::Part(kind, colour), said);
    }

    // Each kind once, its article agreeing with its gender.
    void articlesAgree()
    {
        std::set<QString> ids;
        for (const PartKinds::Kind &k : PartKinds::All()) {
            const QString id = QString::fromLatin1(k.id), name = QString::fromUtf8(k.name);
            // insert reports false on a repeated id, so a duplicate fails here with that id as the
            // message.
            QVERIFY2(ids.insert(id).second, k.id);
            // Find must return the address of this very entry in All(), not an equal copy.
            QCOMPARE(PartKinds::Find(id), &k);
            // Elided names such as "L'albero" have no space after the article, so the apostrophe
            // form is taken whole; any other name's article is its first word.
            const QString article = name.startsWith(QLatin1String("L'")) ? QStringLiteral("L'") : name.section(u' ', 0, 0);
            const QStringList allowed = k.gender == PartKinds::Gender::Feminine
                                            ? QStringList{"La", "Una", "L'"}
                                            : QStringList{"Il", "Lo", "Un", "Uno", "L'"};
            QVERIFY2(allowed.contains(article), k.name);
        }
        // "roo" is a prefix of "roof" but must not match, so Find looks for whole ids only.
        QVERIFY(!PartKinds::Find(u"roo"));
        QVERIFY(PartKinds::SceneName(u"garden").isEmpty());
    }
};

QTEST_MAIN(TestPartKinds)
#include "tst_partkinds.moc"
