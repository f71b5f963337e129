// The member table of script objects against QHash as the model: random
// inserts, overwrites, lookups and erasures across the size where the table
// starts to index its names, and erasing while walking it the way member
// removal does.

#include "flash/core/nameTable.h"

#include <QRandomGenerator>
#include <QtTest>

using vedaris::flash::avm1::NameTable;

namespace {

QHash<QString, int> contents(const NameTable<int> &t)
{
    QHash<QString, int> out;
    for (auto it = t.constBegin(); it != t.constEnd(); ++it) {
        // Each name appears once.
        if (out.contains(it.key()))
            return {};
        out.insert(it.key(), it.value());
    }
    return out;
}

} // namespace

class TestNameTable : public QObject {
    Q_OBJECT

private slots:
    void matchesHash_data()
    {
        QTest::addColumn<int>("names");
        // Always below the index, around it, and far past it.
        QTest::newRow("small") << 6;
        QTest::newRow("threshold") << 12;
        QTest::newRow("large") << 300;
    }

    void matchesHash()
    {
        QFETCH(int, names);
        QRandomGenerator rng(1234u + uint(names));
        NameTable<int> table;
        QHash<QString, int> model;
        for (int step = 0; step < 20000; ++step) {
            const QString name = QStringLiteral("m%1").arg(rng.bounded(names));
            switch (rng.bounded(4)) {
            case 0:
                table.insert(name, step);
                model.insert(name, step);
                break;
            case 1:
                table[name] += 1;
                model[name] += 1;
                break;
            case 2: {
                auto it = table.find(name);
                QCOMPARE(it != table.end(), model.contains(name));
                if (it != table.end()) {
                    QCOMPARE(it.key(), name);
                    table.erase(it);
                    model.remove(name);
                }
                break;
            }
            default: {
                const auto it = table.constFind(name);
                QCOMPARE(it != table.constEnd(), model.contains(name));
                if (it != table.constEnd())
                    QCOMPARE(*it, model.value(name));
                break;
            }
            }
            QCOMPARE(table.size(), model.size());
        }
        QCOMPARE(contents(table), model);
    }

    void eraseWhileWalking()
    {
        // Erasing hands back the entry moved into the hole, so a walk that
        // erases what it finds visits every entry once.
        NameTable<int> table;
        for (int i = 0; i < 40; ++i)
            table.insert(QStringLiteral("m%1").arg(i), i);
        for (auto it = table.begin(); it != table.end();) {
            if (*it % 3 == 0)
                it = table.erase(it);
            else
                ++it;
        }
        QCOMPARE(table.size(), 26);
        for (int i = 0; i < 40; ++i)
            QCOMPARE(table.contains(QStringLiteral("m%1").arg(i)), i % 3 != 0);
    }
};

QTEST_GUILESS_MAIN(TestNameTable)
#include "tst_nameTable.moc"
