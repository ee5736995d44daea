// Declension with the Ukrainian spelling dictionary: what the one load of the dictionary costs,
// and what declining a full name costs once it is loaded.
//
// Prints
//   dictionary load: T ms     median of the loads (the dictionary dropped and loaded again)
//   decline: U us             median over full names in the three cases, after the load
// each followed by a line with the min / median / max.
#include "UnitDeclension.h"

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

// Full names of both sexes, hard classes and plain ones alike.
const char* const kNames[][4] = {
    {"1", "Шевченко", "Тарас", "Григорович"},   {"1", "Білокінь", "Тихін", "Остапович"},
    {"1", "Шинкар", "Альбін", "Петрович"},      {"1", "Орел", "Федір", "Іванович"},
    {"1", "Соловей", "Ігор", "Миколайович"},    {"1", "Палій", "Андрій", "Сергійович"},
    {"1", "Камінь", "Олександр", "Васильович"}, {"1", "Ковальський", "Гліб", "Левович"},
    {"1", "Остапів", "Яків", "Прокопович"},     {"1", "Кравець", "Микола", "Ілліч"},
    {"0", "Калина", "Ганна", "Петрівна"},       {"0", "Орлова", "Ольга", "Іванівна"},
    {"0", "Тонка", "Марія", "Степанівна"},      {"0", "Фоміна", "Наталія", "Олегівна"},
    {"0", "Шабля", "Леся", "Романівна"},        {"0", "Коваленко", "Любов", "Юріївна"},
    {"0", "Вишня", "Зоя", "Андріївна"},         {"0", "Ковальська", "Інга", "Миколаївна"},
    {"0", "Галка", "Софія", "Тарасівна"},       {"0", "Бондар", "Ірина", "Василівна"},
};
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

    std::vector<double> declines;
    for (int round = 0; round < 50; ++round)
        for (const auto& n : kNames)
            for (int nameCase = 1; nameCase <= 3; ++nameCase) {
                QString family = QString::fromUtf8(n[1]), name = QString::fromUtf8(n[2]),
                        patronymic = QString::fromUtf8(n[3]);
                const auto t0 = Clock::now();
                DeclinePersonName(family, name, patronymic, n[0][0] == '1' ? 1 : 0, nameCase);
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
