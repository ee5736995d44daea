// The vacation-pay reference sheet through Excel.
#include "UnitSaveSGVacationPay.h"

#include "UnitFunction.h"
#include "UnitMyDialog.h"
#include "UnitSQLLite3.h"
#include "UnitSaveSG.h"
#include "UnitType.h"
#include "UnitUkrText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

void Refuse(const QString& text)
{
    MyMessageDlg(QStringLiteral("Попередження"), text, mtWarning, mbOK);
}

// A bare name that stays in the folder it is joined to.
bool IsBareFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// The template copied to `copy` with its file times, so that the workbook Excel opens is
// the template as it was made. False when the copy could not be made.
bool CopyTemplate(const QString& source, const QString& copy)
{
    QFile::remove(copy);
    if (!QFile::copy(source, copy))
        return false;
    QFile file(copy);
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QFileInfo info(source);
    if (file.open(QIODevice::ReadWrite)) {
        file.setFileTime(info.lastModified(), QFileDevice::FileModificationTime);
        file.close();
    }
    return true;
}

} // namespace

bool FillDovRazVidp(const QString& outputFolder, const QString& fileName, const QString& tabNom,
                    const QString& fullName, const QString& department, const QString& position,
                    const QString& firstDay, const QString& lastDay, TVacPayMonths months)
{
    // Everything is checked before Excel starts, so that bad data never leave a workbook
    // half-filled or a file under a wrong name.
    const QDate first = QDate::fromString(firstDay, QStringLiteral("dd.MM.yyyy"));
    const QDate last = QDate::fromString(lastDay, QStringLiteral("dd.MM.yyyy"));
    if (!first.isValid() || !last.isValid() || last < first) {
        Refuse(QStringLiteral("Невірні дати відпустки: \"%1\" - \"%2\". Довідку розрахунку відпускних не "
                              "створено.")
                   .arg(firstDay, lastDay));
        return false;
    }
    for (int c = 1; c <= 12; ++c)
        if (months[c].Month < 1 || months[c].Month > 12 || months[c].Year < 1) {
            Refuse(QStringLiteral("Невірний місяць розрахункового періоду. Довідку розрахунку відпускних не "
                                  "створено."));
            return false;
        }
    // Read before Excel starts: a failing query then leaves nothing open.
    int holidays[13] = {};
    for (int c = 1; c <= 12; ++c)
        holidays[c] = CountMonthHolidays(months[c].Year, months[c].Month);
    if (outputFolder.trimmed().isEmpty()) {
        Refuse(QStringLiteral("Не вказано папку для збереження документів. Довідку розрахунку відпускних не "
                              "створено."));
        return false;
    }
    if (!IsBareFileName(fileName)) {
        Refuse(QStringLiteral("Неприпустима назва файла \"%1\". Довідку розрахунку відпускних не створено.")
                   .arg(fileName));
        return false;
    }
    const QString target = QDir(QDir::fromNativeSeparators(outputFolder)).absoluteFilePath(fileName);

    // The working copy lives in a folder of this run: the program folder may not be
    // writable, and a copy that failed must never leave an old one to be filled.
    QTemporaryDir work(QDir::temp().filePath(QStringLiteral("tabel-vacpay-XXXXXX")));
    const QString source = QDir(ExeDir).filePath(QStringLiteral("templates/DovRazVidp.xls"));
    const QString copy = QDir(work.path()).filePath(QStringLiteral("DovRazVidpc.xls"));
    if (!work.isValid() || !QFileInfo(source).isFile() || !CopyTemplate(source, copy)) {
        ShowSystemError((QFileInfo(source).isFile() ? QStringLiteral("Не вдалось скопіювати шаблон %1.")
                                                    : QStringLiteral("Не знайдено шаблон %1."))
                            .arg(QDir::toNativeSeparators(source)));
        return false;
    }

    TExcelRun run; // closes the workbook and quits Excel however the fill ends
    if (!OpenTemplateExcel(run, copy))
        return false;

    SetCellExcel(run, 3, 4, StrToOleExcel(fullName));
    // Texts Excel must keep as texts (leading zeros, names) go with a leading apostrophe.
    SetCellExcel(run, 3, 17, QStringLiteral("'") + StrToOleExcel(tabNom));
    SetCellExcel(run, 4, 4, StrToOleExcel(department));
    SetCellExcel(run, 5, 4, StrToOleExcel(position));
    SetCellExcel(run, 6, 4, StrToOleExcel(firstDay + QLatin1Char('-') + lastDay));
    SetCellExcel(run, 33, 7, static_cast<int>(first.daysTo(last)) + 1);

    for (int c = 1; c <= 12; ++c) {
        const TVacPayMonth& m = months[c];
        const QString name = QStringLiteral("'") + StrToOleExcel(MonthNames[m.Month]);
        SetCellExcel(run, 11, c + 2, static_cast<int>(m.Year));
        SetCellExcel(run, 12, c + 2, name);
        SetCellExcel(run, 13, c + 2, static_cast<double>(m.AccruedSum));
        SetCellExcel(run, 22, c + 6, static_cast<int>(m.Year));
        SetCellExcel(run, 23, c + 6, name);
        SetCellExcel(run, 24, c + 6, DaysInMonth(QDate(m.Year, m.Month, 1)));
        SetCellExcel(run, 25, c + 6, holidays[c]);
        SetCellExcel(run, 26, c + 6, static_cast<int>(m.UnpaidDays));
    }

    try {
        run.Workbook.Call("SaveAs", {StrToOleExcel(QDir::toNativeSeparators(target))});
    } catch (const ETabelError& e) {
        // Excel's own words go to the log; the user reads which file and why.
        std::fprintf(stderr, "tabel: MS Excel, %s: %s\n", qPrintable(QDir::toNativeSeparators(target)),
                     qPrintable(e.Message));
        throw ESheetSaveError(StoreFailureText(target, true, QStringLiteral("MS Excel")));
    }
    CloseExcel(run);
    return true;
}
