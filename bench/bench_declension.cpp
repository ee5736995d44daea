// Declension with the Ukrainian spelling dictionary: what the one load of the dictionary costs,
// and what declining a full name costs once it is loaded.
//
// Prints
//   dictionary load: T ms     median of the loads (the dictionary dropped and loaded again)
//   decline: U us             median over the full names of the broad test list, each in the
//                             genitive, dative and accusative, after the load
// each followed by a line with the min / median / max.
#include "UnitDeclension.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

struct Stats {
    double Min, Median, Max;
};

Stats Of(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// The broad list of real full names the tests read: sex, then the surname, given name and
// patronymic, each person once.
struct Person {
    int sex;
    QString family, name, patronymic;
};

std::vector<Person> People()
{
    std::vector<Person> people;
    QFile f(QStringLiteral(TABEL_SOURCE_DIR "/tests/data/declension_names.tsv"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return people;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList cols = line.split(u'\t');
        const QStringList parts = cols.value(1).split(u' ');
        if (parts.size() == 3)
            people.push_back({cols[0].toInt() == 1 ? 1 : 0, parts[0], parts[1], parts[2]});
    }
    return people;
}
} // namespace

int main()
{
    std::vector<double> loads;
    for (int run = 0; run < 5; ++run) {
        SetDeclensionDictionaryFolder(QString());
        const auto t0 = Clock::now();
        if (!LoadDeclensionDictionary()) {
            std::printf("dictionary load: the dictionary is missing in %s\n",
                        qUtf8Printable(DeclensionDictionaryFolder()));
            return 1;
        }
        loads.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }

    // Every person in the genitive, dative and accusative, as the documents ask for them: the
    // first case weighs the name's forms, the others find them weighed.
    const std::vector<Person> people = People();
    if (people.empty()) {
        std::printf("decline: no names in %s\n", TABEL_SOURCE_DIR "/tests/data/declension_names.tsv");
        return 1;
    }
    std::vector<double> declines;
    for (const Person& p : people)
        for (int nameCase = 1; nameCase <= 3; ++nameCase) {
            QString family = p.family, name = p.name, patronymic = p.patronymic;
            const auto t0 = Clock::now();
            DeclinePersonName(family, name, patronymic, p.sex, nameCase);
            declines.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }

    const Stats load = Of(loads), decline = Of(declines);
    std::printf("dictionary load: %.0f ms\n", load.Median);
    std::printf("  dictionary load min/median/max: %.0f / %.0f / %.0f ms (%zu loads)\n", load.Min,
                load.Median, load.Max, loads.size());
    std::printf("decline: %.1f us\n", decline.Median);
    std::printf("  decline min/median/max: %.1f / %.1f / %.1f us (%zu full names)\n", decline.Min,
                decline.Median, decline.Max, declines.size());
    return 0;
}
